#pragma once
// Splits ActionScript source text into tokens, with line and column of each.
#include <string>
#include <vector>

#include "compiler/src/diagnostics.h"

namespace cobbald {

enum class Tok {
  End,
  Identifier,  // names and keywords alike; the parser tells them apart
  Number,
  String,
  Punct,    // operators and separators; text holds the spelling
  Include,  // #include "path": text holds the path
};

struct Token {
  Tok kind = Tok::End;
  std::string text;
  double number = 0;
  SourcePos pos;
  bool newlineBefore = false;
};

// Tokenises the whole text; errors (unterminated strings and comments, stray characters) go to
// diagnostics with their position and the bad part is skipped.
std::vector<Token> Tokenize(const std::string& text, const std::string& file, Diagnostics& diagnostics);

}  // namespace cobbald
