#include "fuzz/swf_repeat.h"

#include <zlib.h>

#include <algorithm>
#include <random>

namespace zentrix::fuzz {
namespace {

using Bytes = std::vector<uint8_t>;

// The largest body a repeat makes before it is compressed.
constexpr std::size_t kMostBody = 8u << 20;
// DefineSprite: its body holds a timeline of tags.
constexpr uint16_t kSpriteCode = 39;

struct TagSpan {
  std::size_t start = 0;   // where the header starts, in the body
  std::size_t header = 0;  // 2 or 6
  std::size_t length = 0;  // of the body
  uint16_t code = 0;
  std::size_t End() const { return start + header + length; }
};

uint32_t LoadU32(const uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void PutU32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The tags from at to end of the body, one level: stops at a tag that runs past end.
void ListTags(const Bytes& body, std::size_t at, std::size_t end, std::vector<TagSpan>& tags) {
  while (at + 2 <= end) {
    TagSpan t;
    t.start = at;
    const uint16_t head = static_cast<uint16_t>(body[at] | body[at + 1] << 8);
    t.code = head >> 6;
    t.length = head & 63;
    t.header = 2;
    if (t.length == 63) {
      if (at + 6 > end) return;
      t.length = LoadU32(&body[at + 2]);
      t.header = 6;
    }
    if (t.length > end - at - t.header) return;
    tags.push_back(t);
    at = t.End();
  }
}

Bytes LongHeader(uint16_t code, std::size_t length) {
  Bytes h;
  const auto head = static_cast<uint16_t>(code << 6 | 63);
  h.push_back(static_cast<uint8_t>(head));
  h.push_back(static_cast<uint8_t>(head >> 8));
  PutU32(h, static_cast<uint32_t>(length));
  return h;
}

// Where the tags start: after the frame rectangle, the frame rate and the frame count.
std::size_t TagsStart(const Bytes& body) {
  if (body.empty()) return 0;
  const std::size_t bits = body[0] >> 3;
  return (5 + 4 * bits + 7) / 8 + 4;
}

std::optional<Bytes> Inflate(const uint8_t* data, std::size_t size, uint32_t declared) {
  if (declared < 8 || declared - 8 > kMostBody) return std::nullopt;
  Bytes out(declared - 8);
  uLongf length = static_cast<uLongf>(out.size());
  const int rc = uncompress(out.data(), &length, data, static_cast<uLong>(size));
  if (rc != Z_OK && rc != Z_BUF_ERROR && rc != Z_DATA_ERROR) return std::nullopt;
  out.resize(length);
  return out;
}

std::optional<Bytes> Assemble(const Bytes& body, uint8_t version, bool compress, std::size_t maxSize) {
  Bytes out = {static_cast<uint8_t>(compress ? 'C' : 'F'), 'W', 'S', version};
  PutU32(out, static_cast<uint32_t>(body.size() + 8));
  if (!compress) {
    if (body.size() + 8 > maxSize) return std::nullopt;
    out.insert(out.end(), body.begin(), body.end());
    return out;
  }
  uLongf packed = compressBound(static_cast<uLong>(body.size()));
  Bytes deflated(packed);
  if (compress2(deflated.data(), &packed, body.data(), static_cast<uLong>(body.size()), 6) != Z_OK)
    return std::nullopt;
  if (packed + 8 > maxSize) return std::nullopt;
  out.insert(out.end(), deflated.begin(), deflated.begin() + static_cast<std::ptrdiff_t>(packed));
  return out;
}

}  // namespace

std::optional<Bytes> RepeatSwfPart(const uint8_t* data, std::size_t size, std::size_t maxSize, uint32_t seed,
                                   SwfRepeat* what) {
  if (size < 8 || data[1] != 'W' || data[2] != 'S' || (data[0] != 'F' && data[0] != 'C')) return std::nullopt;
  const bool compressed = data[0] == 'C';
  const uint8_t version = data[3];
  Bytes body;
  if (compressed) {
    auto inflated = Inflate(data + 8, size - 8, LoadU32(data + 4));
    if (!inflated) return std::nullopt;
    body = std::move(*inflated);
  } else {
    body.assign(data + 8, data + size);
  }
  const std::size_t tagsStart = TagsStart(body);
  if (tagsStart >= body.size() || body.size() >= kMostBody) return std::nullopt;

  // Every tag of the main timeline and of the sprites it defines, with its sprite (if any).
  std::vector<TagSpan> top;
  ListTags(body, tagsStart, body.size(), top);
  std::vector<std::pair<TagSpan, std::optional<TagSpan>>> candidates;
  for (const TagSpan& t : top) {
    candidates.emplace_back(t, std::nullopt);
    if (t.code == kSpriteCode && t.length > 4) {
      std::vector<TagSpan> inner;
      ListTags(body, t.start + t.header + 4, t.End(), inner);
      for (const TagSpan& i : inner) candidates.emplace_back(i, t);
    }
  }
  if (candidates.empty()) return std::nullopt;

  std::mt19937 rng(seed);
  const auto& [tag, sprite] = candidates[rng() % candidates.size()];
  SwfRepeat repeat;
  repeat.wholeTag = tag.length < 2 || rng() % 3 != 0;
  // The part: the whole tag, or a run of bytes inside its body.
  std::size_t partStart = tag.start;
  std::size_t partLength = tag.header + tag.length;
  if (!repeat.wholeTag) {
    partLength = 1 + rng() % std::min<std::size_t>(tag.length, 64);
    partStart = tag.start + tag.header + rng() % (tag.length - partLength + 1);
  }
  // Counts from 1 to about 65,000, each power of two as likely as the next.
  std::size_t count = (std::size_t{1} << (rng() % 16)) + rng() % 16;
  count = std::min(count, (kMostBody - body.size()) / partLength);
  if (count == 0) return std::nullopt;

  for (int attempt = 0; attempt < 6 && count > 0; ++attempt, count /= 4) {
    const std::size_t added = count * partLength;
    Bytes out;
    out.reserve(body.size() + added + 12);
    const std::size_t partEnd = partStart + partLength;
    // Headers whose lengths grow: the sprite's, and the tag's when the part is inside it.
    auto copyRange = [&](std::size_t from, std::size_t to) {
      out.insert(out.end(), body.begin() + static_cast<std::ptrdiff_t>(from),
                 body.begin() + static_cast<std::ptrdiff_t>(to));
    };
    std::size_t at = 0;
    if (sprite) {
      copyRange(at, sprite->start);
      const Bytes h = LongHeader(kSpriteCode, sprite->length + added);
      out.insert(out.end(), h.begin(), h.end());
      at = sprite->start + sprite->header;
    }
    if (!repeat.wholeTag) {
      copyRange(at, tag.start);
      const Bytes h = LongHeader(tag.code, tag.length + added);
      out.insert(out.end(), h.begin(), h.end());
      at = tag.start + tag.header;
    }
    copyRange(at, partEnd);
    for (std::size_t i = 0; i < count; ++i) copyRange(partStart, partEnd);
    copyRange(partEnd, body.size());

    std::optional<Bytes> file = compressed ? std::nullopt : Assemble(out, version, false, maxSize);
    if (!file) file = Assemble(out, version, true, maxSize);
    if (file) {
      repeat.count = count;
      if (what) *what = repeat;
      return file;
    }
  }
  return std::nullopt;
}

}  // namespace zentrix::fuzz
