#pragma once
// Builds the syntax tree of one source file from its tokens. Errors are reported with their
// position; the parser then skips to the next statement and goes on, so one run reports many.
#include <functional>
#include <optional>
#include <string>

#include "compiler/src/ast.h"
#include "compiler/src/lexer.h"

namespace cobbald {

struct IncludedFile {
  std::string path;
  std::string text;
};

// Finds an #include'd file for the file that names it; nullopt when it cannot be read.
using IncludeLoader =
    std::function<std::optional<IncludedFile>(const std::string& includePath, const std::string& fromFile)>;

struct ParseOptions {
  bool allowHandlers = false;  // on(...) and onClipEvent(...) at the top level
  bool classFile = false;      // imports and one class or interface
  IncludeLoader include;
  // Nodes from one arena owned by the program, released with it: for programs dropped whole after
  // one compile.
  bool arena = false;
  // Only the nodes of method bodies and field initialisers from the program's arena, the
  // declarations from the heap: for class files, which drop their bodies (and then the arena)
  // once compiled and keep their declarations.
  bool bodyArena = false;
};

Program Parse(const std::string& text, const std::string& file, const ParseOptions& options,
              Diagnostics& diagnostics);

}  // namespace cobbald
