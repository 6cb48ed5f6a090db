/*
 * Compiles test snippets and turns the results into forms tests can compare. The output comes as
 * messages written "line:column: text", as raw bytes, or as action records with their
 * constant-pool strings filled in. CompileText fills a Compiled, and the other helpers read it or
 * answer look-ups.
 */
#include "compiler/tests/compile_helpers.h"

#include "compiler/tests/script_corpus.h"

#include <cstdio>
#include <fstream>

namespace cobbald::testing {

std::vector<std::string> Compiled::messages() const {
  std::vector<std::string> out;
  for (const InfMessage& m : infos.messages())
    out.push_back(std::to_string(m.line) + ":" + std::to_string(m.column) + ": " + m.text);
  return out;
}

Compiled CompileText(const std::string& text, _CODE_TYPE kind, int version, SWFCompiler* compiler) {
  // A local compiler with the corpus class and include look-ups is used only when none is passed;
  // a passed compiler keeps its own settings, so `version` then has no effect.
  SWFCompiler own(version, 2, false, false, "");
  if (!compiler) {
    own.initialize(nullptr, nullptr, nullptr, FindTestClass, ResolveTestInclude, nullptr);
    compiler = &own;
  }
  Compiled c;
  BinCode code;
  c.result = compiler->BuildText(kind, text, (ScriptsDir() / "snippet.as").string(), code, c.infos, 1);
  if (code.binSize()) c.bytes.assign(code.getBin(), code.getBin() + code.binSize());
  return c;
}

void WriteSourceFile(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

bool AnswerPath(const std::filesystem::path& path, char* result, int size) {
  if (!std::filesystem::exists(path)) return false;
  // snprintf copies at most size - 1 characters and always terminates, so a longer path is cut
  // short.
  std::snprintf(result, static_cast<std::size_t>(size), "%s", path.string().c_str());
  return true;
}

std::vector<Action> ResolvedActions(const std::vector<std::uint8_t>& bytes) {
  std::vector<Action> actions = ReadActions(bytes);
  std::vector<std::string> pool;
  std::vector<Action> out;
  for (Action& a : actions) {
    if (a.op() == Op::ConstantPool) {
      pool = a.strings;
      continue;
    }
    for (PushValue& v : a.values)
      if (v.type == PushValue::Type::Constant8 || v.type == PushValue::Type::Constant16)
        v = PushValue::Str(v.integer < static_cast<int>(pool.size()) ? pool[v.integer] : "<bad index>");
    out.push_back(std::move(a));
  }
  if (!out.empty() && out.back().op() == Op::End) out.pop_back();
  return out;
}

}  // namespace cobbald::testing
