#pragma once
// A movie the SWF format cannot hold: the writer stops with a refusal that says why, and the
// library's write functions hand the reason to their caller (ravlin/exports.h).
#include <string>

#include "platform/mfc/exceptions.h"

class CMovieRefusal : public CNotSupportedException {
 public:
  explicit CMovieRefusal(std::string reason) : reason_(std::move(reason)) {}
  const std::string& Reason() const { return reason_; }
  // The reason.
  bool GetErrorMessage(CString& message, UINT* helpContext = nullptr) const override;

 private:
  std::string reason_;
};

// Throws a new refusal with the reason (one sentence for the user).
[[noreturn]] void RefuseMovie(std::string reason);

// The reasons of the refusals that name a count or a field.
// More characters than 16-bit ids number (0 is no character).
std::string TooManyCharactersReason();
// A placement whose matrix or colour transform does not fit its fields, on a frame (from 1) of a
// layer of a timeline, by their names.
std::string PlacementBeyondFieldsReason(const char* timeline, const char* layer, unsigned frame);
