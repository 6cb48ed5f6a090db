/*
 * Finds where a simple statement ends, working either on a lexed token list or directly on script
 * text. Both scans use StartsCompound to turn away a statement that opens with '{' or a compound
 * keyword. Both use Follow to track bracket depth, so they agree on which ';' closes the
 * statement. The text scan also steps over blanks, comments and strings itself, through SkipBlank
 * and its quote loop, so that brackets or ';' inside them are not counted. Either scan gives
 * kNoEnd at the first line break outside brackets, at a closing bracket with none open, or at the
 * end of input.
 */
#include "compiler/src/statement_scan.h"

#include <cstring>

namespace cobbald {
namespace {

// A punctuation token of more than one character never matches, even when it starts with c.
bool IsPunct(const Token& t, char c) {
  return t.kind == Tok::Punct && t.text.size() == 1 && t.text[0] == c;
}

// Statements that may run past their first ';' outside brackets, or have none: never candidates.
bool StartsCompound(const Token& t) {
  if (IsPunct(t, '{')) return true;
  if (t.kind != Tok::Identifier) return false;
  // The words are compared exactly, so case matters: "If" or "WHILE" is not in this list, and a
  // statement starting with it stays a candidate.
  static constexpr std::string_view kWords[] = {
      "if",   "while", "do",         "for",           "switch", "try",         "with",  "function",
      "else", "catch", "tellTarget", "ifFrameLoaded", "on",     "onClipEvent", "class", "interface"};
  for (std::string_view w : kWords)
    if (t.text == w) return true;
  return false;
}

// On keeps scanning, End marks the ';' that closes the statement, and Fail means the statement
// cannot be simple.
enum class Step { On, End, Fail };

// One mark of a simple statement: brackets open and close (closing one not open fails), a ';'
// outside them ends it.
Step Follow(char mark, int& depth) {
  switch (mark) {
    case '(':
    case '[':
    case '{':
      ++depth;
      return Step::On;
    case ')':
    case ']':
    case '}':
      // depth is decremented before the test, so for "a);" depth goes from 0 to -1 at ')' and the
      // scan fails. Brackets are not matched by kind, so "(]" counts as balanced here.
      return --depth < 0 ? Step::Fail : Step::On;
    case ';':
      // A ';' inside brackets, as in "f(a;b);", leaves depth at 1 and does not end the statement.
      return depth == 0 ? Step::End : Step::On;
    default:
      return Step::On;
  }
}

}  // namespace

std::size_t SimpleStatementEnd(const std::vector<Token>& tokens, std::size_t first) {
  // tokens[first] is read without a bounds check, so first must be below tokens.size().
  if (StartsCompound(tokens[first])) return kNoEnd;
  int depth = 0;
  for (std::size_t i = first; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    // Reaching an End or Include token before the closing ';' gives no candidate.
    if (t.kind == Tok::End || t.kind == Tok::Include) return kNoEnd;
    // A line break stops the scan only at depth 0 and only after the first token. In "f(\n1);" the
    // break inside the parentheses is allowed, but "a = 1\nb = 2;" stops at 'b'.
    if (depth == 0 && i > first && t.newlineBefore) return kNoEnd;
    // Only one-character punctuation can change depth; identifiers, literals and longer
    // punctuation are passed over.
    if (t.kind != Tok::Punct || t.text.size() != 1) continue;
    const Step step = Follow(t.text[0], depth);
    if (step == Step::End) return i;
    if (step == Step::Fail) return kNoEnd;
  }
  return kNoEnd;
}

// newline is only ever set, never cleared, so each caller resets it. A '//' comment stops at its
// '\n', and the next pass of the loop counts that break.
std::size_t SkipBlank(const std::string& text, std::size_t i, bool& newline) {
  const std::size_t n = text.size();
  while (i < n) {
    const char c = text[i];
    if (c == '\n') {
      newline = true;
      ++i;
    } else if (IsBlankByte(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '/' && i + 1 < n && text[i + 1] == '/') {
      while (i < n && text[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
      const std::size_t close = text.find("*/", i + 2);
      if (close == std::string::npos) return kNoEnd;
      // A block comment that spans lines counts as a line break, the same as a '\n' outside
      // comments.
      if (std::memchr(text.data() + i, '\n', close - i)) newline = true;
      i = close + 2;
    } else {
      break;
    }
  }
  return i;
}

std::size_t SimpleStatementEndInText(const std::string& text, std::size_t first) {
  const std::size_t n = text.size();
  // text[first] is read unchecked, so first must be below text.size(). A leading '{' needs its own
  // test because the word built below is made only of identifier characters.
  if (text[first] == '{') return kNoEnd;
  std::size_t wordEnd = first;
  while (wordEnd < n && IsIdentPart(static_cast<unsigned char>(text[wordEnd]))) ++wordEnd;
  Token word;
  // The word is wrapped in an Identifier token so that StartsCompound applies the same keyword
  // list it uses on lexed tokens.
  word.kind = Tok::Identifier;
  word.text = std::string_view(text).substr(first, wordEnd - first);
  if (StartsCompound(word)) return kNoEnd;
  int depth = 0;
  bool newline = false;
  for (std::size_t i = first; i < n;) {
    const char c = text[i];
    // Blanks and comment openers go through SkipBlank, which records any line break passed; the
    // check below then acts on that record.
    if (IsBlankByte(static_cast<unsigned char>(c)) ||
        (c == '/' && i + 1 < n && (text[i + 1] == '/' || text[i + 1] == '*'))) {
      i = SkipBlank(text, i, newline);
      if (i == kNoEnd) return kNoEnd;
      continue;
    }
    // The flag is tested only at the next non-blank byte. So "x = 1\n;" gives kNoEnd, because its
    // ';' sits on the next line at depth 0, while a break before a ')' inside brackets is allowed.
    if (newline && depth == 0) return kNoEnd;
    newline = false;
    switch (c) {
      case '"':
      case '\'': {
        // The inner loop stops on the matching quote. Brackets and ';' inside the string are never
        // passed to Follow, and an unescaped line break or the end of text gives kNoEnd.
        for (++i;; ++i) {
          if (i >= n || text[i] == '\n' || text[i] == '\r') return kNoEnd;  // not terminated
          if (text[i] == '\\') {
            ++i;  // the escaped character, a line break included
            if (i >= n) return kNoEnd;
          } else if (text[i] == c) {
            break;
          }
        }
        break;
      }
      case '#':
        // A '#' outside a string ends the search with no candidate.
        return kNoEnd;
      default: {
        const Step step = Follow(c, depth);
        if (step == Step::End) return i;
        if (step == Step::Fail) return kNoEnd;
      }
    }
    // This also steps past a string's closing quote, where the quote loop leaves i.
    ++i;
  }
  return kNoEnd;
}

}  // namespace cobbald
