#pragma once
// The room a read has for what it makes. While a CReadAllowanceScope lives on a thread, every
// block the record arena gives out on that thread is charged to the scope's allowance as it is
// made, whatever asks for it: records, symbols, tags, and the lists the model's value records are
// held in (record_arena.h, ZX_RECORD_LIST_OF). A maker that copies text into a record it makes
// states those bytes through ChargeRead.
//
// Charging never fails on its own: an allowance past its room counts as spent, and from then on
// every bit stream of the thread reads as overrun (bit_stream.h), as at the end of a body. So the
// record being read ends as one cut short does, its reader's loops stop at their next test, and
// the tag loop ends after it: past the room a read makes at most what one reader makes before its
// next test of the stream (a table of at most 65,535 entries).
#include <cstddef>
#include <cstdint>

namespace SWFMovieData {

class CReadAllowance {
 public:
  explicit CReadAllowance(uint64_t room) : room_(room) {}
  virtual ~CReadAllowance() = default;
  CReadAllowance(const CReadAllowance&) = delete;
  CReadAllowance& operator=(const CReadAllowance&) = delete;

  // bytes made on the thread of the scope that installed this allowance.
  void Charge(uint64_t bytes) noexcept;
  // Whether the read has asked for more than its room.
  bool Spent() const noexcept { return spent_; }
  // Every byte charged, the room or not.
  uint64_t Made() const noexcept { return made_; }
  uint64_t Left() const noexcept { return room_; }
  // A value read that the model does not hold exactly (a matrix field past a float's precision).
  void NoteRounded() noexcept { rounded_ = true; }
  bool Rounded() const noexcept { return rounded_; }

 protected:
  // Room shared with others (the pictures' budget): false when it has none for bytes.
  virtual bool TakeShared(uint64_t /*bytes*/) noexcept { return true; }

 private:
  uint64_t room_;
  uint64_t made_ = 0;
  bool spent_ = false;
  bool rounded_ = false;
};

// Charges bytes to this thread's allowance; nothing without one.
void ChargeRead(uint64_t bytes) noexcept;
// Tells this thread's allowance that a value read was rounded to what the model holds; nothing
// without one.
void NoteValueRounded() noexcept;
// Whether this thread's allowance is spent (false without one).
bool ReadAllowanceSpent() noexcept;

// Installs an allowance on this thread until it ends (scopes nest; the inner one wins).
class CReadAllowanceScope {
 public:
  explicit CReadAllowanceScope(CReadAllowance* allowance);
  ~CReadAllowanceScope();
  CReadAllowanceScope(const CReadAllowanceScope&) = delete;
  CReadAllowanceScope& operator=(const CReadAllowanceScope&) = delete;

 private:
  CReadAllowance* outer_;
};

}  // namespace SWFMovieData
