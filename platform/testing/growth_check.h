// Growth and depth checks for the readers a user's file reaches.
//
// Growth: a case makes an input of size n and of size 8n (one record kind or pattern repeated n
// times) and reads both in this process; the figure is the ratio of the CPU time this thread spent
// reading 8n to that spent reading n. A straight line gives about 8, a square about 64; a check
// fails above kGrowthRatioLimit. No time is compared against a fixed figure, only one run with
// another, so the check holds on a slow or a loaded machine. Beside the time, a sanitizer build
// counts the bytes each read allocates (every block, freed or kept): what 8n makes past
// kGrowthRatioLimit times what n makes fails the case too, so a read whose memory grows out of
// proportion with the input shows even where its time does not.
//
// Depth: RunOnSmallStack runs a read on a thread whose stack is small (kSmallStackBytes), so that a
// recursion over a structure the file defines shows as a crash in a test instead of in a user's
// build job.
#pragma once

#include <gtest/gtest.h>
#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/testing/largest_allocation.h"

namespace testing {

// A straight line gives 8; what passes 16 grows faster than n log n can explain.
inline constexpr double kGrowthRatioLimit = 16.0;

// The stack the depth checks read on.
inline constexpr std::size_t kSmallStackBytes = 256 * 1024;

struct GrowthCase {
  std::string name;  // the pattern, as the report names it
  std::size_t n;     // the smaller size; the larger is 8n
  // Makes the input for a size (bytes of a file, or whatever the reader takes).
  std::function<std::string(std::size_t)> make;
  // Reads an input as the program would; a throw fails the case.
  std::function<void(const std::string&)> read;
  // Counts the CPU time of every thread of the process, not only the reading one: for a reader
  // whose work runs on threads of its own (the sound import's filter graph). The process must
  // then run nothing else meanwhile.
  bool wholeProcess = false;
  // The largest n whose 8n the reader still takes (0: none): a measure taken again stays at or
  // below it instead of doubling into an input the reader refuses.
  std::size_t largestN = 0;
};

struct GrowthResult {
  double seconds_n = 0;      // CPU time of the best read at n
  double seconds_8n = 0;     // CPU time of the best read at 8n
  double ratio = 0;          // seconds_8n / seconds_n
  std::size_t bytes_n = 0;   // bytes one read at n allocated (0 where the build cannot count)
  std::size_t bytes_8n = 0;  // bytes one read at 8n allocated
  double bytes_ratio = 0;    // bytes_8n / bytes_n, 0 where the build cannot count
};

// A parameterised growth test's name for a case: its pattern, with '_' for what a test name cannot hold.
inline std::string GrowthCaseName(const ::testing::TestParamInfo<GrowthCase>& info) {
  std::string name;
  for (char c : info.param.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

// Bytes allocated by one read of an input, by every thread (0 where the build cannot count).
inline std::size_t ReadAllocatedBytes(const GrowthCase& c, const std::string& input) {
  return zentrix::testing::AllocationsDuring([&] { c.read(input); }).total;
}

// CPU time of the calling thread, in seconds.
inline double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// CPU time of every thread of the process, in seconds.
inline double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The least CPU time of `runs` reads of one input (the least is the read least disturbed).
inline double BestReadSeconds(const GrowthCase& c, const std::string& input, int runs) {
  double best = 1e300;
  auto now = [&c] { return c.wholeProcess ? ProcessCpuSeconds() : ThreadCpuSeconds(); };
  for (int i = 0; i < runs; ++i) {
    const double start = now();
    c.read(input);
    best = std::min(best, now() - start);
  }
  return best;
}

// Reads the case's input at n and at 8n and gives the times and their ratio. The input at n is
// read three times and that at 8n twice; the least of each counts. A read at n too short to
// measure (under a millisecond) is floored there, which can only lower the ratio of a case whose n
// was chosen too small: choose n so that the read at n takes some milliseconds.
inline GrowthResult MeasureGrowth(const GrowthCase& c) {
  const std::string small = c.make(c.n);
  const std::string large = c.make(c.n * 8);
  c.read(small);  // warm: first-use costs (font lists, singletons) are not the pattern's
  GrowthResult r;
  r.seconds_n = std::max(BestReadSeconds(c, small, 3), 1e-3);
  r.seconds_8n = BestReadSeconds(c, large, 2);
  r.ratio = r.seconds_8n / r.seconds_n;
  r.bytes_n = ReadAllocatedBytes(c, small);
  r.bytes_8n = ReadAllocatedBytes(c, large);
  // Under a kilobyte at n is floored there, as the time is: a read of nearly nothing at n would
  // make any ratio.
  if (r.bytes_n > 0 || r.bytes_8n > 0)
    r.bytes_ratio =
        static_cast<double>(r.bytes_8n) / static_cast<double>(std::max<std::size_t>(r.bytes_n, 1024));
  return r;
}

// Measures a case, prints its figures and fails the test when the ratio passes the limit. A ratio
// past the limit is measured again, at most twice, at twice the size each time, and the least of
// the measures counts (a case with a largest n is measured again at most at that size): a read
// disturbed once (a page fault storm, the sanitizer's quarantine
// turning over, another program on the core) or an input at n small enough to stay in a cache
// that the input at 8n leaves does not fail the check, while a square gives about 64 at any size.
//
// The bytes are counted, not timed, so a single measure would do; they are taken at each measure
// all the same, and the least ratio counts, as for the time.
inline void ExpectLinearGrowth(const GrowthCase& c) {
  double least = 1e300;
  double leastBytes = 1e300;
  GrowthCase sized = c;
  for (int measure = 0; measure < 3 && (least > kGrowthRatioLimit || leastBytes > kGrowthRatioLimit);
       ++measure, sized.n = c.largestN ? std::min(sized.n * 2, std::max(c.largestN, c.n)) : sized.n * 2) {
    const GrowthResult r = MeasureGrowth(sized);
    std::printf(
        "growth %-48s n=%-8zu %8.4f s %9.2f MB  8n=%-8zu %8.4f s %9.2f MB  ratio %6.2f  bytes %6.2f\n",
        c.name.c_str(), sized.n, r.seconds_n, static_cast<double>(r.bytes_n) / 1e6, sized.n * 8, r.seconds_8n,
        static_cast<double>(r.bytes_8n) / 1e6, r.ratio, r.bytes_ratio);
    std::fflush(stdout);
    least = std::min(least, r.ratio);
    leastBytes = std::min(leastBytes, r.bytes_ratio);
  }
  EXPECT_LE(least, kGrowthRatioLimit)
      << c.name << ": reading 8n took " << least << " times reading n (n=" << c.n
      << ", then 2n and 4n), the least of three measures";
  EXPECT_LE(leastBytes, kGrowthRatioLimit)
      << c.name << ": reading 8n allocated " << leastBytes << " times the bytes reading n did (n=" << c.n
      << ", then 2n and 4n), the least of three measures";
}

// A cost that must not follow a size at all (a painting's, whatever the scale of what it paints):
// reading a later input may cost at most this many times reading the first. Work that follows the
// size even as its square root gives about 2.8 from n to 8n.
inline constexpr double kKeptRatioLimit = 2.0;

// Reads the first input and each later one (the first three times, a later one twice, the least of
// each counting), prints their figures and fails the test when a later one costs more than `limit`
// times the first, in time or in bytes allocated. A ratio past the limit is measured again, at most
// twice, and the least counts, as ExpectLinearGrowth does.
inline void ExpectCostKept(const std::string& name, const std::vector<std::string>& inputs,
                           const std::function<void(const std::string&)>& read,
                           double limit = kKeptRatioLimit) {
  ASSERT_GE(inputs.size(), 2u) << name;
  const GrowthCase c{name, 0, {}, read};
  read(inputs[0]);  // warm
  const double first = std::max(BestReadSeconds(c, inputs[0], 3), 1e-3);
  const std::size_t firstBytes = ReadAllocatedBytes(c, inputs[0]);
  for (std::size_t i = 1; i < inputs.size(); ++i) {
    double least = 1e300;
    double leastBytes = 1e300;
    for (int measure = 0; measure < 3 && (least > limit || leastBytes > limit); ++measure) {
      const double seconds = BestReadSeconds(c, inputs[i], 2);
      const std::size_t bytes = ReadAllocatedBytes(c, inputs[i]);
      const double bytesRatio =
          bytes > 0 || firstBytes > 0
              ? static_cast<double>(bytes) / static_cast<double>(std::max<std::size_t>(firstBytes, 1024))
              : 0;
      std::printf("growth %-48s %-10s %8.4f s %9.2f MB  %-10s %8.4f s %9.2f MB  ratio %6.2f  bytes %6.2f\n",
                  name.c_str(), inputs[0].c_str(), first, static_cast<double>(firstBytes) / 1e6,
                  inputs[i].c_str(), seconds, static_cast<double>(bytes) / 1e6, seconds / first, bytesRatio);
      std::fflush(stdout);
      least = std::min(least, seconds / first);
      leastBytes = std::min(leastBytes, bytesRatio);
    }
    EXPECT_LE(least, limit) << name << ": " << inputs[i] << " took " << least << " times " << inputs[0];
    EXPECT_LE(leastBytes, limit) << name << ": " << inputs[i] << " allocated " << leastBytes
                                 << " times the bytes of " << inputs[0];
  }
}

// Runs `work` on a new thread with a stack of `stack_bytes` and waits for it. A recursion that
// the stack cannot hold crashes the test program, which is what the depth checks are for.
inline void RunOnSmallStack(const std::function<void()>& work, std::size_t stack_bytes = kSmallStackBytes) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, stack_bytes);
  struct Call {
    const std::function<void()>* work;
    static void* Run(void* p) {
      (*static_cast<Call*>(p)->work)();
      return nullptr;
    }
  } call{&work};
  pthread_t thread;
  const int made = pthread_create(&thread, &attr, &Call::Run, &call);
  pthread_attr_destroy(&attr);
  ASSERT_EQ(made, 0) << "cannot start a thread with a small stack";
  pthread_join(thread, nullptr);
}

}  // namespace testing
