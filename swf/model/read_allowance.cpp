#include "swf/model/read_allowance.h"

#include "swf/stream/bit_stream.h"

// The stream's flag is kept here, with the allowance that sets it, so that the records' library
// needs nothing of the stream's.
thread_local constinit bool tBitStreamReadsEnded = false;

void BitStreamEndReadsOnThread(bool ended) {
  tBitStreamReadsEnded = ended;
}

namespace SWFMovieData {

namespace {
thread_local CReadAllowance* tAllowance = nullptr;
}  // namespace

void CReadAllowance::Charge(uint64_t bytes) noexcept {
  made_ += bytes;
  if (spent_) return;
  if (bytes > room_ || !TakeShared(bytes)) {
    spent_ = true;
    if (tAllowance == this) BitStreamEndReadsOnThread(true);
    return;
  }
  room_ -= bytes;
}

void ChargeRead(uint64_t bytes) noexcept {
  if (CReadAllowance* allowance = tAllowance) allowance->Charge(bytes);
}

void NoteValueRounded() noexcept {
  if (CReadAllowance* allowance = tAllowance) allowance->NoteRounded();
}

bool ReadAllowanceSpent() noexcept {
  const CReadAllowance* allowance = tAllowance;
  return allowance && allowance->Spent();
}

CReadAllowanceScope::CReadAllowanceScope(CReadAllowance* allowance) : outer_(tAllowance) {
  tAllowance = allowance;
  BitStreamEndReadsOnThread(allowance && allowance->Spent());
}

CReadAllowanceScope::~CReadAllowanceScope() {
  tAllowance = outer_;
  BitStreamEndReadsOnThread(outer_ && outer_->Spent());
}

}  // namespace SWFMovieData
