#pragma once
// How a message quotes a text it did not write: a value a file gives, a name the user typed, a
// path. A value or a path of a megabyte neither holds up the message nor widens its box past the
// screen, no character of it can break the message's lines, and two texts that differ are quoted
// differently, so that a quoted name tells the file exactly. A character that cannot be shown as it
// is, is shown by an escape that counts as one character of the excerpt: "\x0A" for a control
// below U+0020 (here a line feed) and U+007F, "\xE9" for a byte that is not UTF-8 (each such byte
// one character), and "\u2028" for one that a layout shows as something else than a mark of its own:
// one that would end a line or a paragraph where those are gone (the controls U+0080 to U+009F, the
// line and paragraph separators U+2028 and U+2029), one that turns the direction of what follows
// ("\u202E"), one drawn as nothing ("\u200B", "\uFEFF") or as a plain space ("\u00A0"). A
// backslash is shown as it is ("Blue\Glass", "\\server\new"), and doubled only where what is shown
// after it would make it read as one of those escapes ("C:\\x0A" for a name that is "C:\x0A").
#include <cstddef>
#include <string>
#include <string_view>

namespace zentrix::ui {

// A value: at most kExcerptCharacters characters (UTF-8 sequences) of it, shown as above, and when
// it is longer, "..." and its length in characters.
inline constexpr std::size_t kExcerptCharacters = 60;
std::string ValueExcerpt(std::string_view value);

// A value shown in a row of a list or a tree, or in a tooltip: as ValueExcerpt, with up to
// kShownValueCharacters characters. A whole value of millions of characters would be laid out
// every time the row is drawn (seconds each time, and Qt's text shaping fails on the largest).
inline constexpr std::size_t kShownValueCharacters = 500;
std::string ShownValue(std::string_view value);

// A path: whole, shown as above, up to kPathExcerptCharacters characters; a longer one keeps its
// first kPathHeadCharacters and its last kPathTailCharacters characters (the file's own name) with
// "..." between them, and its length in characters after it.
inline constexpr std::size_t kPathExcerptCharacters = 200;
inline constexpr std::size_t kPathHeadCharacters = 60;
inline constexpr std::size_t kPathTailCharacters = 100;
std::string PathExcerpt(std::string_view path);

}  // namespace zentrix::ui
