/*
 * Checks that ResidentBytesOf follows the memory a process actually touches, and that it gives no
 * value for a process that does not exist.
 */
#include "platform/flashplayer/renderer_memory.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <memory>

namespace zentrix::flashplayer {
namespace {

// The count follows the memory a process touches, not what it only reserves.
TEST(ResidentMemory, ResidentBytesFollowWhatTheProcessTouches) {
  constexpr std::size_t kBlock = std::size_t(64) << 20;
  const std::uint64_t before = ResidentBytesOf(::getpid()).value_or(0);
  ASSERT_GT(before, 0u);
  const std::unique_ptr<char[]> reserved(new char[kBlock]);
  const std::uint64_t reserving = ResidentBytesOf(::getpid()).value_or(0);
  // A fresh 64 MiB allocation must add less than half of itself, 32 MiB, before any byte is
  // written.
  EXPECT_LT(reserving, before + kBlock / 2);
  std::memset(reserved.get(), 1, kBlock);
  const std::uint64_t touched = ResidentBytesOf(::getpid()).value_or(0);
  // Writing every byte must add at least nine tenths of the block, about 57.6 MiB.
  EXPECT_GE(touched, reserving + kBlock * 9 / 10);
  EXPECT_EQ(reserved[kBlock - 1], 1);
}

TEST(ResidentMemory, AProcessThatIsGoneHoldsNone) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) ::_exit(0);
  // Reaping the exited child leaves its id without a process, like the ids 0 and -1.
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  const struct {
    const char* name;
    std::int64_t pid;
  } cases[] = {{"ended and reaped", child}, {"no process", 0}, {"a negative id", -1}};
  for (const auto& c : cases) EXPECT_EQ(ResidentBytesOf(c.pid), std::nullopt) << c.name;
}

}  // namespace
}  // namespace zentrix::flashplayer
