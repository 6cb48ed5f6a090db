#pragma once
// Movies of pictures written byte by byte for the tests of the movie check: each tag as the
// format lays it out, the picture data only as much as the check reads (a JPEG's marker segments,
// a PNG's or a GIF's header), so that a picture of any size costs a few bytes of fixture.
#include <cstdint>
#include <vector>

#include "platform/flashplayer/movie_picture_cost.h"
#include "platform/flashplayer/tests/tiny_movie.h"

namespace zentrix::flashplayer::testing {

// A tag: its code and length (the long form when asked or needed), then the body.
Bytes MovieTag(unsigned code, const Bytes& body, bool longHeader = false);

// A lossless bitmap of width x height; its pixel data is a few stand-in bytes.
Bytes LosslessTag(unsigned code, unsigned width, unsigned height);

// A JPEG stream: SOI, an APP0 segment of `appBytes`, the frame header (SOF0) of width x height
// when `frame`, a scan header and a few bytes of scan, EOI.
Bytes Jpeg(unsigned width, unsigned height, std::size_t appBytes = 16, bool frame = true);
// The headers of a PNG (signature, IHDR) and of a GIF (signature, logical screen).
Bytes PngHeader(std::uint32_t width, std::uint32_t height);
Bytes GifHeader(unsigned width, unsigned height);

// A JPEG tag (DefineBits, DefineBitsJPEG2/3/4) holding the image data; the alpha channel that
// DefineBitsJPEG3 and 4 carry after it is `alpha`.
Bytes JpegTag(unsigned code, const Bytes& image, const Bytes& alpha = {});

// An uncompressed ("FWS") movie of version 10: the header, then the tags as given, with no
// ShowFrame or End of its own; its header's length is the file's.
Bytes PictureMovie(const std::vector<Bytes>& tags);

// ShowFrame and End.
Bytes ShowFrameTag();
Bytes EndTag();

}  // namespace zentrix::flashplayer::testing
