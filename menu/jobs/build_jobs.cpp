#include "menu/jobs/build_jobs.h"

#include <atomic>

#include "menu/jobs/export_context.h"
#include "platform/ui/posted_messages.h"
#include "swf/util/file_utils.h"

namespace zentrix::menu {
namespace {

std::atomic<JobEmitterFactory> g_emitterFactory{&MakeSwfJobEmitter};
std::atomic<HWND> g_messageWindow{nullptr};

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

void BuildThreadProc(CSWFExportContext* job) {
  int result = 0;
  try {
    const JobEmitterFactory factory = g_emitterFactory.load();
    std::unique_ptr<JobEmitter> emitter = factory ? factory(*job) : nullptr;
    if (!emitter) {
      // No movie emitter in this program: the build fails, it is never reported as written.
      result = -1;
    } else if (!job->IsCancelled()) {
      const bool emitted = emitter->Emit();
      if (!job->IsCancelled()) result = emitted ? emitter->Write(job->GetOutputPath()) : -1;
      job->SetCompileMessages(emitter->CompileMessages());
    }
    // The emitter goes before the post: the job may be freed as soon as the message is handled.
    emitter.reset();
  } catch (CWorkCancel* cancel) {
    cancel->Delete();
    job->SetState(BuildJobState::silent);
    return;
  }
  job->SetResult(result);
  job->SetState(BuildJobState::posted);
  PostMessage(job->GetNotifyWindow(), kBuildJobEndedMessage, 0, reinterpret_cast<LPARAM>(job));
}

CString MakeTempFileName(const char* folder, const char* prefix, const char* extension) {
  return MakeNumberedFileName(folder, prefix, extension);
}

}  // namespace zentrix::menu
