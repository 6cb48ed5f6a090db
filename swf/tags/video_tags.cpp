/*
 * Writes and reads the two video records: the stream definition, with a 10-byte body, and the
 * frames that follow it. The definition carries the frame count, taken from how many frames the
 * video has written, and the codec that the frame reader later uses to pick out key frames. Frames
 * are matched to their stream through the symbol stored under the stream id. That definition must
 * therefore be read before its frames, or they are dropped.
 */
#include "swf/tags/video_tags.h"

#include <algorithm>
#include <cstring>

#include "swf/model/video.h"
#include "swf/tags/tag_codes.h"
#include "swf/tags/tag_record.h"
#include "swf/tags/timeline_reader.h"

using SWFMovieData::CVideo;

namespace {

uint16_t U16At(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

// The body is character id, frame count, width and height (16 bits each), then flags and codec (8
// bits each). After writing, the video's frame counter restarts at 0. frameCountField points at
// byte 2 of the written body, where the count sits.
int TagDefineVideoStream::WriteDefineVideoStream(CVideo& video) {
  if (!video.videoData) video.videoData = new SWFMovieData::VideoStreamData();
  const SWFMovieData::VideoStreamHeader& header = *video.videoData->header;
  video.streamId = characterId_;
  frameCount_ = video.framesWritten;
  width_ = static_cast<uint16_t>(header.width);
  height_ = static_cast<uint16_t>(header.height);
  flags_ = 0;
  codecId_ = static_cast<uint8_t>(header.codec);
  const int written = WriteTagRecord(*this, kTagDefineVideoStream, 10, [this](CBitStream& s) {
    for (uint16_t field : {characterId_, frameCount_, width_, height_}) BitStreamWriteU16(s, field);
    BitStreamWriteU8(s, flags_);
    BitStreamWriteU8(s, codecId_);
    return true;
  });
  video.framesWritten = 0;
  video.frameCountField = GetTagData() + 2;
  return written;
}

int TagDefineVideoStream::ReadDefineVideoStream(CVideo& video) {
  if (!video.videoData) video.videoData = new SWFMovieData::VideoStreamData();
  const uint8_t* body = GetTagData();
  const uint32_t n = body ? length_ : 0;
  uint8_t fields[10] = {};
  // A body shorter than 10 bytes reads as zeros past its end. The header keeps its old values and
  // the result is 0. The frame count is still taken from the zero-padded fields.
  if (n) std::memcpy(fields, body, std::min<uint32_t>(n, 10));
  characterId_ = U16At(fields);
  frameCount_ = U16At(fields + 2);
  width_ = U16At(fields + 4);
  height_ = U16At(fields + 6);
  flags_ = fields[8];
  codecId_ = fields[9];
  video.framesWritten = frameCount_;
  if (n >= 10) {
    video.videoData->header->width = width_;
    video.videoData->header->height = height_;
    video.videoData->header->codec = codecId_;
  }
  BindSymbol(&video);
  return n >= 10 ? 1 : 0;
}

int TagVideoFrame::WriteVideoFrame(CVideo& video, int32_t n) {
  // Raises the count to cover frame n: with 3 written and n = 5 it becomes 6, while n = 2 leaves
  // it at 3.
  if (n >= 0)
    video.framesWritten = static_cast<uint16_t>(std::max<int64_t>(video.framesWritten, int64_t{n} + 1));
  SWFMovieData::VideoFrameData* frame = video.videoData ? video.videoData->TakeFrame(n) : nullptr;
  if (!frame) return -1;
  // The body is the stream id and the frame number, truncated to 16 bits, followed by the frame's
  // bytes.
  WriteTagRecord(*this, kTagVideoFrame, frame->length + 4, [&](CBitStream& s) {
    BitStreamWriteU16(s, video.streamId);
    BitStreamWriteU16(s, static_cast<uint16_t>(n));
    return BitStreamWriteBytes(s, frame->data.data(), frame->length) != 0;
  });
  streamId = video.streamId;
  return 0;
}

int TagVideoFrame::ReadStreamId() {
  if (!GetTagData() || length_ < 2) return 0;
  streamId = U16At(GetTagData());
  return 1;
}

bool TagVideoFrame::IsH263KeyFrame(const uint8_t* d, uint32_t length) {
  if (!d || length < 9) return false;
  // The key-frame bits sit in d[6], d[8] or d[4], depending on this size value. For example, d[3]
  // = 0x00 and d[4] = 0x80 give size 1, so the byte read is d[8]. If d[8] = 0x20, then (0x20 &
  // 0x60) >> 5 = 1, which is not a key frame.
  const int pictureSize = (d[3] & 3) * 2 + (d[4] >= 128 ? 1 : 0);
  const uint8_t x = pictureSize == 0 ? d[6] : (pictureSize == 1 ? d[8] : d[4]);
  return ((x & 0x60) >> 5) == 0;
}

int TagVideoFrame::ReadVideoFrame(CVideo& video) {
  const uint8_t* body = GetTagData();
  if (!body || length_ < 4) return 0;
  streamId = U16At(body);
  const uint32_t n = U16At(body + 2);
  const uint8_t* data = body + 4;
  const uint32_t dataLength = length_ - 4;
  if (!video.videoData) video.videoData = new SWFMovieData::VideoStreamData();
  // Only codec 2 frames are checked for key frames; all others are added as non-key.
  const bool key = video.videoData->header->codec == 2 && IsH263KeyFrame(data, dataLength);
  video.AddFrame(data, dataLength, n, key);
  return 1;
}

TagRead TagDefineVideoStream::ReadRecord(const TagRecord& record, CTimelineReader& reader) {
  auto tag = std::make_unique<TagDefineVideoStream>(record);
  auto video = std::make_unique<SWFMovieData::CVideo>();
  tag->ReadDefineVideoStream(*video);  // binds: the video keeps the tag
  // The tag is released because binding left it with the video. The video is stored even when its
  // body was short.
  tag.release();
  const uint16_t id = video->GetCharacterId();
  reader.StoreDefinition(id, video.release());
  return TagRead::kTaken;
}

TagRead TagVideoFrame::ReadRecord(const TagRecord& record, CTimelineReader& reader) {
  TagVideoFrame tag(record);
  // A body too short for a stream id is still answered as taken, with nothing added.
  if (!tag.ReadStreamId()) return TagRead::kTaken;
  // A frame of a stream that was never defined has nowhere to go.
  SWFMovieData::CSymbol* symbol = reader.SymbolOfId(tag.streamId);
  if (!symbol || symbol->GetKind() != SWFMovieData::kKindVideo) return TagRead::kTaken;
  tag.ReadVideoFrame(*static_cast<SWFMovieData::CVideo*>(symbol));
  return TagRead::kTaken;
}
