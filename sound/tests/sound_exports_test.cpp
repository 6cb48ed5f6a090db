// The sound exports of libravlin.so, loaded with dlopen as a caller does.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "sound/graph/wave_peaks.h"
#include "sound/object/sound_impl.h"
#include "sound/tests/graph_fixtures.h"
#include "swf/tests/library_export.h"

#ifdef RAVLIN_SO_PATH

namespace {

using swf_test::Lookup;

size_t ThreadsOfThisProcess() {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
  return count;
}

// The resident memory of this process (VmRSS), in kB; -1 when unknown.
long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

}  // namespace

// Decoding inside the library starts workers on the library's own pooled threads: unloading the
// library ends them, so no thread is left to run in code that is gone.
TEST(RavlinSound, UnloadingTheLibraryEndsItsWorkerThreads) {
  const size_t before = ThreadsOfThisProcess();
  void* library = dlopen(RAVLIN_SO_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  auto create = Lookup<CSoundImpl* (*)()>(library, "CreateSoundIns");
  auto release = Lookup<void (*)(CSoundImpl*)>(library, "DeleteSoundIns");
  ASSERT_TRUE(create && release);
  const graphtest::Mp3Stream mp3 = graphtest::MakeMp3(440, 1152 * 3, graphtest::Mp3Options{});
  CSoundImpl* sound = create();
  ASSERT_EQ(sound->AppendData(mp3.bytes.data(), uint32_t(mp3.bytes.size()), 0), 1);
  EXPECT_TRUE(sound->BuildPeaks());  // runs in the library: its graph's workers start there
  EXPECT_GT(sound->sampleCount, 0u);
  EXPECT_GT(ThreadsOfThisProcess(), before);  // the library keeps the threads for the next graph
  release(sound);
  dlclose(library);
  EXPECT_LE(ThreadsOfThisProcess(), before);
}

TEST(RavlinSound, ExportsCreateReleaseAndMakePeakBuffers) {
  void* library = dlopen(RAVLIN_SO_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  auto create = Lookup<CSoundImpl* (*)()>(library, "CreateSoundIns");
  auto release = Lookup<void (*)(CSoundImpl*)>(library, "DeleteSoundIns");
  auto peaks = Lookup<CWavePeaks* (*)(unsigned)>(library, "BuildWaveData");
  ASSERT_TRUE(create && release && peaks);
  EXPECT_EQ(dlsym(library, "_ZN10CSoundImpl10AppendDataEPKhjj"), nullptr);  // only the exports show

  CSoundImpl* sound = create();
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->GetKind(), 4);
  EXPECT_EQ(sound->data, nullptr);
  EXPECT_EQ(sound->GetKeptTag(), nullptr);
  // The editor fills the fields itself and calls the library's operations through the object.
  const uint8_t bytes[5] = {1, 2, 3, 4, 5};
  EXPECT_EQ(sound->AppendData(bytes, 5, 3), 1);
  sound->format = 2;
  CSoundImpl* copy = sound->Clone();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->length, 5u);
  EXPECT_EQ(copy->sampleCount, 3u);
  release(copy);
  release(nullptr);
  release(sound);

  CWavePeaks* buffer = peaks(100);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->m_count, 100u);
  EXPECT_EQ(buffer->m_channels, 0u);  // not mono: four arrays
  EXPECT_NE(buffer->m_below2, nullptr);
  delete buffer;
  dlclose(library);
}

// The largest count whose arrays fit 32 bits each (four arrays of 4 GB): the buffer is made at once
// and costs nothing until written, or it is refused with null; it is never filled page by page.
// One more point does not fit and is null. The buffer is made in a child process that ends without
// freeing it: the address space goes with the process, where the sanitizer would mark 2 GB of its
// shadow on a free.
TEST(RavlinSound, TheLargestPeakBufferIsMadeAtOnceOrRefused) {
  void* library = dlopen(RAVLIN_SO_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  auto peaks = Lookup<CWavePeaks* (*)(unsigned)>(library, "BuildWaveData");
  ASSERT_TRUE(peaks);
  const pid_t child = ::fork();
  if (child == 0) {
    const long before = ResidentKilobytes();
    CWavePeaks* buffer = peaks(0x7FFFFFFFu);
    if (buffer && (buffer->m_count != 0x7FFFFFFFu || !buffer->m_below2 || buffer->m_above1[0] != 0 ||
                   buffer->m_below2[0x7FFFFFFEu] != 0))
      ::_exit(1);
    if (ResidentKilobytes() - before > 64 * 1024) ::_exit(2);
    ::_exit(peaks(0x80000000u) == nullptr ? 0 : 3);
  }
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status)) << "status " << status;
  // 1: a wrong buffer; 2: more than 64 MB became resident; 3: one point too many was not refused.
  EXPECT_EQ(WEXITSTATUS(status), 0);
  dlclose(library);
}

#endif
