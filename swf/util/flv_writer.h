#pragma once
// CFlvWriter: the encoded frames of a video symbol written as an FLV file, one video tag per
// stored frame (all multi-byte fields big-endian). File errors pass as CFileException*.
#include <cstdint>

#include "platform/mfc/file.h"

namespace SWFMovieData {
class CVideo;
}

class CFlvWriter {
 public:
  CFlvWriter() = default;
  CFlvWriter(const CFlvWriter&) = delete;
  CFlvWriter& operator=(const CFlvWriter&) = delete;
  ~CFlvWriter();  // closes the file if it is open

  // 1 and stored when 0.01 < rate <= 120; else 0.
  int SetFrameRate(float rate);
  // 1 when the video has a frame store with frames: the writer starts at its frame 0; else 0.
  int SetVideo(SWFMovieData::CVideo* video);
  // 1 when the header and every frame were written; 0 when the file cannot be created or there is
  // no video. The video must be set again for the next file.
  int WriteFile(const char* path);
  int WriteHeader();
  int WriteFrameTag();
  // The position in the ordered key-frame list of the last key frame at or before frame n; -1 when
  // every key frame comes later or there is none. Counts its way along the list: not for use per frame.
  int32_t FindKeyFrameIndex(int32_t n) const;

  int WriteByte(uint8_t v);
  int WriteU16(uint16_t v);
  int WriteU24(uint32_t v);
  int WriteU32(uint32_t v);
  int WriteBytes(const void* bytes, uint32_t length);

 private:
  float frameRate_ = 12.0f;  // until SetFrameRate
  int32_t frameIndex_ = 0;
  int32_t frameCount_ = 0;
  int32_t writtenTags_ = 0;
  CFile file_;
  SWFMovieData::CVideo* video_ = nullptr;
};
