#pragma once
// Finding the simple statements of a script: an expression or var statement that ends at a ';'
// outside brackets, on its first line (outside brackets). The end is found on the tokens, or on the
// text alone, without lexing it: the scan of the text agrees with the lexer on where tokens,
// strings and comments are, so a statement found there is the one the lexer would find.
//
// Neither parses: a statement found is only a candidate, a text the caller compiles, or finds as a
// statement it compiled before. Statements that start with a compound keyword (if, loops,
// function, ...) or a '{' are never candidates, and the scan stops at the first line break outside
// brackets, so finding every statement of a script reads each byte a bounded number of times.
#include <cstddef>
#include <string>
#include <vector>

#include "compiler/src/lexer.h"

namespace cobbald {

inline constexpr std::size_t kNoEnd = static_cast<std::size_t>(-1);

// The index of the ';' ending a simple statement that starts at tokens[first], or kNoEnd.
std::size_t SimpleStatementEnd(const std::vector<Token>& tokens, std::size_t first);

// Skips white space and comments from offset i, as the lexer does between tokens: the offset of the
// next token (text.size() at the end), or kNoEnd in a comment left open. Sets `newline` when a line
// break was passed.
std::size_t SkipBlank(const std::string& text, std::size_t i, bool& newline);

// The offset of the ';' ending a simple statement whose first token starts at offset `first`, or
// kNoEnd (also for a string left open, a '#' directive or a comment left open).
std::size_t SimpleStatementEndInText(const std::string& text, std::size_t first);

}  // namespace cobbald
