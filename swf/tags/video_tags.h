#pragma once
// Embedded video tags: DefineVideoStream (the stream) and VideoFrame (one encoded frame), written
// from and read into a video symbol's frame store.
#include <cstdint>

#include "swf/tags/tag_base.h"

namespace SWFMovieData {
class CVideo;
}

class CVideoTagBase : public CDefinitionTag {
 public:
  using CDefinitionTag::CDefinitionTag;
  CVideoTagBase() = default;

  uint16_t GetFrameCount() const { return frameCount_; }
  uint16_t GetWidth() const { return width_; }
  uint16_t GetHeight() const { return height_; }
  uint8_t GetDeblocking() const { return (flags_ >> 1) & 7; }
  uint8_t GetSmoothing() const { return flags_ & 1; }
  uint8_t GetCodecId() const { return codecId_; }

 protected:
  uint16_t frameCount_ = 0;
  uint16_t width_ = 0;
  uint16_t height_ = 0;
  uint8_t flags_ = 0;
  uint8_t codecId_ = 0;
};

class TagDefineVideoStream : public CVideoTagBase {
 public:
  using CVideoTagBase::CVideoTagBase;
  TagDefineVideoStream() = default;
  static TagRead ReadRecord(const TagRecord& record, CTimelineReader& reader);
  const char* GetName() const override;
  // Builds the 10-byte record for the tag's character id; the video's frame count so far goes
  // into NumFrames, whose address the video keeps for the final count. 1.
  int WriteDefineVideoStream(SWFMovieData::CVideo& video);
  // Reads the body into the tag and the video (making its frame store) and binds the video.
  // 1, or 0 for a body shorter than its 10 bytes (what was there is kept).
  int ReadDefineVideoStream(SWFMovieData::CVideo& video);
};

class TagVideoFrame : public TagBase {
 public:
  using TagBase::TagBase;
  TagVideoFrame() = default;
  static TagRead ReadRecord(const TagRecord& record, CTimelineReader& reader);
  const char* GetName() const override;
  // Builds the record of frame n of the video; 0, or -1 (no record) when the frame is not
  // stored or was already written in this write.
  int WriteVideoFrame(SWFMovieData::CVideo& video, int32_t n);
  // Reads the stream id alone (the parser finds the video by it). 1, 0 for a body under 2 bytes.
  int ReadStreamId();
  // Stores the frame in the video's frame store. 1, or 0 for a body under 4 bytes.
  int ReadVideoFrame(SWFMovieData::CVideo& video);
  // Whether an H.263 frame is an intra (key) frame; frames too short to tell are not.
  static bool IsH263KeyFrame(const uint8_t* data, uint32_t length);

  uint16_t streamId = 0;
};
