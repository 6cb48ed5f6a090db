// The movie reader (ParseSWF, then DeleteMovie) over a corpus of movies written by our writer:
// moving shapes at several sizes, uncompressed ("FWS") and compressed ("CWS"), and small movies
// with an MP3 event sound and an MP3 stream sound, whose reading builds waveform peaks through the
// decoding graph. Set RAVLIN_READER_CORPUS to a folder to keep the corpus there (to read the same
// files with another reader); every other *.swf already in that folder joins the corpus.
//
// Per file: BM_Parse (the read alone), BM_Delete (freeing the movie alone) and BM_ParseAndDelete.
// BM_Corpus reads and frees every file in turn and reports parse_ms and delete_ms per pass;
// its baseline BM_CorpusLoadOnly reads the same files into memory and inflates them, so the
// reader's cost reads as a ratio against plain I/O and zlib.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>
#include <zlib.h>

#include "bench/bench_movies.h"
#include "sound/tests/sound_movie_fixtures.h"
#include "swf/model/movie.h"
#include "swf/reader/movie_reader.h"
#include "swf/tests/movie_fixtures.h"
#include "swf/writer/movie_writer.h"

namespace {

using namespace SWFMovieData;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Each layer places one rectangle and moves it every frame; a new rectangle every 50 frames.
std::unique_ptr<CMovie> MovingRectangles(uint32_t layers, uint32_t frames, bool compressed) {
  std::mt19937 rng(1234);
  std::unique_ptr<CMovie> movie(swf_test::NewMovie(8000, 6000, 0xFFFFFF, compressed));
  CMovieClip* scene = swf_test::AddScene(movie.get());
  std::uniform_int_distribution<int> step(-40, 40), size(200, 2000), colour(0, 0xFFFFFF);
  for (uint32_t l = 0; l < layers; ++l) {
    Layer* layer = swf_test::AddLayer(scene, frames);
    uint32_t symbol = 0;
    float x = 0, y = 0;
    const float dx = static_cast<float>(step(rng)) * 20, dy = static_cast<float>(step(rng)) * 20;
    for (uint32_t f = 1; f <= frames; ++f) {
      const bool key = (f - 1) % 50 == 0;
      if (key) symbol = swf_test::AddRect(movie.get(), 0, 0, size(rng), size(rng), (colour(rng) << 8) | 0xFF);
      Frame* frame = swf_test::AddFrame(layer, f, key ? kFrameKey : kFrameChange);
      x += dx;
      y += dy;
      Element* e = swf_test::Place(frame, symbol, x + 1, y + 1);
      (void)e;
    }
  }
  return movie;
}

// A movie of frames frames with one MP3 tone, started as an event sound or streamed.
std::unique_ptr<CMovie> OneSound(uint8_t sync, uint32_t frames, double seconds) {
  std::unique_ptr<CMovie> movie(swf_test::NewMovie());
  movie->properties->frameRate = 12;
  movie->properties->soundFormat = {22050, 32, 1};
  const uint32_t sound = swf_test::AddToneSound(movie.get(), 440, 22050, 1, 32, seconds);
  CMovieClip* scene = swf_test::AddScene(movie.get());
  Layer* layer = swf_test::AddLayer(scene, frames);
  swf_test::AddSoundFrame(layer, 1, sound, sync);
  return movie;
}

struct CorpusFile {
  std::string name;
  std::string path;
  uint64_t bytes = 0;
};

fs::path CorpusFolder() {
  const char* chosen = std::getenv("RAVLIN_READER_CORPUS");
  fs::path folder = chosen && *chosen ? fs::path(chosen) : fs::temp_directory_path() / "ravlin_reader_corpus";
  fs::create_directories(folder);
  return folder;
}

// Written under a name of this process's own and then renamed: another benchmark process reading
// the same corpus folder at the time sees the old file or the new one, never a half-written one.
void Write(CMovie* movie, const fs::path& path) {
  CBuildContext context;
  const fs::path partial = path.string() + "." + std::to_string(getpid()) + ".partial";
  if (WriteMovieFile(context, movie, partial.c_str(), nullptr, 0) != 1) std::abort();
  fs::rename(partial, path);
}

const std::vector<CorpusFile>& Corpus() {
  static const std::vector<CorpusFile> corpus = [] {
    const fs::path folder = CorpusFolder();
    std::vector<std::pair<std::string, std::unique_ptr<CMovie>>> made;
    for (bool cws : {false, true}) {
      const std::string suffix = cws ? "_cws" : "_fws";
      made.emplace_back("rects_4x20" + suffix, MovingRectangles(4, 20, cws));
      made.emplace_back("rects_20x100" + suffix, MovingRectangles(20, 100, cws));
      made.emplace_back("rects_40x300" + suffix, MovingRectangles(40, 300, cws));
      made.emplace_back("shapes_500x50" + suffix, bench::MakeMovie(500, 50, cws));
      made.emplace_back("shapes_2000x200" + suffix, bench::MakeMovie(2000, 200, cws));
    }
    made.emplace_back("sound_event_mp3", OneSound(kSoundEvent, 1, 0.5));
    made.emplace_back("sound_stream_mp3", OneSound(kSoundStream, 12, 1.0));
    std::vector<CorpusFile> files;
    for (auto& [name, movie] : made) {
      const fs::path path = folder / ("bench_" + name + ".swf");
      Write(movie.get(), path);
      files.push_back({name, path.string(), fs::file_size(path)});
    }
    std::vector<fs::path> others;
    for (const auto& entry : fs::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (entry.path().extension() == ".swf" && name.rfind("bench_", 0) != 0) others.push_back(entry.path());
    }
    std::sort(others.begin(), others.end());
    for (const fs::path& p : others) files.push_back({p.stem().string(), p.string(), fs::file_size(p)});
    return files;
  }();
  return corpus;
}

std::unique_ptr<CMovie> Parse(const std::string& path) {
  auto movie = std::make_unique<CMovie>();
  CBuildContext context;
  if (ReadMovieFile(context, movie.get(), path.c_str(), nullptr, 0) != 1) std::abort();
  return movie;
}

void BM_Parse(benchmark::State& state) {
  const CorpusFile& file = Corpus()[size_t(state.range(0))];
  state.SetLabel(file.name);
  for (auto _ : state) {
    auto movie = Parse(file.path);
    state.PauseTiming();
    movie.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.bytes));
}

void BM_Delete(benchmark::State& state) {
  const CorpusFile& file = Corpus()[size_t(state.range(0))];
  state.SetLabel(file.name);
  for (auto _ : state) {
    state.PauseTiming();
    auto movie = Parse(file.path);
    state.ResumeTiming();
    movie.reset();
  }
}

void BM_ParseAndDelete(benchmark::State& state) {
  const CorpusFile& file = Corpus()[size_t(state.range(0))];
  state.SetLabel(file.name);
  for (auto _ : state) Parse(file.path).reset();
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.bytes));
}

void EachFile(benchmark::internal::Benchmark* b) {
  for (size_t i = 0; i < Corpus().size(); ++i) b->Arg(int64_t(i));
  b->ArgName("file")->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_Parse)->Apply(EachFile);
BENCHMARK(BM_Delete)->Apply(EachFile);
BENCHMARK(BM_ParseAndDelete)->Apply(EachFile);

void BM_Corpus(benchmark::State& state) {
  double parse = 0, remove = 0;
  for (auto _ : state) {
    for (const CorpusFile& file : Corpus()) {
      const auto t0 = Clock::now();
      auto movie = Parse(file.path);
      const auto t1 = Clock::now();
      movie.reset();
      const auto t2 = Clock::now();
      parse += std::chrono::duration<double, std::milli>(t1 - t0).count();
      remove += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
  }
  state.counters["parse_ms"] = parse / double(state.iterations());
  state.counters["delete_ms"] = remove / double(state.iterations());
  state.counters["files"] = double(Corpus().size());
}
BENCHMARK(BM_Corpus)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline: every file of the corpus into memory, inflated for "CWS", and nothing else.
void BM_CorpusLoadOnly(benchmark::State& state) {
  for (auto _ : state) {
    for (const CorpusFile& file : Corpus()) {
      std::vector<uint8_t> bytes = swf_test::ReadAll(file.path);
      if (bytes.size() >= 8 && bytes[0] == 'C') {
        const uint32_t length =
            bytes[4] | bytes[5] << 8 | bytes[6] << 16 | static_cast<uint32_t>(bytes[7]) << 24;
        std::vector<uint8_t> out(length);
        uLongf produced = length - 8;
        uncompress(out.data() + 8, &produced, bytes.data() + 8, bytes.size() - 8);
        benchmark::DoNotOptimize(out.data());
      }
      benchmark::DoNotOptimize(bytes.data());
    }
  }
}
BENCHMARK(BM_CorpusLoadOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
