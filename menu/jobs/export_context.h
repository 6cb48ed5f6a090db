#pragma once
// One build job: an export (mode 0), a preview (1) or a publish (2). A work context without window
// or messages that carries its own deep copy of the template movie, the output path, the compiler
// settings and the job's flags. The builder queues it for the build worker, which converts the
// movie copy and writes the file, then posts kBuildJobEndedMessage with the job to the main window.
//
// The cancelled flag is written by the UI thread and read by the worker: it is atomic. The movie
// copy is owned by the job and freed with it. A job is freed only on the UI thread and only once
// its worker is done with it (its state is `posted`).
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/mfc/cstring.h"
#include "platform/win32/types.h"
#include "swf/util/work_context.h"

class CMovie;
class CCyObject;
class CMenuSnapshot;
namespace zentrix::win32 {
class SiblingTempFile;
}

// Posted to the main window when a job has ended; the job is the long parameter.
constexpr UINT kBuildJobEndedMessage = 0x467;
// Posted to the main window while an export or publish job runs: it has started, moved on, or begun
// to write its file (ReportProgressTo). The long parameter is the job as its CWorkContext, the word
// its position. Previews post none. Every one is posted before the job's end message.
constexpr UINT kBuildJobProgressMessage = 0x468;

// How far a job has come.
enum class BuildJobState : int {
  notStarted,
  queued,   // waiting for the build worker
  running,  // on the build worker
  posted,   // ended: the end message has been posted; the worker no longer touches the job
};

// What a running job is doing: building the movie description (compiling its scripts), or writing
// the file.
enum class BuildJobStep : int { building, writing };

class CSWFExportContext : public CWorkContext {
 public:
  // Progress range 0 to 200, running, no window or event; takes the movie copy.
  CSWFExportContext(std::unique_ptr<CMovie> movieCopy, const CString& outputPath, int compilerFlag1 = 0,
                    int compilerFlag2 = 0);
  // Frees the movie copy. Only for a job that was never queued or whose end message was posted.
  ~CSWFExportContext() override;
  CSWFExportContext(const CSWFExportContext&) = delete;
  CSWFExportContext& operator=(const CSWFExportContext&) = delete;

  // Code -1 sets the aborted flag; anything else does nothing.
  void OnEvent(int code, int value) override;
  void Notify(int code, int value) { OnEvent(code, value); }

  // The job's number: no other job of the process has it, before or after, so it names the job
  // where its address cannot (a job made after this one is freed may be given its address).
  std::uint64_t GetSerial() const { return serial_; }

  CMovie* GetMovie() const { return movieCopy_.get(); }
  // The menu data the worker generates the script from and stores in the movie copy before it
  // emits; null: the movie copy carries its script already.
  const std::shared_ptr<const CMenuSnapshot>& GetScriptSource() const { return scriptSource_; }
  void SetScriptSource(std::shared_ptr<const CMenuSnapshot> snapshot) { scriptSource_ = std::move(snapshot); }
  CString GetOutputPath() const { return outputPath_; }
  CString GetCompilerOptions() const { return compilerOptions_; }
  int GetCompilerFlag1() const { return compilerFlag1_; }
  int GetCompilerFlag2() const { return compilerFlag2_; }
  int IsPublish() const { return publish_; }
  void SetPublish(int publish) { publish_ = publish; }
  // A preview build (its file is temporary: shown, then deleted).
  int IsPreview() const { return preview_; }
  void SetPreview(int preview) { preview_ = preview; }
  // What the worker makes of the written movie before it takes its name (a publish: the page and
  // the files beside it, placed with the movie as one set): run once the movie is complete in its
  // private file `written`, while the job is wanted. The step may place that file itself (taking
  // it over); a file it leaves is renamed into place after it. False with what went wrong in
  // `problem`: the job fails and nothing of it takes its name. Set before the job is queued.
  using AfterWrite =
      std::function<bool(zentrix::win32::SiblingTempFile& written, const CString& output, CString& problem)>;
  const AfterWrite& GetAfterWrite() const { return afterWrite_; }
  void SetAfterWrite(AfterWrite step) { afterWrite_ = std::move(step); }
  // The page a publish job opens once its movie is written.
  const CString& GetPagePath() const { return pagePath_; }
  void SetPagePath(const CString& path) { pagePath_ = path; }
  // The job's cancelled flag (its result is not wanted). Not the work context's running flag, which
  // the emitter tests through the base and which the editor never clears.
  int IsCancelled() const { return cancelled_.load(); }
  void SetCancelled(int cancelled) { cancelled_.store(cancelled ? 1 : 0); }
  // Cancelled for good: marked, and the work context stopped, so that a running emission ends at
  // its next test instead of finishing work that nobody wants.
  void Abandon() {
    SetCancelled(1);
    Stop();
  }
  int IsAborted() const { return aborted_.load(); }
  int IsSingleScene() const { return singleScene_; }
  CCyObject* GetScene() const { return scene_; }
  // Builds only that scene of the movie copy (null: the whole movie).
  void SetSingleScene(CCyObject* scene) {
    scene_ = scene;
    singleScene_ = scene ? 1 : 0;
  }

  // The window the end message goes to (the main window when the job was started).
  HWND GetNotifyWindow() const { return notifyWindow_; }
  void SetNotifyWindow(HWND window) { notifyWindow_ = window; }

  // The worker's result: 1 when the file was written, 0 when the build was skipped (cancelled) and
  // -1 when it failed (nothing emitted, the file could not be written, or an error ended the build:
  // its text is GetFailure). Read after the end message.
  int GetResult() const { return result_.load(); }
  void SetResult(int result) { result_.store(result); }
  const CString& GetFailure() const { return failure_; }
  void SetFailure(const CString& text) { failure_ = text; }
  // Whether the job failed in its after-write step (a file that goes with the movie, which the
  // failure names), the movie itself being complete. Read after the end message.
  bool FailedAfterWrite() const { return failedAfterWrite_; }
  void SetFailedAfterWrite(bool failed) { failedAfterWrite_ = failed; }
  // Whether the job failed because the menu's movie was refused before a byte of it was written
  // (an item too long for the movie's script, a movie the SWF format cannot hold): the failure says
  // what in the menu to change, not what went wrong with the disk. Read after the end message.
  bool Refused() const { return refused_; }
  void SetRefused(bool refused) { refused_ = refused; }
  // The compiler's messages about scripts that failed to compile; read after the end message.
  const CString& GetCompileMessages() const { return compileMessages_; }
  void SetCompileMessages(const CString& messages) { compileMessages_ = messages; }
  // What the emission left out of the movie, by item ("" when nothing); read after the end message.
  const CString& GetBuildWarnings() const { return buildWarnings_; }
  void SetBuildWarnings(const CString& warnings) { buildWarnings_ = warnings; }
  BuildJobState GetState() const { return state_.load(); }
  void SetState(BuildJobState state) { state_.store(state); }

  // The job tells `window` how far it has come (kBuildJobProgressMessage): its steps and the work
  // context's positions. Set before the job is queued.
  void ReportProgressTo(HWND window);
  BuildJobStep GetStep() const { return step_.load(); }
  // Moves to a step (worker thread) and, when the job reports progress, tells its window.
  void EnterStep(BuildJobStep step);

 private:
  const std::uint64_t serial_;
  std::unique_ptr<CMovie> movieCopy_;
  std::shared_ptr<const CMenuSnapshot> scriptSource_;
  CString outputPath_;
  int spare_ = 0;
  CString compilerOptions_;
  int compilerFlag1_ = 0;
  int compilerFlag2_ = 0;
  int singleScene_ = 0;
  CCyObject* scene_ = nullptr;
  int publish_ = 0;
  int preview_ = 0;
  CString pagePath_;
  AfterWrite afterWrite_;
  std::atomic<int> cancelled_{0};
  std::atomic<int> aborted_{0};
  HWND notifyWindow_ = nullptr;
  std::atomic<int> result_{0};
  bool failedAfterWrite_ = false;
  bool refused_ = false;
  CString compileMessages_;
  CString buildWarnings_;
  CString failure_;
  std::atomic<BuildJobState> state_{BuildJobState::notStarted};
  std::atomic<BuildJobStep> step_{BuildJobStep::building};
  HWND progressWindow_ = nullptr;
};
