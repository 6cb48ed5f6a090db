/*
 * Runs a sound object's LoadFile on a worker thread and reports the outcome back on the caller's
 * thread. CSoundImport builds a CSoundImportContext, attaches it to the sound as its work context,
 * starts the worker and then signals a manual-reset event that the worker waits on. The worker
 * stores 1, 0 or -1 in an atomic. Wait joins the worker, shows at most one message box and maps
 * the outcome to 1 or 0.
 */
#include "menu/jobs/sound_import.h"

#include <string>

#include "platform/ui/message_box.h"
#include "platform/win32/sync.h"
#include "swf/model/sound.h"

namespace {
constexpr int kSoundImportRangeMax = 10000;
constexpr const char kSoundImportFailedText[] = "Failed to import this file.";
constexpr const char kSoundImportSkippedText[] = " bytes of this file hold no sound and were skipped.";
}  // namespace

CSoundImportContext::CSoundImportContext(SWFMovieData::CSound* sound, int option, const CString& path,
                                         HWND window, HANDLE event, int rangeMin, int rangeMax)
    : CWorkContext(window, event, rangeMin, rangeMax, 1), sound_(sound), option_(option), path_(path) {}

CSoundImportContext::~CSoundImportContext() = default;

bool CSoundImportContext::Run() {
  return sound_ && sound_->LoadFile(path_, option_) == 1;
}

CSoundImport::CSoundImport(SWFMovieData::CSound* sound, int option, const CString& path) {
  event_ = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  context_ =
      std::make_unique<CSoundImportContext>(sound, option, path, nullptr, event_, 0, kSoundImportRangeMax);
  // The context is attached before the worker starts, so the load already sees it; the destructor
  // detaches it only after joining the worker.
  if (sound) sound->workContext = context_.get();
  worker_ = std::thread(&CSoundImport::SoundImportThreadProc, this);
  SetEvent(event_);
}

CSoundImport::~CSoundImport() {
  if (worker_.joinable()) worker_.join();
  if (context_->GetSound()) context_->GetSound()->workContext = nullptr;
  if (event_) CloseHandle(event_);
}

void CSoundImport::SoundImportThreadProc(CSoundImport* import) {
  CSoundImportContext& context = *import->context_;
  if (WaitForSingleObject(import->event_, INFINITE) != WAIT_OBJECT_0) return;
  ResetEvent(import->event_);
  try {
    if (context.Run()) {
      context.Finish();
      import->result_.store(1);
    } else {
      import->result_.store(0);
      // A null sound also lands here, because Run answers false for it.
      context.NotifyCancel();
    }
  } catch (CWorkCancel* cancel) {
    cancel->Delete();
    import->result_.store(-1);
  }
}

int CSoundImport::Wait() {
  if (worker_.joinable()) worker_.join();
  const int result = result_.load();
  // A cancellation (-1) shows nothing, and announced_ keeps a second Wait from showing a message
  // again.
  if (result == 0 && !announced_) {
    announced_ = true;
    AfxMessageBox(kSoundImportFailedText, MB_OK);
  }
  // Junk between the frames of an MP3 file is left out of the sound: the user hears of it.
  const SWFMovieData::CSound* sound = context_->GetSound();
  if (result == 1 && sound && sound->skippedBytes > 0 && !announced_) {
    announced_ = true;
    AfxMessageBox((std::to_string(sound->skippedBytes) + kSoundImportSkippedText).c_str(),
                  MB_OK | MB_ICONWARNING);
  }
  return result == 1 ? 1 : 0;
}

std::unique_ptr<CSoundImport> ImportSoundAsync(SWFMovieData::CSound* sound, int option, const CString& path) {
  return std::make_unique<CSoundImport>(sound, option, path);
}
