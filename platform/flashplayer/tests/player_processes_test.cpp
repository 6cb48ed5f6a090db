#include "platform/flashplayer/player_processes.h"

#include <gtest/gtest.h>

namespace zentrix::flashplayer {
namespace {

TEST(PlayerProcesses, KindsFromCommandLines) {
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> parent_arguments;
    const char* kind;
  };
  const std::string helper = "/usr/lib/qt6/libexec/QtWebEngineProcess";
  const Case cases[] = {
      {{helper, "--type=zygote", "--lang=en"}, {"zentrix"}, "zygote"},
      // A renderer is forked from the zygote and keeps the zygote's command line.
      {{helper, "--type=zygote", "--lang=en"}, {helper, "--type=zygote"}, "renderer"},
      {{helper, "--type=utility", "--utility-sub-type=network.mojom.NetworkService"}, {"zentrix"}, "utility"},
      {{helper, "--type=gpu-process"}, {"zentrix"}, "gpu-process"},
      // Only a switch of its own counts, not a parent's.
      {{"/bin/sh", "-c", "true"}, {helper, "--type=zygote"}, ""},
      {{"xdg-open", "--type"}, {"zentrix"}, ""},
      {{}, {}, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PlayerProcessKind(c.arguments, c.parent_arguments), c.kind)
        << (c.arguments.empty() ? "(none)" : c.arguments.back());
}

}  // namespace
}  // namespace zentrix::flashplayer
