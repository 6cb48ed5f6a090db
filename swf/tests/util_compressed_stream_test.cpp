// zlib streams: round trips through files and memory, damaged and truncated streams, and output
// that never passes the caller's capacity.
#include "swf/util/compressed_stream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace {

using ByteVector = std::vector<BYTE>;

// Builds a repeatable sample: every seventh byte comes from a Mersenne Twister seeded with seed,
// the rest is i / 64 cut to a byte. Runs of 64 equal values broken by noise give a stream that
// compresses, but not trivially, and the same seed always gives the same bytes.
ByteVector Pattern(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  ByteVector bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<BYTE>(i % 7 == 0 ? random() : i / 64);
  return bytes;
}

// Compresses with zlib's one-shot compress into a buffer of compressBound size, the worst case for
// that input, then trims it to the length zlib reports. A failure is recorded as a test failure,
// but the buffer is still returned.
ByteVector Compress(const ByteVector& data) {
  uLongf length = compressBound(static_cast<uLong>(data.size()));
  ByteVector out(length);
  EXPECT_EQ(compress(out.data(), &length, data.data(), static_cast<uLong>(data.size())), Z_OK);
  out.resize(length);
  return out;
}

// Writes the bytes to an anonymous temporary file and rewinds it, so the function under test reads
// from offset 0; an empty vector gives an empty file.
FILE* FileWith(const ByteVector& bytes) {
  FILE* file = std::tmpfile();
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::rewind(file);
  return file;
}

// Rewinds before reading, so it returns the whole file whatever position the writer left, read in
// 4096-byte pieces until fread returns 0.
ByteVector FileContents(FILE* file) {
  std::rewind(file);
  ByteVector out;
  BYTE buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) out.insert(out.end(), buffer, buffer + got);
  return out;
}

TEST(CompressedStream, DeflateToFileRoundTrips) {
  // The sizes sit one below, at and one above kZlibChunk to catch errors at chunk boundaries, plus
  // 0 and a multi-chunk 200000.
  for (std::size_t size :
       {std::size_t(0), std::size_t(1), kZlibChunk - 1, kZlibChunk, kZlibChunk + 1, std::size_t(200000)}) {
    const ByteVector data = Pattern(size, 7);
    FILE* file = std::tmpfile();
    ASSERT_EQ(DeflateToFile(data.data(), data.size(), file, -1), 0);
    const ByteVector stream = FileContents(file);
    std::fclose(file);
    uLongf length = static_cast<uLongf>(size);
    // The extra byte keeps the buffer non-empty for size 0, while length still caps zlib's output
    // at size.
    ByteVector back(size + 1);
    ASSERT_EQ(uncompress(back.data(), &length, stream.data(), static_cast<uLong>(stream.size())), Z_OK)
        << size;
    back.resize(length);
    EXPECT_EQ(back, data) << size;
  }
}

TEST(CompressedStream, InflateFromFileWithinCapacity) {
  const ByteVector data = Pattern(100000, 3);
  ByteVector stream = Compress(data);
  stream.push_back(0xEE);  // bytes after the stream are left alone
  FILE* file = FileWith(stream);
  ByteVector out(data.size());
  std::size_t produced = 0;
  EXPECT_EQ(InflateFromFile(file, out.data(), out.size(), &produced), 0);
  EXPECT_EQ(produced, data.size());
  EXPECT_EQ(out, data);
  std::fclose(file);
}

TEST(CompressedStream, InflateFromFileNeverPassesCapacity) {
  // A stream that expands a thousandfold into a buffer sized for far less: the bytes past the
  // capacity are never written (guard bytes and AddressSanitizer both watch).
  const ByteVector data(1 << 20, 0x41);
  FILE* file = FileWith(Compress(data));
  const std::size_t capacity = 5000;
  ByteVector out(capacity + 64, 0xCC);
  std::size_t produced = 0;
  // kInflateOutputFull with produced equal to capacity means the stream still had data when the
  // buffer filled; the guard bytes from capacity on must still hold 0xCC.
  EXPECT_EQ(InflateFromFile(file, out.data(), capacity, &produced), kInflateOutputFull);
  EXPECT_EQ(produced, capacity);
  for (std::size_t i = capacity; i < out.size(); ++i) ASSERT_EQ(out[i], 0xCC) << i;
  std::fclose(file);
  // Exactly the capacity is fine.
  const ByteVector small = Pattern(kZlibChunk * 2, 9);
  file = FileWith(Compress(small));
  ByteVector exact(small.size());
  // Called without the produced argument: an output that ends exactly at the capacity returns 0,
  // not kInflateOutputFull.
  EXPECT_EQ(InflateFromFile(file, exact.data(), exact.size()), 0);
  EXPECT_EQ(exact, small);
  std::fclose(file);
}

TEST(CompressedStream, InflateFromFileDamagedOrTruncated) {
  const ByteVector data = Pattern(50000, 5);
  const ByteVector stream = Compress(data);
  ByteVector out(data.size());
  struct Case {
    const char* name;
    ByteVector bytes;
  };
  ByteVector corrupt = stream;
  corrupt[0] = 0x00;  // bad header
  ByteVector badChecksum = stream;
  badChecksum.back() ^= 0xFF;
  // Every kind of damage, the empty file and both truncations included, is expected to come back
  // as Z_DATA_ERROR rather than as a code of its own.
  const Case cases[] = {
      {"empty file", {}},
      {"truncated in the middle",
       ByteVector(stream.begin(), stream.begin() + static_cast<long>(stream.size() / 2))},
      {"truncated before checksum", ByteVector(stream.begin(), stream.end() - 2)},
      {"bad header", corrupt},
      {"bad checksum", badChecksum},
      {"dictionary request", {0x78, 0xBB, 0x00, 0x00, 0x00, 0x01, 0x03, 0x00}},
  };
  for (const Case& c : cases) {
    FILE* file = FileWith(c.bytes);
    EXPECT_EQ(InflateFromFile(file, out.data(), out.size()), Z_DATA_ERROR) << c.name;
    std::fclose(file);
  }
}

TEST(CompressedStream, InflateToBufferGrowsForHighRatios) {
  const ByteVector data(400000, 0x00);  // far more than 3x its stream
  const ByteVector stream = Compress(data);
  // Checks the premise: only when the stream is over a hundred times smaller than its output must
  // the call grow its first buffer.
  ASSERT_LT(stream.size() * 100, data.size());
  BYTE* out = nullptr;
  std::size_t length = 0;
  EXPECT_EQ(InflateToBuffer(stream.data(), stream.size(), &out, &length), 0);
  EXPECT_EQ(length, data.size());
  EXPECT_EQ(ByteVector(out, out + length), data);
  // The output buffer belongs to the caller, who releases it with std::free; the next call
  // overwrites out.
  std::free(out);

  const ByteVector varied = Pattern(123457, 11);
  const ByteVector variedStream = Compress(varied);
  EXPECT_EQ(InflateToBuffer(variedStream.data(), variedStream.size(), &out, &length), 0);
  EXPECT_EQ(ByteVector(out, out + length), varied);
  std::free(out);
}

TEST(CompressedStream, InflateToBufferTruncatedAndLimited) {
  const ByteVector data = Pattern(60000, 13);
  const ByteVector stream = Compress(data);
  BYTE* out = nullptr;
  std::size_t length = 0;
  // Truncated: -3 after all input is used, the buffer kept with what came out.
  EXPECT_EQ(InflateToBuffer(stream.data(), stream.size() - 10, &out, &length), Z_DATA_ERROR);
  EXPECT_NE(out, nullptr);
  EXPECT_LE(length, data.size());
  // Whatever did come out must be a true prefix of the original data.
  EXPECT_TRUE(std::equal(out, out + length, data.begin()));
  std::free(out);
  // Limited: a stream that holds more than the caller allows stops at the limit.
  EXPECT_EQ(InflateToBuffer(stream.data(), stream.size(), &out, &length, 20000), kInflateOutputFull);
  EXPECT_EQ(length, 20000u);
  std::free(out);
  // A limit equal to the output is enough.
  EXPECT_EQ(InflateToBuffer(stream.data(), stream.size(), &out, &length, data.size()), 0);
  EXPECT_EQ(length, data.size());
  std::free(out);
  // Garbage.
  const ByteVector garbage = Pattern(1000, 17);
  EXPECT_EQ(InflateToBuffer(garbage.data(), garbage.size(), &out, &length), Z_DATA_ERROR);
  // Freed even after a failure; std::free on a null pointer does nothing, so this holds whether or
  // not a buffer was left.
  std::free(out);
}

TEST(CompressedStream, FileToFileRoundTrip) {
  const ByteVector data = Pattern(70000, 19);
  FILE* source = FileWith(data);
  FILE* packed = std::tmpfile();
  ASSERT_EQ(DeflateFile(source, packed, 9), 0);
  // DeflateFile leaves packed at its end, so it is rewound before InflateFile reads it; unpacked
  // needs no rewind because FileContents rewinds itself.
  std::rewind(packed);
  FILE* unpacked = std::tmpfile();
  ASSERT_EQ(InflateFile(packed, unpacked), 0);
  EXPECT_EQ(FileContents(unpacked), data);
  std::fclose(source);
  std::fclose(packed);
  std::fclose(unpacked);

  FILE* empty = FileWith({});
  FILE* target = std::tmpfile();
  // An empty source gives Z_DATA_ERROR on the file-to-file path too, the same as InflateFromFile.
  EXPECT_EQ(InflateFile(empty, target), Z_DATA_ERROR);
  std::fclose(empty);
  std::fclose(target);
}

}  // namespace
