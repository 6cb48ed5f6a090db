/*
 * Rewrites the engine's flag string word by word: it splits the string at blanks, checks whether
 * any feature-list word already names the sound-process feature, and if none does, adds that
 * feature to the last --disable-features word or to a new one. It also appends --no-zygote when
 * asked and missing. The words are then joined with single spaces, so runs of blanks in the input
 * collapse.
 */
#include "platform/flashplayer/engine_flags.h"

#include <vector>

namespace zentrix::flashplayer {

namespace {

constexpr std::string_view kDisableFeatures = "--disable-features=";
constexpr std::string_view kEnableFeatures = "--enable-features=";

// The words of the flags as the engine takes them: split at each space.
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  while (!text.empty()) {
    const std::size_t space = text.find(' ');
    // A space at position 0 means an empty word between two blanks, so "a  b" gives just "a" and
    // "b".
    if (space != 0) words.emplace_back(text.substr(0, space));
    if (space == std::string_view::npos) break;
    text.remove_prefix(space + 1);
  }
  return words;
}

// Whether a --enable-features= or --disable-features= word lists `feature`.
bool NamesFeature(std::string_view word, std::string_view feature) {
  std::string_view list;
  // A word that is neither feature list leaves `list` empty, so it names nothing.
  if (word.starts_with(kEnableFeatures))
    list = word.substr(kEnableFeatures.size());
  else if (word.starts_with(kDisableFeatures))
    list = word.substr(kDisableFeatures.size());
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    std::string_view name = list.substr(0, comma);
    // "Feature<Trial" and "Feature:param/value" name the feature too.
    name = name.substr(0, name.find_first_of("<:"));
    if (name == feature) return true;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

}  // namespace

std::string HostEngineFlags(std::string_view flags, bool no_zygote) {
  std::vector<std::string> words = Words(flags);
  bool named = false;
  // Points into `words`. No element is added before it is used, so the pointer stays valid.
  std::string* last_disable = nullptr;
  bool has_no_zygote = false;
  for (std::string& word : words) {
    if (word == "--no-zygote") has_no_zygote = true;
    if (NamesFeature(word, kOwnSoundProcessFeature)) named = true;
    // The engine reads only the last --disable-features word, so the feature must join that one.
    if (word.starts_with(kDisableFeatures)) last_disable = &word;
  }
  if (!named) {
    if (last_disable == nullptr)
      words.push_back(std::string(kDisableFeatures) + kOwnSoundProcessFeature);
    else
      *last_disable +=
          (last_disable->size() > kDisableFeatures.size() ? "," : "") + std::string(kOwnSoundProcessFeature);
  }
  if (no_zygote && !has_no_zygote) words.push_back("--no-zygote");
  std::string joined;
  for (const std::string& word : words) joined += (joined.empty() ? "" : " ") + word;
  return joined;
}

}  // namespace zentrix::flashplayer
