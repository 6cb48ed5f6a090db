#include "swf/tags/action_tags.h"

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "swf/tags/tag_codes.h"

int TagDoAction::WriteDoAction(const DataBlock& block) {
  const uint32_t length = block.data ? block.length : 0;
  WriteTagHeader(kTagDoAction, length);
  if (length) std::memcpy(GetTagData(), block.data, length);
  actions_ = block;
  AfterWrite();
  return 1;
}

int TagDoAction::ReadDoAction(CString& text, int version, int, int withText) {
  text.Empty();
  if (!GetTagData() || length_ == 0) return 1;
  actions_.data = GetTagData();
  actions_.length = length_;
  if (withText) text = ActionBytesToText(actions_.data, actions_.length, kActionList, version, 0);
  return 1;
}

int TagDoInitAction::WriteDoInitAction(const DataBlock& block) {
  const uint32_t length = block.data ? block.length : 0;
  WriteLongTagHeader(kTagDoInitAction, length + 2);
  uint8_t* body = GetTagData();
  body[0] = static_cast<uint8_t>(spriteId & 0xFF);
  body[1] = static_cast<uint8_t>(spriteId >> 8);
  if (length) std::memcpy(body + 2, block.data, length);
  actions_ = block;
  AfterWrite();
  return 1;
}

int TagDoInitAction::ReadDoInitAction(CString& text, int version, int, int withText) {
  text.Empty();
  const uint8_t* body = GetTagData();
  if (!body || length_ < 2) return 0;
  spriteId = static_cast<uint16_t>(body[0] | (body[1] << 8));
  if (length_ > 2) {
    actions_.data = GetTagData() + 2;
    actions_.length = length_ - 2;
    if (withText) text = ActionBytesToText(actions_.data, actions_.length, kActionList, version, 0);
  }
  return 1;
}

int TagDoABC::ReadDoABC(CString& text, int) {
  text.Empty();
  if (GetTagData() && length_) {
    actions_.data = GetTagData();
    actions_.length = length_;
  }
  return 1;
}

namespace {

// The folder of the module that holds this code (the library, or the program it is linked into).
std::string OwnModuleFolder() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&OwnModuleFolder), &info) || !info.dli_fname) return {};
  std::error_code ec;
  std::filesystem::path p = std::filesystem::weakly_canonical(info.dli_fname, ec);
  if (ec) p = info.dli_fname;
  return p.parent_path().string();
}

using ReadASFn = const char* (*)(const uint8_t*, uint32_t, int, int, int);
using FreeASFn = void (*)(const char*);

}  // namespace

CString ActionBytesToText(const uint8_t* bytes, uint32_t length, int kind, int version, int reserved) {
  const std::string path = OwnModuleFolder() + "/Pellox.dll";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return CString();
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) return CString();
  CString text;
  auto readAS = reinterpret_cast<ReadASFn>(dlsym(library, "ReadAS"));
  if (readAS) {
    const char* result = readAS(bytes, length, kind, version, reserved);
    if (result) text = CString(result);
    auto freeAS = reinterpret_cast<FreeASFn>(dlsym(library, "FreeAS"));
    if (freeAS && result) freeAS(result);
  }
  dlclose(library);
  return text;
}
