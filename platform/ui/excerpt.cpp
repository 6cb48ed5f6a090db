#include "platform/ui/excerpt.h"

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

void AppendShown(std::string& shown, std::string_view character) {
  const auto byte = static_cast<unsigned char>(character.front());
  if (byte < 0x20 || byte == 0x7F)
    shown += ' ';
  else
    shown.append(character);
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
