// The sound tag readers over random and truncated bodies in exactly sized buffers: an error or a
// partial result, never a read past the body, a crash or a huge allocation.
#include <gtest/gtest.h>

#include <random>

#include "sound/object/sound_impl.h"
#include "swf/tags/sound_tags.h"

using namespace SWFMovieData;

namespace {

// Header and body in a buffer of exactly their size.
struct ExactRecord {
  ExactRecord(uint32_t code, const std::vector<uint8_t>& body) : bytes(2 + body.size()) {
    std::copy(body.begin(), body.end(), bytes.begin() + 2);
    record = TagRecord{code, uint32_t(body.size()), bytes.data(), 2};
  }
  std::vector<uint8_t> bytes;
  TagRecord record;
};

std::vector<uint8_t> RandomBody(std::mt19937& random, size_t maxLength) {
  std::vector<uint8_t> body(random() % (maxLength + 1));
  for (auto& b : body) b = static_cast<uint8_t>(random());
  return body;
}

}  // namespace

TEST(SoundTagReaders, RandomBodies) {
  std::mt19937 random(2026);
  for (int round = 0; round < 300; ++round) {
    auto body = RandomBody(random, 80);
    {
      ExactRecord r(15, body);
      TagStartSound tag(r.record);
      SoundInfo info;
      tag.Parse(info);
      EXPECT_LE(info.envelope.size(), 255u);
    }
    {
      ExactRecord r(18, body);
      TagSoundStreamHead head(r.record);
      CSoundImpl sound;
      head.Parse(sound);
      sound.ReleaseKeptTag();
      ExactRecord b(19, body);
      TagSoundStreamBlock block(b.record);
      const int ok = block.Parse(sound);
      EXPECT_EQ(sound.length, ok ? body.size() - 4 : 0u);
    }
    {
      // Format bytes of every kind, with sample counts that lie.
      if (body.size() > 2) body[2] = static_cast<uint8_t>((round % 4) << 4 | (body[2] & 15));
      ExactRecord r(14, body);
      TagDefineSound tag(r.record);
      CSoundImpl sound;
      tag.Parse(sound);
      EXPECT_LE(sound.length, 46u + 16 * body.size());  // ADPCM decodes to at most 16 bytes a byte
      sound.ReleaseKeptTag();
    }
  }
}
