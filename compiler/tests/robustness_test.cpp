// Damaged sources never crash the compiler: every script of the corpus (and each class file)
// is compiled cut short at many points and with bytes changed; each compile either succeeds or
// fails with messages and no bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "compiler/tests/compile_helpers.h"
#include "compiler/tests/script_corpus.h"

namespace cobbald::testing {
namespace {

std::vector<std::filesystem::path> AllSources() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(ScriptsDir()))
    if (entry.path().extension() == ".as") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void CheckOne(const std::string& text, _CODE_TYPE kind, const std::string& what) {
  Compiled c = CompileText(text, kind);
  if (c.result == 0) return;
  EXPECT_EQ(c.result, -1) << what;
  EXPECT_TRUE(c.bytes.empty()) << what;
  EXPECT_GT(c.infos.errorCount(), 0) << what;
}

TEST(Robustness, TruncatedAndMutatedSourcesFailCleanly) {
  std::mt19937 random(20261214);
  const char noise[] = "{}()[];,.\"'/*+-=<>!?:#\\\n abc0";
  for (const std::filesystem::path& file : AllSources()) {
    std::string text = Read(file);
    std::string name = file.filename().string();
    for (_CODE_TYPE kind : {FRAME_ACTIONS, BUTTON_ACTIONS, CLIP_EVENT_ACTIONS}) {
      std::size_t step = kind == FRAME_ACTIONS ? 7 : 23;
      for (std::size_t cut = 0; cut < text.size(); cut += step)
        CheckOne(text.substr(0, cut), kind, name + " cut");
    }
    for (int i = 0; i < 40; ++i) {
      std::string changed = text;
      int edits = 1 + static_cast<int>(random() % 3);
      for (int e = 0; e < edits && !changed.empty(); ++e)
        changed[random() % changed.size()] = noise[random() % (sizeof(noise) - 1)];
      CheckOne(changed, FRAME_ACTIONS, name + " mutated");
    }
  }
}

}  // namespace
}  // namespace cobbald::testing
