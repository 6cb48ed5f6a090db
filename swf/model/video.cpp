/*
 * Holds a video symbol's encoded frames in slots indexed by frame number, together with the stream
 * header and an ordered set of key frames. CVideo makes the stream on its first AddFrame.
 * TakeFrame marks a frame written so that each frame is handed out once per write, until
 * ClearWrittenMarks.
 */
#include "swf/model/video.h"

#include <algorithm>

namespace SWFMovieData {

VideoStreamData::VideoStreamData() : header(new VideoStreamHeader()) {}

VideoStreamData::~VideoStreamData() {
  for (VideoFrameData* frame : frames) delete frame;
  delete header;
}

void VideoStreamData::AddFrame(const uint8_t* data, uint32_t length, uint32_t n, bool keyFrame) {
  auto make = [&] {
    auto* frame = new VideoFrameData();
    // Null data stores length 0.
    frame->length = data ? length : 0;
    if (data && length) frame->data.assign(data, data + length);
    frame->frameNumber = n;
    return frame;
  };
  // Example: with frameCount 0 and n 3, the slots grow to three nulls, the frame is pushed at 3,
  // and frameCount becomes 4.
  if (static_cast<uint64_t>(n) + 1 > header->frameCount) {
    if (frames.size() < n) frames.resize(n, nullptr);
    if (frames.size() == n) {
      frames.push_back(make());
    } else if (!frames[n]) {
      frames[n] = make();
    } else {
      return;
    }
    if (keyFrame) InsertKeyFrame(static_cast<int32_t>(n));
    header->frameCount = n + 1;
  } else if (n < frames.size() && !frames[n]) {
    frames[n] = make();
    if (keyFrame) InsertKeyFrame(static_cast<int32_t>(n));
  }
}

void VideoStreamData::InsertKeyFrame(int32_t n) {
  keyFrames.insert(n);
}

VideoFrameData* VideoStreamData::TakeFrame(int64_t n) {
  if (n < 0 || static_cast<uint64_t>(n) >= frames.size()) return nullptr;
  VideoFrameData* frame = frames[static_cast<size_t>(n)];
  if (!frame || frame->written) return nullptr;
  frame->written = 1;
  return frame;
}

void VideoStreamData::ClearWrittenMarks() {
  for (VideoFrameData* frame : frames)
    if (frame) frame->written = 0;
}

CVideo::~CVideo() {
  delete videoData;
}

int CVideo::AddFrame(const uint8_t* data, uint32_t length, uint32_t frameNumber, bool keyFrame) {
  if (!videoData) videoData = new VideoStreamData();
  videoData->AddFrame(data, length, frameNumber, keyFrame);
  return 1;
}

}  // namespace SWFMovieData
