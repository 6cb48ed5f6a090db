#pragma once
// How a message quotes a text it did not write: a value a file gives, a name the user typed, a
// path. A value or a path of a megabyte neither holds up the message nor widens its box past the
// screen, no character of it can break the message's lines, and two texts that differ are quoted so
// that they read differently, so that a quoted name tells the file exactly. A character that cannot
// be shown as it is, is shown by an escape that counts as one character of the excerpt: "\x0A" for
// a control below U+0020 (here a line feed) and U+007F, "\xE9" for a byte that is not UTF-8 (each
// such byte one character), and "\u2028" (or "\U000E0001" past U+FFFF) for one that a layout shows
// as something else than a mark of its own, per the Unicode tables: a control, a format character
// (a turn of direction "\u202E", a zero-width space "\u200B", a byte-order mark "\uFEFF", a tag), a
// line or paragraph separator, a space other than U+0020 ("\u00A0"), a character drawn as nothing
// (a variation selector "\uFE0F", a Hangul filler), a private-use character and one the tables do
// not assign. Text written otherwise than NFC writes it shows the characters that make it so by
// their code, so that it reads apart from the NFC text that looks alike ("cafe\u0301" for an "e"
// and a combining acute, against the precomposed letter shown as it is; "\u212B" for the Angstrom
// sign, against the letter it stands for), and so does a combining mark with nothing of its own
// before it to sit on (first in the text, after a plain space or after an escape). Text that NFC
// writes as it is (precomposed accented letters, CJK, Arabic, Indic scripts, emoji) is shown as it
// is. A backslash is shown as it is ("Blue\Glass", "\\server\new"), and doubled only where what is
// shown after it would make it read as one of those escapes ("C:\\x0A" for a name that is "C:\x0A")
// or as the mark of a cut.
#include <cstddef>
#include <string>
#include <string_view>

namespace zentrix::ui {

// A value: at most kExcerptCharacters characters (UTF-8 sequences) of it, shown as above, and when
// it is longer, "... (#", the digest of what is left out as a path's cut tells it, and its length in
// characters: "Standard\nnnn... (#3f9a0c1e7b2d4a6512ab34cd56ef7890, 83 characters)". Two long
// values that differ only past their start read differently.
inline constexpr std::size_t kExcerptCharacters = 60;
std::string ValueExcerpt(std::string_view value);

// A value shown in a row of a list or a tree, or in a tooltip: as ValueExcerpt, with up to
// kShownValueCharacters characters. A whole value of millions of characters would be laid out
// every time the row is drawn (seconds each time, and Qt's text shaping fails on the largest).
inline constexpr std::size_t kShownValueCharacters = 500;
std::string ShownValue(std::string_view value);

// A path: whole, shown as above, up to kPathExcerptCharacters characters; a longer one keeps its
// first kPathHeadCharacters and its last kPathTailCharacters characters (the file's own name) and
// shows in place of the rest "\(#", the first 128 bits of the SHA-256 digest of its bytes in 32
// hexadecimal digits, and how many characters it holds:
// "/home/me/\(#3f9a0c1e7b2d4a6512ab34cd56ef7890, 1234 characters)/menu.vqz". Two paths that differ
// only in what is left out read differently, and the excerpt stays within kPathExcerptCharacters.
inline constexpr std::size_t kPathExcerptCharacters = 200;
inline constexpr std::size_t kPathHeadCharacters = 40;
inline constexpr std::size_t kPathTailCharacters = 90;
std::string PathExcerpt(std::string_view path);

}  // namespace zentrix::ui
