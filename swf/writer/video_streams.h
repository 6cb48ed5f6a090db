#pragma once
// Embedded video in a movie build: the DefineVideoStream records that the movie writer builds
// before the scenes and puts at the front of the body once the frames are counted, and the
// VideoFrame records that the frame writer adds while a video is on the stage.
#include <cstdint>
#include <vector>

#include "swf/model/video.h"

class BufManager;
class CCharacterBuilder;

// The number of frame slots of a video's frame store (0 without frames).
uint32_t VideoFrameSlots(const SWFMovieData::CVideo& video);

// Frame n of the video as a VideoFrame record of the stream with character id streamId, appended
// to out when the frame is stored and not yet written in this build; answers the bytes added.
uint32_t AppendVideoFrame(SWFMovieData::CVideo& video, uint16_t streamId, uint32_t n, BufManager& out);

// Before a build: no video keeps a frame handed out or a NumFrames field of an earlier build.
void ResetVideoMarks(SWFMovieData::CMovie* movie);

// The video streams of one movie build. The records stay owned here until the body is assembled.
class CVideoStreams {
 public:
  CVideoStreams() = default;
  CVideoStreams(const CVideoStreams&) = delete;
  CVideoStreams& operator=(const CVideoStreams&) = delete;
  ~CVideoStreams();

  // Every video not yet written, in library order: marked written, given its character id (a
  // read video keeps its own with keep ids) and its DefineVideoStream built and kept aside.
  void Define(CCharacterBuilder& builder);
  // After the scenes: each placed video's NumFrames becomes its final count and its record goes
  // right after SetBackgroundColor (so the last video in library order comes first); the frame
  // stores are ready for the next build.
  void Finish(CCharacterBuilder& builder, BufManager& body);

 private:
  struct Stream {
    uint16_t id = 0;
    uint8_t* record = nullptr;  // AllocTagBuffer
    uint32_t length = 0;
  };
  std::vector<Stream> streams_;
};
