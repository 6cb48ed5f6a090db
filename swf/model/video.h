#pragma once
// Video symbols of the movie description: an embedded video stream kept as its encoded frames
// (nothing here decodes video), with the stream header and the key-frame list.
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "swf/model/movie.h"

namespace SWFMovieData {

// A read makes these as it reads DefineVideoStream and VideoFrame records: they come from the
// record arena and are charged to the read's allowance as they are made (record_arena.h), and so is
// every slot of the frame store, which a single frame numbered 65,535 sizes to 65,536 slots.
struct VideoStreamHeader {
  ZX_ARENA_RECORD
  uint32_t codec = 2;  // SWF codec id; 2 is Sorenson H.263
  uint32_t width = 400;
  uint32_t height = 300;
  uint32_t fourth = 12;
  uint32_t fifth = 1;
  uint32_t frameCount = 0;  // frame slots: highest frame number added + 1
  uint32_t seventh = 0;
  uint32_t eighth = 636000;
};

struct VideoFrameData {
  ZX_ARENA_RECORD
  uint32_t length = 0;
  std::vector<uint8_t> data;  // the encoded frame
  uint32_t frameNumber = 0;
  uint8_t written = 0;  // handed out in the current write
};

class VideoStreamData {
 public:
  ZX_ARENA_RECORD
  VideoStreamData();
  VideoStreamData(const VideoStreamData&) = delete;
  VideoStreamData& operator=(const VideoStreamData&) = delete;
  ~VideoStreamData();

  // Stores a copy of one encoded frame; the first frame stored for a number is kept.
  void AddFrame(const uint8_t* data, uint32_t length, uint32_t frameNumber, bool keyFrame);
  // Records a key frame (kept ordered, each once, in logarithmic time whatever the order).
  void InsertKeyFrame(int32_t frameNumber);
  // The frame, marked written; null for no such frame or one already handed out in this write.
  VideoFrameData* TakeFrame(int64_t frameNumber);
  void ClearWrittenMarks();

  VideoStreamHeader* header;  // owned
  // Owned; indexed by frame number, null for an empty slot.
  std::vector<VideoFrameData*, RecordAllocator<VideoFrameData*>> frames;
  std::set<int32_t> keyFrames;
};

class CVideo : public CSymbol {
 public:
  explicit CVideo(TagBase* keptTag = nullptr) : CSymbol(keptTag) { kind_ = kKindVideo; }
  ~CVideo() override;

  // Forwards to the frame store (made on first use); answers 1.
  int AddFrame(const uint8_t* data, uint32_t length, uint32_t frameNumber, bool keyFrame);

  VideoStreamData* videoData = nullptr;  // owned
  uint8_t flag = 0;
  uint16_t streamId = 0;               // character id of the stream written in the current write
  uint16_t framesWritten = 0;          // highest VideoFrame number written in the current write + 1
  uint8_t* frameCountField = nullptr;  // the written DefineVideoStream's NumFrames field
};

}  // namespace SWFMovieData
