// The audio stream parser and the memory source it reads through.
#include <gtest/gtest.h>

#include "platform/testing/largest_allocation.h"
#include "sound/graph/audio_mem_filter.h"
#include "sound/graph/audio_stream_parser.h"
#include "sound/graph/little_endian.h"
#include "sound/graph/memory_source_chain.h"
#include "sound/tests/graph_fixtures.h"

using namespace graphtest;
using namespace mp3tags;

namespace {

// A memory source over the bytes and a parser over its reader.
struct Parsed {
  explicit Parsed(const std::vector<uint8_t>& data) : bytes(data) {
    source = new CAudioMemFilter(nullptr);
    source->AddRef();
    source->SetData(bytes.data(), int64_t(bytes.size()), 2);
    parser = std::make_unique<CAudioStreamParser>(source->GetPin(0)->GetAsyncReader(), &result);
  }
  ~Parsed() {
    parser.reset();
    source->Release();
  }
  std::vector<uint8_t> bytes;
  CAudioMemFilter* source;
  HRESULT result = E_FAIL;
  std::unique_ptr<CAudioStreamParser> parser;
};

// MPEG-1 Layer III, 128 kbps, 44100 Hz, stereo: 417-byte frames.
std::vector<uint8_t> CbrFrames(int count, bool mono = false) {
  std::vector<uint8_t> out;
  for (int i = 0; i < count; ++i) {
    std::vector<uint8_t> frame = MakeFrame(3, 3, 9, 0, mono, 417);
    out.insert(out.end(), frame.begin(), frame.end());
  }
  return out;
}

std::vector<uint8_t> Join(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

TEST(GraphMemSource, RecognisesWaveFilesAndTakesTheRestForMpegStreams) {
  std::vector<uint8_t> pcm = SineWav(441, 44100, 100, 2, 16);
  std::vector<uint8_t> mp3Wave = MakeWav(std::vector<uint8_t>(100, 0), 2, 44100, 0, 0x55);
  std::vector<uint8_t> listFirst = MakeWav(std::vector<uint8_t>(100, 0), 1, 22050, 8, 1, true);
  std::vector<uint8_t> noFmt = {'R', 'I', 'F', 'F', 0,   0,   0,  0, 'W', 'A',
                                'V', 'E', 'd', 'a', 't', 'a', 20, 0, 0,   0};
  noFmt.resize(60, 0);
  std::vector<uint8_t> otherForm = pcm;
  std::memcpy(otherForm.data() + 8, "AVI ", 4);
  std::vector<uint8_t> short32(pcm.begin(), pcm.begin() + 32);
  std::vector<uint8_t> cutFmt(listFirst.begin(), listFirst.begin() + 40);  // the format body is cut off
  std::vector<uint8_t> id3 = MakeId3v2(100, false);
  struct Case {
    const char* name;
    const std::vector<uint8_t>* bytes;
    uint32_t isWave, isMp3, channels, rate, bitRate;
  } cases[] = {
      {"pcm", &pcm, 1, 0, 2, 44100, 1411200},
      {"mp3 in wave", &mp3Wave, 1, 1, 2, 44100, 128000},
      {"list first", &listFirst, 1, 0, 1, 22050, 176400},
      {"no fmt", &noFmt, 0, 1, 0, 0, 0},
      {"other form", &otherForm, 0, 1, 0, 0, 0},
      {"32 bytes", &short32, 0, 1, 0, 0, 0},
      {"cut format", &cutFmt, 0, 1, 0, 0, 0},
      {"id3", &id3, 0, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CAudioMemFilter* source = new CAudioMemFilter(nullptr);
    source->AddRef();
    EXPECT_EQ(source->SetData(c.bytes->data(), int64_t(c.bytes->size()), 2), 1);
    const AudioSourceInfo& info = source->m_info;
    EXPECT_EQ(info.isWave, c.isWave);
    EXPECT_EQ(info.isMp3, c.isMp3);
    if (c.isWave) {
      EXPECT_EQ(info.channels, c.channels);
      EXPECT_EQ(info.sampleRate, c.rate);
      EXPECT_EQ(info.bitRate, c.bitRate);
    }
    EXPECT_TRUE(source->MediaType().majortype == MEDIATYPE_Stream);
    // MPEG audio goes to the splitter, bare or in a WAVE file; only samples to the WAVE parser.
    EXPECT_TRUE(source->MediaType().subtype ==
                (c.isWave && !c.isMp3 ? MEDIASUBTYPE_WAVE : MEDIASUBTYPE_MPEG1Audio));
    CLSID clsid;
    EXPECT_EQ(source->GetClassID(&clsid), S_OK);
    EXPECT_TRUE(clsid == CLSID_AudioMemSource);
    // Reads reach the bytes through the output pin.
    IAsyncReader* reader = source->GetPin(0)->GetAsyncReader();
    ASSERT_NE(reader, nullptr);
    int64_t total = 0;
    reader->Length(&total, nullptr);
    EXPECT_EQ(total, int64_t(c.bytes->size()));
    uint8_t first[4] = {};
    if (total >= 4) {
      EXPECT_EQ(reader->SyncRead(0, 4, first), S_OK);
      EXPECT_EQ(std::memcmp(first, c.bytes->data(), 4), 0);
    }
    EXPECT_EQ(reader->SyncRead(total - 2, 4, first), S_FALSE);
    source->Release();
  }
  CAudioMemFilter* empty = new CAudioMemFilter(nullptr);
  empty->AddRef();
  EXPECT_EQ(empty->SetData(nullptr, 0, 2), 1);
  EXPECT_EQ(empty->m_info.isMp3, 1u);
  empty->Release();
}

// Each reader takes exactly its own bytes (the vectors are sized to them, so the sanitizer sees a
// read past them), least significant first, with no sign.
TEST(GraphMemSource, LittleEndianReadersTakeTheirBytesUnsigned) {
  const std::vector<uint8_t> one = {0xFE};
  const std::vector<uint8_t> two = {0x34, 0xF2};
  const std::vector<uint8_t> three = {0xFF, 0xFE, 0x80};
  const std::vector<uint8_t> four = {0x52, 0x49, 0x46, 0xC6};
  EXPECT_EQ(ReadLe8(one.data()), 0xFEu);
  EXPECT_EQ(ReadLe16(two.data()), 0xF234u);
  EXPECT_EQ(ReadLe24(three.data()), 0x80FEFFu);
  EXPECT_EQ(ReadLe24(four.data()), 0x464952u);
  EXPECT_EQ(ReadLe32(four.data()), 0xC6464952u);
}

TEST(GraphStreamParser, FindsTheFirstFrameBehindTags) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    HRESULT result;
    int64_t dataStart;
  } cases[] = {
      {"plain", CbrFrames(20), S_OK, 0},
      {"id3 of 1000", Join(MakeId3v2(1000, false), CbrFrames(20)), S_OK, 1010},
      {"id3 with footer", Join(MakeId3v2(1000, true), CbrFrames(20)), S_OK, 1020},
      {"id3 of 70000", Join(MakeId3v2(70000, false), CbrFrames(20)), E_FAIL, -1},
      {"junk before", Join(std::vector<uint8_t>(333, 0x11), CbrFrames(20)), S_OK, 333},
      {"system stream", Join({0, 0, 1, 0xBA}, CbrFrames(20)), E_FAIL, -1},
      {"layer II",
       [] {
         std::vector<uint8_t> out;
         for (int i = 0; i < 20; ++i) out = Join(out, MakeFrame(3, 2, 8, 0, false, 417));
         return out;
       }(),
       E_FAIL, -1},
      {"one frame only", CbrFrames(1), E_FAIL, -1},
      // A tag right after a lone frame confirms it as the data's end cannot.
      {"one frame, then an ID3v1 tag", Join(CbrFrames(1), MakeId3v1()), S_OK, 0},
      {"one frame, then an APE tag", Join(CbrFrames(1), MakeApeTag(254)), S_OK, 0},
      {"one frame, then an ID3v2 tag", Join(CbrFrames(1), MakeId3v2(100, false)), S_OK, 0},
      {"one frame, then a Lyrics3 tag", Join(CbrFrames(1), MakeLyrics3v2(std::string(50, 'l'))), S_OK, 0},
      {"garbage", std::vector<uint8_t>(70000, 0x5A), E_FAIL, -1},
      {"empty", {}, E_FAIL, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Parsed parsed(c.bytes);
    EXPECT_EQ(parsed.result, c.result);
    if (c.result == S_OK) {
      EXPECT_EQ(parsed.parser->GetDataStart(), c.dataStart);
      EXPECT_EQ(parsed.parser->GetFirstHeader().layer, 3u);
      EXPECT_EQ(parsed.parser->GetSampleRate(), 44100u);
      EXPECT_EQ(parsed.parser->GetChannels(), 2u);
      EXPECT_EQ(parsed.parser->GetBitRate(), 128000u);
      EXPECT_EQ(parsed.parser->HasTag(), 0u);
    }
  }
}

TEST(GraphStreamParser, MediaTypeAndConstantBitRateEstimate) {
  Parsed parsed(CbrFrames(40));
  ASSERT_EQ(parsed.result, S_OK);
  const CMediaType& type = parsed.parser->GetMediaType();
  EXPECT_TRUE(type.majortype == MEDIATYPE_Audio);
  EXPECT_TRUE(type.subtype == WaveSubtype(0x55));
  ASSERT_NE(type.WaveFormat(), nullptr);
  EXPECT_EQ(type.WaveFormat()->wFormatTag, 0x55);
  EXPECT_EQ(type.WaveFormat()->nChannels, 2);
  EXPECT_EQ(type.WaveFormat()->nAvgBytesPerSec, 16000u);
  EXPECT_EQ(type.WaveFormat()->nBlockAlign, 417);
  EXPECT_EQ(type.lSampleSize, 1u);
  EXPECT_EQ(parsed.parser->GetEstimatedDuration(), int64_t(40 * 417) * 10000000 / 16000);
  EXPECT_EQ(parsed.parser->GetFirstHeader().duration, 261224);
}

TEST(GraphStreamParser, VbrInformationFrameGivesTheDuration) {
  // A "Xing" frame announcing 1000 frames, then audio frames.
  std::vector<uint8_t> xing = MakeFrame(3, 3, 9, 0, false, 417);
  const char id[] = "Xing";
  std::memcpy(xing.data() + 4 + 32, id, 4);
  xing[4 + 32 + 7] = 1;              // flags: frame count present
  xing[4 + 32 + 8 + 2] = 1000 >> 8;  // frame count, big-endian
  xing[4 + 32 + 8 + 3] = 1000 & 0xFF;
  Parsed parsed(Join(xing, CbrFrames(20)));
  ASSERT_EQ(parsed.result, S_OK);
  EXPECT_EQ(parsed.parser->HasTag(), 1u);
  EXPECT_EQ(parsed.parser->GetTagDuration(), 261224489);
  EXPECT_EQ(parsed.parser->GetDataStart(), 417);

  // LAME's own information frame.
  Mp3Options options;
  options.vbrHeader = true;
  options.id3 = true;
  Mp3Stream lame = MakeMp3(440, 44100, options);
  Parsed fromLame(lame.bytes);
  ASSERT_EQ(fromLame.result, S_OK);
  EXPECT_EQ(fromLame.parser->HasTag(), 1u);
  EXPECT_EQ(fromLame.parser->GetTagDuration(), int64_t(double(lame.frames) * 1152 * 10000000.0 / 44100));
  EXPECT_GT(fromLame.parser->GetDataStart(), int64_t(lame.id3v2Bytes));
  EXPECT_EQ(fromLame.parser->GetDataEnd(), int64_t(lame.bytes.size()) - 128);  // the ID3v1 tag

  // An information frame without a frame count still marks the tag, with no duration.
  std::vector<uint8_t> countless = xing;
  countless[4 + 32 + 7] = 0;
  Parsed noCount(Join(countless, CbrFrames(20)));
  ASSERT_EQ(noCount.result, S_OK);
  EXPECT_EQ(noCount.parser->HasTag(), 1u);
  EXPECT_EQ(noCount.parser->GetTagDuration(), 0);
}

TEST(GraphStreamParser, ReadFramePassesOverOtherFormats) {
  // Syncs of other formats that no header follows (a byte of damage after each): data, not frames.
  std::vector<uint8_t> bytes = CbrFrames(12);
  bytes = Join(bytes, MakeFrame(3, 3, 9, 1, false, 385));  // 48000 Hz
  bytes = Join(bytes, MakeFrame(3, 3, 9, 0, true, 418));   // mono
  bytes = Join(bytes, CbrFrames(3));
  Parsed parsed(bytes);
  ASSERT_EQ(parsed.result, S_OK);
  parsed.parser->SetPosition(12 * 417);
  int32_t length = 0;
  int64_t duration = 0;
  ASSERT_TRUE(parsed.parser->ReadFrame(&length, &duration, 8192));
  EXPECT_EQ(parsed.parser->GetPosition(), 12 * 417 + 385 + 418);
  EXPECT_EQ(length, 417);
}

// The frames read one after another are those of the stream, whatever junk stands between them:
// junk that starts with a sync (a header word that spells no frame, ending inside the next header)
// hides no frame, and a sync in junk whose claim no header follows is no frame.
TEST(GraphStreamParser, ReadFrameGivesEveryFrameOfTheStreamPastJunk) {
  // A body no junk spells, so that a claim read in place of the frame shows.
  std::vector<uint8_t> frame = CbrFrames(1);
  std::fill(frame.begin() + 4, frame.end(), 0x11);
  const std::vector<uint8_t> rate48 = MakeFrame(3, 3, 9, 1, false, 384);
  const std::vector<uint8_t> word(frame.begin(), frame.begin() + 4);
  // The same frame with two header words of the stream's format in its body, neither followed by
  // a header at its claim's end.
  std::vector<uint8_t> wordsInBody = frame;
  std::copy(word.begin(), word.end(), wordsInBody.begin() + 100);
  std::copy(word.begin(), word.end(), wordsInBody.begin() + 200);
  // The same frame with the header word every 29 bytes of its body: 14 of them.
  std::vector<uint8_t> crowdedBody = frame;
  for (size_t at = 29; at + 4 <= crowdedBody.size(); at += 29)
    std::copy(word.begin(), word.end(), crowdedBody.begin() + long(at));
  constexpr int kEvery = 30;  // odd: every frame holds header words
  // The frames with junk after every every-th; the frame at odd is oddFrame.
  auto withJunk = [&](const std::vector<uint8_t>& junk, int every, int odd = -1,
                      const std::vector<uint8_t>* oddFrame = nullptr) {
    std::vector<uint8_t> out;
    for (int i = 0; i < 30; ++i) {
      out = Join(out, i == odd || odd == kEvery ? (oddFrame ? *oddFrame : wordsInBody) : frame);
      if (i % every == every / 2) out = Join(out, junk);
    }
    return out;
  };
  // count header words of the stream's format, spacing bytes apart, over bytes of fill.
  auto spacedWords = [&](int count, size_t spacing, uint8_t fill) {
    std::vector<uint8_t> out(size_t(count) * spacing, fill);
    for (size_t at = 0; at < out.size(); at += spacing)
      std::copy(word.begin(), word.end(), out.begin() + long(at));
    return out;
  };
  // An ID3v2 tag whose body holds frames: an embedded clip.
  auto id3Holding = [](const std::vector<uint8_t>& body) {
    std::vector<uint8_t> tag = MakeId3v2(uint32_t(body.size()), false);
    std::copy(body.begin(), body.end(), tag.begin() + 10);
    return tag;
  };
  std::vector<uint8_t> id3Text = MakeId3v2(1000, false);
  std::fill(id3Text.begin() + 10, id3Text.end(), 'x');
  const std::vector<uint8_t> ape = MakeApeTag(254);
  const std::vector<uint8_t> lyrics = MakeLyrics3v2(std::string(300, 'l'));
  const std::vector<uint8_t> id3v1 = MakeId3v1();
  const std::vector<uint8_t> clean = withJunk({}, 1);
  const auto tail = [](std::initializer_list<std::vector<uint8_t>> tags) {
    int64_t n = 0;
    for (const auto& tag : tags) n += int64_t(tag.size());
    return n;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int odd = -1;                                    // the frame that holds header words in its body
    int64_t tail = 0;                                // the tags the data ends before
    const std::vector<uint8_t>* oddFrame = nullptr;  // that frame; wordsInBody when null
  } cases[] = {
      {"no junk", withJunk({}, 1)},
      {"0xFF after every seventh frame", withJunk({0xFF}, 7)},
      {"0xFF after every frame", withJunk({0xFF}, 1)},
      {"FF E3 00 after every third frame", withJunk({0xFF, 0xE3, 0x00}, 3)},
      {"FF FB after every frame", withJunk({0xFF, 0xFB}, 1)},
      {"zeros after every frame", withJunk(std::vector<uint8_t>(9, 0), 1)},
      {"a 48 kHz sync and junk after every fifth frame",
       withJunk(Join(std::vector<uint8_t>(rate48.begin(), rate48.begin() + 8), std::vector<uint8_t>(20, 0)),
                5)},
      // Junk that spells a whole header word: its claim ends inside the frame behind it.
      {"the stream's own header word after every frame", withJunk(word, 1)},
      {"a mono header word after every frame", withJunk({0xFF, 0xFB, 0x90, 0xC0}, 1)},
      // Zero padding longer than the junk's reach: the frame before it ends where the data ends or
      // another frame follows, so it is kept.
      {"257 zeros after every fifth frame", withJunk(std::vector<uint8_t>(257, 0), 5)},
      {"1000 zeros after every frame", withJunk(std::vector<uint8_t>(1000, 0), 1)},
      // Header words in a frame's body claim no frame of their own when junk follows the frame.
      {"two header words in the body of a frame junk follows", withJunk(std::vector<uint8_t>(9, 0), 5, 7), 7},
      // A few junk bytes before zero padding: the reach is counted again past the zeros.
      {"10 AA then 1000 zeros after every fifth frame",
       withJunk(Join(std::vector<uint8_t>(10, 0xAA), std::vector<uint8_t>(1000, 0)), 5)},
      {"10 AA then 1000 zeros after the last frame",
       Join(clean, Join(std::vector<uint8_t>(10, 0xAA), std::vector<uint8_t>(1000, 0)))},
      // A tag right after a frame confirms it, as the data's end does; tags at the end are not data.
      {"an ID3v2 tag of zeros between frames", withJunk(MakeId3v2(1000, false), 30)},
      {"an ID3v2 tag of text between frames", withJunk(id3Text, 30)},
      {"an APE tag after the last frame", Join(clean, ape), -1, tail({ape})},
      {"an APE tag and an ID3v1 tag", Join(Join(clean, ape), id3v1), -1, tail({ape, id3v1})},
      {"a Lyrics3 tag and an ID3v1 tag", Join(Join(clean, lyrics), id3v1), -1, tail({lyrics, id3v1})},
      {"a Lyrics3 tag, an APE tag and an ID3v1 tag", Join(Join(Join(clean, lyrics), ape), id3v1), -1,
       tail({lyrics, ape, id3v1})},
      // Frames chained exactly are frames, whatever their bodies spell.
      {"a chained frame whose body spells the header word 14 times", withJunk({}, 1, 7, &crowdedBody), 7, 0,
       &crowdedBody},
      {"chained frames whose every body spells the header word 14 times",
       withJunk({}, 1, kEvery, &crowdedBody), kEvery, 0, &crowdedBody},
      // Junk of header words claims no frame, however far apart they stand.
      {"header words 33 bytes apart after the last frame", Join(clean, spacedWords(1000, 33, 0x11))},
      {"header words 33 bytes apart over zeros after the last frame", Join(clean, spacedWords(1000, 33, 0))},
      {"header words 200 bytes apart after every tenth frame", withJunk(spacedWords(20, 200, 0x11), 10)},
      {"header words 100 bytes apart before the frames", Join(spacedWords(20, 100, 0x11), clean)},
      // An ID3v2 tag is passed over whole: what its body holds is not the stream's.
      {"an ID3v2 tag holding frames of the stream between frames", withJunk(id3Holding(CbrFrames(3)), 30)},
      {"an ID3v2 tag holding frames of another format between frames",
       withJunk(id3Holding(Join(Join(rate48, rate48), rate48)), 30)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Parsed parsed(c.bytes);
    EXPECT_EQ(parsed.result, S_OK);
    if (parsed.result != S_OK) continue;
    CAudioStreamParser& p = *parsed.parser;
    // What is not a frame is junk the walk skipped, and it says how much.
    EXPECT_EQ(p.GetSkippedBytes(), int64_t(c.bytes.size()) - c.tail - 30 * 417);
    EXPECT_EQ(p.GetDataEnd(), int64_t(c.bytes.size()) - c.tail);
    p.SetPosition(p.GetDataStart());
    int frames = 0;
    int32_t length = 0;
    int64_t duration = 0;
    while (p.ReadFrame(&length, &duration, 8192)) {
      EXPECT_EQ(length, 417);
      std::vector<uint8_t> read(static_cast<size_t>(length));
      ASSERT_EQ(p.ReadData(read.data(), length), S_OK);
      const std::vector<uint8_t>& odd = c.oddFrame ? *c.oddFrame : wordsInBody;
      EXPECT_TRUE(read == (frames == c.odd || c.odd == kEvery ? odd : frame)) << "frame " << frames;
      ++frames;
    }
    EXPECT_EQ(frames, 30);
  }
}

// Tags that tag editors and gain tools write after the audio of an encoder's file cost no frame: the
// walk takes the same frames as from the file without them, and the data ends before them.
TEST(GraphStreamParser, TagsAfterAnEncodersFramesKeepEveryFrame) {
  Mp3Options plain;
  Mp3Options crc;
  crc.crc = true;
  Mp3Options vbr;
  vbr.vbrHeader = true;
  Mp3Options crcVbr = vbr;
  crcVbr.crc = true;
  const struct {
    const char* name;
    Mp3Options options;
  } files[] = {{"plain", plain}, {"crc", crc}, {"info frame", vbr}, {"crc and info frame", crcVbr}};
  const std::vector<uint8_t> ape = MakeApeTag(254);
  const std::vector<uint8_t> lyrics = MakeLyrics3v2(std::string(300, 'l'));
  const std::vector<uint8_t> id3v1 = MakeId3v1();
  const struct {
    const char* name;
    std::vector<uint8_t> tags;
  } endings[] = {{"APE", ape},
                 {"APE and ID3v1", Join(ape, id3v1)},
                 {"Lyrics3 and ID3v1", Join(lyrics, id3v1)},
                 {"Lyrics3, APE and ID3v1", Join(Join(lyrics, ape), id3v1)}};
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    const Mp3Stream mp3 = MakeMp3(440, 30 * 1152, file.options);
    Parsed clean(mp3.bytes);
    ASSERT_EQ(clean.result, S_OK);
    const std::vector<MpegFrameSpan>& frames = clean.parser->GetFrames();
    ASSERT_EQ(frames.back().offset + frames.back().length, int64_t(mp3.bytes.size()));
    for (const auto& ending : endings) {
      SCOPED_TRACE(ending.name);
      Parsed tagged(Join(mp3.bytes, ending.tags));
      ASSERT_EQ(tagged.result, S_OK);
      const std::vector<MpegFrameSpan>& got = tagged.parser->GetFrames();
      ASSERT_EQ(got.size(), frames.size());
      for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].offset, frames[i].offset) << "frame " << i;
        EXPECT_EQ(got[i].length, frames[i].length) << "frame " << i;
      }
      EXPECT_EQ(tagged.parser->GetDataEnd(), int64_t(mp3.bytes.size()));
      EXPECT_EQ(tagged.parser->GetSkippedBytes(), clean.parser->GetSkippedBytes());
    }
    // A WAVE file written before the size of its data was known: the data chunk runs to the file's
    // end, over the LIST chunk after it.
    std::vector<uint8_t> list = {'L', 'I', 'S', 'T'};
    PutLe32(list, 292);
    list.resize(300, 'i');
    Parsed wave(MakeWav(Join(mp3.bytes, list), 2, 44100, 0, 0x55, false, 0xFFFFFFFF));
    ASSERT_EQ(wave.result, S_OK);
    const std::vector<MpegFrameSpan>& inWave = wave.parser->GetFrames();
    ASSERT_EQ(inWave.size(), frames.size());
    const int64_t header = inWave.front().offset - frames.front().offset;
    for (size_t i = 0; i < inWave.size(); ++i) EXPECT_EQ(inWave[i].offset - header, frames[i].offset) << i;
  }
}

// Data that spells a header word of the stream's format every 4 bytes claims a frame at each: the
// walk's working memory stays below a fixed cap however much of it there is (before: about 60 bytes
// a claim, 15 per byte of data, 1.8 GB for 128 MB of it), read through a reader or in place.
TEST(GraphStreamParser, WalkOverDenseHeaderWordsHoldsBoundedMemory) {
  if (!zentrix::testing::LargestAllocationWatched()) GTEST_SKIP() << "this build cannot count allocations";
  // 4 real frames, then `bytes` bytes of the words back to back, then 4 real frames.
  auto denseWords = [](const std::vector<uint8_t>& words, size_t bytes) {
    std::vector<uint8_t> out = CbrFrames(4);
    for (size_t at = 0; at < bytes; at += words.size()) out.insert(out.end(), words.begin(), words.end());
    return Join(out, CbrFrames(4));
  };
  // The most the walk held at once, the input aside.
  auto peak = [](const std::vector<uint8_t>& data, bool inPlace) {
    return zentrix::testing::AllocationsDuring([&] {
             if (inPlace) {
               MpegStreamSummary summary;
               SummarizeMpegStreamInMemory(data.data(), int64_t(data.size()), &summary);
               return;
             }
             auto* source = new CAudioMemFilter(nullptr);
             source->AddRef();
             source->SetData(data.data(), int64_t(data.size()), 2);
             HRESULT hr = E_FAIL;
             { CAudioStreamParser parser(source->GetPin(0)->GetAsyncReader(), &hr, false); }
             source->Release();
           })
        .peak;
  };
  constexpr size_t kN = 128 * 1024;
  constexpr size_t kCap = 2 * 1024 * 1024;  // more than the walk's working memory and what it took
  const struct Case {
    const char* name;
    std::vector<uint8_t> word;
  } cases[] = {
      // 417-byte claims, none confirmed: every one is a loose frame of one long run.
      {"128 kbps words", {0xFF, 0xFB, 0x90, 0x00}},
      // 104-byte claims chained exactly: the walk takes one in 26.
      {"32 kbps words", {0xFF, 0xFB, 0x10, 0x00}},
  };
  for (const Case& c : cases) {
    for (bool inPlace : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (inPlace ? ", in place" : ", through a reader"));
      const std::vector<uint8_t> small = denseWords(c.word, kN);
      const std::vector<uint8_t> large = denseWords(c.word, 8 * kN);
      const size_t atN = peak(small, inPlace);
      const size_t at8N = peak(large, inPlace);
      EXPECT_LE(at8N, 2 * atN) << "n: " << atN << " bytes, 8n: " << at8N;
      EXPECT_LE(at8N, kCap) << "bytes held per byte of data: " << double(at8N) / double(large.size());
    }
  }
}

// Frames whose every body spells the stream's header word every 30 bytes: whatever the walk takes of
// them, a stream of which it takes no frame is refused, never answered as a stream of no sound
// (before: S_OK, every byte skipped).
TEST(GraphStreamParser, DataOfWhichTheWalkTakesNoFrameIsRefused) {
  std::vector<uint8_t> frame = CbrFrames(1);
  std::fill(frame.begin() + 4, frame.end(), 0x11);
  for (size_t at = 30; at + 4 <= frame.size(); at += 30)
    std::copy(frame.begin(), frame.begin() + 4, frame.begin() + at);
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 30; ++i) bytes = Join(bytes, frame);
  Parsed parsed(bytes);
  EXPECT_TRUE(parsed.result != S_OK || parsed.parser->GetSkippedBytes() < int64_t(bytes.size()))
      << "answered as a stream with every byte skipped";
}

// A frame is real when the next header of the stream's format or its own follows right at its end,
// or the data ends there. Any real frame of another format refuses the stream; a sync that is not
// followed so is data, and the bytes it claims are walked, so it hides no real frame.
TEST(GraphStreamParser, AnyConfirmedFrameOfAnotherFormatRefusesTheStream) {
  const std::vector<uint8_t> rate48 = MakeFrame(3, 3, 9, 1, false, 384);  // 48000 Hz, 128 kbps
  const std::vector<uint8_t> mono = CbrFrames(1, true);
  const std::vector<uint8_t> stereo = CbrFrames(1);
  const std::vector<uint8_t> layer2 = MakeFrame(3, 2, 8, 0, false, 417);  // 128 kbps Layer II
  const std::vector<uint8_t> junk(57, 0x11);
  std::vector<uint8_t> xingMono = mono;
  std::memcpy(xingMono.data() + 4 + 17, "Info", 4);
  // A header of the stream's format that claims 1044 bytes (320 kbps) and is followed by no header
  // at that distance; under its claim, a mono frame that the next stereo frame confirms.
  std::vector<uint8_t> longClaim = MakeFrame(3, 3, 14, 0, false, 4);
  longClaim = Join(Join(Join(longClaim, mono), CbrFrames(1)), std::vector<uint8_t>(100, 0));
  std::vector<uint8_t> id3v1(128, 0);
  std::memcpy(id3v1.data(), "TAG", 3);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    HRESULT result;
  } cases[] = {
      {"one 48 kHz frame in the middle", Join(Join(CbrFrames(10), rate48), CbrFrames(10)),
       kMpegFramesChangeFormat},
      {"one mono frame in the middle", Join(Join(CbrFrames(10), mono), CbrFrames(10)),
       kMpegFramesChangeFormat},
      {"one Layer II frame in the middle", Join(Join(CbrFrames(10), layer2), CbrFrames(10)),
       kMpegFramesChangeFormat},
      {"two odd frames, each confirmed by the stream",
       Join(Join(Join(Join(CbrFrames(10), rate48), CbrFrames(3)), mono), CbrFrames(10)),
       kMpegFramesChangeFormat},
      {"an odd frame last, ending the data", Join(CbrFrames(20), rate48), kMpegFramesChangeFormat},
      {"an odd frame last, before an ID3v1 tag", Join(Join(CbrFrames(20), rate48), id3v1),
       kMpegFramesChangeFormat},
      {"an odd frame first", Join(rate48, CbrFrames(20)), kMpegFramesChangeFormat},
      {"an odd frame first, behind an ID3v2 tag", Join(Join(MakeId3v2(300, false), rate48), CbrFrames(20)),
       kMpegFramesChangeFormat},
      {"an information frame of another format", Join(xingMono, CbrFrames(20)), kMpegFramesChangeFormat},
      {"Layer II first, then Layer III", Join(Join(Join(layer2, layer2), layer2), CbrFrames(20)),
       kMpegFramesChangeFormat},
      {"a real frame under a claim no header confirms", Join(Join(CbrFrames(10), longClaim), CbrFrames(10)),
       kMpegFramesChangeFormat},
      {"every frame changes format",
       Join(Join(Join(Join(Join(stereo, rate48), stereo), rate48), stereo), rate48), kMpegFramesChangeFormat},
      {"odd frames followed by junk, each within reach of the next",
       Join(Join(Join(Join(Join(CbrFrames(10), rate48), junk), rate48), junk), CbrFrames(10)),
       kMpegFramesChangeFormat},
      // Data, not frames: a sync that no header follows.
      {"an odd sync followed by junk", Join(Join(Join(CbrFrames(10), rate48), junk), CbrFrames(10)), S_OK},
      {"an odd frame cut by the end of the data",
       Join(CbrFrames(20), std::vector<uint8_t>(rate48.begin(), rate48.begin() + 200)), S_OK},
      {"junk between frames", Join(Join(CbrFrames(10), junk), CbrFrames(10)), S_OK},
      {"the stream's own frame cut by the end",
       Join(CbrFrames(20), std::vector<uint8_t>(stereo.begin(), stereo.begin() + 300)), S_OK},
      {"ID3v2 ahead, ID3v1 behind", Join(Join(MakeId3v2(300, false), CbrFrames(20)), id3v1), S_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Parsed parsed(c.bytes);
    EXPECT_EQ(parsed.result, c.result);
    if (c.result == S_OK) {
      EXPECT_EQ(parsed.parser->GetSampleRate(), 44100u);
    }
    IAsyncReader* reader = parsed.source->GetPin(0)->GetAsyncReader();
    EXPECT_EQ(CAudioStreamParser::Check(reader), c.result);
  }
}

TEST(GraphStreamParser, BitsAndPositions) {
  std::vector<uint8_t> bytes = CbrFrames(3);
  const uint8_t pattern[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  std::memcpy(bytes.data() + 100, pattern, 8);
  std::memcpy(bytes.data() + 417 + 100, pattern, 8);
  std::memcpy(bytes.data() + 834 + 100, pattern, 8);
  Parsed parsed(bytes);
  ASSERT_EQ(parsed.result, S_OK);
  CAudioStreamParser& p = *parsed.parser;
  p.SetPosition(100);
  EXPECT_EQ(p.ReadBits(64), 0x0123456789ABCDEFull);
  p.SetPosition(100);
  EXPECT_EQ(p.ReadBits(4), 0x0u);
  EXPECT_EQ(p.ReadBits(64, true), 0x123456789ABCDEF0ull);  // 4 bits held and 64 wanted
  EXPECT_EQ(p.ReadBits(12), 0x123u);
  EXPECT_EQ(p.GetPosition(), 102);
  // Aligning drops only the part of a byte held: 4 bits read, 68 held, 64 kept.
  p.SetPosition(100);
  p.ReadBits(4);
  p.ReadBits(64, true);
  p.AlignToByte();
  EXPECT_EQ(p.GetPosition(), 101);
  EXPECT_EQ(p.ReadBits(8), 0x23u);
  p.AlignToByte();  // nothing to drop on a byte boundary
  EXPECT_EQ(p.ReadBits(8), 0x45u);
  EXPECT_EQ(p.GetAvailableLength(), int64_t(bytes.size()));
  EXPECT_EQ(p.HasMoreData(), S_OK);
  p.SetPosition(int64_t(bytes.size()) - 1);
  EXPECT_EQ(p.HasMoreData(), S_OK);
  p.SetPosition(1 << 30);
  EXPECT_EQ(p.GetPosition(), int64_t(bytes.size()));
  EXPECT_EQ(p.HasMoreData(), E_FAIL);
  EXPECT_EQ(p.ReadBits(8), 0u);  // past the end
  // Reads that cross cached blocks.
  std::vector<uint8_t> big = CbrFrames(12);
  Parsed large(big);
  ASSERT_EQ(large.result, S_OK);
  std::vector<uint8_t> copy(big.size());
  large.parser->SetPosition(0);
  EXPECT_EQ(large.parser->ReadData(copy.data(), 1000), S_OK);
  EXPECT_EQ(large.parser->ReadData(copy.data() + 1000, int64_t(big.size()) - 1000), S_OK);
  EXPECT_EQ(copy, big);
  EXPECT_EQ(large.parser->ReadData(copy.data(), 1), S_FALSE);
}

TEST(GraphStreamParser, EveryTruncationIsHandled) {
  Mp3Options options;
  options.id3 = true;
  options.vbrHeader = true;
  Mp3Stream mp3 = MakeMp3(440, 8000, options);
  for (size_t cut = 0; cut < mp3.bytes.size(); cut += 97) {
    std::vector<uint8_t> bytes(mp3.bytes.begin(), mp3.bytes.begin() + long(cut));
    Parsed parsed(bytes);
    if (parsed.result == S_OK) {
      EXPECT_LE(parsed.parser->GetDataStart(), parsed.parser->GetDataEnd());
      int32_t length = 0;
      int64_t duration = 0;
      parsed.parser->SetPosition(parsed.parser->GetDataStart());
      while (parsed.parser->ReadFrame(&length, &duration, 8192))
        parsed.parser->SetPosition(parsed.parser->GetPosition() + length);
    }
  }
}
