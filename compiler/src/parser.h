#pragma once
// Builds the syntax tree of one source file from its tokens. Errors are reported with their
// position; the parser then skips to the next statement and goes on, so one run reports many.
#include <functional>
#include <memory>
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

class Parser;

// A script parsed one top-level statement at a time, over the tokens of the parts of its text that
// the caller asks for, so that it can step over statements it has no need to lex or parse. Nothing
// is parsed before the first part is asked for.
class StatementReader {
 public:
  StatementReader(const std::string& text, const std::string& file, const ParseOptions& options,
                  Diagnostics& diagnostics);
  ~StatementReader();
  StatementReader(const StatementReader&) = delete;
  StatementReader& operator=(const StatementReader&) = delete;

  // Parses the part [begin, end) of the text from now on (begun between two tokens).
  void lex(std::size_t begin, std::size_t end);
  // The tokens of the part being parsed.
  const std::vector<Token>& tokens() const;
  // The index of the token the next statement starts at.
  std::size_t position() const;
  void seek(std::size_t tokenIndex);
  bool atEnd() const;
  // Parses the next top-level statement, appending it to out: nothing for an empty statement, all
  // of an included file's statements for an #include. The reader owns the nodes. False after too
  // many errors.
  bool next(std::vector<Node*>& out);

 private:
  const std::string& text_;
  std::string file_;
  ParseOptions options_;
  Diagnostics& d_;
  Program program_;
  std::unique_ptr<Parser> parser_;
};

}  // namespace cobbald
