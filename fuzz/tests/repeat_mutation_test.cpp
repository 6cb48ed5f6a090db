// The fuzz targets' repeat mutations make inputs their readers take whole: the seeds with a tag,
// a record, an element, a unit, a layer or a style repeated read as SWF files and import as
// components, and repeats reach tens of thousands.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "authoring/movie.h"
#include "fuzz/component_repeat.h"
#include "fuzz/swf_repeat.h"
#include "platform/testing/test_output.h"
#include "platform/ui/message_box.h"
#include "swf/reader/movie_reader.h"

namespace {

// Reads every file in the target's corpus folder whole, in the order the directory iterator yields
// them. A missing folder makes the directory_iterator constructor throw, which fails the test.
std::vector<std::vector<uint8_t>> Seeds(const char* target) {
  std::vector<std::vector<uint8_t>> seeds;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(ZENTRIX_FUZZ_CORPUS) / target)) {
    std::ifstream in(entry.path(), std::ios::binary);
    seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return seeds;
}

// Each call writes to the same fixed name in the test output folder, replacing the last file, so a
// check must read the path before the next Save.
std::string Save(const std::vector<uint8_t>& bytes, const char* name) {
  const std::string path = (zentrix::testing::OutputDir() / name).string();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

// Reads the header's file length as little-endian bytes 4 to 7, so swf must hold at least 8 bytes.
// For a CWS file this is the length before compression (body plus 8).
uint32_t DeclaredLength(const std::vector<uint8_t>& swf) {
  return swf[4] | swf[5] << 8 | swf[6] << 16 | static_cast<uint32_t>(swf[7]) << 24;
}

TEST(RepeatMutation, SwfFilesWithATagOrARecordRepeatedReadAsSwfFiles) {
  constexpr std::size_t kMaxSize = 256 * 1024;  // scripts/fuzz's -max_len
  std::size_t made = 0, records = 0, mostCopies = 0;
  for (const auto& seed : Seeds("swf_reader")) {
    for (uint32_t s = 0; s < 8; ++s) {
      zentrix::fuzz::SwfRepeat what;
      auto out = zentrix::fuzz::RepeatSwfPart(seed.data(), seed.size(), kMaxSize, s, &what);
      if (!out) continue;
      ++made;
      records += what.wholeTag ? 0 : 1;
      mostCopies = std::max(mostCopies, what.count);
      ASSERT_LE(out->size(), kMaxSize);
      // Each copy adds partLength bytes, which is at least 1, and a 2-byte tag header rewritten
      // long adds 4 more. So the length never grows by less than count: a 3-byte record repeated
      // 1000 times adds at least 3000.
      EXPECT_GE(DeclaredLength(*out), DeclaredLength(seed) + what.count);
      SWFMovieData::CMovieProperty header;
      CBuildContext context;
      EXPECT_EQ(ReadMovieHeader(context, &header, Save(*out, "repeat.swf").c_str()), kReadDone);
    }
  }
  // These lower bounds count over every seed file and the 8 seeds tried on each, so they depend on
  // the corpus holding enough SWF files.
  EXPECT_GT(made, 100u);
  EXPECT_GT(records, 10u);
  EXPECT_GE(mostCopies, 10000u);
}

TEST(RepeatMutation, ComponentsWithAPartRepeatedImport) {
  zentrix::ui::ScriptedResponder responder;
  constexpr std::size_t kMaxSize = 1024 * 1024;
  std::map<std::string, std::size_t> mostCopies;
  for (const auto& seed : Seeds("component")) {
    for (uint32_t s = 0; s < 48; ++s) {
      zentrix::fuzz::ComponentRepeat what;
      auto out = zentrix::fuzz::RepeatComponentPart(seed.data(), seed.size(), kMaxSize, s, &what);
      if (!out) continue;
      ASSERT_LE(out->size(), kMaxSize);
      // Keyed by the part name the mutation reports. operator[] starts a part at 0, so a part
      // never repeated fails the checks below instead of being skipped.
      mostCopies[what.part] = std::max(mostCopies[what.part], what.count);
      CMovie movie;
      int32_t kind = 0, id = 0;
      EXPECT_EQ(movie.ImportComponent(Save(*out, "repeat.kqz").c_str(), &kind, &id), 1) << what.part;
    }
  }
  for (const char* part : {"element", "layer"}) EXPECT_GE(mostCopies[part], 1000u) << part;
  EXPECT_GE(mostCopies["fill style"], 500u);  // 187 bytes each
  for (const char* part : {"unit", "line style"}) EXPECT_GE(mostCopies[part], 10000u) << part;
}

}  // namespace
