#pragma once
// Symbols that carry a kept record, as a read from a file leaves them, built in code: the record's
// bytes stay with the caller (a tag never owns its buffer).
#include <cstdint>
#include <vector>

#include "swf/model/movie.h"
#include "swf/tags/tag_base.h"
#include "swf/tags/tag_codes.h"

namespace swf_test {

// A tag over bytes holding a short header and the body; a long header (6 bytes) for a length past
// the short header's 62.
inline TagBase* KeptRecord(std::vector<uint8_t>& bytes, uint32_t code, std::vector<uint8_t> body) {
  const bool longHeader = body.size() >= 63;
  const auto length = static_cast<uint32_t>(body.size());
  bytes.clear();
  bytes.push_back(static_cast<uint8_t>((code << 6) | (longHeader ? 63 : length)));
  bytes.push_back(static_cast<uint8_t>(code >> 2));
  if (longHeader)
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(length >> (8 * i)));
  const auto headerSize = static_cast<uint32_t>(bytes.size());
  bytes.insert(bytes.end(), body.begin(), body.end());
  return new TagBase(TagRecord{code, length, bytes.data(), headerSize});
}

// A shape read from a file whose kept record claims a 2 GiB body over a buffer of a few bytes:
// with ids kept the writer passes the record through, unread until the body is joined.
inline uint32_t AddHugeKeptShape(SWFMovieData::CMovie* movie, std::vector<uint8_t>& record, uint16_t id,
                                 const char* linkage) {
  record.assign(6 + 8 + 8, 0);
  record[0] = static_cast<uint8_t>((kTagDefineShape << 6) | 63);
  record[1] = static_cast<uint8_t>(kTagDefineShape >> 2);
  auto* shape =
      new SWFMovieData::CShape(new TagBase(TagRecord{kTagDefineShape, 0x80000000u, record.data(), 6}));
  shape->SetCharacterId(id);
  shape->linkageName = linkage;
  return movie->properties->AddSymbol(shape);
}

}  // namespace swf_test
