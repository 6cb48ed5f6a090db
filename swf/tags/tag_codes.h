#pragma once
// SWF tag codes and the name texts of their classes, made from the tag list (tag_list.h).
#include <cstdint>

#include "swf/tags/tag_list.h"

#define ZX_SWF_TAG_CODE(code, Name, ...) kTag##Name = code,
enum TagCode : uint32_t { ZX_SWF_TAG_CLASSES(ZX_SWF_TAG_CODE) ZX_SWF_TAG_RECORDS(ZX_SWF_TAG_CODE) };
#undef ZX_SWF_TAG_CODE

// Codes are ten bits: every table indexed by code has this many entries.
inline constexpr uint32_t kTagCodeCount = 1024;

// The name text of the class registered for a code ("DefineShape3", "PlaceObject2", ...);
// "Unknown" for a code without a class.
const char* TagNameOfCode(uint32_t code);
