#pragma once
// A text that many symbols hold alike, such as the characters that every edit text naming one font
// embeds: copies share one string, so a thousand holders cost one text. A value is never changed
// in place; assigning gives the holder another text.
#include <memory>
#include <utility>

#include "platform/mfc/cstring.h"

namespace SWFMovieData {

class SharedText {
 public:
  SharedText() = default;
  SharedText(const char* text) : SharedText(CString(text)) {}  // NOLINT: assigned from texts
  SharedText(CString text)                                     // NOLINT: assigned from texts
      : text_(text.IsEmpty() ? nullptr : std::make_shared<const CString>(std::move(text))) {}

  bool IsEmpty() const { return !text_; }
  const CString& Text() const {
    static const CString kEmpty;
    return text_ ? *text_ : kEmpty;
  }
  operator const CString&() const { return Text(); }  // NOLINT: reads as the text it holds
  // True when both hold the very same string, not merely equal ones.
  bool SharesWith(const SharedText& other) const { return text_ && text_ == other.text_; }

 private:
  std::shared_ptr<const CString> text_;
};

}  // namespace SWFMovieData
