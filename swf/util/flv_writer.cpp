/*
 * Writes the stored frames of one video symbol as an FLV file. SetVideo and, if wanted,
 * SetFrameRate prepare the writer; WriteFile then opens the file, writes the header through
 * WriteHeader and one tag per frame through WriteFrameTag, and resets the counters. The Write
 * helpers put each field onto file_ most significant byte first. frameIndex_ and writtenTags_ are
 * shared between WriteFile's loop and WriteFrameTag.
 */
#include "swf/util/flv_writer.h"

#include <iterator>

#include "swf/model/video.h"

using SWFMovieData::CVideo;

CFlvWriter::~CFlvWriter() {
  // Abort is used rather than Close, so the destructor never throws on a file error.
  if (file_.IsOpen()) file_.Abort();
}

int CFlvWriter::SetFrameRate(float rate) {
  // The negated range test also rejects NaN, for which both comparisons are false.
  if (!(rate > 0.01f && rate <= 120.0f)) return 0;
  frameRate_ = rate;
  return 1;
}

int CFlvWriter::SetVideo(CVideo* video) {
  if (!video || !video->videoData || video->videoData->header->frameCount == 0) return 0;
  video_ = video;
  frameCount_ = static_cast<int32_t>(video->videoData->header->frameCount);
  frameIndex_ = 0;
  writtenTags_ = 0;
  return 1;
}

int CFlvWriter::WriteByte(uint8_t v) {
  file_.Write(&v, 1);
  return 1;
}

int CFlvWriter::WriteU16(uint16_t v) {
  const uint8_t b[2] = {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
  file_.Write(b, 2);
  return 1;
}

// Big-endian: 0x012345 is written as the bytes 01 23 45.
int CFlvWriter::WriteU24(uint32_t v) {
  const uint8_t b[3] = {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
  file_.Write(b, 3);
  return 1;
}

int CFlvWriter::WriteU32(uint32_t v) {
  const uint8_t b[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                        static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
  file_.Write(b, 4);
  return 1;
}

// Null or zero length writes nothing.
int CFlvWriter::WriteBytes(const void* bytes, uint32_t length) {
  if (!bytes || length == 0) return 0;
  file_.Write(bytes, length);
  return 1;
}

int CFlvWriter::WriteHeader() {
  if (!video_ || !video_->videoData) return 0;
  WriteBytes("FLV", 3);
  WriteByte(1);
  WriteByte(video_->flag ? 0x09 : 0x01);
  // The FLV header size, followed by the first PreviousTagSize of 0.
  WriteU32(9);
  WriteU32(0);
  return 1;
}

int32_t CFlvWriter::FindKeyFrameIndex(int32_t n) const {
  if (!video_ || !video_->videoData) return -1;
  const auto& keys = video_->videoData->keyFrames;
  // upper_bound finds the first key after n. For keys {0, 30, 60} and n = 45 that key is 60, at
  // position 2, so the answer is 1 (key 30); n = -5 gives 0 - 1 = -1.
  return static_cast<int32_t>(std::distance(keys.begin(), keys.upper_bound(n))) - 1;
}

int CFlvWriter::WriteFrameTag() {
  // Returning 0 ends WriteFile's loop, which therefore tries indexes 0 through frameCount_.
  if (frameIndex_ > frameCount_ || !video_ || !video_->videoData) return 0;
  SWFMovieData::VideoFrameData* frame = video_->videoData->TakeFrame(frameIndex_);
  if (!frame) return 1;
  // The timestamp counts written tags, not frame indexes, so frames that were not taken leave no
  // gap. At 12 fps the third tag (writtenTags_ 2) gets 2000 / 12 = 166 ms.
  const uint32_t t = static_cast<uint32_t>(static_cast<int64_t>(writtenTags_ * 1000.0 / frameRate_));
  ++writtenTags_;
  const bool isKey = video_->videoData->keyFrames.count(frameIndex_) != 0;
  WriteByte(9);
  // The DataSize covers the one video header byte plus the frame bytes.
  WriteU24(frame->length + 1);
  WriteU24(t & 0xFFFFFF);
  WriteByte(static_cast<uint8_t>(t >> 24));
  WriteU24(0);
  // Frame type in the high nibble (1 = key, 2 = inter), codec 2 (Sorenson H.263) in the low
  // nibble.
  WriteByte(isKey ? 0x12 : 0x22);
  WriteBytes(frame->data.data(), frame->length);
  // PreviousTagSize is the 11-byte tag header plus the DataSize, which is length + 1.
  WriteU32(frame->length + 12);
  return 1;
}

int CFlvWriter::WriteFile(const char* path) {
  if (!path || !file_.Open(path, CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary)) return 0;
  int result = 0;
  if (WriteHeader()) {
    for (frameIndex_ = 0; WriteFrameTag() == 1; ++frameIndex_) {
    }
    result = 1;
  }
  file_.Close();
  // ClearWrittenMarks runs whether or not the header was written.
  if (video_ && video_->videoData) video_->videoData->ClearWrittenMarks();
  frameIndex_ = writtenTags_ = frameCount_ = 0;
  return result;
}
