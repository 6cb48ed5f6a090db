#include "platform/flashplayer/movie_font_names.h"

#include <zlib.h>

#include <fstream>
#include <iterator>

namespace zentrix::flashplayer {

namespace {

constexpr std::uint32_t kLargestBody = 64u << 20;
constexpr size_t kHeaderSize = 8;
constexpr size_t kShortestName = 2;
constexpr size_t kLongestName = 63;

// Tag codes of the font definitions that carry a name.
constexpr int kDefineFontInfo = 13;
constexpr int kDefineFont2 = 48;
constexpr int kDefineFontInfo2 = 62;
constexpr int kDefineFont3 = 75;

bool IsNameByte(std::uint8_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '-' ||
         c == '_' || c >= 0x80;
}

bool LooksLikeName(const std::string& text) {
  if (text.size() < kShortestName || text.size() > kLongestName) return false;
  const auto first = static_cast<std::uint8_t>(text.front());
  if (first == ' ' || first == '-' || (first >= '0' && first <= '9')) return false;
  if (text.back() == ' ') return false;
  for (char c : text)
    if (!IsNameByte(static_cast<std::uint8_t>(c))) return false;
  return true;
}

void AddName(std::set<std::string>& names, std::string name) {
  while (!name.empty() && name.back() == '\0') name.pop_back();
  if (LooksLikeName(name)) names.insert(std::move(name));
}

// The uncompressed movie (header included); empty when it cannot be had.
std::vector<std::uint8_t> Uncompressed(const std::vector<std::uint8_t>& file) {
  if (file.size() < kHeaderSize) return {};
  const std::uint32_t length = std::uint32_t(file[4]) | std::uint32_t(file[5]) << 8 |
                               std::uint32_t(file[6]) << 16 | std::uint32_t(file[7]) << 24;
  if (length > kLargestBody || length < kHeaderSize) return {};
  if (file[0] == 'F' && file[1] == 'W' && file[2] == 'S') return file;
  if (!(file[0] == 'C' && file[1] == 'W' && file[2] == 'S')) return {};
  std::vector<std::uint8_t> out(length);
  std::copy(file.begin(), file.begin() + kHeaderSize, out.begin());
  uLongf size = length - kHeaderSize;
  const int status = uncompress(out.data() + kHeaderSize, &size, file.data() + kHeaderSize,
                                uLong(file.size() - kHeaderSize));
  // A body longer than the header says is cut at the declared length (Z_BUF_ERROR).
  if (status != Z_OK && status != Z_BUF_ERROR) return {};
  out.resize(kHeaderSize + size);
  return out;
}

// The names of the top-level font definitions.
void AddFontTagNames(const std::vector<std::uint8_t>& movie, std::set<std::string>& names) {
  if (movie.size() < kHeaderSize + 1) return;
  const size_t rect_bits = 5 + 4 * (movie[kHeaderSize] >> 3);
  size_t at = kHeaderSize + (rect_bits + 7) / 8 + 4;  // rectangle, frame rate, frame count
  while (at + 2 <= movie.size()) {
    const unsigned code_and_length = movie[at] | movie[at + 1] << 8;
    at += 2;
    const int code = int(code_and_length >> 6);
    size_t length = code_and_length & 0x3F;
    if (length == 0x3F) {
      if (at + 4 > movie.size()) return;
      length = size_t(movie[at]) | size_t(movie[at + 1]) << 8 | size_t(movie[at + 2]) << 16 |
               size_t(movie[at + 3]) << 24;
      at += 4;
    }
    if (length > movie.size() - at) return;
    const std::uint8_t* body = movie.data() + at;
    size_t name_at = 0;
    if (code == kDefineFont2 || code == kDefineFont3) name_at = 4;         // id, flags, language
    if (code == kDefineFontInfo || code == kDefineFontInfo2) name_at = 2;  // id
    if (name_at > 0 && length > name_at) {
      const size_t name_length = body[name_at];
      if (name_at + 1 + name_length <= length)
        AddName(names, std::string(reinterpret_cast<const char*>(body + name_at + 1), name_length));
    }
    if (code == 0) return;
    at += length;
  }
}

// Every zero-terminated run of name bytes in the movie.
void AddScriptTexts(const std::vector<std::uint8_t>& movie, std::set<std::string>& names) {
  size_t start = kHeaderSize;
  for (size_t i = kHeaderSize; i < movie.size(); ++i) {
    const std::uint8_t c = movie[i];
    if (c == 0) {
      if (i - start >= kShortestName && i - start <= kLongestName)
        AddName(names, std::string(reinterpret_cast<const char*>(movie.data() + start), i - start));
      start = i + 1;
    } else if (!IsNameByte(c)) {
      start = i + 1;
    }
  }
}

}  // namespace

std::set<std::string> MovieFontNameCandidates(const std::vector<std::uint8_t>& file) {
  std::set<std::string> names;
  const std::vector<std::uint8_t> movie = Uncompressed(file);
  if (movie.empty()) return names;
  AddFontTagNames(movie, names);
  AddScriptTexts(movie, names);
  return names;
}

std::set<std::string> MovieFontNameCandidatesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size <= 0 || size > std::streamoff(kLargestBody)) return {};
  in.seekg(0);
  std::vector<std::uint8_t> file(static_cast<size_t>(size));
  if (!in.read(reinterpret_cast<char*>(file.data()), size)) return {};
  return MovieFontNameCandidates(file);
}

}  // namespace zentrix::flashplayer
