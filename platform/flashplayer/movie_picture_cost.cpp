#include "platform/flashplayer/movie_picture_cost.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace zentrix::flashplayer {

namespace {

constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();

constexpr unsigned kEndTag = 0;

std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) {
  return b > kMost - a ? kMost : a + b;
}

unsigned U16(const unsigned char* p) {
  return unsigned(p[0]) | unsigned(p[1]) << 8;
}
std::uint32_t U32(const unsigned char* p) {
  return std::uint32_t(U16(p)) | std::uint32_t(U16(p + 2)) << 16;
}
unsigned U16BigEndian(const unsigned char* p) {
  return unsigned(p[0]) << 8 | unsigned(p[1]);
}
std::uint32_t U32BigEndian(const unsigned char* p) {
  return std::uint32_t(U16BigEndian(p)) << 16 | std::uint32_t(U16BigEndian(p + 2));
}

// The start-of-frame markers (SOF0 to SOF15), which give the picture's size; C4, C8 and CC, in
// their range, are other segments.
bool IsFrameHeader(unsigned char marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Markers that stand alone, with no length: TEM, RST0-7, SOI, EOI (and a stuffed zero).
bool StandsAlone(unsigned char marker) {
  return marker <= 0x01 || (marker >= 0xD0 && marker <= 0xD9);
}

constexpr unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

}  // namespace

std::uint64_t PixelBytes(std::uint64_t width, std::uint64_t height) {
  if (width == 0 || height == 0) return 0;
  if (width > kMost / 4 / height) return kMost;
  return width * height * 4;
}

void ImageSize::Take(const unsigned char* data, std::size_t size) {
  taken_ += size;
  if (!sniffed_) {
    const std::size_t n = std::min(size, kSniffed - headSize_);
    std::memcpy(head_ + headSize_, data, n);
    headSize_ += n;
    data += n;
    size -= n;
    if (headSize_ < kSniffed) return;
    Sniff();
  }
  ScanJpeg(data, size);
}

std::uint64_t ImageSize::Finish() {
  if (!sniffed_) Sniff();
  const std::uint64_t pixels = found_ ? PixelBytes(width_, height_) : 0;
  return pixels > 0 ? pixels : taken_;
}

// A PNG or a GIF tells its size at a fixed place; anything else is read as a JPEG.
void ImageSize::Sniff() {
  sniffed_ = true;
  if (headSize_ >= 24 && std::memcmp(head_, kPngSignature, sizeof kPngSignature) == 0 &&
      std::memcmp(head_ + 12, "IHDR", 4) == 0) {
    width_ = U32BigEndian(head_ + 16);
    height_ = U32BigEndian(head_ + 20);
    found_ = true;
  } else if (headSize_ >= 10 &&
             (std::memcmp(head_, "GIF87a", 6) == 0 || std::memcmp(head_, "GIF89a", 6) == 0)) {
    width_ = U16(head_ + 6);
    height_ = U16(head_ + 8);
    found_ = true;
  }
  if (found_)
    step_ = Step::done;
  else
    ScanJpeg(head_, headSize_);
}

// Follows the marker segments, skipping each by its length, up to the first frame header or the
// first scan: bytes between segments that are no marker are passed over, as decoders do.
void ImageSize::ScanJpeg(const unsigned char* data, std::size_t size) {
  while (size > 0 && step_ != Step::done) {
    switch (step_) {
      case Step::markerStart: {
        const auto* mark = static_cast<const unsigned char*>(std::memchr(data, 0xFF, size));
        if (mark == nullptr) return;
        size -= std::size_t(mark + 1 - data);
        data = mark + 1;
        step_ = Step::markerCode;
        break;
      }
      case Step::markerCode: {
        const unsigned char code = *data++;
        --size;
        if (code == 0xFF) break;  // a fill byte
        if (code == 0xDA)
          step_ = Step::done;  // the scan starts, and no frame header came before it
        else if (StandsAlone(code))
          step_ = Step::markerStart;
        else {
          marker_ = code;
          step_ = Step::lengthHigh;
        }
        break;
      }
      case Step::lengthHigh:
        segmentLeft_ = std::uint32_t(*data++) << 8;
        --size;
        step_ = Step::lengthLow;
        break;
      case Step::lengthLow:
        segmentLeft_ |= *data++;
        --size;
        segmentLeft_ = segmentLeft_ >= 2 ? segmentLeft_ - 2 : 0;  // the length counts itself
        frameSize_ = 0;
        step_ = IsFrameHeader(marker_) ? Step::frame : Step::segment;
        break;
      case Step::frame:
        if (segmentLeft_ == 0) {  // too short to hold a size
          step_ = Step::markerStart;
          break;
        }
        frame_[frameSize_++] = *data++;
        --size;
        --segmentLeft_;
        if (frameSize_ == sizeof frame_) {
          height_ = U16BigEndian(frame_ + 1);
          width_ = U16BigEndian(frame_ + 3);
          found_ = true;
          step_ = Step::done;
        }
        break;
      case Step::segment: {
        const std::size_t n = std::min<std::size_t>(size, segmentLeft_);
        data += n;
        size -= n;
        segmentLeft_ -= std::uint32_t(n);
        if (segmentLeft_ == 0) step_ = Step::markerStart;
        break;
      }
      case Step::done:
        break;
    }
  }
}

void MoviePictureCost::Take(const unsigned char* data, std::size_t size) {
  while (size > 0 && stage_ != Stage::ended) {
    std::size_t used = 0;
    switch (stage_) {
      case Stage::movieHeader:
        used = TakeMovieHeader(data, size);
        break;
      case Stage::tagHeader:
        used = TakeTagHeader(data, size);
        break;
      case Stage::tagBody:
        used = TakeTagBody(data, size);
        break;
      case Stage::ended:
        break;
    }
    data += used;
    size -= used;
  }
}

// The frame rectangle (its bit width in the first five bits), the frame rate and the frame count.
std::size_t MoviePictureCost::TakeMovieHeader(const unsigned char* data, std::size_t size) {
  std::size_t used = 0;
  while (used < size) {
    head_[headSize_++] = data[used++];
    const std::size_t rectBytes = (5 + 4 * std::size_t(head_[0] >> 3) + 7) / 8;
    if (headSize_ == rectBytes + 4) {
      headSize_ = 0;
      stage_ = Stage::tagHeader;
      break;
    }
  }
  return used;
}

// A tag's code and length: ten and six bits, the length 0x3F saying a 32-bit length follows.
std::size_t MoviePictureCost::TakeTagHeader(const unsigned char* data, std::size_t size) {
  std::size_t used = 0;
  while (used < size) {
    head_[headSize_++] = data[used++];
    const bool longLength = (head_[0] & 0x3F) == 0x3F;
    if (headSize_ == (longLength ? 6u : 2u)) {
      headSize_ = 0;
      const unsigned codeAndLength = U16(head_);
      StartTag(codeAndLength >> 6, longLength ? U32(head_ + 2) : codeAndLength & 0x3F);
      break;
    }
  }
  return used;
}

void MoviePictureCost::StartTag(unsigned code, std::uint32_t length) {
  if (code == kEndTag) {
    stage_ = Stage::ended;
    return;
  }
  code_ = code;
  tagLength_ = length;
  tagLeft_ = length;
  fieldsSize_ = 0;
  imageLeft_ = 0;
  image_ = ImageSize{};
  switch (code) {
    case kDefineBitsLossless:
    case kDefineBitsLossless2:
      picture_ = Picture::lossless;
      fieldsNeeded_ = 7;  // id, format, width, height
      break;
    case kDefineBits:
    case kDefineBitsJpeg2:
      picture_ = Picture::jpeg;
      fieldsNeeded_ = 2;  // id
      break;
    case kDefineBitsJpeg3:
      picture_ = Picture::jpeg;
      fieldsNeeded_ = 6;  // id, the image data's length
      break;
    case kDefineBitsJpeg4:
      picture_ = Picture::jpeg;
      fieldsNeeded_ = 8;  // id, the image data's length, deblocking
      break;
    default:
      picture_ = Picture::none;
      fieldsNeeded_ = 0;
      break;
  }
  stage_ = Stage::tagBody;
  if (tagLeft_ == 0) EndTag();
}

// The image data follows the fields: the rest of the tag, or as much of it as the fields say
// (the alpha channel follows it).
void MoviePictureCost::StartImage() {
  if (picture_ != Picture::jpeg) return;
  const std::uint32_t rest = tagLength_ - std::uint32_t(fieldsNeeded_);
  imageLeft_ =
      code_ == kDefineBitsJpeg3 || code_ == kDefineBitsJpeg4 ? std::min(U32(fields_ + 2), rest) : rest;
}

std::size_t MoviePictureCost::TakeTagBody(const unsigned char* data, std::size_t size) {
  const std::size_t used = std::min<std::size_t>(size, tagLeft_);
  const unsigned char* at = data;
  std::size_t left = used;
  while (left > 0 && fieldsSize_ < fieldsNeeded_) {
    fields_[fieldsSize_++] = *at++;
    --left;
    if (fieldsSize_ == fieldsNeeded_) StartImage();
  }
  if (imageLeft_ > 0 && left > 0) {
    const std::size_t n = std::min<std::size_t>(left, imageLeft_);
    image_.Take(at, n);
    imageLeft_ -= std::uint32_t(n);
  }
  tagLeft_ -= std::uint32_t(used);
  if (tagLeft_ == 0) EndTag();
  return used;
}

void MoviePictureCost::EndTag() {
  stage_ = Stage::tagHeader;
  if (picture_ == Picture::none || fieldsSize_ < fieldsNeeded_) return;
  const std::uint64_t cost =
      picture_ == Picture::lossless ? PixelBytes(U16(fields_ + 3), U16(fields_ + 5)) : image_.Finish();
  bytes_ = SaturatingAdd(bytes_, cost);
}

}  // namespace zentrix::flashplayer
