#pragma once
// Items whose text, link or target holds a zero character (NUL): the player ends a text there, so
// the menu's script refuses such a text and the movie has no menu. The user is told which items,
// by their texts, instead of the compiler's words about its temporary file, layers and "\x00".
#include <string>
#include <vector>

class CMenuSnapshot;

namespace zentrix::editor {

// Items named at most in the message; the rest are counted.
inline constexpr std::size_t kNulItemsListed = 10;

// Levels of an item's place named whole; a deeper place names its first and last
// kNulPlaceEndLevels places and its level.
inline constexpr std::size_t kNulPlaceLevelsNamed = 8;
inline constexpr std::size_t kNulPlaceEndLevels = 3;

// One line per item holding a NUL, in menu order (a submenu's items after their parent): its place
// in the item tree ("item 3.2": the second item of the third top-level item's submenu), its text
// and every field that holds one ("its link and target"), and the item above it when it is in a
// submenu, as the message quotes values. Items whose texts begin alike are still told apart by
// their places. At most kNulItemsListed + 1 lines (the last says how many more there are); empty
// when no item holds one. The walk is iterative.
std::vector<std::string> NulItemLines(const CMenuSnapshot& snapshot);

// The message for a movie whose menu script could not be compiled because of such items; an empty
// `moviePath` stands for the preview (its file is the program's own).
std::string NulItemsText(const std::vector<std::string>& lines, const std::string& moviePath);

}  // namespace zentrix::editor
