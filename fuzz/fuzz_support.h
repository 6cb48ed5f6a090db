#pragma once
// What the fuzz targets share. Each target is one file defining LLVMFuzzerTestOneInput; libFuzzer
// drives it in the fuzz build (scripts/fuzz), and the plain driver replay_main.cpp drives the same
// function over the saved inputs in the sanitizer build (ctest fuzz_replay_<target>).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace zentrix::fuzz {

// Writes the input to <private folder>/<name>, replacing the previous input of that name, and
// answers its path: the readers take paths. The folder is made once per process on a memory file
// system when there is one (/dev/shm), else under $TMPDIR or /tmp, and removed at exit.
std::string InputFile(const uint8_t* data, size_t size, const char* name);

// From now on every message box is answered at once with `answer` (IDOK, IDCANCEL, ...) and
// nothing is kept of it.
void AnswerMessageBoxes(int answer);

}  // namespace zentrix::fuzz

// The entry every target defines.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// libFuzzer's own mutation, which a target's custom mutation falls back on; null under the plain
// driver, which mutates nothing.
extern "C" __attribute__((weak)) size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace zentrix::fuzz {

// One mutation in `share` is the target's own (a repeat), when it has one for the input: copies
// what it made into data; else libFuzzer's own mutation. Answers the new size.
template <class Repeat>
size_t MutateWithRepeats(uint8_t* data, size_t size, size_t maxSize, unsigned int seed, unsigned share,
                         Repeat repeat) {
  if (seed % share == 0) {
    if (auto made = repeat(data, size, maxSize, seed / share)) {
      std::copy(made->begin(), made->end(), data);
      return made->size();
    }
  }
  return LLVMFuzzerMutate ? LLVMFuzzerMutate(data, size, maxSize) : size;
}

}  // namespace zentrix::fuzz
