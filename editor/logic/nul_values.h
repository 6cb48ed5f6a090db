#pragma once
// A zero character (NUL) in a value of the menu: the player ends a text there, so a value holding
// one would reach the movie cut. The value boxes refuse such a value when it is committed and keep
// what the document held; an item of an opened project that holds one is named by the builds
// (commands/nul_items.h).
#include <string>

#include "platform/mfc/cstring.h"

namespace zentrix::editor {

// What a message says of the character, in every message that names it.
inline constexpr char kNulCharacterClause[] = "a zero character (NUL), where the player ends a text";

bool HoldsNul(const CString& value);

// When `value` holds a NUL, tells the user that `name` (a line's caption, a box's label) cannot
// take it, quoting an excerpt of it, and answers true; answers false, telling nothing, otherwise.
bool RefusedForNul(const std::string& name, const CString& value);

// When `path`, the file an address dropped on the window names (%00 decodes to a NUL), holds a NUL,
// tells the user that the address names no file, quoting an excerpt of it, and answers true; the
// path, cut at the character, would name another file. Answers false, telling nothing, otherwise.
bool RefusedDroppedForNul(const CString& address, const CString& path);

}  // namespace zentrix::editor
