#pragma once
// What a movie's pictures decode to in the player, found by walking its tags as its body streams
// past, in pieces of any size: the movie header (frame rectangle, rate and count), then each tag's
// code and length. Every bitmap is a tag at the top level (a sprite holds only control tags), and
// each costs four bytes a pixel once its tag has been read whole:
//   DefineBitsLossless, DefineBitsLossless2   the width and height fields;
//   DefineBits, DefineBitsJPEG2/3/4           the frame header (SOF) found in the JPEG's marker
//                                             segments, or the IHDR of a PNG or the screen of a GIF
//                                             (which DefineBitsJPEG2 to 4 may hold in place of a
//                                             JPEG); a JPEG whose frame header is not found before
//                                             its scan costs its bytes.
// The walk keeps a few bytes of each header and skips the rest: it never allocates, whatever a
// length in the movie says. It stops at the End tag; a tag that runs past the body's end is never
// read whole and adds nothing.
#include <cstddef>
#include <cstdint>

namespace zentrix::flashplayer {

// The codes of the tags that define pictures.
enum PictureTagCode : unsigned {
  kDefineBits = 6,
  kDefineBitsLossless = 20,
  kDefineBitsJpeg2 = 21,
  kDefineBitsJpeg3 = 35,
  kDefineBitsLossless2 = 36,
  kDefineBitsJpeg4 = 90,
};

// Four bytes a pixel; saturates rather than wraps.
std::uint64_t PixelBytes(std::uint64_t width, std::uint64_t height);

// Finds the width and height of a picture held by a JPEG tag, from the bytes of its image data.
class ImageSize {
 public:
  void Take(const unsigned char* data, std::size_t size);
  // What the picture decodes to, the bytes taken being all of its data: four bytes a pixel, or
  // its bytes when no size was found.
  std::uint64_t Finish();

 private:
  void Sniff();
  void ScanJpeg(const unsigned char* data, std::size_t size);

  enum class Step { markerStart, markerCode, lengthHigh, lengthLow, frame, segment, done };
  static constexpr std::size_t kSniffed = 24;  // a PNG's signature and IHDR up to its height
  unsigned char head_[kSniffed] = {};
  std::size_t headSize_ = 0;
  bool sniffed_ = false;
  std::uint64_t taken_ = 0;
  Step step_ = Step::markerStart;
  unsigned char marker_ = 0;
  std::uint32_t segmentLeft_ = 0;
  unsigned char frame_[5] = {};  // precision, height, width
  std::size_t frameSize_ = 0;
  std::uint64_t width_ = 0, height_ = 0;
  bool found_ = false;
};

class MoviePictureCost {
 public:
  // Takes the next bytes of the body (what follows the file's 8-byte header).
  void Take(const unsigned char* data, std::size_t size);
  // Bytes, four a pixel, of the pictures whose tags were read whole so far.
  std::uint64_t bytes() const { return bytes_; }
  // The walk has reached the End tag: nothing after it is read.
  bool ended() const { return stage_ == Stage::ended; }

 private:
  enum class Stage { movieHeader, tagHeader, tagBody, ended };
  enum class Picture { none, lossless, jpeg };
  std::size_t TakeMovieHeader(const unsigned char* data, std::size_t size);
  std::size_t TakeTagHeader(const unsigned char* data, std::size_t size);
  std::size_t TakeTagBody(const unsigned char* data, std::size_t size);
  void StartTag(unsigned code, std::uint32_t length);
  void StartImage();
  void EndTag();

  Stage stage_ = Stage::movieHeader;
  unsigned char head_[21] = {};  // the movie header (rectangle of up to 17 bytes, rate, count), or a tag's
  std::size_t headSize_ = 0;
  unsigned code_ = 0;
  Picture picture_ = Picture::none;
  std::uint32_t tagLength_ = 0;
  std::uint32_t tagLeft_ = 0;
  unsigned char fields_[8] = {};  // a picture tag's fields before its image data
  std::size_t fieldsNeeded_ = 0;
  std::size_t fieldsSize_ = 0;
  std::uint32_t imageLeft_ = 0;
  ImageSize image_;
  std::uint64_t bytes_ = 0;
};

}  // namespace zentrix::flashplayer
