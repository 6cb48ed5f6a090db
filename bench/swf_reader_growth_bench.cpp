// The SWF reader's growth patterns (swf/tests/reader_growth_cases.h, the table the growth check
// reads at small n) at larger sizes: each pattern at n x ZENTRIX_GROWTH_SCALE (default 8) and
// at 8 times that, read through ReadMovieFile as ParseSWF reads. The figure to watch is the
// ratio of a pattern's two times (about 8 for a straight line).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "swf/reader/movie_reader.h"
#include "swf/tests/reader_growth_cases.h"

namespace {

std::string WriteInput(const std::string& name, const reader_growth::Bytes& bytes) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("swf_reader_growth_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path path = dir / name;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  return path.string();
}

void ReadGrowthPattern(benchmark::State& state, const reader_growth::Pattern& pattern, size_t n) {
  const std::string path = WriteInput(std::to_string(n) + ".swf", pattern.make(n));
  for (auto _ : state) {
    auto movie = std::make_unique<SWFMovieData::CMovie>();
    CBuildContext context;
    if (ReadMovieFile(context, movie.get(), path.c_str(), nullptr, 1) != kReadDone)
      state.SkipWithError("the pattern's file did not read");
  }
  state.counters["n"] = static_cast<double>(n);
  std::filesystem::remove(path);
}

const int kRegistered = [] {
  const char* scaleText = std::getenv("ZENTRIX_GROWTH_SCALE");
  const size_t scale = scaleText ? std::strtoul(scaleText, nullptr, 10) : 8;
  static const std::vector<reader_growth::Pattern> patterns = reader_growth::Patterns();
  for (const reader_growth::Pattern& pattern : patterns) {
    // The format's 16-bit depths and ids hold 8n of the check's n; larger sizes wrap around them.
    for (size_t n : {pattern.n * scale, pattern.n * scale * 8})
      benchmark::RegisterBenchmark(("Read/" + pattern.name + "/" + std::to_string(n)).c_str(),
                                   [&pattern, n](benchmark::State& s) { ReadGrowthPattern(s, pattern, n); })
          ->Unit(benchmark::kMillisecond);
  }
  return 0;
}();

}  // namespace
