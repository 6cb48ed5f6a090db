#pragma once
// The pictures of one read (a component file, a movie archive) decoded within one room for them
// all. A file of a few kilobytes can hold pictures that decode to gigabytes: what the pictures
// will make is weighed from their headers before any of them is decoded, and charged as it is made.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/mfc/exceptions.h"

class CGImage;

// A read that decodes pictures: what its refusal calls the file and whose pictures the room is
// for ("component file", "one component"), and the room.
struct PictureRead {
  const char* file;
  const char* ofOne;
  uint64_t mostBytes;
};

// The pictures of a read would take more, decoded, than its room. A fault of the archive, so that
// whoever handles those (naming the file when the archive could not) handles it too; the message
// names the file, one picture of the read and what its pictures need.
class CPicturesTooLarge : public CArchiveException {
 public:
  // atLeast: what the pictures were found to need, at least (more than read.mostBytes).
  CPicturesTooLarge(const PictureRead& read, const char* path, const CGImage& picture, uint64_t atLeast);
  bool GetErrorMessage(CString& message, UINT* helpContext = nullptr) const override;
  uint64_t AtLeast() const { return atLeast_; }

 private:
  PictureRead read_;
  std::string picture_;
  int32_t pictureId_;
  uint64_t atLeast_;
};

// Decodes images read undecoded (CGImage::LoadUndecoded) within read.mostBytes for them all. Their
// headers are weighed first, so a read whose pictures cannot all fit throws CPicturesTooLarge
// before any is decoded; a picture that asks for more as it decodes (a GIF's further frames) is
// refused when it asks, and the read throws then. Images without a stream are left as they are.
// A picture whose bytes do not decode for another reason keeps them (CGImage::DidNotDecode): the
// answer is the warning that tells so (UndecodedPicturesWarning), for the reader to show once
// the read has succeeded.
[[nodiscard]] std::string DecodePicturesWithin(const std::vector<CGImage*>& images, const PictureRead& read,
                                               const char* path);

// The warning for the pictures of a read that did not decode: the file, the pictures by name (the
// first three; the others counted), and that they are kept as stored but show nothing. Empty
// when every picture decoded.
std::string UndecodedPicturesWarning(const std::vector<CGImage*>& images, const PictureRead& read,
                                     const char* path);
// Shows the warning, unless it is empty.
void ShowPicturesWarning(const std::string& warning);
