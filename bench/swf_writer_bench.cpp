// The movie writer on large synthetic movies: thousands of shapes over hundreds of frames, written
// uncompressed ("FWS") and compressed ("CWS"). Reports output MB/s (bytes_per_second) and the time
// per frame (s_per_frame), and the size on disk (out_MB). The baselines write and deflate the same
// number of bytes without building anything, so the writer's cost reads as a ratio against plain
// I/O and zlib. BM_DeflateBody compresses one movie body with zlib in 16 KB chunks (method 0, what
// "CWS" bodies went through before) and in one call at the default level (method 1) and at levels
// 1, 3 and 9 (methods 2-4): time and out_MB side by side, the same bytes in.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_movies.h"
#include "swf/model/movie.h"
#include "swf/util/compressed_stream.h"
#include "swf/writer/movie_writer.h"

namespace {

using namespace SWFMovieData;

using bench::MakeMovie;

std::string TempPath(const char* name) {
  return std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/" + name;
}

uint32_t WriteOnce(CMovie* movie, const char* path) {
  CBuildContext context;
  if (WriteMovieFile(context, movie, path, nullptr, 0) != 1) return 0;
  return context.dataLength + 8;  // the uncompressed file length
}

void BM_WriteMovie(benchmark::State& state) {
  const uint32_t shapes = static_cast<uint32_t>(state.range(0));
  const uint32_t frames = static_cast<uint32_t>(state.range(1));
  auto movie = MakeMovie(shapes, frames, state.range(2) != 0);
  const std::string path = TempPath("swf_writer_bench.swf");
  uint64_t bytes = 0;
  for (auto _ : state) {
    uint32_t n = WriteOnce(movie.get(), path.c_str());
    if (!n) state.SkipWithError("write failed");
    bytes += n;
  }
  std::error_code error;
  const double written = double(std::filesystem::file_size(path, error));
  std::remove(path.c_str());
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  state.counters["out_MB"] = written / 1e6;
  state.counters["s_per_frame"] =
      benchmark::Counter(static_cast<double>(frames) * state.iterations(),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["file_MB"] = bytes / 1e6 / state.iterations();
}

// The body (all after the 8 header bytes) of the uncompressed movie of shapes and frames, written
// once to path.
std::vector<uint8_t> MovieBody(const benchmark::State& state, const std::string& path) {
  auto movie = MakeMovie(static_cast<uint32_t>(state.range(0)), static_cast<uint32_t>(state.range(1)), false);
  CBuildContext context;
  WriteMovieFile(context, movie.get(), path.c_str(), nullptr, 0);
  return std::vector<uint8_t>(context.fileData, context.fileData + context.dataLength);
}

// Baseline: the same number of bytes written (and deflated) with no movie to build.
void BM_BaselineBytes(benchmark::State& state) {
  const std::string path = TempPath("swf_writer_bench_base.swf");
  const std::vector<uint8_t> body = MovieBody(state, path);
  const bool deflate = state.range(2) != 0;
  uint64_t bytes = 0;
  for (auto _ : state) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (deflate)
      DeflateToFile(body.data(), body.size(), f, -1);
    else
      std::fwrite(body.data(), 1, body.size(), f);
    std::fclose(f);
    bytes += body.size() + 8;
  }
  std::remove(path.c_str());
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void BM_DeflateBody(benchmark::State& state) {
  const std::string path = TempPath("swf_writer_bench_deflate.swf");
  const std::vector<uint8_t> body = MovieBody(state, path);
  const int method = static_cast<int>(state.range(2));
  const int level = method == 2 ? 1 : method == 3 ? 3 : method == 4 ? 9 : -1;
  long out = 0;
  for (auto _ : state) {
    FILE* f = std::fopen(path.c_str(), "wb");
    const int result = method == 0 ? DeflateToFileStreamed(body.data(), body.size(), f, -1)
                                   : DeflateToFile(body.data(), body.size(), f, level);
    if (result != 0) state.SkipWithError("deflate failed");
    out = std::ftell(f);
    std::fclose(f);
  }
  std::remove(path.c_str());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(body.size()));
  state.counters["in_MB"] = double(body.size()) / 1e6;
  state.counters["out_MB"] = double(out) / 1e6;
}
BENCHMARK(BM_DeflateBody)
    ->ArgsProduct({{4000}, {400}, {0, 1, 2, 3, 4}})
    ->ArgNames({"shapes", "frames", "method"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void Sizes(benchmark::internal::Benchmark* b) {
  for (int compressed : {0, 1}) {
    b->Args({500, 50, compressed});
    b->Args({4000, 400, compressed});
  }
  b->ArgNames({"shapes", "frames", "cws"})->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_WriteMovie)->Apply(Sizes);
BENCHMARK(BM_BaselineBytes)->Apply(Sizes);

}  // namespace
