#pragma once
// Importing a sound file into a sound object of the movie library on a worker thread. No road of
// the editor starts one; the operation exists for the sound definitions of the authoring model.
//
//   auto import = ImportSoundAsync(sound, 0, path);   // the worker starts at once
//   ...                                               // the UI thread goes on
//   int result = import->Wait();                      // 1 loaded; else message 41 has been shown
//
// The worker never shows a message: a failure is announced by Wait on the calling (UI) thread, and
// so is a load that left bytes of the file out of the sound (junk between MP3 frames).
#include <atomic>
#include <memory>
#include <thread>

#include "platform/mfc/cstring.h"
#include "platform/win32/types.h"
#include "swf/util/work_context.h"

namespace SWFMovieData {
class CSound;
}

class CSoundImportContext : public CWorkContext {
 public:
  // The base running, with that window, event and range; the sound object is not owned.
  CSoundImportContext(SWFMovieData::CSound* sound, int option, const CString& path, HWND window, HANDLE event,
                      int rangeMin, int rangeMax);
  ~CSoundImportContext() override;

  // The sound object's LoadFile with the path and the option: true when it answered 1.
  bool Run();

  SWFMovieData::CSound* GetSound() const { return sound_; }
  int GetOption() const { return option_; }
  const CString& GetPath() const { return path_; }

 private:
  SWFMovieData::CSound* sound_;
  int option_;
  CString path_;
};

// One running sound import: its context (the sound object's work context meanwhile), its start
// event and its worker.
class CSoundImport {
 public:
  CSoundImport(SWFMovieData::CSound* sound, int option, const CString& path);
  // Waits for the worker, clears the sound object's work context and closes the event.
  ~CSoundImport();
  CSoundImport(const CSoundImport&) = delete;
  CSoundImport& operator=(const CSoundImport&) = delete;

  // Waits until the worker has ended: 1 when the sound was loaded; 0 when it failed (message 41,
  // "Failed to import this file.", shown here) or was cancelled (nothing shown).
  int Wait();
  CSoundImportContext& Context() { return *context_; }

 private:
  // The worker: waits for the start event, runs the import and finishes or cancels the context.
  static void SoundImportThreadProc(CSoundImport* import);

  HANDLE event_ = nullptr;
  std::unique_ptr<CSoundImportContext> context_;
  std::atomic<int> result_{0};  // 1 loaded, 0 failed, -1 cancelled
  std::thread worker_;
  bool announced_ = false;
};

// Starts the import: the context becomes the sound object's work context, the worker starts and
// the start event is signalled.
std::unique_ptr<CSoundImport> ImportSoundAsync(SWFMovieData::CSound* sound, int option, const CString& path);
