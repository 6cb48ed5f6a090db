#include "platform/flashplayer/tests/picture_movie.h"

#include <cstring>

namespace zentrix::flashplayer::testing {

namespace {

void Append(Bytes& to, const Bytes& from) {
  const std::size_t at = to.size();
  to.resize(at + from.size());
  if (!from.empty()) std::memcpy(to.data() + at, from.data(), from.size());
}

void U16(Bytes& to, unsigned value) {
  to.push_back(std::uint8_t(value));
  to.push_back(std::uint8_t(value >> 8));
}

void U32(Bytes& to, std::uint32_t value) {
  U16(to, value & 0xFFFF);
  U16(to, value >> 16);
}

void U16BigEndian(Bytes& to, unsigned value) {
  to.push_back(std::uint8_t(value >> 8));
  to.push_back(std::uint8_t(value));
}

// A marker segment: the marker, its length (counting itself), the payload.
void Segment(Bytes& to, std::uint8_t marker, const Bytes& payload) {
  to.insert(to.end(), {0xFF, marker});
  U16BigEndian(to, unsigned(payload.size() + 2));
  Append(to, payload);
}

}  // namespace

Bytes MovieTag(unsigned code, const Bytes& body, bool longHeader) {
  Bytes tag;
  if (longHeader || body.size() >= 0x3F) {
    U16(tag, code << 6 | 0x3F);
    U32(tag, std::uint32_t(body.size()));
  } else {
    U16(tag, code << 6 | unsigned(body.size()));
  }
  Append(tag, body);
  return tag;
}

Bytes LosslessTag(unsigned code, unsigned width, unsigned height) {
  Bytes body;
  U16(body, 1);       // id
  body.push_back(5);  // 32-bit pixels
  U16(body, width);
  U16(body, height);
  body.insert(body.end(), {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});  // stands in for the pixels
  return MovieTag(code, body, true);
}

Bytes Jpeg(unsigned width, unsigned height, std::size_t appBytes, bool frame) {
  Bytes jpeg = {0xFF, 0xD8};
  Bytes app(appBytes, 0xFF);  // bytes that would read as markers, were the segment not skipped
  Segment(jpeg, 0xE0, app);
  if (frame) {
    Bytes sof = {8};
    U16BigEndian(sof, height);
    U16BigEndian(sof, width);
    sof.insert(sof.end(), {1, 1, 0x11, 0});
    Segment(jpeg, 0xC0, sof);
  }
  Segment(jpeg, 0xDA, {1, 1, 0, 0, 0x3F, 0});
  // Scan data that holds what would read as a frame header, were the scan not where reading stops.
  jpeg.insert(jpeg.end(),
              {0x12, 0xFF, 0x00, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x7F, 0xFF, 0x7F, 0xFF, 0xFF, 0xD9});
  return jpeg;
}

Bytes PngHeader(std::uint32_t width, std::uint32_t height) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  U16BigEndian(png, width >> 16);
  U16BigEndian(png, width & 0xFFFF);
  U16BigEndian(png, height >> 16);
  U16BigEndian(png, height & 0xFFFF);
  png.insert(png.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});  // depth, colour type, methods, a CRC's place
  return png;
}

Bytes GifHeader(unsigned width, unsigned height) {
  Bytes gif = {'G', 'I', 'F', '8', '9', 'a'};
  U16(gif, width);
  U16(gif, height);
  gif.insert(gif.end(), {0, 0, 0, ';'});
  return gif;
}

Bytes JpegTag(unsigned code, const Bytes& image, const Bytes& alpha) {
  Bytes body;
  U16(body, 1);  // id
  if (code == kDefineBitsJpeg3 || code == kDefineBitsJpeg4) U32(body, std::uint32_t(image.size()));
  if (code == kDefineBitsJpeg4) U16(body, 0);  // deblocking
  Append(body, image);
  if (code == kDefineBitsJpeg3 || code == kDefineBitsJpeg4) Append(body, alpha);
  return MovieTag(code, body, true);
}

Bytes ShowFrameTag() {
  return MovieTag(1, {});
}
Bytes EndTag() {
  return MovieTag(0, {});
}

Bytes PictureMovie(const std::vector<Bytes>& tags) {
  Bytes movie = {'F', 'W', 'S', 10, 0, 0, 0, 0};
  // The frame rectangle, 200 x 100 pixels in twips with 13-bit fields, then 12 frames a second
  // and one frame.
  movie.insert(movie.end(), {0x68, 0x00, 0x1F, 0x40, 0x00, 0x03, 0xE8, 0x00});
  movie.insert(movie.end(), {0x00, 12, 1, 0});
  for (const Bytes& tag : tags) Append(movie, tag);
  const std::uint32_t length = std::uint32_t(movie.size());
  for (int i = 0; i < 4; ++i) movie[4 + i] = std::uint8_t(length >> (8 * i));
  return movie;
}

}  // namespace zentrix::flashplayer::testing
