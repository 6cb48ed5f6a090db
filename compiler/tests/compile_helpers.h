#pragma once
// Compiling snippets in tests: text in, result, bytes and messages out.
#include <filesystem>
#include <string>
#include <vector>

#include "compiler/src/actions.h"
#include "compiler/swf_compiler.h"

namespace cobbald::testing {

struct Compiled {
  int result = 0;
  std::vector<std::uint8_t> bytes;
  InfsMgr infos;
  std::vector<Action> actions() const { return ReadActions(bytes); }
  // The messages as "line:column: text", one per entry.
  std::vector<std::string> messages() const;
};

Compiled CompileText(const std::string& text, _CODE_TYPE kind = FRAME_ACTIONS, int version = 8,
                     SWFCompiler* compiler = nullptr);

// Writes a source file of a test (a class, an included file), making its folder.
void WriteSourceFile(const std::filesystem::path& path, const std::string& text);

// A look-up's answer: the path of a file that exists, copied into `result`; false for none.
bool AnswerPath(const std::filesystem::path& path, char* result, int size);

// Records without the ConstantPool, strings resolved from it, and without the final End.
std::vector<Action> ResolvedActions(const std::vector<std::uint8_t>& bytes);

}  // namespace cobbald::testing
