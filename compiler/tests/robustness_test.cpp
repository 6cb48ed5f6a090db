// Damaged sources never crash the compiler: every script of the corpus (and each class file)
// is compiled cut short at many points and with bytes changed; each compile either succeeds or
// fails with messages and no bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/testing/test_output.h"

#include "compiler/tests/compile_helpers.h"
#include "compiler/tests/script_corpus.h"

namespace cobbald::testing {
namespace {

// Collects every .as file under the scripts folder, subfolders included, and sorts them so the
// seeded edits below fall on the same files in the same order on each run.
std::vector<std::filesystem::path> AllSources() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(ScriptsDir()))
    if (entry.path().extension() == ".as") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

// Reads raw bytes so line endings stay as written; a file that cannot be opened gives an empty
// string.
std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A result of 0 passes with no further check. Any other result must be exactly -1 with no bytes
// and at least one error, and what names the file and the kind of damage in failure output.
void CheckOne(const std::string& text, _CODE_TYPE kind, const std::string& what) {
  Compiled c = CompileText(text, kind);
  if (c.result == 0) return;
  EXPECT_EQ(c.result, -1) << what;
  EXPECT_TRUE(c.bytes.empty()) << what;
  EXPECT_GT(c.infos.errorCount(), 0) << what;
}

TEST(Robustness, TruncatedAndMutatedSourcesFailCleanly) {
  // A fixed seed makes every run apply the same edits, so a failing case comes back on the next
  // run.
  std::mt19937 random(20261214);
  const char noise[] = "{}()[];,.\"'/*+-=<>!?:#\\\n abc0";
  for (const std::filesystem::path& file : AllSources()) {
    std::string text = Read(file);
    std::string name = file.filename().string();
    for (_CODE_TYPE kind : {FRAME_ACTIONS, BUTTON_ACTIONS, CLIP_EVENT_ACTIONS}) {
      // Frame scripts are cut every 7 bytes, button and clip scripts every 23. A 100-byte file
      // gives 15 frame cuts (0, 7, … 98) and 5 for each other kind (0, 23, … 92). The empty text
      // is checked; the whole text never is.
      std::size_t step = kind == FRAME_ACTIONS ? 7 : 23;
      for (std::size_t cut = 0; cut < text.size(); cut += step)
        CheckOne(text.substr(0, cut), kind, name + " cut");
    }
    // Makes 40 copies, each with 1 to 3 bytes replaced, and a position may be hit twice; the empty
    // check keeps the modulo off a zero size. sizeof(noise) - 1 leaves out the closing NUL.
    for (int i = 0; i < 40; ++i) {
      std::string changed = text;
      int edits = 1 + static_cast<int>(random() % 3);
      for (int e = 0; e < edits && !changed.empty(); ++e)
        changed[random() % changed.size()] = noise[random() % (sizeof(noise) - 1)];
      CheckOne(changed, FRAME_ACTIONS, name + " mutated");
    }
  }
}

// Set by the test before any compile and read by FindMutant when the compiler asks for
// fuzz.Mutant.
std::filesystem::path g_mutantFile;

// Only fuzz.Mutant maps to the damaged file; every other name goes to the corpus class look-up.
// snprintf cuts the path to size - 1 characters.
bool FindMutant(const char* className, char* result, const char*, int size) {
  if (std::string(className) != "fuzz.Mutant") return FindTestClass(className, result, nullptr, size);
  std::snprintf(result, static_cast<std::size_t>(size), "%s", g_mutantFile.string().c_str());
  return true;
}

// Class files damaged the same way, loaded as classes (class parser, declarations, packager).
TEST(Robustness, DamagedClassFilesFailCleanly) {
  std::mt19937 random(7);
  const char noise[] = "{}()[];,.:=\"/*\n abc";
  g_mutantFile = zentrix::testing::OutputDir() / "Mutant.as";
  for (const std::filesystem::path& file : AllSources()) {
    // Only class files in subfolders are damaged here; top-level scripts and includes are skipped.
    if (file.parent_path().filename() == "scripts" || file.parent_path().filename() == "includes") continue;
    std::string text = Read(file);
    // Rename the class so that the damaged copy is looked up as fuzz.Mutant.
    std::size_t at = text.find("class ");
    if (at == std::string::npos) at = text.find("interface ");
    // Files with neither keyword are skipped.
    if (at == std::string::npos) continue;
    // The name runs from after the space that follows the keyword to the next space, brace or
    // newline. For "class shapes.Circle {", shapes.Circle becomes fuzz.Mutant.
    std::size_t nameStart = text.find(' ', at) + 1;
    std::size_t nameEnd = text.find_first_of(" {\n", nameStart);
    text.replace(nameStart, nameEnd - nameStart, "fuzz.Mutant");
    // Makes 25 variants. Even ones are cut to a random length from 0 to the full size; odd ones
    // get two bytes replaced, and the text is never empty because it holds the keyword.
    for (int i = 0; i < 25; ++i) {
      std::string changed = text;
      if (i % 2 == 0) {
        changed.resize(random() % (changed.size() + 1));
      } else {
        for (int e = 0; e < 2; ++e)
          changed[random() % changed.size()] = noise[random() % (sizeof(noise) - 1)];
      }
      std::ofstream(g_mutantFile, std::ios::binary) << changed;
      // A new compiler for each variant, so no class loaded from an earlier variant is present.
      SWFCompiler compiler(8, 2, false, false, "");
      compiler.initialize(nullptr, nullptr, nullptr, FindMutant, nullptr, nullptr);
      compiler.LoadClass(const_cast<char*>("fuzz.Mutant"));
      // Checks every class the compiler holds, including those the mutant pulled in. Only failed
      // ones must show -1, no code and errors.
      for (void* pos = compiler.GetFirstClassPosition(); pos;) {
        SWFClassInf info;
        compiler.GetNextClass(info, pos);
        if (info.status != 0) {
          EXPECT_EQ(info.status, -1);
          EXPECT_EQ(info.hasCode, 0);
          EXPECT_EQ(info.code.binSize(), 0u);
          EXPECT_GT(info.infos.errorCount(), 0) << file;
        }
      }
    }
  }
}

}  // namespace
}  // namespace cobbald::testing
