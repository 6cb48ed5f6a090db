#pragma once
// The library's own string-table entries; registered once by the readers before a box is shown.
#include "platform/win32/types.h"

// "The SWF File may contain some unsupported features, ..." (OK / Cancel).
inline constexpr UINT kIdsUnsupportedTags = 3000;

void RegisterLibraryStrings();
