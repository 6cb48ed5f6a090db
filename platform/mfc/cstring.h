#pragma once
// CString: the framework's text string, a byte string holding UTF-8 (the system code page).
// Positions and lengths count bytes, as the system's code does with its ANSI texts.
// Case operations (MakeLower, MakeUpper, CompareNoCase) fold ASCII letters only.
#include <cstdarg>
#include <functional>
#include <string>
#include <string_view>

#include "platform/mfc/number_parse.h"
#include "platform/ui/message_box.h"
#include "platform/win32/types.h"

class CString {
 public:
  CString() = default;
  CString(const char* text) : text_(text ? text : "") {}  // NOLINT: implicit as in the framework
  CString(const char* text, int length) : text_(text ? std::string(text, length > 0 ? length : 0) : "") {}
  CString(char ch, int repeat = 1) : text_(repeat > 0 ? repeat : 0, ch) {}
  CString(const std::string& text) : text_(text) {}        // NOLINT
  CString(std::string&& text) : text_(std::move(text)) {}  // NOLINT
  CString(std::string_view text) : text_(text) {}          // NOLINT
  // From UTF-16 (the framework's wide-to-ANSI constructor); null gives an empty string.
  explicit CString(const char16_t* text);
  explicit CString(std::u16string_view text);

  // Access
  int GetLength() const { return static_cast<int>(text_.size()); }
  bool IsEmpty() const { return text_.empty(); }
  void Empty() { text_.clear(); }
  char GetAt(int index) const;     // index outside the string: '\0'
  void SetAt(int index, char ch);  // index outside the string: ignored
  char operator[](int index) const { return GetAt(index); }
  const char* GetString() const { return text_.c_str(); }
  operator const char*() const { return text_.c_str(); }  // NOLINT: LPCTSTR as in the framework
  const std::string& str() const { return text_; }
  std::string_view view() const { return text_; }
  std::u16string ToUtf16() const;

  // Buffer access: GetBuffer(n) gives at least n writable bytes (plus a terminator);
  // ReleaseBuffer(-1) cuts at the first '\0', ReleaseBuffer(n) sets the length to n.
  char* GetBuffer(int minLength = 0);
  char* GetBufferSetLength(int length);
  void ReleaseBuffer(int newLength = -1);

  // Assignment and concatenation
  CString& operator=(const char* text) {
    text_ = text ? text : "";
    return *this;
  }
  CString& operator=(char ch) {
    text_.assign(1, ch);
    return *this;
  }
  CString& operator+=(const CString& other) {
    text_ += other.text_;
    return *this;
  }
  CString& operator+=(const char* text) {
    if (text) text_ += text;
    return *this;
  }
  CString& operator+=(char ch) {
    text_ += ch;
    return *this;
  }
  CString& Append(const char* text, int length) {
    if (text && length > 0) text_.append(text, length);
    return *this;
  }
  void AppendChar(char ch) { text_ += ch; }

  // Comparison: <0, 0 or >0 as strcmp; CompareNoCase folds ASCII letters.
  int Compare(const char* other) const;
  int CompareNoCase(const char* other) const;

  // Search: byte positions, -1 when absent. A start outside the string finds nothing.
  int Find(char ch, int start = 0) const;
  int Find(const char* sub, int start = 0) const;
  int ReverseFind(char ch) const;
  int FindOneOf(const char* chars) const;

  // Extraction, clamped to the string as the framework does (negative counts give "").
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Left(int count) const;
  CString Right(int count) const;
  CString SpanIncluding(const char* chars) const;
  CString SpanExcluding(const char* chars) const;

  // Modification
  CString& MakeLower();
  CString& MakeUpper();
  CString& MakeReverse();
  CString& Trim();  // white space: ' ', \t, \n, \v, \f, \r
  CString& Trim(char target);
  CString& Trim(const char* targets);
  CString& TrimLeft();
  CString& TrimLeft(char target);
  CString& TrimLeft(const char* targets);
  CString& TrimRight();
  CString& TrimRight(char target);
  CString& TrimRight(const char* targets);
  int Replace(char oldChar, char newChar);                // answers the number replaced
  int Replace(const char* oldText, const char* newText);  // empty oldText: 0, nothing changes
  int Remove(char ch);
  int Insert(int index, char ch);  // answers the new length; index clamped to 0..length
  int Insert(int index, const char* text);
  int Delete(int index, int count = 1);  // answers the new length

  // printf formatting in the C locale. CString (and std::string) arguments stand for their text.
  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(const char* format, va_list args);
  void AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // The format from the string table; false (and the string unchanged) when the id is missing.
  bool FormatId(UINT formatId, ...);
  template <typename... Args>
  requires zentrix::ui::detail::kHasTextObject<Args...>
  void Format(const char* format, const Args&... args) {
    Format(format, zentrix::ui::detail::PrintfArg(args)...);
  }
  template <typename... Args>
  requires zentrix::ui::detail::kHasTextObject<Args...>
  void AppendFormat(const char* format, const Args&... args) {
    AppendFormat(format, zentrix::ui::detail::PrintfArg(args)...);
  }
  template <typename... Args>
  requires zentrix::ui::detail::kHasTextObject<Args...>
  bool FormatId(UINT formatId, const Args&... args) {
    return FormatId(formatId, zentrix::ui::detail::PrintfArg(args)...);
  }
  // The text of a string-table id; false and an empty string when it is missing.
  BOOL LoadString(UINT id);

  // Splits at any of the tokens' characters from position start; start becomes -1 past the end.
  CString Tokenize(const char* tokens, int& start) const;

  // Leading numbers of the text (atoi / strtol / strtod semantics, saturating; see number_parse.h).
  int ToInt() const { return zentrix::mfc::ParseInt(text_.c_str()); }
  double ToDouble() const { return zentrix::mfc::ParseDouble(text_.c_str()); }

  friend CString operator+(const CString& a, const CString& b) { return CString(a.text_ + b.text_); }
  friend CString operator+(const CString& a, const char* b) { return CString(a.text_ + (b ? b : "")); }
  friend CString operator+(const char* a, const CString& b) { return CString((a ? a : "") + b.text_); }
  friend CString operator+(const CString& a, char b) { return CString(a.text_ + b); }
  friend CString operator+(const CString& a, const std::string& b) { return CString(a.text_ + b); }
  friend CString operator+(const std::string& a, const CString& b) { return CString(a + b.text_); }
  friend CString operator+(char a, const CString& b) { return CString(a + b.text_); }

  friend bool operator==(const CString& a, const CString& b) { return a.text_ == b.text_; }
  friend bool operator==(const CString& a, const char* b) { return a.text_ == (b ? b : ""); }
  friend bool operator==(const char* a, const CString& b) { return b == a; }
  friend bool operator==(const CString& a, const std::string& b) { return a.text_ == b; }
  friend bool operator==(const std::string& a, const CString& b) { return a == b.text_; }
  friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
  friend bool operator!=(const CString& a, const char* b) { return !(a == b); }
  friend bool operator!=(const char* a, const CString& b) { return !(b == a); }
  friend bool operator<(const CString& a, const CString& b) { return a.text_ < b.text_; }
  friend bool operator<(const CString& a, const char* b) { return a.Compare(b) < 0; }
  friend bool operator>(const CString& a, const CString& b) { return b < a; }
  friend bool operator<=(const CString& a, const CString& b) { return !(b < a); }
  friend bool operator>=(const CString& a, const CString& b) { return !(a < b); }

 private:
  std::string text_;
};

template <>
struct std::hash<CString> {
  std::size_t operator()(const CString& s) const noexcept { return std::hash<std::string>()(s.str()); }
};
