/*
 * Gives each build job a process-wide serial number and a work context with a progress range of 0
 * to 200. An event code of -1 sets the aborted flag. Once ReportProgressTo names a window, the
 * base's messages and each EnterStep post kBuildJobProgressMessage there.
 */
#include "menu/jobs/export_context.h"

#include "authoring/movie.h"
#include "platform/ui/posted_messages.h"

namespace {
constexpr int kJobRangeMax = 200;

// The serial number of the last job made.
std::atomic<std::uint64_t> lastSerial{0};
}  // namespace

// fetch_add answers the value before the increment, so the first job gets serial 1.
CSWFExportContext::CSWFExportContext(std::unique_ptr<CMovie> movieCopy, const CString& outputPath,
                                     int compilerFlag1, int compilerFlag2)
    : CWorkContext(nullptr, nullptr, 0, kJobRangeMax, 1),
      serial_(lastSerial.fetch_add(1) + 1),
      movieCopy_(std::move(movieCopy)),
      outputPath_(outputPath),
      compilerFlag1_(compilerFlag1),
      compilerFlag2_(compilerFlag2) {}

CSWFExportContext::~CSWFExportContext() = default;

void CSWFExportContext::OnEvent(int code, int) {
  if (code == -1) aborted_.store(1);
}

void CSWFExportContext::ReportProgressTo(HWND window) {
  // EnterStep reads this on the worker thread without a lock, so it is set before the job is
  // queued.
  progressWindow_ = window;
  // The work context's own progress, cancel and finish messages go there as well.
  SetWindow(window);
  SetMessages(kBuildJobProgressMessage, kBuildJobProgressMessage, kBuildJobProgressMessage);
}

void CSWFExportContext::EnterStep(BuildJobStep step) {
  step_.store(step);
  if (progressWindow_ != nullptr)
    PostMessage(progressWindow_, kBuildJobProgressMessage, static_cast<WPARAM>(GetPos()),
                reinterpret_cast<LPARAM>(static_cast<CWorkContext*>(this)));
}
