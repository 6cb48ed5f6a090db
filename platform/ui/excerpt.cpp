#include "platform/ui/excerpt.h"

#include <cstdio>

namespace zentrix::ui {

namespace {

bool ContinuesCharacter(char ch) {
  return (static_cast<unsigned char>(ch) & 0xC0) == 0x80;
}

// The end of the character that starts at `at`: its first byte and the continuation bytes after it.
std::size_t CharacterEnd(std::string_view text, std::size_t at) {
  std::size_t end = at + 1;
  while (end < text.size() && ContinuesCharacter(text[end])) ++end;
  return end;
}

// The code of a character that a text layout takes for the end of a line or a paragraph where no
// control character below U+0020 is left to do so: the controls U+0080 to U+009F (U+0085 is the
// next-line control), the line separator U+2028 and the paragraph separator U+2029. 0 for any
// other character.
char32_t LineBreakingCode(std::string_view character) {
  const auto byte = [&character](std::size_t at) { return static_cast<unsigned char>(character[at]); };
  if (character.size() == 2 && byte(0) == 0xC2 && byte(1) >= 0x80 && byte(1) <= 0x9F) return byte(1);
  if (character.size() == 3 && byte(0) == 0xE2 && byte(1) == 0x80 && (byte(2) == 0xA8 || byte(2) == 0xA9))
    return 0x2000 + (byte(2) - 0x80);
  return 0;
}

void AppendShown(std::string& shown, std::string_view character) {
  const auto byte = static_cast<unsigned char>(character.front());
  if (byte < 0x20 || byte == 0x7F) {
    shown += ' ';
  } else if (const char32_t code = LineBreakingCode(character)) {
    char escaped[16];
    std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(code));
    shown += escaped;
  } else {
    shown.append(character);
  }
}

std::size_t CountCharacters(std::string_view text) {
  std::size_t characters = 0;
  for (std::size_t at = 0; at < text.size(); at = CharacterEnd(text, at)) ++characters;
  return characters;
}

// The first `count` characters of text, shown.
std::string HeadShown(std::string_view text, std::size_t count) {
  std::string shown;
  std::size_t at = 0;
  for (std::size_t n = 0; n < count && at < text.size(); ++n) {
    const std::size_t end = CharacterEnd(text, at);
    AppendShown(shown, text.substr(at, end - at));
    at = end;
  }
  return shown;
}

// The last `count` characters of text, shown.
std::string TailShown(std::string_view text, std::size_t count) {
  std::size_t start = text.size();
  for (std::size_t n = 0; n < count && start > 0;) {
    --start;
    if (!ContinuesCharacter(text[start])) ++n;
  }
  return HeadShown(text.substr(start), count);
}

// At most `limit` characters of the value, shown, and when it is longer "..." and its length.
std::string Excerpt(std::string_view value, std::size_t limit) {
  const std::size_t characters = CountCharacters(value);
  std::string shown = HeadShown(value, limit);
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
  if (characters <= kPathExcerptCharacters) return HeadShown(path, characters);
  return HeadShown(path, kPathHeadCharacters) + "..." + TailShown(path, kPathTailCharacters) + " (" +
         std::to_string(characters) + " characters)";
}

}  // namespace zentrix::ui
