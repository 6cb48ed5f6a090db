#include "platform/flashplayer/engine_flags.h"

#include <gtest/gtest.h>

namespace zentrix::flashplayer {
namespace {

// The user's flags keep what they say: the engine reads only the last --disable-features list, so
// the sound service's feature joins that list; a list that names the feature already is the user's
// choice, and an unrelated feature whose name starts the same is no such choice.
TEST(EngineFlags, TheSoundServiceRunsInsideUnlessTheUserSaysOtherwise) {
  const struct {
    const char* flags;
    bool no_zygote;
    const char* wanted;
  } cases[] = {
      {"", false, "--disable-features=AudioServiceOutOfProcess"},
      {"", true, "--disable-features=AudioServiceOutOfProcess --no-zygote"},
      {"--no-zygote --no-sandbox", true,
       "--no-zygote --no-sandbox --disable-features=AudioServiceOutOfProcess"},
      {"--disable-features=Foo", false, "--disable-features=Foo,AudioServiceOutOfProcess"},
      {"--disable-features=", false, "--disable-features=AudioServiceOutOfProcess"},
      {"--disable-features=A --lang=de --disable-features=B", false,
       "--disable-features=A --lang=de --disable-features=B,AudioServiceOutOfProcess"},
      {"--enable-features=AudioServiceOutOfProcess", true,
       "--enable-features=AudioServiceOutOfProcess --no-zygote"},
      {"--enable-features=X,AudioServiceOutOfProcess<Trial", false,
       "--enable-features=X,AudioServiceOutOfProcess<Trial"},
      {"--disable-features=AudioServiceOutOfProcess:p/1", false,
       "--disable-features=AudioServiceOutOfProcess:p/1"},
      {"--enable-features=AudioServiceOutOfProcessKillAtHang", false,
       "--enable-features=AudioServiceOutOfProcessKillAtHang --disable-features=AudioServiceOutOfProcess"},
      {"--user-agent=AudioServiceOutOfProcess", false,
       "--user-agent=AudioServiceOutOfProcess --disable-features=AudioServiceOutOfProcess"},
      {"  --lang=de  ", false, "--lang=de --disable-features=AudioServiceOutOfProcess"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HostEngineFlags(c.flags, c.no_zygote), c.wanted) << '"' << c.flags << '"';
}

}  // namespace
}  // namespace zentrix::flashplayer
