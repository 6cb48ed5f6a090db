// Component files: the header rule, hand-assembled byte images, remapping on import, errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "authoring/component.h"
#include "authoring/movie.h"
#include "authoring/tests/component_bytes.h"
#include "platform/testing/test_output.h"
#include "platform/ui/message_box.h"
#include "shapes/model/shape.h"

namespace {
using namespace authoring_test;

// Each call writes into the shared test output folder, so a later call with the same name replaces
// the earlier file; the returned path is the one the import and the expected messages use.
std::string WriteComponent(const std::string& name, const Bytes& bytes) {
  auto path = zentrix::testing::OutputDir() / name;
  zentrix::testing::WriteFile(path, bytes);
  return path.string();
}

// What an import may change in a movie.
struct MovieState {
  // The defaulted equality compares every count and counter, so a refused import that leaves any
  // collection or id counter changed fails the comparison.
  int shapes, texts, images, sounds, items, clips, graphics, fills, lines;
  int32_t timelineCounter, shapeCounter, itemCounter, imageCounter, textCounter;
  bool operator==(const MovieState&) const = default;
};

MovieState StateOf(const CMovie& m) {
  return {m.CountShapes(),       m.CountTexts(),      m.CountImages(),   m.CountSounds(),
          m.CountLibraryItems(), m.CountMovieClips(), m.CountGraphics(), m.fillStyles.Count(),
          m.lineStyles.Count(),  m.timelineCounter,   m.shapeCounter,    m.itemCounter,
          m.imageCounter,        m.textCounter};
}

// A movie whose counters are not at 0.
void Prefill(CMovie& movie) {
  // One scene, two shapes, one movie clip and one solid fill, so imported ids must land after
  // these rather than at the start of each range.
  movie.AddScene("Menu");
  movie.AddShape(new CGShape);
  movie.AddShape(new CGShape);
  movie.AddSymbol(kTimelineMovieClip, "");
  movie.fillStyles.AddSolid(0x00FF00, 100);
}

TEST(ComponentHeader, AcceptanceRule) {
  struct Case {
    const char* tag;
    int major, minor, build;
    bool accepted;
  };
  // By this table, tags are accepted in either case; WQJ is taken up to 1.1.33 and refused from
  // 1.1.34, KQZ is taken from above 1.0.0 up to 4.1.33, and any other tag is refused.
  const Case cases[] = {
      {"WQJ", 1, 1, 33, true},  {"wqj", 1, 1, 33, true},  {"wqj", 1, 1, 34, false}, {"WQJ", 1, 2, 0, false},
      {"WQJ", 0, 9, 200, true}, {"WQJ", 1, 0, 250, true}, {"WQJ", 2, 0, 0, false},  {"kqz", 3, 7, 99, true},
      {"KQZ", 4, 1, 33, true},  {"KQZ", 4, 1, 34, false}, {"kqz", 1, 0, 0, false},  {"KQZ", 0, 0, 0, false},
      {"ABC", 1, 1, 33, false}, {"WQK", 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    // The streamed tag and version name the failing row, since one loop checks every case.
    EXPECT_EQ(CheckComponentTag(c.tag, static_cast<uint16_t>(c.major), static_cast<uint16_t>(c.minor),
                                static_cast<uint16_t>(c.build)),
              c.accepted)
        << c.tag << " " << c.major << "." << c.minor << "." << c.build;
  }
}

TEST(ComponentImport, HandAssembledComponentLoadsWithEveryIdRemapped) {
  CMovie movie;
  Prefill(movie);
  const int32_t linesBefore = movie.lineStyles.Count();
  std::string path = WriteComponent("small.kqz", SmallComponent());
  // Starting at -1 shows that the import wrote both outputs.
  int32_t kind = -1;
  int32_t id = -1;
  ASSERT_EQ(movie.ImportComponent(path.c_str(), &kind, &id), 1);
  EXPECT_EQ(kind, 4);
  EXPECT_EQ(id, 3);  // one scene and one symbol came before
  CCyObject* clip = movie.FindTimeline(kTimelineMovieClip, 3);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name, "Clip");
  // The imported clip's current layer keeps its own layer id 1, which is not remapped like
  // definition ids.
  EXPECT_EQ(clip->GetCurrentLayer()->id, 1);

  CGShape* shape = movie.FindShape(3);  // the shape counter was 2
  ASSERT_NE(shape, nullptr);
  const CFillStyle* fill = movie.fillStyles.Find(shape->fillId);
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(shape->fillId, 3);  // fills 1 and 2 were taken
  EXPECT_EQ(fill->colour, 0x640000FFu);
  // The component brings exactly one new line style into the prefilled movie.
  EXPECT_EQ(movie.lineStyles.Count(), linesBefore + 1);
  EXPECT_EQ(movie.lineStyles.Find(shape->lineId)->width, 2.0f);

  CFrame* frame = clip->layers->GetFrame(1);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->label, "start");
  EXPECT_EQ(frame->actions, "stop();");
  ASSERT_NE(frame->elements, nullptr);
  EXPECT_TRUE(frame->elements->RefersTo(kUnitShape, 3));
  EXPECT_EQ(frame->elements->id, 5);

  // The library entry is found under the clip's remapped id 3, not the id stored in the file.
  CSymbol* item = movie.FindLibraryItemByRef(kUnitMovieClip, 3);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->libraryName, "Button");
  EXPECT_EQ(movie.GetItemName(kUnitMovieClip, 3), "Button");
}

TEST(ComponentImport, VersionOneDataHasNoTimelineTrailer) {
  CMovie movie;
  // Version 1 data carries no timeline trailer, so the clip gets defaults: current layer is its
  // first layer, mark frame 1, no selection. A null kind pointer is accepted.
  std::string path = WriteComponent("v1.kqz", SmallComponent(1));
  int32_t id = 0;
  ASSERT_EQ(movie.ImportComponent(path.c_str(), nullptr, &id), 1);
  CCyObject* clip = movie.FindTimeline(kTimelineMovieClip, id);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->currentLayer, clip->layers);
  EXPECT_EQ(clip->markFrame, 1);
  EXPECT_EQ(clip->selection, nullptr);
}

TEST(ComponentImport, ImportingTwiceGivesIndependentSets) {
  CMovie movie;
  std::string path = WriteComponent("twice.kqz", SmallComponent());
  int32_t first = 0;
  int32_t second = 0;
  ASSERT_EQ(movie.ImportComponent(path.c_str(), nullptr, &first), 1);
  ASSERT_EQ(movie.ImportComponent(path.c_str(), nullptr, &second), 1);
  EXPECT_NE(first, second);
  EXPECT_EQ(movie.CountShapes(), 2);
  EXPECT_EQ(movie.CountLibraryItems(), 2);
  EXPECT_EQ(movie.GetItemName(kUnitMovieClip, first), "Button");
  EXPECT_EQ(movie.GetItemName(kUnitMovieClip, second), "Button");  // names are not made unique
  EXPECT_EQ(movie.lineStyles.Count(), 2);                          // equal line styles are shared
  EXPECT_EQ(movie.fillStyles.Count(), 3);                          // fills are not
}

TEST(ComponentImport, EmptyComponentAndTopKinds) {
  ByteImage empty;
  ComponentHeader(empty);
  // Top kind 4 and id 7 with all ten section counts zero; with nothing defined, the reported id is
  // 0 rather than 7.
  empty.i32(4).i32(7).str("Nothing");
  for (int i = 0; i < 10; ++i) empty.u32(0);
  CMovie movie;
  int32_t kind = 0;
  int32_t id = -1;
  ASSERT_EQ(movie.ImportComponent(WriteComponent("empty.kqz", empty.get()).c_str(), &kind, &id), 1);
  EXPECT_EQ(kind, 4);
  EXPECT_EQ(id, 0);

  ByteImage shapeOnly;
  ComponentHeader(shapeOnly);
  shapeOnly.i32(1).i32(4).str("Shape");
  shapeOnly.u32(0).u32(0).u32(1);
  ShapeRecord(shapeOnly, 4, 0, 0);
  for (int i = 0; i < 7; ++i) shapeOnly.u32(0);
  // This one existing shape makes the imported shape 4 come in as 2.
  movie.AddShape(new CGShape);
  ASSERT_EQ(movie.ImportComponent(WriteComponent("shape.kqz", shapeOnly.get()).c_str(), &kind, &id), 1);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(id, 2);
  EXPECT_EQ(movie.FindShape(2)->fillId, 0);  // no fill stays no fill
  // A shape as top item adds no library item.
  EXPECT_EQ(movie.CountLibraryItems(), 0);
}

TEST(ComponentImport, UnknownElementKindsGetDefinitionIdZero) {
  ByteImage b;
  ComponentHeader(b);
  b.i32(4).i32(7).str("Odd");
  for (int i = 0; i < 9; ++i) b.u32(0);
  // Only the tenth section has a record: one timeline whose element has kind 9.
  b.u32(1);
  TimelineRecord(b, 7, 17, 9, 44);
  CMovie movie;
  int32_t id = 0;
  ASSERT_EQ(movie.ImportComponent(WriteComponent("odd.kqz", b.get()).c_str(), nullptr, &id), 1);
  const CSymbol* e = movie.FindTimeline(kTimelineMovieClip, id)->layers->frames->elements;
  // The unknown kind is kept as it was, while its definition id is not carried over.
  EXPECT_EQ(e->FirstKind(), 9);
  EXPECT_EQ(e->FirstDefinitionId(), 0);
}

// Every failure: a message with the system's text, 0, and the movie as it was.
class ComponentFailure : public ::testing::Test {
 protected:
  // Each case gets a fresh prefilled movie and a responder that answers OK to the single expected
  // box. The sentinel 77 must survive untouched, and only the first "%1" in the text is replaced
  // by the path.
  void ExpectRefused(const Bytes& bytes, const std::string& expectedText, const std::string& name) {
    CMovie movie;
    Prefill(movie);
    const MovieState before = StateOf(movie);
    std::string path = WriteComponent(name, bytes);
    zentrix::ui::ScriptedResponder boxes;
    boxes.Answer(IDOK);
    int32_t kind = 77;
    EXPECT_EQ(movie.ImportComponent(path.c_str(), &kind, nullptr), 0) << name;
    EXPECT_EQ(kind, 77);
    EXPECT_TRUE(StateOf(movie) == before) << name;
    std::string text = expectedText;
    auto at = text.find("%1");
    if (at != std::string::npos) text.replace(at, 2, path);
    ASSERT_EQ(boxes.Requests().size(), 1u) << name;
    EXPECT_EQ(boxes.Requests()[0].text, text) << name;
    // Only the button-type bits are compared, so icon flags in the box type do not matter.
    EXPECT_EQ(boxes.Requests()[0].type & MB_TYPEMASK, MB_OK);
  }
};

TEST_F(ComponentFailure, EveryTruncationIsAnEndOfFileError) {
  const Bytes whole = SmallComponent();
  // Every length from 0 to 63 is tried, including the empty file, then every 37th. The loop stops
  // at the first failing length so one fault does not repeat for every later cut.
  for (size_t n = 0; n < whole.size(); n += (n < 64 ? 1 : 37)) {
    Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
    ExpectRefused(cut, "Attempted to access %1 past its end.", "cut.kqz");
    if (HasFailure()) {
      ADD_FAILURE() << "at length " << n;
      return;
    }
  }
}

// A header the reader refuses is told with the file's name (it said "an unnamed file").
TEST_F(ComponentFailure, RejectedHeaders) {
  for (const char* tag : {"ABC", "KQZ"}) {
    ByteImage b;
    ComponentHeader(b, tag, 1, 1, 33);
    // Thirteen zero words follow the header, so the refusal comes from the header itself and not
    // from a short file.
    for (int i = 0; i < 13; ++i) b.u32(0);
    ExpectRefused(b.get(), "%1 has a bad format.", "bad_header.kqz");
  }
  ByteImage late;
  // A header with no body that gives "bad format" instead of an end-of-file error shows that the
  // version is checked before anything after it is read.
  ComponentHeader(late, "WQJ", 1, 1, 34);
  ExpectRefused(late.get(), "%1 has a bad format.", "late.kqz");
}

TEST_F(ComponentFailure, HugeCountsAreRefusedBeforeAnythingIsMade) {
  ByteImage b;
  ComponentHeader(b);
  // The first section count claims about four billion records with no bytes behind them. The error
  // is the general read error, not end of file, so the count is refused before records are read.
  b.i32(1).i32(1).str("x").u32(0xFFFFFFF0u);
  ExpectRefused(b.get(), "An error occurred while reading or writing %1.", "huge.kqz");

  // A text whose character claims four billion outline points.
  ByteImage text;
  ComponentHeader(text);
  // Top kind 7 and five zero counts lead to a text section holding one record; the fields after it
  // build that text up to its character's outline.
  text.i32(7).i32(1).str("t").u32(0).u32(0).u32(0).u32(0).u32(0).u32(1);
  text.i32(1).i32(0).i32(0).i32(0).i32(0).i32(0).u8(0).u8(0).u8(0).u8(1).i32(0);
  text.str("").str("").str("").i32(0).str("Arial");
  for (int i = 0; i < 9; ++i) text.i32(0);
  text.str("").i32(0).zeros(25).u32(0).u32(1);
  // The claimed point count is 0xFFFFFFFF.
  text.u8(0).i32(12).u32(0xFFFFFFFFu);
  ExpectRefused(text.get(), "An error occurred while reading or writing %1.", "points.kqz");
}

TEST_F(ComponentFailure, MissingFileReportsThePath) {
  CMovie movie;
  zentrix::ui::ScriptedResponder boxes;
  boxes.Answer(IDOK);
  auto path = (zentrix::testing::OutputDir() / "absent.kqz").string();
  // Both output pointers may be null when the file cannot be opened.
  EXPECT_EQ(movie.ImportComponent(path.c_str(), nullptr, nullptr), 0);
  ASSERT_EQ(boxes.Requests().size(), 1u);
  EXPECT_EQ(boxes.Requests()[0].text, path + " was not found.");
}

TEST_F(ComponentFailure, SoundsWithoutTheSoundModuleFailLoudly) {
  ByteImage b;
  ComponentHeader(b);
  // Four empty sections, then the fifth holds one sound record; reading it gives the unsupported
  // operation message.
  b.i32(5).i32(1).str("s").u32(0).u32(0).u32(0).u32(0).u32(1).u32(1);
  ExpectRefused(b.get(), "An unsupported operation was attempted.", "sound.kqz");
}

TEST(ComponentWriter, AFileThatCannotBeCreatedIsReported) {
  CMovie movie;
  CCyObject* clip = movie.AddSymbol(kTimelineMovieClip, "");
  zentrix::ui::ScriptedResponder boxes;
  boxes.Answer(IDOK);
  // The folder does not exist, so the writer cannot create the file and must return 0 with one
  // message naming the path.
  auto path = (zentrix::testing::OutputDir() / "no_such_folder" / "x.kqz").string();
  EXPECT_EQ(movie.ExportComponent(path.c_str(), kUnitMovieClip, clip->id), 0);
  ASSERT_EQ(boxes.Requests().size(), 1u);
  EXPECT_NE(boxes.Requests()[0].text.find(path), std::string::npos);
}

TEST(ComponentWriter, HeaderBytes) {
  CMovie movie;
  CCyObject* clip = movie.AddSymbol(kTimelineMovieClip, "");
  auto path = (zentrix::testing::OutputDir() / "header.kqz").string();
  ASSERT_EQ(movie.ExportComponent(path.c_str(), kUnitMovieClip, clip->id), 1);
  Bytes bytes = zentrix::testing::ReadFile(path);
  ByteImage expected;
  ComponentHeader(expected);
  ASSERT_GE(bytes.size(), 16u);
  // The first 16 written bytes must equal what ComponentHeader produces for the default tag and
  // version.
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 16), expected.get());
}

}  // namespace
