#pragma once
// A build that waits at each of its two steps (building the movie, writing the file) until the test
// lets it pass, so that a test sees what an export shows while it runs. Install it with
// menu::SetJobEmitterFactory(SteppedBuild::Factory); PassAll (also at the test's end, through
// PassAllAtEnd) lets every build through.
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>

#include "menu/jobs/build_jobs.h"

namespace zentrix::editor::testing {

class SteppedBuild {
 public:
  // Steps: 1 building (in Emit), 2 writing (in Write).
  static void Reset() {
    std::lock_guard lock(mutex_);
    reached_ = 0;
    passed_ = 0;
  }
  // Lets the build past `step` (and the steps before it).
  static void Pass(int step) {
    {
      std::lock_guard lock(mutex_);
      passed_ = std::max(passed_, step);
    }
    changed_.notify_all();
  }
  static void PassAll() { Pass(2); }
  // Whether the build has come to `step` within a minute.
  static bool WaitUntilAt(int step) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(60), [step] { return reached_ >= step; });
  }
  static std::unique_ptr<menu::JobEmitter> Factory(CSWFExportContext&) { return std::make_unique<Emitter>(); }

  struct PassAllAtEnd {
    ~PassAllAtEnd() { PassAll(); }
  };

 private:
  class Emitter : public menu::JobEmitter {
   public:
    bool Emit() override {
      Arrive(1);
      return true;
    }
    int Write(const char* path) override {
      Arrive(2);
      std::ofstream(path, std::ios::binary) << "FWS";
      return 1;
    }
  };

  static void Arrive(int step) {
    std::unique_lock lock(mutex_);
    reached_ = std::max(reached_, step);
    changed_.notify_all();
    changed_.wait(lock, [step] { return passed_ >= step; });
  }

  static inline std::mutex mutex_;
  static inline std::condition_variable changed_;
  static inline int reached_ = 0;
  static inline int passed_ = 0;
};

}  // namespace zentrix::editor::testing
