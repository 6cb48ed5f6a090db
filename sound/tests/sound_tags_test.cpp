#include <gtest/gtest.h>

#include <cstring>

#include "sound/mixer/stream_sound_mixer.h"
#include "sound/object/sound_impl.h"
#include "swf/model/movie.h"
#include "swf/stream/tag_buffer.h"
#include "swf/tags/sound_tags.h"

using namespace SWFMovieData;

namespace {

std::vector<uint8_t> RecordBytes(const TagBase& tag) {
  return std::vector<uint8_t>(tag.GetRecord(), tag.GetRecord() + tag.GetTotalSize());
}

std::vector<uint8_t> BodyBytes(const TagBase& tag) {
  return std::vector<uint8_t>(tag.GetTagData(), tag.GetTagData() + tag.GetBodyLength());
}

// A record read back: the header decoded, the buffer owned by the test.
struct ReadRecord {
  explicit ReadRecord(const std::vector<uint8_t>& bytes) : buffer(bytes.size() + 8, 0) {
    std::memcpy(buffer.data(), bytes.data(), bytes.size());
    const uint16_t head = static_cast<uint16_t>(buffer[0] | buffer[1] << 8);
    record.code = head >> 6;
    record.length = head & 63;
    record.headerSize = 2;
    if (record.length == 63) {
      record.length = buffer[2] | buffer[3] << 8 | buffer[4] << 16 | uint32_t(buffer[5]) << 24;
      record.headerSize = 6;
    }
    record.buffer = buffer.data();
  }
  std::vector<uint8_t> buffer;
  TagRecord record;
};

// A record around a body, with the exact size so that reads past it are seen.
TagRecord BodyRecord(uint32_t code, std::vector<uint8_t>& storage, const std::vector<uint8_t>& body) {
  storage.assign(2, 0);
  storage.insert(storage.end(), body.begin(), body.end());
  return TagRecord{code, uint32_t(body.size()), storage.data(), 2};
}

}  // namespace

TEST(SoundTags, DefineSoundOfMp3HasItsFieldsAndALongHeader) {
  CSoundImpl sound;
  std::vector<uint8_t> data(1000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i);
  sound.AppendData(data.data(), 1000, 0);
  sound.format = kSoundMp3;
  sound.rateCode = 2;
  sound.size = 1;
  sound.type = 0;
  sound.sampleCount = 0x01020304;
  sound.seekSamples = 576;
  TagDefineSound tag;
  tag.SetCharacterId(7);
  ASSERT_EQ(tag.Write(sound), 1);
  EXPECT_TRUE(tag.IsLongHeader());
  const auto bytes = RecordBytes(tag);
  ASSERT_EQ(bytes.size(), 6u + 1009);
  const std::vector<uint8_t> head = {0xBF, 0x03, 0xF1, 0x03, 0x00, 0x00,  // code 14, long, 1009
                                     7,    0,                             // id
                                     0x2A,                                // MP3, 22 kHz, 16-bit, mono
                                     0x04, 0x03, 0x02, 0x01,              // sample count
                                     0x40, 0x02};                         // seek samples 576
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 15), head);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 15, bytes.end()), data);
  EXPECT_EQ(tag.GetFormat(), 2);
  EXPECT_EQ(tag.GetRate(), 22000.0f);
  EXPECT_EQ(tag.GetBits(), 16);
  EXPECT_EQ(tag.IsStereo(), 0);
  EXPECT_EQ(tag.IsEventSound(), 1);
  EXPECT_EQ(tag.IsStreamSound(), 0);
  EXPECT_STREQ(tag.GetName(), "DefineSound");
  FreeTagBuffer(tag.GetRecord());

  ReadRecord read(bytes);
  TagDefineSound reader(read.record);
  CSoundImpl back;
  reader.Parse(back);  // the peaks need the decoding graph; the fields do not
  EXPECT_EQ(back.format, kSoundMp3);
  EXPECT_EQ(back.rateCode, 2);
  EXPECT_EQ(back.size, 1);
  // The record's count stays in the tag; the sound claims no more than its data holds: these bytes
  // hold no MP3 frame.
  EXPECT_EQ(reader.GetSampleCount(), 0x01020304u);
  EXPECT_EQ(back.sampleCount, 0u);
  EXPECT_EQ(back.seekSamples, 576);
  ASSERT_EQ(back.length, 1000u);
  EXPECT_EQ(std::memcmp(back.data, data.data(), 1000), 0);
  EXPECT_EQ(back.GetCharacterId(), 7);
  EXPECT_EQ(back.GetKeptTag(), &reader);
  back.ReleaseKeptTag();
}

TEST(SoundTags, DefineSoundOfAdpcmReadsAsWave) {
  // 4-bit mono ADPCM of 3 samples at 11 kHz: code size, initial sample 256, index 0, codes 0 and 0.
  const std::vector<uint8_t> body = {1,    0,                  // id
                                     0x14,                     // ADPCM, 11 kHz, 8-bit (!), mono
                                     3,    0,    0,    0,      // samples
                                     0x80, 0x40, 0x00, 0x00};  // 10 | 0000000100000000 | 000000 | 0000 | 0000
  std::vector<uint8_t> storage;
  TagDefineSound reader(BodyRecord(14, storage, body));
  CSoundImpl sound;
  // The read leaves the peaks to BuildPeaks: the fields are the record's, as decoded ADPCM.
  EXPECT_TRUE(reader.Parse(sound));
  ASSERT_GE(sound.length, 46u + 6);
  EXPECT_EQ(std::memcmp(sound.data, "RIFF", 4), 0);
  EXPECT_EQ(sound.format, kSoundRawLittleEndian);
  EXPECT_EQ(sound.size, 1);
  EXPECT_EQ(sound.rateCode, 1);
  EXPECT_EQ(sound.type, 0);
  EXPECT_EQ(sound.sampleCount, 3u);
  EXPECT_EQ(sound.peaks, nullptr);
  // The peaks come from decoding the WAV image, whose format then stands in the fields: PCM.
  ASSERT_TRUE(sound.BuildPeaks());
  EXPECT_EQ(sound.format, kSoundRaw);
  EXPECT_EQ(sound.size, 1);
  EXPECT_EQ(sound.rateCode, 1);
  EXPECT_NE(sound.peaks, nullptr);
  EXPECT_EQ(sound.data[34], 16);  // decoded samples are 16-bit whatever the size bit said
  EXPECT_EQ(int16_t(sound.data[46] | sound.data[47] << 8), 256);
  // Code 0 at step 7 (index 0) adds 7 >> 3 = 0; the index stays 0.
  EXPECT_EQ(int16_t(sound.data[48] | sound.data[49] << 8), 256);
  EXPECT_EQ(int16_t(sound.data[50] | sound.data[51] << 8), 256);
  sound.ReleaseKeptTag();
}

TEST(SoundTags, DamagedDefineSoundBodiesFail) {
  const std::vector<std::vector<uint8_t>> bodies = {
      {},                                          // nothing
      {1, 0, 0x2A, 0, 0, 0},                       // short of the sample count
      {1, 0, 0x2A, 1, 0, 0, 0, 0},                 // MP3 short of its seek samples
      {1, 0, 0x16, 0xFF, 0xFF, 0xFF, 0x7F, 0x80},  // ADPCM announcing far more samples than it holds
  };
  for (const auto& body : bodies) {
    std::vector<uint8_t> storage;
    TagDefineSound reader(BodyRecord(14, storage, body));
    CSoundImpl sound;
    EXPECT_FALSE(reader.Parse(sound)) << body.size();
    sound.ReleaseKeptTag();
  }
}

TEST(SoundTags, StartSoundBodies) {
  struct Case {
    const char* name;
    SoundInfo info;
    std::vector<uint8_t> body;
  };
  SoundInfo plain;
  plain.loopCount = 1;
  SoundInfo full;
  full.sync = kSoundStop;
  full.noMultiple = 1;
  full.inPoint = 0x10;
  full.outPoint = 0x20;
  full.loopCount = 2;
  full.envelope = {{1, 2, 3}, {0x01000000, 0x8000, 0}};
  SoundInfo stream;
  stream.sync = kSoundStream;  // only SyncStop has a flag
  const Case cases[] = {
      {"loop count 1 writes no loops", plain, {5, 0, 0x00}},
      {"stream", stream, {5, 0, 0x00}},
      {"everything", full, {5,    0, 0x3F,                             // id, flags
                            0x10, 0, 0,    0, 0x20, 0,    0, 0, 2, 0,  // in, out, loops
                            2,                                         // points
                            1,    0, 0,    0, 2,    0,    3, 0,        //
                            0,    0, 0,    1, 0,    0x80, 0, 0}},
  };
  for (const Case& c : cases) {
    TagStartSound tag;
    ASSERT_EQ(tag.Write(c.info, 5), 1);
    EXPECT_EQ(BodyBytes(tag), c.body) << c.name;
    EXPECT_EQ(tag.GetCode(), 15u);
    FreeTagBuffer(tag.GetRecord());

    std::vector<uint8_t> storage;
    TagStartSound reader(BodyRecord(15, storage, c.body));
    SoundInfo back;
    EXPECT_EQ(reader.Parse(back), 1);
    EXPECT_EQ(back.sound, 5);
    EXPECT_EQ(back.sync, c.info.sync == kSoundStop ? kSoundStop : kSoundEvent);
    EXPECT_EQ(back.inPoint, c.info.inPoint);
    EXPECT_EQ(back.loopCount, c.info.loopCount >= 2 ? c.info.loopCount : 0);
    ASSERT_EQ(back.envelope.size(), c.info.envelope.size());
    for (size_t i = 0; i < back.envelope.size(); ++i)
      EXPECT_EQ(back.envelope[i].position, c.info.envelope[i].position);
  }
  // Every truncation of the full body is refused, keeping only the whole points it holds.
  const std::vector<uint8_t>& whole = cases[2].body;
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    std::vector<uint8_t> storage;
    TagStartSound reader(BodyRecord(15, storage, std::vector<uint8_t>(whole.begin(), whole.begin() + cut)));
    SoundInfo back;
    EXPECT_EQ(reader.Parse(back), 0) << cut;
    EXPECT_LE(back.envelope.size(), 2u);
  }
}

TEST(SoundTags, StreamHeadFromTheMixerAndBack) {
  CMovieProperty properties;
  properties.frameRate = 12;
  properties.soundFormat = {22050, 32, 1};
  bool ok = false;
  CStreamSoundMixer mixer(properties, 10, &ok);
  ASSERT_TRUE(ok);
  TagSoundStreamHead head;
  ASSERT_EQ(head.Write(mixer), 1);
  EXPECT_EQ(BodyBytes(head), (std::vector<uint8_t>{0x0A, 0x2A, 0x2E, 0x07, 0x00, 0x00}));
  EXPECT_EQ(head.IsStreamSound(), 1);
  const auto bytes = RecordBytes(head);
  FreeTagBuffer(head.GetRecord());

  properties.soundFormat = {44100, 128, 2};
  CStreamSoundMixer stereo(properties, 10, &ok);
  TagSoundStreamHead head44;
  head44.Write(stereo);
  EXPECT_EQ(BodyBytes(head44), (std::vector<uint8_t>{0x0F, 0x2F, 0x5B, 0x0E, 0x00, 0x00}));  // 3675
  FreeTagBuffer(head44.GetRecord());

  // Read back into a sound, then blocks feed it.
  ReadRecord read(bytes);
  auto* reader = new TagSoundStreamHead(read.record);
  CSoundImpl sound;
  sound.sampleCount = 99;
  EXPECT_EQ(reader->Parse(sound), 1);
  EXPECT_EQ(sound.format, kSoundMp3);
  EXPECT_EQ(sound.rateCode, 2);
  EXPECT_EQ(sound.type, 0);
  EXPECT_EQ(sound.sampleCount, 0u);
  EXPECT_EQ(sound.GetKeptTag(), reader);
  for (uint16_t samples : {576, 1152}) {
    std::vector<uint8_t> storage;
    TagSoundStreamBlock block(
        BodyRecord(19, storage, {uint8_t(samples), uint8_t(samples >> 8), 9, 9, 0xAB, 0xCD}));
    EXPECT_EQ(block.Parse(sound), 1);
  }
  EXPECT_EQ(sound.sampleCount, 1728u);
  EXPECT_EQ(sound.length, 4u);
  EXPECT_EQ(reader->GetSampleCount(), 1728u);
  std::vector<uint8_t> storage;
  TagSoundStreamBlock shortBlock(BodyRecord(19, storage, {1, 0, 0}));
  EXPECT_EQ(shortBlock.Parse(sound), 0);
  sound.ReleaseKeptTag();
  delete reader;
}
