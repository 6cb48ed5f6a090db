#pragma once
// How a message quotes a text it did not write: a value a file gives, a name the user typed, a
// path. A value or a path of a megabyte neither holds up the message nor widens its box past the
// screen, and a control character cannot break the message's lines.
#include <cstddef>
#include <string>
#include <string_view>

namespace zentrix::ui {

// A value: at most kExcerptCharacters characters (UTF-8 sequences) of it, each control character a
// blank, and when it is longer, "..." and its length in characters.
inline constexpr std::size_t kExcerptCharacters = 60;
std::string ValueExcerpt(std::string_view value);

// A value shown in a row of a list or a tree, or in a tooltip: as ValueExcerpt, with up to
// kShownValueCharacters characters. A whole value of millions of characters would be laid out
// every time the row is drawn (seconds each time, and Qt's text shaping fails on the largest).
inline constexpr std::size_t kShownValueCharacters = 500;
std::string ShownValue(std::string_view value);

// A path: whole, each control character a blank, up to kPathExcerptCharacters characters; a
// longer one keeps its first kPathHeadCharacters and its last kPathTailCharacters characters (the
// file's own name) with "..." between them, and its length in characters after it.
inline constexpr std::size_t kPathExcerptCharacters = 200;
inline constexpr std::size_t kPathHeadCharacters = 60;
inline constexpr std::size_t kPathTailCharacters = 100;
std::string PathExcerpt(std::string_view path);

}  // namespace zentrix::ui
