#include "compiler/src/script_parts.h"

#include <string_view>

#include "compiler/src/lexer.h"
#include "compiler/src/statement_scan.h"

namespace cobbald {
namespace {

// The statement starting at `at` begins with this keyword.
bool StartsWithWord(const std::string& text, std::size_t at, std::string_view word) {
  if (text.compare(at, word.size(), word) != 0) return false;
  const std::size_t after = at + word.size();
  return after >= text.size() || !IsIdentPart(static_cast<unsigned char>(text[after]));
}

}  // namespace

std::optional<ScriptParts> SplitScript(const std::string& text, std::size_t maxPart) {
  ScriptParts result;
  std::size_t partBegin = SourceStart(text);
  std::size_t at = partBegin;
  std::size_t rest = kNoEnd;  // where the last part begins, when not at `at`
  for (;;) {
    bool newline = false;
    const std::size_t next = SkipBlank(text, at, newline);
    if (next == kNoEnd) break;  // a comment left open: the last part reports it
    if (next == text.size()) {
      rest = next;  // only blanks and comments are left
      break;
    }
    const std::size_t lastEnd = at;  // the end of the statement before (or the part's start)
    if (partBegin == at) partBegin = next;
    at = next;
    const std::size_t end = SimpleStatementEndInText(text, at);
    if (end == kNoEnd) break;
    if (end + 1 - partBegin > maxPart && lastEnd > partBegin) {
      // The blanks between two parts belong to neither.
      result.parts.push_back(ScriptPart{partBegin, lastEnd, true});
      partBegin = at;
    }
    if (end + 1 - partBegin > maxPart) return std::nullopt;  // one statement larger than a part
    const bool import = StartsWithWord(text, at, "import");
    if (import || StartsWithWord(text, at, "var"))
      result.declarations.push_back(ScriptPart{at, end + 1, true, import});
    at = end + 1;
  }
  if (at > partBegin) result.parts.push_back(ScriptPart{partBegin, at, true});
  if (rest == kNoEnd) rest = at;
  if (text.size() - rest > maxPart) return std::nullopt;
  result.parts.push_back(ScriptPart{rest, text.size(), false});
  return result;
}

void TextPosition::advanceTo(const std::string& text, std::size_t to) {
  for (; offset < to; ++offset) {
    if (text[offset] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
}

}  // namespace cobbald
