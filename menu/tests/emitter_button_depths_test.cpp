// The depths of a written button's records, read back from the file: in every state each record
// has a depth of its own, and the records stack as the button's layers and elements do, a clip's
// hit area included wherever it is flattened.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "menu/emitter/swf_emitter.h"
#include "menu/tests/emitter_fixtures.h"
#include "swf/stream/bit_stream.h"
#include "swf/tags/button_tags.h"
#include "swf/tags/tag_codes.h"

namespace {
using namespace emitter_test;

// Every element is a 10-pixel square placed x pixels right of the button's origin, with x its
// label; a clip is placed at the origin, so that each record its hit area flattens into keeps the
// x of its own square.
constexpr double kOrigin = 2000;

struct DepthMovie {
  std::unique_ptr<CMovie> movie = NewMovie();
  CCyObject* button = movie->AddSymbol(kTimelineButton, "stacked");
  int32_t square = movie->AddShape(Rectangle(0, 0, 10, 10, 0, 0));

  CSymbol* Square(int x) { return MakeElement(kUnitShape, square, kOrigin + x, kOrigin); }
  // A clip of one layer whose only frame holds squares at the given x, the first on top.
  CSymbol* Clip(std::initializer_list<int> xs) {
    CCyObject* clip = movie->AddSymbol(kTimelineMovieClip, "area");
    for (auto it = std::rbegin(xs); it != std::rend(xs); ++it)
      clip->layers->frames->AddElement(Square(*it), movie.get());
    return MakeElement(kUnitMovieClip, clip->id, kOrigin, kOrigin);
  }
  CSymbol* ClipOf(CSymbol* element) {
    CCyObject* clip = movie->AddSymbol(kTimelineMovieClip, "outer");
    Place(*movie, clip->layers->frames, {element});
    return MakeElement(kUnitMovieClip, clip->id, kOrigin, kOrigin);
  }
};

// The records of each state (1 up, 2 over, 4 down, 8 hit), as (depth, x) in the file's order.
using States = std::map<int, std::vector<std::pair<int, int>>>;

// The body of the first DefineButton2 of an uncompressed file; empty when it has none.
std::vector<uint8_t> ButtonBody(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (file.size() < 9 || file[0] != 'F') return {};
  const size_t rectBits = 5 + 4 * (file[8] >> 3);
  size_t at = 8 + (rectBits + 7) / 8 + 4;  // past the stage, the frame rate and the frame count
  while (at + 2 <= file.size()) {
    const uint32_t head = file[at] | file[at + 1] << 8;
    at += 2;
    uint32_t length = head & 63;
    if (length == 63 && at + 4 <= file.size()) {
      length = file[at] | file[at + 1] << 8 | file[at + 2] << 16 | static_cast<uint32_t>(file[at + 3]) << 24;
      at += 4;
    }
    if (at + length > file.size()) break;
    if (head >> 6 == kTagDefineButton2) return {file.begin() + at, file.begin() + at + length};
    at += length;
  }
  return {};
}

// The records of each state of the written button, as (depth, x) in the file's order.
States WrittenStates(const std::filesystem::path& path) {
  States states;
  std::vector<uint8_t> body = ButtonBody(path);
  CBitStream s;
  BitStreamOpen(s, body.data(), static_cast<uint32_t>(body.size()));
  BitStreamSkipBytes(s, 5);  // id, menu flag, action offset
  for (;;) {
    const uint8_t flags = BitStreamReadU8(s);
    if (flags == 0 || BitStreamOverrun(s)) break;
    SWFMovieData::ButtonRecord record;
    ReadButtonRecord(s, record, 2);
    BitStreamAlignRead(s);
    for (int state : {1, 2, 4, 8})
      if (flags & state)
        states[state].emplace_back(static_cast<int>(record.depth),
                                   static_cast<int>(record.matrix.translateX) / 20);
  }
  return states;
}

// Each state's x from the bottom up; empty when two records of the state share a depth.
std::map<int, std::vector<int>> Stacks(States states) {
  std::map<int, std::vector<int>> stacks;
  for (auto& [state, records] : states) {
    std::sort(records.begin(), records.end());
    const bool shared = std::adjacent_find(records.begin(), records.end(), [](const auto& a, const auto& b) {
                          return a.first == b.first;
                        }) != records.end();
    stacks[state];
    if (!shared)
      for (const auto& record : records) stacks[state].push_back(record.second);
  }
  return stacks;
}

TEST(EmitterButtonDepths, EveryStateStacksItsRecordsAtDepthsOfTheirOwn) {
  struct Case {
    const char* name;
    std::function<void(DepthMovie&)> build;
    std::map<int, std::vector<int>> stacks;  // by state, x from the bottom up
  };
  const Case cases[] = {
      {"a hit frame's clip under the hit frame of the layer above",
       [](DepthMovie& m) {
         CLayer* top = m.button->layers;
         CLayer* bottom = AddLayer(m.button, "bottom", kLayerNormal, 4);
         for (int n = 2; n <= 4; ++n) AddFrame(top, n);
         Place(*m.movie, top->GetFrame(1), {m.Square(1)});
         Place(*m.movie, top->GetFrame(4), {m.Square(2)});
         Place(*m.movie, bottom->GetFrame(1), {m.Square(3)});
         Place(*m.movie, bottom->GetFrame(4), {m.Clip({10, 11, 12})});
       },
       {{1, {3, 1}}, {8, {12, 11, 10, 2}}}},
      {"one frame for every state: a clip under a square of its own frame",
       [](DepthMovie& m) {
         Place(*m.movie, m.button->layers->frames, {m.Square(1), m.Clip({10, 11, 12})});
       },
       {{1, {0, 1}}, {2, {0, 1}}, {4, {0, 1}}, {8, {12, 11, 10, 1}}}},
      {"a clip of clips and a clip between squares of the hit frame, under the layer above",
       [](DepthMovie& m) {
         CLayer* top = m.button->layers;
         CLayer* bottom = AddLayer(m.button, "bottom", kLayerNormal, 4);
         for (int n = 2; n <= 4; ++n) AddFrame(top, n);
         Place(*m.movie, top->GetFrame(1), {m.Square(1)});
         Place(*m.movie, top->GetFrame(4), {m.Square(5)});
         Place(*m.movie, bottom->GetFrame(4),
               {m.Square(2), m.ClipOf(m.Clip({10, 11, 12, 13, 14, 15})), m.Clip({20, 21}), m.Square(3)});
       },
       {{1, {1}}, {8, {3, 21, 20, 15, 14, 13, 12, 11, 10, 2, 5}}}},
      {"the Down frame holds every later state: a clip under the Down squares of the layer above",
       [](DepthMovie& m) {
         CLayer* top = m.button->layers;
         CLayer* bottom = AddLayer(m.button, "bottom", kLayerNormal, 3);
         for (int n = 2; n <= 3; ++n) AddFrame(top, n);
         Place(*m.movie, top->GetFrame(3), {m.Square(1), m.Square(2)});
         Place(*m.movie, bottom->GetFrame(1), {m.Square(3)});
         Place(*m.movie, bottom->GetFrame(3), {m.Clip({10, 11, 12, 13})});
       },
       {{1, {3}}, {4, {0, 2, 1}}, {8, {13, 12, 11, 10, 2, 1}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DepthMovie m;
    c.build(m);
    Place(*m.movie, FirstSceneFrame(*m.movie), {MakeElement(kUnitButton, m.button->id)});
    CSWFEmitter emitter(m.movie.get(), nullptr);
    ASSERT_NE(emitter.EmitMovie(), nullptr);
    const std::filesystem::path path = zentrix::testing::OutputDir() / "stacked.swf";
    ASSERT_EQ(emitter.WriteSwf(path.c_str()), 1) << emitter.BuildWarnings().str();
    EXPECT_EQ(Stacks(WrittenStates(path)), c.stacks);
  }
}

}  // namespace
