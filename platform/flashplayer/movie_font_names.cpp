#include "platform/flashplayer/movie_font_names.h"

#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace zentrix::flashplayer {

namespace {

constexpr std::uint32_t kLargestBody = 64u << 20;
constexpr size_t kMovieHeaderSize = 8;
constexpr size_t kShortestName = 2;
constexpr size_t kLongestName = 63;

// Tag codes of the font definitions that carry a name.
constexpr int kDefineFontInfo = 13;
constexpr int kDefineFont2 = 48;
constexpr int kDefineFontInfo2 = 62;
constexpr int kDefineFont3 = 75;
constexpr int kDefineSprite = 39;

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
  if (file.size() < kMovieHeaderSize) return {};
  const std::uint32_t length = std::uint32_t(file[4]) | std::uint32_t(file[5]) << 8 |
                               std::uint32_t(file[6]) << 16 | std::uint32_t(file[7]) << 24;
  if (length > kLargestBody || length < kMovieHeaderSize) return {};
  if (file[0] == 'F' && file[1] == 'W' && file[2] == 'S') return file;
  if (!(file[0] == 'C' && file[1] == 'W' && file[2] == 'S')) return {};
  std::vector<std::uint8_t> out(length);
  std::copy(file.begin(), file.begin() + kMovieHeaderSize, out.begin());
  uLongf size = length - kMovieHeaderSize;
  const int status = uncompress(out.data() + kMovieHeaderSize, &size, file.data() + kMovieHeaderSize,
                                uLong(file.size() - kMovieHeaderSize));
  // A body longer than the header says is cut at the declared length (Z_BUF_ERROR).
  if (status != Z_OK && status != Z_BUF_ERROR) return {};
  out.resize(kMovieHeaderSize + size);
  return out;
}

// Tags whose bodies hold pictures, sounds, video, glyph outlines, shapes or raw data: bytes that
// only look like names by chance (a large picture holds thousands of such runs), never a script;
// and the font information tags, whose one name is read by its place.
constexpr int kNoTextTags[] = {
    2,  22, 32, 83,      // DefineShape, 2, 3, 4
    46, 84,              // DefineMorphShape, 2
    6,  8,  21, 35, 90,  // DefineBits, JPEGTables, DefineBitsJPEG2, 3, 4
    20, 36,              // DefineBitsLossless, 2
    14, 18, 19, 45,      // DefineSound, SoundStreamHead, SoundStreamBlock, SoundStreamHead2
    60, 61,              // DefineVideoStream, VideoFrame
    10, 48, 75, 73, 91,  // DefineFont, 2, 3, DefineFontAlignZones, DefineFont4
    87,                  // DefineBinaryData
    13, 62,              // DefineFontInfo, 2
};

bool HoldsNoText(int code) {
  return std::find(std::begin(kNoTextTags), std::end(kNoTextTags), code) != std::end(kNoTextTags);
}

// Every zero-terminated run of name bytes in [begin, end).
void AddTextRuns(const std::uint8_t* begin, const std::uint8_t* end, std::set<std::string>& names) {
  const std::uint8_t* start = begin;
  for (const std::uint8_t* p = begin; p < end; ++p) {
    if (*p == 0) {
      const size_t length = size_t(p - start);
      if (length >= kShortestName && length <= kLongestName)
        AddName(names, std::string(reinterpret_cast<const char*>(start), length));
      start = p + 1;
    } else if (!IsNameByte(*p)) {
      start = p + 1;
    }
  }
}

// The names of the font definitions and the texts of every other tag that may carry a script,
// in the tags from `at` to `end` (a sprite's tags are walked the same way).
void AddTagNames(const std::vector<std::uint8_t>& movie, size_t at, size_t end, std::set<std::string>& names,
                 int depth) {
  constexpr int kDeepestSprite = 8;
  while (at + 2 <= end) {
    const unsigned code_and_length = movie[at] | movie[at + 1] << 8;
    at += 2;
    const int code = int(code_and_length >> 6);
    size_t length = code_and_length & 0x3F;
    if (length == 0x3F) {
      if (at + 4 > end) return;
      length = size_t(movie[at]) | size_t(movie[at + 1]) << 8 | size_t(movie[at + 2]) << 16 |
               size_t(movie[at + 3]) << 24;
      at += 4;
    }
    if (length > end - at) return;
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
    if (code == kDefineSprite && length >= 4 && depth < kDeepestSprite) {
      AddTagNames(movie, at + 4, at + length, names, depth + 1);  // after its id and frame count
    } else if (!HoldsNoText(code)) {
      AddTextRuns(body, body + length, names);
    }
    at += length;
  }
}

}  // namespace

std::set<std::string> MovieFontNameCandidates(const std::vector<std::uint8_t>& file) {
  std::set<std::string> names;
  const std::vector<std::uint8_t> movie = Uncompressed(file);
  if (movie.empty()) return names;
  const size_t rect_bits = 5 + 4 * (movie.size() > kMovieHeaderSize ? movie[kMovieHeaderSize] >> 3 : 0);
  const size_t first_tag = kMovieHeaderSize + (rect_bits + 7) / 8 + 4;  // rectangle, frame rate, frame count
  if (first_tag < movie.size()) AddTagNames(movie, first_tag, movie.size(), names, 0);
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
