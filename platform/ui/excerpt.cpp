#include "platform/ui/excerpt.h"

#include <cstdio>
#include <vector>

namespace zentrix::ui {

namespace {

// One character of a text as a message reads it: a whole UTF-8 sequence, or a single byte that
// starts none (a stray continuation byte, a cut or overlong sequence, a surrogate), which is shown
// by its value.
struct Character {
  std::size_t end = 0;
  bool valid = false;
};

Character NextCharacter(std::string_view text, std::size_t at) {
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return {at + 1, true};
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
  }
  if (length == 0 || at + length > text.size()) return {at + 1, false};
  if (byte(at + 1) < low || byte(at + 1) > high) return {at + 1, false};
  for (std::size_t i = 2; i < length; ++i)
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return {at + 1, false};
  return {at + length, true};
}

// The code point of one valid UTF-8 sequence.
char32_t CodeOf(std::string_view character) {
  const auto byte = [&character](std::size_t at) { return static_cast<unsigned char>(character[at]); };
  switch (character.size()) {
    case 1:
      return byte(0);
    case 2:
      return ((byte(0) & 0x1Fu) << 6) | (byte(1) & 0x3Fu);
    case 3:
      return ((byte(0) & 0x0Fu) << 12) | ((byte(1) & 0x3Fu) << 6) | (byte(2) & 0x3Fu);
    default:
      return ((byte(0) & 0x07u) << 18) | ((byte(1) & 0x3Fu) << 12) | ((byte(2) & 0x3Fu) << 6) |
             (byte(3) & 0x3Fu);
  }
}

// Whether a text layout shows a character as something else than a mark of its own: it ends a line
// or a paragraph where no control below U+0020 is left to do so (the controls U+0080 to U+009F, the
// line and paragraph separators U+2028 and U+2029), it turns the direction of what follows (the
// bidirectional marks, embeddings, overrides and isolates), it draws nothing (zero-width spaces and
// joiners, the soft hyphen, the byte-order mark, invisible operators, tags) or it draws as a plain
// space does (the no-break and the other fixed-width spaces). Two names that differ only by such a
// character would read the same, or a name would turn the message around it.
bool HiddenCharacter(char32_t code) {
  return (code >= 0x80 && code <= 0xA0) || code == 0xAD || code == 0x034F || code == 0x061C ||
         code == 0x115F || code == 0x1160 || code == 0x180E || (code >= 0x2000 && code <= 0x200F) ||
         (code >= 0x2028 && code <= 0x202F) || (code >= 0x205F && code <= 0x206F) || code == 0x3000 ||
         code == 0x3164 || code == 0xFEFF || code == 0xFFA0 || (code >= 0xFFF9 && code <= 0xFFFB) ||
         (code >= 0xE0000 && code <= 0xE007F);
}

// How a character is shown in place of itself: "\\xNN" for a control below U+0020, U+007F and a
// byte that is no UTF-8, "\\uNNNN" (or "\\UNNNNNNNN" past U+FFFF) for a hidden character; empty
// for a character shown as it is.
std::string Escape(std::string_view character, bool valid) {
  const auto byte = static_cast<unsigned char>(character.front());
  char escaped[16] = {};
  if (!valid || byte < 0x20 || byte == 0x7F) {
    std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(byte));
    return escaped;
  }
  if (const char32_t code = CodeOf(character); HiddenCharacter(code)) {
    std::snprintf(escaped, sizeof escaped, code > 0xFFFF ? "\\U%08X" : "\\u%04X",
                  static_cast<unsigned>(code));
    return escaped;
  }
  return {};
}

// Whether a backslash before this text would read as an escape: "x" and two, "u" and four, or "U"
// and eight upper-case hexadecimal digits.
bool ReadsAsEscape(std::string_view after) {
  const auto digits = [&after](std::size_t count) {
    if (after.size() < 1 + count) return false;
    for (std::size_t i = 1; i <= count; ++i)
      if (std::string_view("0123456789ABCDEF").find(after[i]) == std::string_view::npos) return false;
    return true;
  };
  return (after.starts_with('x') && digits(2)) || (after.starts_with('u') && digits(4)) ||
         (after.starts_with('U') && digits(8));
}

// Shows text[at, end) as a message quotes it. A backslash stays as it is (a Windows path reads as
// written) unless what is shown after it would make it read as an escape: an escape, a backslash
// doubled so, or what an escape spells; then it is doubled.
std::string Shown(std::string_view text, std::size_t at, std::size_t end) {
  struct Piece {
    std::string shown;
    bool escape;  // an escape, or a doubled backslash
  };
  std::vector<Piece> pieces;
  while (at < end) {
    const Character character = NextCharacter(text.substr(0, end), at);
    const std::string_view bytes = text.substr(at, character.end - at);
    std::string escaped = Escape(bytes, character.valid);
    const bool escape = !escaped.empty();
    pieces.push_back({escape ? std::move(escaped) : std::string(bytes), escape});
    at = character.end;
  }
  // From the end: whether a backslash is doubled depends on what is shown after it.
  std::string after;  // the first characters shown after the piece at hand
  bool escapeAfter = false;
  for (std::size_t i = pieces.size(); i-- > 0;) {
    Piece& piece = pieces[i];
    if (!piece.escape && piece.shown == "\\" && (escapeAfter || ReadsAsEscape(after))) piece = {"\\\\", true};
    escapeAfter = piece.escape;
    after = (piece.shown + after).substr(0, 9);
  }
  std::string shown;
  for (const Piece& piece : pieces) shown += piece.shown;
  return shown;
}

// Where the character after `skipped` characters from `at` starts (or the end of the text).
std::size_t Skip(std::string_view text, std::size_t at, std::size_t skipped) {
  for (std::size_t n = 0; n < skipped && at < text.size(); ++n) at = NextCharacter(text, at).end;
  return at;
}

std::size_t CountCharacters(std::string_view text) {
  std::size_t characters = 0;
  for (std::size_t at = 0; at < text.size(); at = NextCharacter(text, at).end) ++characters;
  return characters;
}

// At most `limit` characters of the value, shown, and when it is longer "..." and its length.
std::string Excerpt(std::string_view value, std::size_t limit) {
  const std::size_t characters = CountCharacters(value);
  std::string shown = Shown(value, 0, Skip(value, 0, limit));
  if (characters > limit) shown += "... (" + std::to_string(characters) + " characters)";
  return shown;
}

}  // namespace

std::string ValueExcerpt(std::string_view value) {
  return Excerpt(value, kExcerptCharacters);
}

std::string ShownValue(std::string_view value) {
  return Excerpt(value, kShownValueCharacters);
}

std::string PathExcerpt(std::string_view path) {
  const std::size_t characters = CountCharacters(path);
  if (characters <= kPathExcerptCharacters) return Shown(path, 0, path.size());
  const std::size_t tail = Skip(path, 0, characters - kPathTailCharacters);
  return Shown(path, 0, Skip(path, 0, kPathHeadCharacters)) + "..." + Shown(path, tail, path.size()) + " (" +
         std::to_string(characters) + " characters)";
}

}  // namespace zentrix::ui
