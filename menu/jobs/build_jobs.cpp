#include "menu/jobs/build_jobs.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <vector>

#include "menu/builder/menu_builder.h"
#include "menu/builder/menu_script.h"
#include "menu/jobs/export_context.h"
#include "menu/jobs/left_behind.h"
#include "menu/jobs/unplaced_file.h"
#include "platform/ui/excerpt.h"
#include "platform/ui/posted_messages.h"
#include "platform/win32/files.h"
#include "platform/win32/path.h"
#include "platform/win32/regular_file.h"
#include "platform/win32/replace_file.h"
#include "ravlin/exports.h"
#include "swf/util/file_utils.h"

namespace zentrix::menu {
namespace {

std::atomic<JobEmitterFactory> g_emitterFactory{&MakeSwfJobEmitter};
std::atomic<HWND> g_messageWindow{nullptr};

CString ExceptionText(CException& error, const char* fallback) {
  CString text;
  if (!error.GetErrorMessage(text) || text.IsEmpty()) text = fallback;
  return text;
}

// Emits and writes through `temp`, the movie's private file (made here); 1 written, 0 skipped
// (cancelled), -1 failed with `failure` set.
int EmitAndWrite(CSWFExportContext& job, zentrix::win32::SiblingTempFile& temp, CString& failure) {
  const JobEmitterFactory factory = g_emitterFactory.load();
  std::unique_ptr<JobEmitter> emitter = factory ? factory(job) : nullptr;
  if (!emitter) {
    // No movie emitter in this program: the build fails, it is never reported as written.
    failure = "No movie emitter is available.";
    return -1;
  }
  if (job.IsCancelled()) return 0;
  job.EnterStep(BuildJobStep::building);
  // The script is made here, off the UI thread, from the snapshot the job was started with.
  if (job.GetScriptSource() && job.GetMovie()) {
    std::optional<MenuScript> made =
        BuildMenuScript(*job.GetScriptSource(), [&job] { return job.IsCancelled() != 0; });
    if (!made) return 0;
    MenuScript& script = *made;
    // A script the compiler cannot take would leave the movie without its menu: the build fails
    // and says what to change instead.
    if (const std::optional<std::string> tooLarge = MenuScriptTooLarge(script)) {
      failure = CString(*tooLarge);
      job.SetRefused(true);
      return -1;
    }
    CMenuBuilder::StoreScriptInMovie(*job.GetMovie(), std::move(script.text));
  }
  if (job.IsCancelled()) return 0;
  const bool emitted = emitter->Emit();
  job.SetCompileMessages(emitter->CompileMessages());
  job.SetBuildWarnings(emitter->BuildWarnings());
  if (job.IsCancelled()) return 0;
  if (!emitted) {
    failure = "Nothing could be made of the menu.";
    return -1;
  }
  // The path the user chose: only '/' separates its folders (a '\\' is a character of a name).
  const std::string output = job.GetOutputPath().str();
  temp = zentrix::win32::SiblingTempFile(output);
  if (temp.Path().empty()) {
    failure = zentrix::win32::OpenFailureReason(errno).c_str();
    return -1;
  }
  // The private file takes the permission bits of the file it is to replace: one read-only to this
  // user refuses to be replaced, and is told so, before the movie is written.
  if (::faccessat(AT_FDCWD, temp.Path().c_str(), W_OK, AT_EACCESS) != 0 &&
      (errno == EACCES || errno == EPERM)) {
    failure = UnplacedFileSentence(output, errno, false).c_str();
    return -1;
  }
  job.EnterStep(BuildJobStep::writing);
  if (emitter->Write(temp.Path().c_str()) != 1) {
    // A movie the format cannot hold is refused by the library, which says so, and why, in the
    // job's text.
    job.SetRefused(IsMovieRefusedText(job.GetText().view()));
    failure = job.Refused() ? job.GetText() : CString("The file could not be written.");
    return -1;
  }
  emitter.reset();
  // What goes with the movie is made and placed with it, before it takes its name; a job given up
  // meanwhile places nothing.
  if (job.GetAfterWrite()) {
    if (job.IsCancelled()) return 0;
    CString problem;
    if (!job.GetAfterWrite()(temp, job.GetOutputPath(), problem)) {
      job.SetFailedAfterWrite(true);
      failure = problem;
      if (failure.IsEmpty())
        failure.Format("What belongs with %s could not be written.",
                       zentrix::ui::PathExcerpt(job.GetOutputPath().view()).c_str());
      return -1;
    }
    if (temp.Path().empty()) return 1;  // the step placed it
  }
  // A preview lives in the temporary folder and is built again on the next start: it need not
  // wait for the disk.
  if (!temp.Commit(!job.IsPreview())) {
    // A file that could not take its name is told by what refused it: the file there, or the folder.
    failure = temp.RenameFailed() ? UnplacedFileSentence(output, errno, temp.FolderRefusedRename()).c_str()
                                  : std::strerror(errno);
    return -1;
  }
  return 1;
}

}  // namespace

JobEmitterFactory SetJobEmitterFactory(JobEmitterFactory factory) {
  return g_emitterFactory.exchange(factory);
}

void SetBuildMessageWindow(HWND window) {
  g_messageWindow.store(window);
}

HWND GetBuildMessageWindow() {
  return g_messageWindow.load();
}

void RunBuildJob(CSWFExportContext& job) {
  int result = -1;
  CString failure;
  zentrix::win32::SiblingTempFile temp;
  // Whatever goes wrong (a picture that does not decode, a face that cannot be opened, a value too
  // large for the format, memory running out) ends this job, never the program.
  try {
    result = EmitAndWrite(job, temp, failure);
  } catch (CWorkCancel* cancel) {
    cancel->Delete();
    result = job.IsCancelled() ? 0 : -1;
    if (result < 0) failure = "The build was stopped.";
  } catch (CException* error) {
    failure = ExceptionText(*error, "The build failed.");
    error->Delete();
  } catch (const std::bad_alloc&) {
    failure = "There is not enough memory to build the movie.";
  } catch (const std::exception& error) {
    failure = error.what();
  } catch (...) {
    failure = "The build failed.";
  }
  if (result < 0 && failure.IsEmpty()) failure = "The build failed.";
  // The movie's private file goes unless it took its name (or a step after the write took it
  // over); one its folder keeps is named after why the job failed.
  temp.Discard();
  std::vector<zentrix::menu::LeftBehindFile> left;
  zentrix::menu::NoteLeftBehind(temp, left);
  if (result < 0 && !left.empty()) failure += CString("\n\n" + zentrix::menu::LeftBehindText(left));
  job.SetFailure(result < 0 ? failure : CString());
  job.SetResult(result);
}

void BuildThreadProc(CSWFExportContext* job) {
  RunBuildJob(*job);
  const HWND window = job->GetNotifyWindow();
  job->SetState(BuildJobState::posted);
  PostMessage(window, kBuildJobEndedMessage, 0, reinterpret_cast<LPARAM>(job));
}

CString MakeTempFileName(const char* folder, const char* prefix, const char* extension) {
  return MakeNumberedFileName(folder, prefix, extension);
}

CString MakePreviewFileName() {
  static std::mutex mutex;
  static int next = 0;
  std::lock_guard lock(mutex);
  std::string folder = GetTempFolder().IsEmpty() ? GetModuleFolder().str() : GetTempFolder().str();
  if (folder.empty() || folder.back() != '/') folder += '/';
  CString path;
  do {
    path.Format("%s~preview%d.swf", folder.c_str(), next);
  } while (next++ < 0x7FFFFFFE && zentrix::win32::PathExists(path.str()));
  return path;
}

}  // namespace zentrix::menu
