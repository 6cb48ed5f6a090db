// The movie writer on large synthetic movies: thousands of shapes over hundreds of frames, written
// uncompressed ("FWS") and compressed ("CWS"). Reports output MB/s (bytes_per_second) and the time
// per frame (s_per_frame). The baselines write and deflate the same number of bytes without
// building anything, so the writer's cost reads as a ratio against plain I/O and zlib.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "swf/model/movie.h"
#include "swf/util/compressed_stream.h"
#include "swf/writer/movie_writer.h"

namespace {

using namespace SWFMovieData;

constexpr uint32_t kLayers = 40;
constexpr uint32_t kElementsPerKey = 5;
constexpr uint32_t kKeyEvery = 10;

// A closed outline of straight edges and curves around (0, 0) with one fill and one line.
CShape* MakeShape(std::mt19937& rng) {
  auto* shape = new CShape();
  std::uniform_int_distribution<int> colour(0, 255), radius(200, 2000);
  FillStyle fill;
  fill.color = RGBA(colour(rng), colour(rng), colour(rng), 255);
  shape->fillStyles.push_back(fill);
  LineStyle line;
  line.width = 20;
  line.color = RGBA(colour(rng), colour(rng), colour(rng), 255);
  shape->lineStyles.push_back(line);
  shape->styleChanges.push_back(StyleChange{1, 0, 1});
  const int points = 16;
  const int r = radius(rng);
  shape->outline.push_back(EdgePoint{r, 0, 1, kEdgeMoveTo});
  for (int i = 1; i <= points; ++i) {
    const double a = i * 6.283185307179586 / points;
    const int x = static_cast<int>(r * std::cos(a)), y = static_cast<int>(r * std::sin(a));
    if (i % 2) {
      const double c = (i - 0.5) * 6.283185307179586 / points;
      shape->outline.push_back(EdgePoint{static_cast<int>(r * 1.1 * std::cos(c)),
                                         static_cast<int>(r * 1.1 * std::sin(c)), 0, kEdgeCurveControl});
    }
    shape->outline.push_back(EdgePoint{x, y, 0, 0});
  }
  return shape;
}

// Layers of key frames every kKeyEvery frames, each placing kElementsPerKey shapes taken in turn,
// and change frames in between that move every element.
std::unique_ptr<CMovie> MakeMovie(uint32_t shapes, uint32_t frames, bool compressed) {
  std::mt19937 rng(20261214);
  auto movie = std::make_unique<CMovie>();
  movie->properties = new CMovieProperty();
  movie->properties->compressed = compressed ? 1 : 0;
  movie->properties->version = 10;
  for (uint32_t i = 0; i < shapes; ++i) movie->properties->AddSymbol(MakeShape(rng));
  auto* scene = new CMovieClip();
  movie->scenes.push_back(scene);
  std::uniform_real_distribution<float> position(0, 8000), step(-40, 40);
  uint32_t next = 1;
  for (uint32_t l = 0; l < kLayers; ++l) {
    auto* layer = new Layer();
    layer->lastFrame = frames;
    scene->layers.push_back(layer);
    std::vector<Matrix> where(kElementsPerKey);
    for (uint32_t f = 1; f <= frames; ++f) {
      auto* frame = new Frame();
      frame->start = f;
      const bool key = (f - 1) % kKeyEvery == 0;
      frame->type = key ? kFrameKey : kFrameChange;
      for (uint32_t e = 0; e < kElementsPerKey; ++e) {
        auto* element = new Element();
        if (key) {
          element->symbol = next;
          next = next % shapes + 1;
          where[e].translateX = position(rng);
          where[e].translateY = position(rng);
        } else {
          element->symbol = layer->frames.back()->elements[e]->symbol;
          where[e].translateX += step(rng);
          where[e].translateY += step(rng);
        }
        element->matrix = new Matrix(where[e]);
        frame->elements.push_back(element);
      }
      layer->frames.push_back(frame);
    }
  }
  return movie;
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
  const std::string path =
      std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/swf_writer_bench.swf";
  uint64_t bytes = 0;
  for (auto _ : state) {
    uint32_t n = WriteOnce(movie.get(), path.c_str());
    if (!n) state.SkipWithError("write failed");
    bytes += n;
  }
  std::remove(path.c_str());
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  state.counters["s_per_frame"] =
      benchmark::Counter(static_cast<double>(frames) * state.iterations(),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["file_MB"] = bytes / 1e6 / state.iterations();
}

// Baseline: the same number of bytes written (and deflated) with no movie to build.
void BM_BaselineBytes(benchmark::State& state) {
  auto movie = MakeMovie(static_cast<uint32_t>(state.range(0)), static_cast<uint32_t>(state.range(1)), false);
  const std::string path =
      std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/swf_writer_bench_base.swf";
  CBuildContext context;
  WriteMovieFile(context, movie.get(), path.c_str(), nullptr, 0);
  std::vector<uint8_t> body(context.fileData, context.fileData + context.dataLength);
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
