#pragma once
// Movies that inflate to what a test asks, for the bounds the editor holds preview movies to.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace zentrix::editor::testing {

// A compressed movie whose header says `declared` bytes and whose body inflates to `body` zero
// bytes; the zeros are compressed a megabyte at a time.
inline void WriteInflatingMovie(const std::filesystem::path& path, std::uint32_t declared,
                                std::uint64_t body) {
  std::ofstream out(path, std::ios::binary);
  const char header[8] = {'C',
                          'W',
                          'S',
                          10,
                          char(declared & 0xFF),
                          char((declared >> 8) & 0xFF),
                          char((declared >> 16) & 0xFF),
                          char(declared >> 24)};
  out.write(header, sizeof header);
  z_stream stream{};
  ASSERT_EQ(deflateInit(&stream, 9), Z_OK);
  std::vector<unsigned char> zeros(1 << 20, 0), packed(1 << 16);
  for (std::uint64_t left = body;;) {
    const std::size_t now = static_cast<std::size_t>(std::min<std::uint64_t>(left, zeros.size()));
    left -= now;
    stream.next_in = zeros.data();
    stream.avail_in = static_cast<uInt>(now);
    const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    int status = Z_OK;
    do {
      stream.next_out = packed.data();
      stream.avail_out = static_cast<uInt>(packed.size());
      status = deflate(&stream, flush);
      out.write(reinterpret_cast<const char*>(packed.data()),
                std::streamsize(packed.size() - stream.avail_out));
    } while (stream.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
    if (flush == Z_FINISH) break;
  }
  deflateEnd(&stream);
}

}  // namespace zentrix::editor::testing
