// ActionScript 2 source text compiled as a frame script, a button's handlers or a clip's event
// handlers (the first byte picks which). Class and include look-ups find nothing: the input alone
// is compiled, whatever files the machine has.
//
// A frame script's bytes must read back as whole records: no record the compiler could not encode.
//
// A frame script is also compiled again by a compiler that compiled its two halves swapped
// before, and then once more: with the statements it keeps from those, it must write what a whole
// compile writes.
#include <cstdlib>
#include <optional>
#include <string>

#include "compiler/src/actions.h"
#include "compiler/src/session.h"
#include "compiler/swf_compiler.h"
#include "fuzz/fuzz_support.h"

namespace {

bool NoClass(const char*, char*, const char*, int) {
  return false;
}
bool NoInclude(const char*, const char*, char*, const char*, int) {
  return false;
}

struct Outcome {
  int result = 0;
  std::string bytes;
  std::string messages;
  bool operator==(const Outcome&) const = default;
};

Outcome Compile(cobbald::Session& session, const std::string& text) {
  session.startBuild({nullptr, nullptr, nullptr, NoClass, NoInclude, nullptr});
  BinCode code;
  InfsMgr infos;
  Outcome out;
  out.result = session.build(FRAME_ACTIONS, text, "/nonexistent/fuzz.as", code, infos, 1);
  if (code.binSize()) out.bytes.assign(reinterpret_cast<const char*>(code.getBin()), code.binSize());
  out.messages = infos.text();
  return out;
}

void CompileAgainAsWhole(const std::string& text) {
  cobbald::Session whole(8, 2, "");
  whole.setReuseStatements(false);
  cobbald::Session reusing(8, 2, "");
  const std::size_t half = text.size() / 2;
  Compile(reusing, text.substr(half) + "\n" + text.substr(0, half));
  const Outcome expected = Compile(whole, text);
  if (!(Compile(reusing, text) == expected) || !(Compile(reusing, text) == expected)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const _CODE_TYPE kinds[] = {FRAME_ACTIONS, BUTTON_ACTIONS, CLIP_EVENT_ACTIONS};
  const _CODE_TYPE kind = kinds[data[0] % 3];
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  SWFCompiler compiler(8, 2, false, false, "");
  compiler.initialize(nullptr, nullptr, nullptr, NoClass, NoInclude, nullptr);
  BinCode code;
  InfsMgr infos;
  compiler.BuildText(kind, text, "/nonexistent/fuzz.as", code, infos, 1);
  if (kind == FRAME_ACTIONS && code.binSize()) {
    std::optional<cobbald::ReadError> error;
    cobbald::ReadActions(code.getBin(), code.binSize(), &error);
    if (error) std::abort();
  }
  if (kind == FRAME_ACTIONS) CompileAgainAsWhole(text);
  return 0;
}
