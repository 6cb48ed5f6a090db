/*
 * Turns a byte range of ActionScript source into a TokenList in one pass, recording each token's
 * line, column, byte offset and whether a line break came before it. Lexer::run loops: skipSpace
 * eats blanks and comments, then the first byte chooses identifier, number, string, directive or
 * operator scanning. Every scanner moves i_ through advance(), so line and column stay in step
 * with the byte index. Errors go to Diagnostics, and the bad text is consumed without a token, so
 * each pass moves forward and the loop ends with an End token. Token texts are views into the
 * source or into the list's decoded strings.
 */
#include "compiler/src/lexer.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <deque>
#include <string_view>

namespace cobbald {
namespace {

// For each first byte, longer spellings come before their prefixes, so the first match is the
// longest: for ">>= b" the scan passes ">>>=" and ">>>" and stops at ">>=", not ">>".
constexpr std::string_view kPuncts[] = {
    ">>>=", "===", "!==", ">>>", "<<=", ">>=", "==", "!=", "<=", ">=", "<>", "&&", "||",
    "++",   "--",  "+=",  "-=",  "*=",  "/=",  "%=", "&=", "|=", "^=", "<<", ">>", "{",
    "}",    "(",   ")",   "[",   "]",   ";",   ",",  ".",  "?",  ":",  "~",  "!",  "=",
    "<",    ">",   "+",   "-",   "*",   "/",   "%",  "&",  "|",  "^",  "@",
};

// Marks that are whole operators by themselves (no longer operator starts with them).
bool IsLoneMark(unsigned char c) {
  switch (c) {
    case '{':
    case '}':
    case '(':
    case ')':
    case '[':
    case ']':
    case ';':
    case ',':
    case '.':
    case '?':
    case ':':
    case '~':
    case '@':
      return true;
    default:
      return false;
  }
}

// Bytes of a string's text an error quotes at most.
constexpr std::size_t kQuotedTextBytes = 40;

// The code point's size chooses one to four bytes: 0x20AC takes the three-byte branch and gives
// 0xE2 0x82 0xAC.
void AppendUtf8(std::string& out, unsigned cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

class Lexer {
 public:
  // end is clamped to the text and begin to end, so a range past the text lexes only what exists
  // and an inverted range yields just End.
  Lexer(const std::string& text, std::size_t begin, std::size_t end, const std::string& file, Diagnostics& d)
      : s_(text), end_(std::min(end, text.size())), file_(file), d_(d), i_(std::min(begin, end_)) {
    // A byte-order mark is skipped only when lexing starts at the very beginning of the text.
    if (i_ == 0 && end_ >= 3) i_ = SourceStart(s_);
  }

  TokenList run() {
    TokenList list;
    std::vector<Token>& out = list.tokens;
    // A token takes two bytes of source or more with its separator (argument lists of short
    // numbers come close): one allocation up front spares the copies of a vector grown by doubling.
    out.reserve((end_ - i_) / 2 + 16);
    // Starts true so the first token counts as following a line break.
    bool newline = true;
    for (;;) {
      // ORed so the initial true survives when the source starts with no blank to skip.
      newline = skipSpace() || newline;
      Token t;
      // Position and offset are taken after the skipped space, at the token's first byte.
      t.pos = pos();
      t.offset = static_cast<std::uint32_t>(i_);
      t.newlineBefore = newline;
      newline = false;
      // The only way out of the loop: the range is used up, and an End token is always appended
      // last.
      if (i_ >= end_) {
        t.kind = Tok::End;
        out.push_back(t);
        return list;
      }
      unsigned char c = s_[i_];
      if (IsIdentStart(c)) {
        std::size_t start = i_;
        while (i_ < end_ && IsIdentPart(s_[i_])) advance();
        t.kind = Tok::Identifier;
        t.text = view(start, i_);
      } else if (std::isdigit(c) || (c == '.' && i_ + 1 < end_ && std::isdigit((unsigned char)s_[i_ + 1]))) {
        // A leading '.' counts only when a digit follows, so ".5" is a number while "a.b" gives a
        // '.' mark. On failure number has already reported the error and consumed the text, and no
        // token is pushed.
        if (!number(t)) continue;
      } else if (c == '"' || c == '\'') {
        if (!string(t, list.decoded)) continue;
      } else if (c == '#') {
        if (!directive(t, list.decoded)) continue;
      } else if (IsLoneMark(c)) {
        // Separators that begin no longer operator: no need to try the list.
        t.kind = Tok::Punct;
        t.text = view(i_, i_ + 1);
        ++i_;
        ++col_;
      } else {
        const std::string_view rest(s_.data() + i_, end_ - i_);
        bool found = false;
        for (std::string_view p : kPuncts) {
          if (p[0] == static_cast<char>(c) && rest.starts_with(p)) {
            t.kind = Tok::Punct;
            t.text = p;
            i_ += p.size();  // operators hold no line break or multi-byte character
            col_ += static_cast<int>(p.size());
            found = true;
            break;
          }
        }
        // A byte that starts no operator is reported, consumed alone and dropped. Bytes of
        // multi-byte characters never reach here, since IsIdentStart accepts them.
        if (!found) {
          d_.error(file_, t.pos, std::string("Unexpected character '") + static_cast<char>(c) + "'");
          advance();
          continue;
        }
      }
      out.push_back(t);
    }
  }

 private:
  SourcePos pos() const { return {line_, col_}; }
  // Views point into s_, so they stay valid only as long as the source text does.
  std::string_view view(std::size_t start, std::size_t end) const {
    return std::string_view(s_).substr(start, end - start);
  }
  // Every byte is consumed here to keep the position right. A newline starts column 1 of the next
  // line. Only bytes that are not UTF-8 continuation bytes (10xxxxxx) move the column, so a
  // two-byte character counts as one column.
  void advance() {
    unsigned char c = s_[i_++];
    if (c == '\n') {
      ++line_;
      col_ = 1;
    } else if ((c & 0xC0) != 0x80) {
      ++col_;
    }
  }

  // Skips white space and comments; true when a line break was passed.
  bool skipSpace() {
    bool newline = false;
    while (i_ < end_) {
      char c = s_[i_];
      if (c == '\n') {
        newline = true;
        advance();
      } else if (IsBlankByte(static_cast<unsigned char>(c))) {
        advance();
      } else if (c == '/' && i_ + 1 < end_ && s_[i_ + 1] == '/') {
        while (i_ < end_ && s_[i_] != '\n') advance();
      } else if (c == '/' && i_ + 1 < end_ && s_[i_ + 1] == '*') {
        SourcePos start = pos();
        advance();
        advance();
        bool closed = false;
        while (i_ < end_) {
          if (s_[i_] == '*' && i_ + 1 < end_ && s_[i_ + 1] == '/') {
            advance();
            advance();
            closed = true;
            break;
          }
          // A line break inside a block comment counts as one between tokens for newlineBefore.
          if (s_[i_] == '\n') newline = true;
          advance();
        }
        // An unclosed comment runs to the end of the range, and lexing goes on to End.
        if (!closed) d_.error(file_, start, "Unterminated comment");
      } else {
        break;
      }
    }
    return newline;
  }

  bool number(Token& t) {
    std::size_t start = i_;
    t.kind = Tok::Number;
    if (s_[i_] == '0' && i_ + 1 < end_ && (s_[i_ + 1] == 'x' || s_[i_ + 1] == 'X')) {
      advance();
      advance();
      std::size_t digits = i_;
      while (i_ < end_ && std::isxdigit(static_cast<unsigned char>(s_[i_]))) advance();
      // "0x" with no hex digits after it is an error, and the two bytes are already consumed.
      if (digits == i_) {
        d_.error(file_, t.pos, "Malformed hexadecimal number");
        return false;
      }
      // Only the digits are parsed, in base 16: "0x1F" gives 31.
      t.number = static_cast<double>(std::strtoull(s_.c_str() + digits, nullptr, 16));
    } else {
      while (i_ < end_ && std::isdigit(static_cast<unsigned char>(s_[i_]))) advance();
      if (i_ < end_ && s_[i_] == '.') {
        advance();
        while (i_ < end_ && std::isdigit(static_cast<unsigned char>(s_[i_]))) advance();
      }
      if (i_ < end_ && (s_[i_] == 'e' || s_[i_] == 'E')) {
        std::size_t save = i_;
        int saveCol = col_;
        advance();
        if (i_ < end_ && (s_[i_] == '+' || s_[i_] == '-')) advance();
        if (i_ < end_ && std::isdigit(static_cast<unsigned char>(s_[i_]))) {
          while (i_ < end_ && std::isdigit(static_cast<unsigned char>(s_[i_]))) advance();
        } else {
          // An 'e' with no digits after it (past an optional sign) is not part of the number: i_
          // and the column go back to it. "1e" then ends at "1", and the malformed-number check
          // below catches the 'e'.
          i_ = save;
          col_ = saveCol;
        }
      }
      // strtod parses from the number's first byte: "1.5e3" gives 1500.
      t.number = std::strtod(s_.c_str() + start, nullptr);
    }
    // A number running into a name, such as "12px", gives one error; the letters are swallowed so
    // they do not become an identifier.
    if (i_ < end_ && IsIdentStart(s_[i_])) {
      d_.error(file_, t.pos, "Malformed number");
      while (i_ < end_ && IsIdentPart(s_[i_])) advance();
      return false;
    }
    t.text = view(start, i_);
    return true;
  }

  // Reads exactly count hex digits, or returns -1 at the first non-digit or the range end, with
  // the digits before it left consumed. "4A" with count 2 gives 4*16 + 10 = 74.
  int hexDigits(int count) {
    int v = 0;
    for (int k = 0; k < count; ++k) {
      if (i_ >= end_ || !std::isxdigit(static_cast<unsigned char>(s_[i_]))) return -1;
      char c = s_[i_];
      v = v * 16 + (std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(c) - 'a' + 10));
      advance();
    }
    return v;
  }

  // A string without escapes is a view of the source; one with escapes is decoded into `decoded`.
  bool string(Token& t, std::deque<std::string>& decoded) {
    char quote = s_[i_];
    advance();
    t.kind = Tok::String;
    const std::size_t start = i_;
    while (i_ < end_ && s_[i_] != quote && s_[i_] != '\\' && s_[i_] != '\n' && s_[i_] != '\r') advance();
    // Fast path: a string closed before any escape or line break becomes a view of the source,
    // with no copy.
    if (i_ < end_ && s_[i_] == quote) {
      t.text = view(start, i_);
      advance();
      refuseNul(t);
      return true;
    }
    // Otherwise the text so far is copied into a new decoded entry, which escaped extends in
    // place; t.text then views that entry.
    std::string& text = decoded.emplace_back(s_, start, i_ - start);
    const bool ok = escaped(t, quote, text);
    t.text = text;
    refuseNul(t);
    return ok;
  }

  // The player ends a string at its first NUL byte, so a literal holding one (a \x00 or \u0000
  // escape, or the byte itself) cannot reach it whole: an error that quotes the text before it.
  void refuseNul(const Token& t) {
    // Only the first NUL matters; the error quotes the text before it.
    const std::size_t nul = t.text.find('\0');
    if (nul == std::string_view::npos) return;
    std::string before(t.text.substr(0, nul));
    // A long prefix is cut to kQuotedTextBytes, moved back past continuation bytes so the cut
    // falls on the start of a UTF-8 character, then marked with "...".
    if (before.size() > kQuotedTextBytes) {
      std::size_t cut = kQuotedTextBytes;
      while (cut > 0 && (static_cast<unsigned char>(before[cut]) & 0xC0) == 0x80) --cut;
      before.resize(cut);
      before += "...";
    }
    d_.error(file_, t.pos,
             "A string cannot hold the character \\x00, where the player ends a string: found after \"" +
                 before + "\"");
  }

  // The rest of a string literal from its first escape (or its unterminated end) on.
  bool escaped(Token& t, char quote, std::string& text) {
    for (;;) {
      // A line break or the range end before the closing quote is reported once, and the line
      // break is left for skipSpace to consume.
      if (i_ >= end_ || s_[i_] == '\n' || s_[i_] == '\r') {
        d_.error(file_, t.pos, "String literal was not properly terminated");
        return true;  // keep the text up to the line end, so the statement still parses
      }
      char c = s_[i_];
      if (c == quote) {
        advance();
        return true;
      }
      if (c != '\\') {
        text += c;
        advance();
        continue;
      }
      advance();
      // A backslash as the range's last byte: the next pass finds the range end and reports the
      // string as unterminated.
      if (i_ >= end_) continue;
      char e = s_[i_];
      advance();
      switch (e) {
        case 'n':
          text += '\n';
          break;
        case 't':
          text += '\t';
          break;
        case 'r':
          text += '\r';
          break;
        case 'b':
          text += '\b';
          break;
        case 'f':
          text += '\f';
          break;
        // \x takes exactly two hex digits, and the value is stored as a UTF-8 character, not a raw
        // byte: \xE9 (233) becomes two bytes.
        case 'x': {
          int v = hexDigits(2);
          if (v < 0)
            d_.error(file_, pos(), "Malformed \\x escape");
          else
            AppendUtf8(text, static_cast<unsigned>(v));
          break;
        }
        case 'u': {
          int v = hexDigits(4);
          if (v < 0)
            d_.error(file_, pos(), "Malformed \\u escape");
          else
            AppendUtf8(text, static_cast<unsigned>(v));
          break;
        }
        // A backslash before a line break drops both, joining the two lines inside the string.
        case '\n':
          break;  // line continuation
        default:
          text += e;
          break;
      }
    }
  }

  bool directive(Token& t, std::deque<std::string>& decoded) {
    advance();  // '#'
    std::size_t start = i_;
    while (i_ < end_ && IsIdentPart(s_[i_])) advance();
    const std::string_view word = view(start, i_);
    // Only #include is known; any other word is reported, and the rest of its line is dropped.
    if (word != "include") {
      d_.error(file_, t.pos, "Unknown directive '#" + std::string(word) + "'");
      while (i_ < end_ && s_[i_] != '\n') advance();
      return false;
    }
    while (i_ < end_ && (s_[i_] == ' ' || s_[i_] == '\t')) advance();
    if (i_ >= end_ || s_[i_] != '"') {
      d_.error(file_, t.pos, "#include needs a file name in double quotes");
      while (i_ < end_ && s_[i_] != '\n') advance();
      return false;
    }
    // The path is lexed as a string token of its own, with its own position, so escapes in it are
    // decoded and its errors point at it.
    Token path;
    path.pos = pos();
    // A path the string error above refused is not looked up.
    if (!string(path, decoded) || path.text.find('\0') != std::string_view::npos) return false;
    t.kind = Tok::Include;
    // The Include token carries the path, decoded when it held escapes, as its text.
    t.text = path.text;
    return true;
  }

  // These are references: the source and file name must outlive the Lexer, and the source must
  // also outlive every token made from it.
  const std::string& s_;
  const std::size_t end_;  // the text lexed ends here
  const std::string& file_;
  Diagnostics& d_;
  // Byte index of the next unread byte; line_ and col_ follow it through advance().
  std::size_t i_ = 0;
  int line_ = 1;
  int col_ = 1;
};

}  // namespace

TokenList Tokenize(const std::string& text, const std::string& file, Diagnostics& diagnostics) {
  return Lexer(text, 0, text.size(), file, diagnostics).run();
}

TokenList Tokenize(const std::string& text, std::size_t begin, std::size_t end, const std::string& file,
                   Diagnostics& diagnostics) {
  return Lexer(text, begin, end, file, diagnostics).run();
}

static_assert(sizeof(Token) <= 40, "tokens stay compact: a script's token list is its largest allocation");

}  // namespace cobbald
