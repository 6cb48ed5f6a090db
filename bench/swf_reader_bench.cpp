// The movie reader on a large synthetic movie written by our writer: hundreds of shapes over 40
// layers that move every frame, read back uncompressed ("FWS") and compressed ("CWS"), folding
// the moves into tweens (keepRaw 0) or keeping them as keyframes (keepRaw 1). The baselines read
// the same file into memory (and inflate it for "CWS") without parsing, so the reader's cost
// reads as a ratio against plain I/O and zlib.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <zlib.h>

#include "swf/model/movie.h"
#include "swf/reader/movie_reader.h"
#include "swf/writer/movie_writer.h"

namespace {

using namespace SWFMovieData;

constexpr uint32_t kLayers = 40;
constexpr uint32_t kFrames = 300;

CShape* MakeShape(std::mt19937& rng) {
  auto* shape = new CShape();
  std::uniform_int_distribution<int> colour(0, 255), size(200, 2000);
  FillStyle fill;
  fill.color = RGBA(colour(rng), colour(rng), colour(rng), 255);
  shape->fillStyles.push_back(fill);
  shape->styleChanges.push_back(StyleChange{0, 0, 1});
  const int w = size(rng), h = size(rng);
  shape->outline = {EdgePoint{0, 0, 1, kEdgeMoveTo}, EdgePoint{w, 0, 0, 0}, EdgePoint{w, h, 0, 0},
                    EdgePoint{0, h, 0, 0}, EdgePoint{0, 0, 0, 0}};
  return shape;
}

// Each layer places one shape and moves it every frame; a new shape every 50 frames.
std::string WriteSyntheticMovie(bool compressed) {
  std::mt19937 rng(1234);
  auto movie = std::make_unique<CMovie>();
  movie->properties = new CMovieProperty();
  movie->properties->compressed = compressed ? 1 : 0;
  auto* scene = new CMovieClip();
  movie->scenes.push_back(scene);
  std::uniform_int_distribution<int> step(-40, 40);
  for (uint32_t l = 0; l < kLayers; ++l) {
    auto* layer = new Layer();
    layer->lastFrame = kFrames;
    scene->layers.push_back(layer);
    uint32_t symbol = 0;
    float x = 0, y = 0;
    const float dx = static_cast<float>(step(rng)) * 20, dy = static_cast<float>(step(rng)) * 20;
    for (uint32_t f = 1; f <= kFrames; ++f) {
      auto* frame = new Frame();
      frame->start = f;
      if ((f - 1) % 50 == 0) {
        symbol = movie->properties->AddSymbol(MakeShape(rng));
      } else {
        frame->type = kFrameChange;
      }
      x += dx;
      y += dy;
      auto* e = new Element();
      e->symbol = symbol;
      e->matrix = new Matrix();
      e->matrix->translateX = x;
      e->matrix->translateY = y;
      frame->elements.push_back(e);
      layer->frames.push_back(frame);
    }
  }
  const std::string path = (std::filesystem::temp_directory_path() /
                            (compressed ? "ravlin_reader_bench_cws.swf" : "ravlin_reader_bench_fws.swf"))
                               .string();
  CBuildContext context;
  if (WriteMovieFile(context, movie.get(), path.c_str(), nullptr, 0) != 1) std::abort();
  return path;
}

const std::string& MovieFile(bool compressed) {
  static const std::string fws = WriteSyntheticMovie(false);
  static const std::string cws = WriteSyntheticMovie(true);
  return compressed ? cws : fws;
}

std::vector<uint8_t> ReadWhole(const std::string& path) {
  std::vector<uint8_t> bytes(std::filesystem::file_size(path));
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f || std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
  std::fclose(f);
  return bytes;
}

void BM_ReadMovie(benchmark::State& state) {
  const bool compressed = state.range(0) != 0;
  const int keepRaw = static_cast<int>(state.range(1));
  const std::string& path = MovieFile(compressed);
  for (auto _ : state) {
    auto movie = std::make_unique<CMovie>();
    CBuildContext context;
    if (ReadMovieFile(context, movie.get(), path.c_str(), nullptr, keepRaw) != 1) std::abort();
    benchmark::DoNotOptimize(movie->scenes.size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(path)));
  state.counters["s_per_frame"] =
      benchmark::Counter(static_cast<double>(kFrames),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadMovie)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"cws", "keepRaw"})
    ->Unit(benchmark::kMillisecond);

// Baseline: the file into memory, inflated for "CWS", and nothing else.
void BM_ReadAndInflateOnly(benchmark::State& state) {
  const bool compressed = state.range(0) != 0;
  const std::string& path = MovieFile(compressed);
  for (auto _ : state) {
    std::vector<uint8_t> bytes = ReadWhole(path);
    if (compressed) {
      const uint32_t length =
          bytes[4] | bytes[5] << 8 | bytes[6] << 16 | static_cast<uint32_t>(bytes[7]) << 24;
      std::vector<uint8_t> out(length);
      uLongf produced = length - 8;
      uncompress(out.data() + 8, &produced, bytes.data() + 8, bytes.size() - 8);
      benchmark::DoNotOptimize(out.data());
    }
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_ReadAndInflateOnly)->Arg(0)->Arg(1)->ArgName("cws")->Unit(benchmark::kMillisecond);

}  // namespace
