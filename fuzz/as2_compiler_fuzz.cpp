// ActionScript 2 source text compiled as a frame script, a button's handlers or a clip's event
// handlers (the first byte picks which). Class and include look-ups find nothing: the input alone
// is compiled, whatever files the machine has.
#include <string>

#include "compiler/swf_compiler.h"
#include "fuzz/fuzz_support.h"

namespace {

bool NoClass(const char*, char*, const char*, int) {
  return false;
}
bool NoInclude(const char*, const char*, char*, const char*, int) {
  return false;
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
  return 0;
}
