#pragma once
// Cutting a long frame script into parts that are compiled one after the other: runs of whole
// simple statements (see statement_scan.h), each at most a given size, then the rest of the script
// from its first statement that is not a simple one (compound statements, directives) as the last
// part. Each part is lexed and parsed alone, so a script's tokens and tree never exist all at once.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace cobbald {

struct ScriptPart {
  std::size_t begin = 0;  // the offset of its first token (or of the end of the text)
  std::size_t end = 0;
  bool simple = true;   // only simple statements; false for the last part, the rest of the script
  bool import = false;  // (declarations) an import statement
};

struct ScriptParts {
  std::vector<ScriptPart> parts;  // in order; the last one is not simple (it may be empty)
  // The simple statements that declare top-level names or import classes ("var", "import"):
  // [begin, end) each, in order.
  std::vector<ScriptPart> declarations;
};

// The parts of the text, each at most maxPart bytes; nothing when one statement, or the rest of
// the script after its first statement that is not simple, is larger.
std::optional<ScriptParts> SplitScript(const std::string& text, std::size_t maxPart);

// The line (1-based) and column (1-based, in bytes) of an offset, counted from a known earlier
// position: line breaks are '\n'.
struct TextPosition {
  std::size_t offset = 0;
  int line = 1;
  int column = 1;
  void advanceTo(const std::string& text, std::size_t to);
};

}  // namespace cobbald
