// Bitmap tag writers and readers against their plain library baselines on the same pixels:
// zlib compress of the raw pixels for the lossless tags, a bare JPEG save for the JPEG tags.
// Each benchmark reports "x_baseline": its time per iteration over the baseline's, measured in
// the same process on the same input.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "platform/gdiplus/gdiplus.h"
#include "swf/model/movie.h"
#include "swf/stream/tag_buffer.h"
#include "swf/tags/bitmap_pixels.h"
#include "swf/tags/bitmap_tags.h"

namespace {

using namespace Gdiplus;
using Clock = std::chrono::steady_clock;

// A picture with smooth gradients, some noise and partial alpha (fixed seed).
std::shared_ptr<Bitmap> MakePicture(int side) {
  // Draws a side-by-side 32-bit ARGB picture that every benchmark builds the same way, so each tag
  // and its baseline see identical pixels.
  auto bitmap = std::make_shared<Bitmap>(side, side, PixelFormat32bppARGB);
  std::mt19937 random(42);
  BitmapData data;
  bitmap->LockBits(nullptr, ImageLockModeWrite, PixelFormat32bppARGB, &data);
  for (int y = 0; y < side; ++y) {
    // Stride is the byte length of one locked row, so each row is found from Scan0 by bytes, not
    // pixels.
    auto* row = reinterpret_cast<ARGB*>(static_cast<BYTE*>(data.Scan0) + y * data.Stride);
    for (int x = 0; x < side; ++x) {
      ARGB noise = random() & 0x0F;
      // Alpha runs from 128 upward with x, red rises with x, green rises with y, and blue is 0x40
      // plus noise of 0 to 15; with side 64 and x = 32, alpha is 128 + 63 = 191 and red is 127.
      row[x] = (ARGB(128 + (x * 127 / side)) << 24) | (ARGB(x * 255 / side) << 16) |
               (ARGB(y * 255 / side) << 8) | (0x40 + noise);
    }
  }
  bitmap->UnlockBits(&data);
  return bitmap;
}

template <typename F>
double SecondsPerCall(F&& f, int calls) {
  auto start = Clock::now();
  for (int i = 0; i < calls; ++i) f();
  return std::chrono::duration<double>(Clock::now() - start).count() / calls;
}

double CompressBaseline(const std::vector<uint8_t>& raw) {
  // compressBound sizes the output for any input, and the buffer is reused across calls; size is
  // reset each call because compress overwrites it with the packed length.
  std::vector<uint8_t> out(compressBound(uLong(raw.size())));
  return SecondsPerCall(
      [&] {
        uLongf size = uLongf(out.size());
        compress(out.data(), &size, raw.data(), uLong(raw.size()));
        benchmark::DoNotOptimize(size);
      },
      5);
}

double JpegBaseline(Bitmap& bitmap) {
  return SecondsPerCall(
      [&] {
        std::vector<uint8_t> jpeg;
        // Quality 90 matches the jpegQuality that BM_WriteJpeg3 gives its picture.
        EncodeJpeg(bitmap, 90, jpeg);
        benchmark::DoNotOptimize(jpeg.data());
      },
      5);
}

template <typename Body>
void Run(benchmark::State& state, double baseline, Body&& body) {
  auto start = Clock::now();
  int64_t runs = 0;
  for (auto _ : state) {
    body();
    ++runs;
  }
  // The whole state loop is timed by its own clock; the max guards the division when no iteration
  // ran. A 3 ms iteration against a 1.5 ms baseline reports 2.0.
  double each =
      std::chrono::duration<double>(Clock::now() - start).count() / double(std::max<int64_t>(runs, 1));
  state.counters["x_baseline"] = each / baseline;
  // Items are pixels: side 256 counts 65536 per iteration.
  state.SetItemsProcessed(runs * state.range(0) * state.range(0));
}

void BM_WriteLossless2(benchmark::State& state) {
  const int side = int(state.range(0));
  SWFMovieData::CPicture picture;
  picture.bitmap = MakePicture(side);
  std::vector<uint8_t> raw(size_t(side) * side * 4);
  BitmapData data;
  picture.bitmap->LockBits(nullptr, ImageLockModeRead, PixelFormat32bppARGB, &data);
  // The baseline compresses the same pixels the tag writes, copied once outside any timing.
  std::memcpy(raw.data(), data.Scan0, raw.size());
  picture.bitmap->UnlockBits(&data);
  Run(state, CompressBaseline(raw), [&] {
    TagDefBitsLossLess2 tag;
    tag.WriteDefBitsLossless2(picture);
    // Each iteration frees its tag's buffer so that memory does not grow across iterations.
    FreeTagBuffer(tag.GetRecord());
  });
}

void BM_ReadLossless2(benchmark::State& state) {
  const int side = int(state.range(0));
  SWFMovieData::CPicture source;
  source.bitmap = MakePicture(side);
  TagDefBitsLossLess2 writer;
  writer.WriteDefBitsLossless2(source);
  const TagRecord record = writer.AsRecord();
  // packed skips the record header and 7 more bytes, leaving the zlib stream that the baseline
  // uncompresses.
  std::vector<uint8_t> packed(record.buffer + record.headerSize + 7,
                              record.buffer + record.headerSize + record.length);
  const size_t rawSize = size_t(side) * side * 4;
  double baseline = SecondsPerCall(
      [&] {
        std::vector<uint8_t> out(rawSize);
        uLongf size = uLongf(rawSize);
        uncompress(out.data(), &size, packed.data(), uLong(packed.size()));
        benchmark::DoNotOptimize(out.data());
      },
      5);
  Run(state, baseline, [&] {
    auto picture = std::make_unique<SWFMovieData::CPicture>();
    auto* tag = new TagDefBitsLossLess2(record);
    tag->ReadDefBitsLossless2(*picture);
    picture->SetKeptTag(nullptr);  // the record stays with the writer
  });
  // The record is freed only after the loop, since every read iteration builds its tag from it.
  FreeTagBuffer(record.buffer);
}

void BM_WriteJpeg3(benchmark::State& state) {
  const int side = int(state.range(0));
  SWFMovieData::CPicture picture;
  picture.bitmap = MakePicture(side);
  picture.jpegQuality = 90;
  Run(state, JpegBaseline(*picture.bitmap), [&] {
    TagDefBitsJpeg3 tag;
    tag.WriteDefBitsJpeg3(picture);
    FreeTagBuffer(tag.GetRecord());
  });
}

// Each benchmark runs at sides of 64, 256 and 1024 pixels and reports in milliseconds.
BENCHMARK(BM_WriteLossless2)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLossless2)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteJpeg3)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

}  // namespace
