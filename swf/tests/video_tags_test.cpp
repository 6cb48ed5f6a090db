// Video: the frame store, DefineVideoStream and VideoFrame records, reading them from a movie,
// and FLV files written from the frames.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "platform/testing/test_output.h"
#include "swf/model/video.h"
#include "swf/reader/movie_reader.h"
#include "swf/tags/video_tags.h"
#include "swf/tests/movie_fixtures.h"
#include "swf/tests/reader_fixtures.h"
#include "swf/tests/tag_test_util.h"
#include "swf/util/flv_writer.h"

namespace {

using namespace SWFMovieData;
using swf_test::Bytes;

// An H.263 picture header: size field 0 (bytes 3, 4), picture type in byte 6 (bits 6-5).
Bytes H263Frame(bool intra, uint8_t fill) {
  // Nine header bytes, then one fill byte that later tests read back to tell frames apart.
  Bytes d = {0x00, 0x00, 0x84, 0x00, 0x00, 0x00, static_cast<uint8_t>(intra ? 0x00 : 0x20), 0x00, 0x00};
  d.push_back(fill);
  return d;
}

TEST(VideoFrameStore, SlotsKeyFramesAndTakes) {
  VideoStreamData store;
  const Bytes a = {1, 2, 3}, b = {4, 5}, c = {6};
  // The arguments are data, size, frame number and key flag. Number 5 grows frames to six slots
  // with 2 to 4 left empty, and frameCount follows the highest number plus one.
  store.AddFrame(a.data(), 3, 0, true);
  store.AddFrame(b.data(), 2, 1, false);
  store.AddFrame(c.data(), 1, 5, false);
  ASSERT_EQ(store.frames.size(), 6u);
  EXPECT_EQ(store.header->frameCount, 6u);
  for (size_t i : {2, 3, 4}) EXPECT_EQ(store.frames[i], nullptr);
  store.AddFrame(c.data(), 1, 1, false);  // the first data for a number stays
  EXPECT_EQ(store.frames[1]->data, b);
  store.AddFrame(a.data(), 3, 3, true);  // an empty slot below the count is filled
  EXPECT_EQ(store.frames[3]->data, a);
  EXPECT_EQ(store.header->frameCount, 6u);

  // keyFrames is a set, so duplicates vanish and order does not matter; frames added with the key
  // flag (0 and 3) are in it too.
  store.InsertKeyFrame(30);
  store.InsertKeyFrame(0);
  store.InsertKeyFrame(60);
  store.InsertKeyFrame(30);
  EXPECT_EQ(store.keyFrames, (std::set<int32_t>{0, 3, 30, 60}));

  // TakeFrame hands a frame out once, and a second take returns null until ClearWrittenMarks
  // resets the marks. Out-of-range numbers and empty slots also give null.
  EXPECT_EQ(store.TakeFrame(1), store.frames[1]);
  EXPECT_EQ(store.TakeFrame(1), nullptr);
  store.ClearWrittenMarks();
  EXPECT_EQ(store.TakeFrame(1), store.frames[1]);
  for (int64_t n : {-1, 2, 6, 100}) EXPECT_EQ(store.TakeFrame(n), nullptr) << n;
}

TEST(VideoTags, KeyFrameDetectionByPictureSize) {
  struct Case {
    Bytes data;
    bool key;
  };
  const Case cases[] = {
      {H263Frame(true, 0), true},
      {H263Frame(false, 0), false},
      // Picture size 1 (byte 4 >= 128): the type is in byte 8.
      {Bytes{0, 0, 0, 0x00, 0x80, 0, 0x60, 0, 0x20}, false},
      {Bytes{0, 0, 0, 0x00, 0x80, 0, 0x60, 0, 0x00}, true},
      // Picture size 7 (byte 3 low bits 3, byte 4 >= 128): the type is in byte 4 itself.
      {Bytes{0, 0, 0, 0x03, 0x80, 0, 0x60, 0, 0x60}, true},
      {Bytes{0, 0, 0, 0x03, 0xA0, 0, 0x00, 0, 0x00}, false},
      // Too short to tell: not a key frame.
      {Bytes{0, 0, 0, 0, 0}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TagVideoFrame::IsH263KeyFrame(c.data.data(), static_cast<uint32_t>(c.data.size())), c.key);
}

TEST(VideoTags, WrittenRecordsAndFramesTakenOnce) {
  CVideo video;
  const Bytes f0 = H263Frame(true, 7);
  video.AddFrame(f0.data(), static_cast<uint32_t>(f0.size()), 0, true);
  video.videoData->header->width = 320;
  video.videoData->header->height = 240;
  video.framesWritten = 3;
  TagDefineVideoStream stream;
  stream.SetCharacterId(4);
  // Writing the stream record takes the character id as streamId, resets framesWritten to 0 and
  // keeps a pointer two bytes into the tag data for the frame count field.
  ASSERT_EQ(stream.WriteDefineVideoStream(video), 1);
  EXPECT_EQ(video.streamId, 4);
  EXPECT_EQ(video.framesWritten, 0);
  EXPECT_EQ(video.frameCountField, stream.GetTagData() + 2);
  const Bytes record = swf_test::TakeRecord(stream);
  EXPECT_EQ(record, (Bytes{0x0A, 0x0F, 4, 0, 3, 0, 0x40, 0x01, 0xF0, 0x00, 0x00, 0x02}));

  TagVideoFrame frame;
  ASSERT_EQ(frame.WriteVideoFrame(video, 0), 0);
  const Bytes frameRecord = swf_test::TakeRecord(frame);
  // The record is two header bytes, then four bytes of stream id and frame number laid out as the
  // reading test builds them, then the frame data unchanged.
  EXPECT_EQ(frameRecord.size(), 2 + 4 + f0.size());
  EXPECT_EQ((Bytes(frameRecord.begin() + 2, frameRecord.begin() + 6)), (Bytes{4, 0, 0, 0}));
  EXPECT_EQ(video.framesWritten, 1);
  TagVideoFrame again;
  // Frame 0 was already taken, so writing it again fails with -1. Asking for frame 9, which does
  // not exist, also fails, yet framesWritten moves to 10, one past the number asked for.
  EXPECT_EQ(again.WriteVideoFrame(video, 0), -1);
  EXPECT_EQ(again.WriteVideoFrame(video, 9), -1);
  EXPECT_EQ(video.framesWritten, 10);
}

TEST(VideoTags, ReadFromAMovie) {
  using namespace reader_test;
  Bytes stream;
  PutU16(stream, 2);    // id
  PutU16(stream, 3);    // frames
  PutU16(stream, 160);  // width
  PutU16(stream, 120);  // height
  stream.push_back(0);
  stream.push_back(2);  // H.263
  // Each frame tag has code 61 and carries the stream id and frame number before the picture data;
  // the stream definition above uses code 60.
  auto frameTag = [](uint16_t id, uint16_t n, bool intra) {
    Bytes body;
    PutU16(body, id);
    PutU16(body, n);
    Bytes d = H263Frame(intra, static_cast<uint8_t>(n));
    body.insert(body.end(), d.begin(), d.end());
    return TagRecordBytes(61, body);
  };
  const std::string path = WriteTestFile(
      "video.swf",
      SwfFileBytes({TagRecordBytes(60, stream), frameTag(2, 0, true), ShowFrame(), frameTag(2, 1, false),
                    frameTag(9, 0, true), ShowFrame(), frameTag(2, 2, false), ShowFrame(), End()}));
  auto movie = std::make_unique<CMovie>();
  CBuildContext context;
  ASSERT_EQ(ReadMovieFile(context, movie.get(), path.c_str(), nullptr, 0), 1);
  ASSERT_EQ(movie->properties->library.size(), 2u);
  ASSERT_EQ(movie->properties->library[1]->GetKind(), kKindVideo);
  const auto* video = static_cast<const CVideo*>(movie->properties->library[1]);
  EXPECT_EQ(video->GetCharacterId(), 2);
  ASSERT_NE(video->videoData, nullptr);
  EXPECT_EQ(video->videoData->header->width, 160u);
  EXPECT_EQ(video->videoData->header->frameCount, 3u);
  // Only frame 0 was an intra picture, so it is the only key frame; the last byte of frames[2] is
  // its fill value 2.
  EXPECT_EQ(video->videoData->keyFrames, (std::set<int32_t>{0}));
  EXPECT_EQ(video->videoData->frames[2]->data.back(), 2);
  EXPECT_NE(video->GetKeptTag(), nullptr);
}

// Walks an FLV body. It skips the 13-byte file header, then for each tag reads the 24-bit data
// size from bytes 1 to 3 and the timestamp from bytes 4 to 6, with byte 7 as its top byte. It
// copies the data after the 11-byte tag header and checks that the 4-byte back pointer after it
// equals size + 11.
std::vector<Bytes> FlvTags(const Bytes& file, std::vector<uint32_t>* times) {
  std::vector<Bytes> tags;
  size_t at = 13;
  while (at + 11 <= file.size()) {
    const uint32_t size = file[at + 1] << 16 | file[at + 2] << 8 | file[at + 3];
    times->push_back(file[at + 7] << 24 | file[at + 4] << 16 | file[at + 5] << 8 | file[at + 6]);
    tags.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(at + 11),
                      file.begin() + static_cast<std::ptrdiff_t>(at + 11 + size));
    const size_t previous = at + 11 + size;
    const uint32_t back =
        file[previous] << 24 | file[previous + 1] << 16 | file[previous + 2] << 8 | file[previous + 3];
    EXPECT_EQ(back, size + 11);
    at = previous + 4;
  }
  return tags;
}

TEST(FlvWriter, FramesBecomeTimedTags) {
  CVideo video;
  for (uint32_t n = 0; n < 3; ++n) {
    const Bytes d = H263Frame(n == 0, static_cast<uint8_t>(n));
    video.AddFrame(d.data(), static_cast<uint32_t>(d.size()), n, n == 0);
  }
  CFlvWriter writer;
  // Rates are checked: 0.01 and 120.5 are refused and 120.0 is accepted, so 120 is an inclusive
  // upper bound.
  EXPECT_EQ(writer.SetFrameRate(0.01f), 0);
  EXPECT_EQ(writer.SetFrameRate(120.5f), 0);
  EXPECT_EQ(writer.SetFrameRate(120.0f), 1);
  ASSERT_EQ(writer.SetFrameRate(12.0f), 1);
  ASSERT_EQ(writer.SetVideo(&video), 1);
  const std::string path = (zentrix::testing::OutputDir() / "three.flv").string();
  ASSERT_EQ(writer.WriteFile(path.c_str()), 1);
  const Bytes file = swf_test::ReadAll(path);
  ASSERT_GE(file.size(), 13u);
  EXPECT_EQ((Bytes(file.begin(), file.begin() + 13)), (Bytes{'F', 'L', 'V', 1, 1, 0, 0, 0, 9, 0, 0, 0, 0}));
  std::vector<uint32_t> times;
  const auto tags = FlvTags(file, &times);
  ASSERT_EQ(tags.size(), 3u);
  // At 12 frames per second each tag is 1000 / 12 ms later, truncated: 0, then 83.33 becomes 83,
  // then 166.67 becomes 166.
  EXPECT_EQ(times, (std::vector<uint32_t>{0, 83, 166}));
  // The first data byte differs only in its high half: 1 for key frame 0 and 2 for the others.
  EXPECT_EQ(tags[0][0], 0x12);
  EXPECT_EQ(tags[1][0], 0x22);
  EXPECT_EQ(tags[2][0], 0x22);
  EXPECT_EQ(tags[2].back(), 2);

  // Without a new SetVideo the next file holds frame 0 only.
  const std::string second = (zentrix::testing::OutputDir() / "again.flv").string();
  ASSERT_EQ(writer.WriteFile(second.c_str()), 1);
  times.clear();
  EXPECT_EQ(FlvTags(swf_test::ReadAll(second), &times).size(), 1u);
}

TEST(FlvWriter, EmptySlotsLeaveNoGapsAndBadInputFails) {
  CVideo video;
  const Bytes d = H263Frame(true, 1);
  video.AddFrame(d.data(), static_cast<uint32_t>(d.size()), 0, true);
  video.AddFrame(d.data(), static_cast<uint32_t>(d.size()), 2, false);
  CFlvWriter writer;
  writer.SetFrameRate(10.0f);
  ASSERT_EQ(writer.SetVideo(&video), 1);
  const std::string path = (zentrix::testing::OutputDir() / "gap.flv").string();
  ASSERT_EQ(writer.WriteFile(path.c_str()), 1);
  std::vector<uint32_t> times;
  EXPECT_EQ(FlvTags(swf_test::ReadAll(path), &times).size(), 2u);
  // At 10 frames per second the second tag is stamped 100, not 200: the empty slot 1 is skipped,
  // and time advances per written tag.
  EXPECT_EQ(times, (std::vector<uint32_t>{0, 100}));
  EXPECT_EQ(writer.FindKeyFrameIndex(0), 0);
  // Answers the position of the last key frame at or before the frame: with only key frame 0,
  // frame 5 gives 0, and a frame before the first gives -1.
  EXPECT_EQ(writer.FindKeyFrameIndex(5), 0);
  EXPECT_EQ(writer.FindKeyFrameIndex(-1), -1);

  // Positions in the key-frame list, not frame numbers, whatever order the key frames came in.
  CVideo keyed;
  for (uint32_t n : {7u, 0u, 3u}) keyed.AddFrame(d.data(), static_cast<uint32_t>(d.size()), n, true);
  CFlvWriter keys;
  ASSERT_EQ(keys.SetVideo(&keyed), 1);
  // Key frames 7, 0 and 3 sort to 0, 3, 7, so frame 6 falls after 3 at position 1 and frame 100
  // after 7 at position 2.
  for (auto [frame, index] : {std::pair{-1, -1}, {2, 0}, {3, 1}, {6, 1}, {7, 2}, {100, 2}})
    EXPECT_EQ(keys.FindKeyFrameIndex(frame), index) << "frame " << frame;

  CVideo empty;
  CFlvWriter none;
  // A video without frames and a null video are both refused, and WriteFile returns 0 with no
  // video set or with a folder that does not exist.
  EXPECT_EQ(none.SetVideo(&empty), 0);
  EXPECT_EQ(none.SetVideo(nullptr), 0);
  EXPECT_EQ(none.WriteFile((zentrix::testing::OutputDir() / "none.flv").string().c_str()), 0);
  EXPECT_EQ(none.WriteFile("/nonexistent/folder/x.flv"), 0);
}

}  // namespace
