#pragma once
// One build job: an export (mode 0), a preview (1) or a publish (2). A work context without window
// or messages that carries its own deep copy of the template movie, the output path, the compiler
// settings and the job's flags. The builder starts it on a worker thread; the worker converts the
// movie copy and writes the file, then posts kBuildJobEndedMessage with the job to the main window.
//
// The cancelled flag is written by the UI thread and read by the worker: it is atomic. The movie
// copy is owned by the job and freed with it.
#include <atomic>
#include <memory>
#include <thread>

#include "platform/mfc/cstring.h"
#include "platform/win32/types.h"
#include "swf/util/work_context.h"

class CMovie;
class CCyObject;

// Posted to the main window when a job has ended; the job is the long parameter.
constexpr UINT kBuildJobEndedMessage = 0x467;

// How far a job's worker has come.
enum class BuildJobState : int {
  notStarted,
  running,
  posted,  // the end message has been posted: the handler frees the job
  silent,  // ended without posting (a CWorkCancel reached the worker)
};

class CSWFExportContext : public CWorkContext {
 public:
  // Progress range 0 to 200, running, no window or event; takes the movie copy.
  CSWFExportContext(std::unique_ptr<CMovie> movieCopy, const CString& outputPath, int compilerFlag1 = 0,
                    int compilerFlag2 = 0);
  // Waits for the worker (a job is freed only after its worker has ended) and frees the movie copy.
  ~CSWFExportContext() override;
  CSWFExportContext(const CSWFExportContext&) = delete;
  CSWFExportContext& operator=(const CSWFExportContext&) = delete;

  // Code -1 sets the aborted flag; anything else does nothing.
  void OnEvent(int code, int value) override;
  void Notify(int code, int value) { OnEvent(code, value); }

  CMovie* GetMovie() const { return movieCopy_.get(); }
  CString GetOutputPath() const { return outputPath_; }
  CString GetCompilerOptions() const { return compilerOptions_; }
  int GetCompilerFlag1() const { return compilerFlag1_; }
  int GetCompilerFlag2() const { return compilerFlag2_; }
  int IsPublish() const { return publish_; }
  void SetPublish(int publish) { publish_ = publish; }
  // The job's cancelled flag (its result is not wanted). Not the work context's running flag, which
  // the emitter tests through the base and which the editor never clears.
  int IsCancelled() const { return cancelled_.load(); }
  void SetCancelled(int cancelled) { cancelled_.store(cancelled ? 1 : 0); }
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
  // -1 when it failed (nothing emitted, or the file could not be created). Read after the end message.
  int GetResult() const { return result_.load(); }
  void SetResult(int result) { result_.store(result); }
  // The compiler's messages about scripts that failed to compile; read after the end message.
  const CString& GetCompileMessages() const { return compileMessages_; }
  void SetCompileMessages(const CString& messages) { compileMessages_ = messages; }
  BuildJobState GetState() const { return state_.load(); }
  void SetState(BuildJobState state) { state_.store(state); }

  // Starts the worker on the job (once).
  void StartWorker(void (*proc)(CSWFExportContext*));
  // Waits until the worker has ended (nothing when none was started).
  void JoinWorker();

 private:
  std::unique_ptr<CMovie> movieCopy_;
  CString outputPath_;
  int spare_ = 0;
  CString compilerOptions_;
  int compilerFlag1_ = 0;
  int compilerFlag2_ = 0;
  int singleScene_ = 0;
  CCyObject* scene_ = nullptr;
  int publish_ = 0;
  std::atomic<int> cancelled_{0};
  std::atomic<int> aborted_{0};
  HWND notifyWindow_ = nullptr;
  std::atomic<int> result_{0};
  CString compileMessages_;
  std::atomic<BuildJobState> state_{BuildJobState::notStarted};
  std::thread worker_;
};
