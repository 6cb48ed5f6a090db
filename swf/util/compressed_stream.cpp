/*
 * Moves zlib streams between memory and files both ways. DeflateToFile compresses a whole body in
 * one libdeflate call and falls back to DeflateToFileStreamed, which, like DeflateFile, feeds zlib
 * 16384-byte slices through DeflateSlice. The inflate routines loop while each call fills its
 * output area; the two with a capacity call ProbeAtLimit once it is reached, and IsFailure with
 * DamageCode turn zlib failures into the header's codes.
 */
#include "swf/util/compressed_stream.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// A zlib code for the callers: every damage of the stream is -3.
int DamageCode(int code) {
  // Z_NEED_DICT is positive (2), so without this mapping a stream asking for a dictionary would
  // pass for success; Z_STREAM_ERROR (-2) also becomes -3, while Z_MEM_ERROR and Z_BUF_ERROR pass
  // unchanged.
  if (code == Z_NEED_DICT || code == Z_DATA_ERROR || code == Z_STREAM_ERROR) return Z_DATA_ERROR;
  return code;
}

// Runs deflate over one slice until it leaves room in the output area, writing what it produces.
bool DeflateSlice(z_stream& stream, int flush, FILE* output) {
  BYTE out[kZlibChunk];
  // A completely filled output area means deflate may hold more output, so the loop repeats until
  // a call leaves room; under Z_FINISH that happens only once the stream's trailer is out.
  do {
    stream.next_out = out;
    stream.avail_out = kZlibChunk;
    deflate(&stream, flush);  // cannot fail with valid arguments and a live stream
    std::size_t have = kZlibChunk - stream.avail_out;
    if (have && (std::fwrite(out, 1, have, output) != have || std::ferror(output))) return false;
  } while (stream.avail_out == 0);
  return true;
}

// Called when the output is at the caller's limit: inflates into a one-byte probe to learn what
// the stream still holds. 1: the stream ended; 0: it needs more input; negative: more output
// follows (-5) or the stream is damaged.
int ProbeAtLimit(z_stream& stream) {
  // Z_OK with input still waiting means inflate progressed without output, such as reading the
  // adler32 trailer, so it is called again. Example: output stopped at the last data byte with the
  // trailer still in input; the next call consumes it and returns Z_STREAM_END with the byte free,
  // giving 1.
  for (;;) {
    BYTE probe[1];
    stream.next_out = probe;
    stream.avail_out = 1;
    int code = inflate(&stream, Z_NO_FLUSH);
    // A filled probe byte proves more output exists; that byte is dropped and the caller keeps
    // only what fitted.
    if (stream.avail_out == 0) return kInflateOutputFull;
    if (code == Z_STREAM_END) return 1;
    if (code == Z_BUF_ERROR || (code == Z_OK && stream.avail_in == 0)) return 0;
    if (code != Z_OK) return DamageCode(code);
  }
}

bool IsFailure(int code) {
  return code == Z_NEED_DICT || code == Z_DATA_ERROR || code == Z_MEM_ERROR || code == Z_STREAM_ERROR;
}

// zlib's levels 1-9 (-1: its default, 6) as libdeflate levels that compress at least as tightly
// on the movies the writer makes (libdeflate's own scale runs to 12).
int OneShotLevel(int zlibLevel) {
  if (zlibLevel < 0) return kOneShotDefaultLevel;
  return std::clamp(zlibLevel, 0, 9);
}

struct CompressorDeleter {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

}  // namespace

int DeflateToFile(const BYTE* input, std::size_t length, FILE* output, int level) {
  if (level < -1 || level > 9) return Z_STREAM_ERROR;
  // The whole body is in memory: compressed in one call, then written in one. When the compressor
  // or its output cannot be allocated, the chunked stream below does the work in bounded memory.
  std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(
      libdeflate_alloc_compressor(OneShotLevel(level)));
  if (compressor) {
    // The bound is libdeflate's worst case for this length, so compression into it has room and
    // the result goes out in a single fwrite.
    const std::size_t bound = libdeflate_zlib_compress_bound(compressor.get(), length);
    std::unique_ptr<BYTE[]> out(new (std::nothrow) BYTE[bound]);
    if (out) {
      const std::size_t n = libdeflate_zlib_compress(compressor.get(), input, length, out.get(), bound);
      if (n == 0) return Z_STREAM_ERROR;  // cannot happen with the bound's room
      if (std::fwrite(out.get(), 1, n, output) != n || std::ferror(output)) return -1;
      return 0;
    }
  }
  return DeflateToFileStreamed(input, length, output, level);
}

int DeflateToFileStreamed(const BYTE* input, std::size_t length, FILE* output, int level) {
  z_stream stream{};
  int code = deflateInit(&stream, level);
  if (code != Z_OK) return code;
  std::size_t offset = 0;
  // The do-while runs at least once, so empty input still gets one Z_FINISH call and a complete
  // empty stream. Example: 40000 bytes go as slices of 16384, 16384 and 7232, only the last with
  // Z_FINISH.
  do {
    const std::size_t slice = std::min(kZlibChunk, length - offset);
    const bool last = offset + slice == length;
    stream.next_in = const_cast<Bytef*>(input + offset);
    stream.avail_in = static_cast<uInt>(slice);
    if (!DeflateSlice(stream, last ? Z_FINISH : Z_NO_FLUSH, output)) {
      deflateEnd(&stream);
      return -1;
    }
    offset += slice;
  } while (offset < length);
  deflateEnd(&stream);
  return 0;
}

int InflateFromFile(FILE* input, BYTE* output, std::size_t capacity, std::size_t* produced) {
  if (produced) *produced = 0;
  z_stream stream{};
  int code = inflateInit(&stream);
  if (code != Z_OK) return code;
  BYTE in[kZlibChunk];
  std::size_t done = 0;
  int result = 0;
  code = Z_OK;
  while (code != Z_STREAM_END) {
    // Whole chunks are read, so the file position may end up to 16384 bytes beyond the stream's
    // last byte.
    stream.avail_in = static_cast<uInt>(std::fread(in, 1, kZlibChunk, input));
    if (std::ferror(input)) {
      result = -1;
      break;
    }
    if (stream.avail_in == 0) {
      result = Z_DATA_ERROR;  // the file ended before the stream
      break;
    }
    stream.next_in = in;
    do {
      // Example: capacity 20000 and a 20000-byte stream: 16384 then 3616 bytes fill the area, the
      // probe finds the end and the result is 0; one byte more and the probe gives -5 with the
      // first 20000 bytes kept.
      if (done == capacity) {
        int probe = ProbeAtLimit(stream);
        // A probe answer of 0 only breaks the inner loop, so the next block of the file is read
        // and probed again.
        if (probe == 1) code = Z_STREAM_END;
        if (probe < 0) result = probe;
        break;
      }
      const std::size_t room = std::min(kZlibChunk, capacity - done);
      stream.next_out = output + done;
      stream.avail_out = static_cast<uInt>(room);
      code = inflate(&stream, Z_NO_FLUSH);
      if (IsFailure(code)) {
        result = DamageCode(code);
        break;
      }
      done += room - stream.avail_out;
    } while (code != Z_STREAM_END && stream.avail_out == 0);
    if (result != 0) break;
  }
  inflateEnd(&stream);
  if (produced) *produced = done;
  return result;
}

int InflateToBuffer(const BYTE* input, std::size_t length, BYTE** output, std::size_t* outputLength,
                    std::size_t maxOutput) {
  z_stream stream{};
  int code = inflateInit(&stream);
  if (code != Z_OK) return code;
  // The first guess is three times the input, at least 16384, with the multiplication guarded
  // against overflow, then capped by maxOutput (at least 1, so malloc never gets 0). Example: 1000
  // input bytes give 16384, 100000 give 300000.
  std::size_t capacity = std::max<std::size_t>(kZlibChunk, length > SIZE_MAX / 3 ? SIZE_MAX : length * 3);
  capacity = std::min(capacity, std::max<std::size_t>(maxOutput, 1));
  BYTE* buffer = static_cast<BYTE*>(std::malloc(capacity));
  if (!buffer) {
    inflateEnd(&stream);
    return Z_MEM_ERROR;
  }
  std::size_t done = 0;
  int result = 0;
  code = Z_OK;
  std::size_t offset = 0;
  while (result == 0 && code != Z_STREAM_END && offset < length) {
    const std::size_t slice = std::min(kZlibChunk, length - offset);
    stream.next_in = const_cast<Bytef*>(input + offset);
    stream.avail_in = static_cast<uInt>(slice);
    offset += slice;
    do {
      // Grows before a full chunk no longer fits, by doubling or adding 16384, whichever is
      // larger, but never past maxOutput. Example: 16384 used of 16384 gives 32768.
      if (capacity - done < kZlibChunk && capacity < maxOutput) {
        std::size_t grown = std::max(capacity * 2, capacity + kZlibChunk);
        grown = std::min(grown, maxOutput);
        BYTE* bigger = static_cast<BYTE*>(std::realloc(buffer, grown));
        if (!bigger) {
          result = Z_MEM_ERROR;
          break;
        }
        buffer = bigger;
        capacity = grown;
      }
      const std::size_t room = std::min(kZlibChunk, capacity - done);
      // Room 0 occurs only with the buffer full at maxOutput; the probe then decides between the
      // end (0) and -5.
      if (room == 0) {
        int probe = ProbeAtLimit(stream);
        if (probe == 1) code = Z_STREAM_END;
        if (probe < 0) result = probe;
        break;
      }
      stream.next_out = buffer + done;
      stream.avail_out = static_cast<uInt>(room);
      code = inflate(&stream, Z_NO_FLUSH);
      if (IsFailure(code)) {
        result = DamageCode(code);
        break;
      }
      done += room - stream.avail_out;
    } while (code != Z_STREAM_END && stream.avail_out == 0);
  }
  if (result == 0 && code != Z_STREAM_END) result = Z_DATA_ERROR;  // the input ended first
  inflateEnd(&stream);
  *output = buffer;
  *outputLength = done;
  return result;
}

int DeflateFile(FILE* input, FILE* output, int level) {
  z_stream stream{};
  int code = deflateInit(&stream, level);
  if (code != Z_OK) return code;
  BYTE in[kZlibChunk];
  int flush = Z_NO_FLUSH;
  do {
    stream.avail_in = static_cast<uInt>(std::fread(in, 1, kZlibChunk, input));
    if (std::ferror(input)) {
      deflateEnd(&stream);
      return -1;
    }
    // feof is set only after a short read, so a file that is an exact multiple of 16384 gets one
    // more read of 0 bytes flushed with Z_FINISH; an empty file gives a complete empty stream.
    flush = std::feof(input) ? Z_FINISH : Z_NO_FLUSH;
    stream.next_in = in;
    if (!DeflateSlice(stream, flush, output)) {
      deflateEnd(&stream);
      return -1;
    }
  } while (flush != Z_FINISH);
  deflateEnd(&stream);
  return 0;
}

int InflateFile(FILE* input, FILE* output) {
  z_stream stream{};
  int code = inflateInit(&stream);
  if (code != Z_OK) return code;
  BYTE in[kZlibChunk];
  BYTE out[kZlibChunk];
  int result = 0;
  code = Z_OK;
  while (result == 0 && code != Z_STREAM_END) {
    stream.avail_in = static_cast<uInt>(std::fread(in, 1, kZlibChunk, input));
    if (std::ferror(input)) {
      result = -1;
      break;
    }
    if (stream.avail_in == 0) {
      result = Z_DATA_ERROR;
      break;
    }
    stream.next_in = in;
    do {
      stream.next_out = out;
      stream.avail_out = kZlibChunk;
      code = inflate(&stream, Z_NO_FLUSH);
      if (IsFailure(code)) {
        result = DamageCode(code);
        break;
      }
      std::size_t have = kZlibChunk - stream.avail_out;
      if (have && (std::fwrite(out, 1, have, output) != have || std::ferror(output))) {
        result = -1;
        break;
      }
    } while (stream.avail_out == 0);
  }
  inflateEnd(&stream);
  return result;
}
