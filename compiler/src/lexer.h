#pragma once
// Splits ActionScript source text into tokens, with line and column of each.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/src/diagnostics.h"

namespace cobbald {

enum class Tok : unsigned char {
  End,
  Identifier,  // names and keywords alike; the parser tells them apart
  Number,
  String,
  Punct,    // operators and separators; text holds the spelling
  Include,  // #include "path": text holds the path
};

// A token's text is a view: into the source for names, numbers, operators and strings without
// escapes, into its list's decoded texts for strings with escapes. Tokens copy nothing, so the
// source text must outlive them.
struct Token {
  Tok kind = Tok::End;
  bool newlineBefore = false;
  SourcePos pos;
  std::uint32_t offset = 0;  // of its first byte in the source (sources are at most 1 MB)
  std::string_view text;
  double number = 0;
};

struct TokenList {
  std::vector<Token> tokens;
  std::deque<std::string> decoded;  // a deque: its strings stay where they are as it grows
};

// White space between tokens: the six ASCII blanks, whatever the process's locale.
inline bool IsBlankByte(unsigned char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}
// Bytes of names, by value (the library's classification asks the locale for every character):
// ASCII letters, '_', '$' and every byte of a multi-byte character; digits after the first.
inline bool IsIdentStart(unsigned char c) {
  const unsigned char lower = c | 0x20;
  return (lower >= 'a' && lower <= 'z') || c == '_' || c == '$' || c >= 0x80;
}
inline bool IsIdentPart(unsigned char c) {
  return IsIdentStart(c) || (c >= '0' && c <= '9');
}
// Where the source begins: after a UTF-8 byte-order mark, if the text starts with one.
inline std::size_t SourceStart(const std::string& text) {
  return text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
}

// Tokenises the whole text; errors (unterminated strings and comments, stray characters) go to
// diagnostics with their position and the bad part is skipped.
TokenList Tokenize(const std::string& text, const std::string& file, Diagnostics& diagnostics);
// The same for the part [begin, end) of the text, begun between two tokens; positions count from
// its start as line 1, column 1, offsets from the start of the whole text.
TokenList Tokenize(const std::string& text, std::size_t begin, std::size_t end, const std::string& file,
                   Diagnostics& diagnostics);

}  // namespace cobbald
