/*
 * Implements CString over a std::string of UTF-8 bytes, text_. Conversions to and from UTF-16 go
 * through the win32 codepage helpers. Searches, slices and edits work on bytes with int indexes.
 * Indexes and counts out of range are clamped, or answered with an empty string, -1 or '\0',
 * instead of raising errors. Null character pointers are treated as empty text. Case changes touch
 * only ASCII letters, so other bytes, including UTF-8 sequences, are left as they are. Formatting
 * and string-table lookups go to the ui helpers FormatTextV and FindString.
 */
#include "platform/mfc/cstring.h"

#include <algorithm>
#include <cstring>

#include "platform/ui/message_box.h"
#include "platform/ui/string_table.h"
#include "platform/win32/codepage.h"

namespace {

constexpr const char* kWhiteSpace = " \t\n\v\f\r";

char LowerAscii(char ch) {
  return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
}
char UpperAscii(char ch) {
  return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
}

}  // namespace

// A null pointer leaves the text empty.
CString::CString(const char16_t* text) {
  if (text) text_ = zentrix::win32::Utf16ToUtf8(text);
}

CString::CString(std::u16string_view text) : text_(zentrix::win32::Utf16ToUtf8(text)) {}

std::u16string CString::ToUtf16() const {
  return zentrix::win32::Utf8ToUtf16(text_);
}

// An index out of range gives '\0' instead of failing.
char CString::GetAt(int index) const {
  if (index < 0 || index >= GetLength()) return '\0';
  return text_[static_cast<std::size_t>(index)];
}

void CString::SetAt(int index, char ch) {
  if (index < 0 || index >= GetLength()) return;
  text_[static_cast<std::size_t>(index)] = ch;
}

// The buffer only grows, never shrinks. The caller writes into it and then calls ReleaseBuffer to
// set the final length.
char* CString::GetBuffer(int minLength) {
  if (minLength > GetLength()) text_.resize(static_cast<std::size_t>(minLength));
  return text_.data();
}

char* CString::GetBufferSetLength(int length) {
  text_.resize(static_cast<std::size_t>(std::max(length, 0)));
  return text_.data();
}

// A negative length cuts the text at its first NUL; a 16-byte buffer holding "abc" and a NUL
// becomes 3 long. A length above the current one is ignored.
void CString::ReleaseBuffer(int newLength) {
  if (newLength < 0) {
    text_.resize(std::strlen(text_.c_str()));
  } else if (newLength <= GetLength()) {
    text_.resize(static_cast<std::size_t>(newLength));
  }
}

int CString::Compare(const char* other) const {
  // strcmp may return any magnitude, so the result is reduced to -1, 0 or 1.
  int result = std::strcmp(text_.c_str(), other ? other : "");
  return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

int CString::CompareNoCase(const char* other) const {
  const unsigned char* a = reinterpret_cast<const unsigned char*>(text_.c_str());
  const unsigned char* b = reinterpret_cast<const unsigned char*>(other ? other : "");
  // Compares lowered bytes as unsigned values, so bytes above 127 sort after ASCII. The loop ends
  // at the first difference or at the common NUL.
  for (;; ++a, ++b) {
    unsigned char ca = static_cast<unsigned char>(LowerAscii(static_cast<char>(*a)));
    unsigned char cb = static_cast<unsigned char>(LowerAscii(static_cast<char>(*b)));
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
}

int CString::Find(char ch, int start) const {
  // start equal to the length already lies past the last character, so -1 is returned.
  if (start < 0 || start >= GetLength()) return -1;
  std::size_t pos = text_.find(ch, static_cast<std::size_t>(start));
  return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(const char* sub, int start) const {
  // Unlike the character search, start may equal the length, so an empty sub is found at the end:
  // "abc".Find("", 3) is 3.
  if (!sub || start < 0 || start > GetLength()) return -1;
  std::size_t pos = text_.find(sub, static_cast<std::size_t>(start));
  return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(char ch) const {
  std::size_t pos = text_.rfind(ch);
  return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::FindOneOf(const char* chars) const {
  if (!chars || !*chars) return -1;
  std::size_t pos = text_.find_first_of(chars);
  return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

CString CString::Mid(int first) const {
  return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const {
  // Bad arguments are clamped, not refused: "hello".Mid(3, 10) gives "lo" and Mid(-2, 2) gives
  // "he".
  if (first < 0) first = 0;
  if (count < 0) count = 0;
  if (first >= GetLength()) return CString();
  count = std::min(count, GetLength() - first);
  return CString(text_.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count)));
}

CString CString::Left(int count) const {
  if (count <= 0) return CString();
  return CString(text_.substr(0, static_cast<std::size_t>(std::min(count, GetLength()))));
}

CString CString::Right(int count) const {
  if (count <= 0) return CString();
  count = std::min(count, GetLength());
  return CString(text_.substr(static_cast<std::size_t>(GetLength() - count)));
}

CString CString::SpanIncluding(const char* chars) const {
  // A null or empty set makes find_first_not_of stop at 0, so the result is empty.
  std::size_t pos = text_.find_first_not_of(chars ? chars : "");
  return pos == std::string::npos ? *this : Left(static_cast<int>(pos));
}

CString CString::SpanExcluding(const char* chars) const {
  // With no stop characters, the whole text is kept.
  if (!chars || !*chars) return *this;
  std::size_t pos = text_.find_first_of(chars);
  return pos == std::string::npos ? *this : Left(static_cast<int>(pos));
}

CString& CString::MakeLower() {
  for (char& ch : text_) ch = LowerAscii(ch);
  return *this;
}

CString& CString::MakeUpper() {
  for (char& ch : text_) ch = UpperAscii(ch);
  return *this;
}

CString& CString::MakeReverse() {
  std::reverse(text_.begin(), text_.end());
  return *this;
}

CString& CString::Trim() {
  // Both ends are trimmed with the same set. Trimming the right first means the left pass erases
  // from a string that is already shorter.
  return TrimRight().TrimLeft();
}
CString& CString::Trim(char target) {
  return TrimRight(target).TrimLeft(target);
}
CString& CString::Trim(const char* targets) {
  return TrimRight(targets).TrimLeft(targets);
}
CString& CString::TrimLeft() {
  return TrimLeft(kWhiteSpace);
}
CString& CString::TrimRight() {
  return TrimRight(kWhiteSpace);
}
CString& CString::TrimLeft(char target) {
  // A NUL target would give an empty set, so the text is returned unchanged.
  const char targets[2] = {target, '\0'};
  return target ? TrimLeft(targets) : *this;
}
CString& CString::TrimRight(char target) {
  const char targets[2] = {target, '\0'};
  return target ? TrimRight(targets) : *this;
}

CString& CString::TrimLeft(const char* targets) {
  if (!targets || !*targets) return *this;
  std::size_t pos = text_.find_first_not_of(targets);
  // When every character is in the set, the position is npos and the whole text is erased.
  text_.erase(0, pos == std::string::npos ? text_.size() : pos);
  return *this;
}

CString& CString::TrimRight(const char* targets) {
  if (!targets || !*targets) return *this;
  std::size_t pos = text_.find_last_not_of(targets);
  // npos means nothing outside the set remains, so everything from 0 is erased. Otherwise the text
  // is kept up to and including pos.
  text_.erase(pos == std::string::npos ? 0 : pos + 1);
  return *this;
}

int CString::Replace(char oldChar, char newChar) {
  int count = 0;
  for (char& ch : text_) {
    if (ch == oldChar) {
      ch = newChar;
      ++count;
    }
  }
  return count;
}

int CString::Replace(const char* oldText, const char* newText) {
  if (!oldText || !*oldText) return 0;
  const std::string from(oldText);
  const std::string to(newText ? newText : "");
  std::string out;
  int count = 0;
  std::size_t pos = 0;
  // The search resumes after each replaced match, so inserted text is never searched again. "aaa"
  // with "aa" replaced by "b" gives "ba" and a count of 1.
  for (;;) {
    std::size_t hit = text_.find(from, pos);
    if (hit == std::string::npos) break;
    out.append(text_, pos, hit - pos);
    out += to;
    pos = hit + from.size();
    ++count;
  }
  // text_ is replaced only when something matched; otherwise out holds just the pieces copied
  // before the last hit.
  if (count) {
    out.append(text_, pos, std::string::npos);
    text_ = std::move(out);
  }
  return count;
}

int CString::Remove(char ch) {
  // std::remove moves the kept characters forward; the tail it leaves is exactly the removed
  // count.
  auto end = std::remove(text_.begin(), text_.end(), ch);
  int count = static_cast<int>(text_.end() - end);
  text_.erase(end, text_.end());
  return count;
}

int CString::Insert(int index, char ch) {
  // Indexes outside the text insert at the nearer end. The new length is returned.
  index = std::clamp(index, 0, GetLength());
  text_.insert(static_cast<std::size_t>(index), 1, ch);
  return GetLength();
}

int CString::Insert(int index, const char* text) {
  index = std::clamp(index, 0, GetLength());
  if (text) text_.insert(static_cast<std::size_t>(index), text);
  return GetLength();
}

int CString::Delete(int index, int count) {
  if (index < 0) index = 0;
  // A negative index starts at 0, and the count is cut at the end of the text. "hello".Delete(3,
  // 10) leaves "hel".
  if (count > 0 && index < GetLength())
    text_.erase(static_cast<std::size_t>(index),
                static_cast<std::size_t>(std::min(count, GetLength() - index)));
  return GetLength();
}

void CString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

void CString::FormatV(const char* format, va_list args) {
  text_ = zentrix::ui::FormatTextV(format, args);
}

void CString::AppendFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  text_ += zentrix::ui::FormatTextV(format, args);
  va_end(args);
}

bool CString::FormatId(UINT formatId, ...) {
  std::optional<std::string> format = zentrix::ui::FindString(formatId);
  // An unknown id returns false and leaves the text as it was.
  if (!format) return false;
  va_list args;
  va_start(args, formatId);
  text_ = zentrix::ui::FormatTextV(format->c_str(), args);
  va_end(args);
  return true;
}

BOOL CString::LoadString(UINT id) {
  std::optional<std::string> text = zentrix::ui::FindString(id);
  // Unlike FormatId, an unknown id empties the text.
  text_ = text.value_or(std::string());
  return text ? TRUE : FALSE;
}

CString CString::Tokenize(const char* tokens, int& start) const {
  if (start < 0) return CString();
  std::string_view delimiters = tokens ? tokens : "";
  std::size_t pos = static_cast<std::size_t>(start);
  // Skips leading delimiters, so empty tokens are never returned. With no delimiters, the rest of
  // the text is one token.
  if (pos < text_.size() && !delimiters.empty()) pos = text_.find_first_not_of(delimiters, pos);
  if (pos == std::string::npos || pos >= text_.size()) {
    start = -1;
    return CString();
  }
  std::size_t stop = delimiters.empty() ? text_.size() : text_.find_first_of(delimiters, pos);
  if (stop == std::string::npos) stop = text_.size();
  // start moves past the delimiter that ended the token. Tracing "a,,b" with ",": first "a" with
  // start 2, then "b" with start 5, then an empty result with start -1.
  start = static_cast<int>(std::min(stop + 1, text_.size() + 1));
  return CString(text_.substr(pos, stop - pos));
}
