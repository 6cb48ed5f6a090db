#pragma once
// The stages of the MP3 encoding chain: the decoding graph's sample callback hands blocks of
// 16-bit PCM to an encoder stage, which hands MP3 bytes to a writer stage. All stages of a chain
// share one ok flag: a stage that fails clears it, and every stage does nothing while it is 0.
#include <atomic>
#include <cstdint>

// A block passed from stage to stage; the receiving stage only reads the bytes.
struct SoundBufferRecord {
  const uint8_t* data = nullptr;
  uint32_t byteCount = 0;
  uint32_t time = 0;  // milliseconds
};

class CFilterBase {
 public:
  explicit CFilterBase(int* ok) : ok_(ok) {}
  CFilterBase(const CFilterBase&) = delete;
  CFilterBase& operator=(const CFilterBase&) = delete;
  virtual ~CFilterBase() = default;

  // Consumes the block; may advance the record's time. 0 while the chain has failed.
  virtual int Process(SoundBufferRecord& record) = 0;
  // Ends the stage's output. 1 here.
  virtual int Flush() { return 1; }

  void SetNext(CFilterBase* next) { next_ = next; }
  CFilterBase* GetNext() const { return next_; }
  // The flag is read and cleared from the graph's delivery thread and from the caller's thread.
  bool IsOk() const { return ok_ && std::atomic_ref<int>(*ok_).load() != 0; }

 protected:
  void Fail() {
    if (ok_) std::atomic_ref<int>(*ok_).store(0);
  }
  // Hands a record to the next stage when there is one; 1 without one.
  int PassOn(SoundBufferRecord& record) { return next_ ? next_->Process(record) : 1; }

 private:
  CFilterBase* next_ = nullptr;  // not owned
  int* ok_;                      // shared by the chain
};
