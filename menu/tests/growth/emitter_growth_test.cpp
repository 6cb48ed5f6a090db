// Growth of the SWF emitter over what a movie holds many of: elements each showing a definition of
// their own (shapes, texts, pictures, movie clips with their library items), shapes each with
// styles of their own, a shape of many paths behind a long style list, the layers of one scene and
// the elements of one button state. Every step of such a run looks up a definition, a style, a
// library item or an emitted symbol among n; each look-up must cost no walk over the n. The movie
// is built once per size before the measure, so only the emission is measured.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "authoring/movie.h"
#include "authoring/tests/component_makers.h"
#include "menu/emitter/swf_emitter.h"
#include "menu/tests/emitter_fixtures.h"
#include "platform/testing/growth_check.h"

namespace emitter_growth {
namespace at = authoring_test;
using ::testing::GrowthCase;

// The movies of the cases, each with the number of library symbols its emission makes, by the
// token a case's make hands to its read.
class Movies {
 public:
  struct Kept {
    std::unique_ptr<CMovie> movie;
    std::size_t symbols;
  };
  std::string Keep(std::unique_ptr<CMovie> movie, std::size_t symbols) {
    const std::string token = std::to_string(kept_.size());
    kept_[token] = {std::move(movie), symbols};
    return token;
  }
  Kept& operator[](const std::string& token) { return kept_.at(token); }

 private:
  std::map<std::string, Kept> kept_;
};

int32_t Id(std::size_t i) {
  return static_cast<int32_t>(i);
}

// The movie's one scene frame shows these elements after those it shows, in order.
void Show(CMovie& movie, const std::vector<CSymbol*>& elements) {
  CSymbol** tail = &emitter_test::FirstSceneFrame(movie)->elements;
  while (*tail) tail = &(*tail)->next;
  for (CSymbol* e : elements) {
    *tail = e;
    tail = &e->next;
  }
}

// A new movie whose one scene frame shows these elements, in order.
std::unique_ptr<CMovie> MovieShowing(const std::vector<CSymbol*>& elements) {
  std::unique_ptr<CMovie> movie = emitter_test::NewMovie();
  Show(*movie, elements);
  return movie;
}

// Elements 1..n, element i showing definition i of the kind.
std::vector<CSymbol*> ElementsOfTheirOwn(int32_t kind, std::size_t n) {
  std::vector<CSymbol*> elements;
  for (std::size_t i = 1; i <= n; ++i) elements.push_back(at::MakeElement(Id(i), {{kind, Id(i)}}));
  return elements;
}

// The id of style i of the styles AddStyles appends (past the movie's own).
int32_t StyleId(std::size_t i) {
  return Id(1000 + i);
}

// Shapes 1..n of one straight edge; shape i filled with fill i and lined with line i when styled.
std::vector<CGShape*> Shapes(std::size_t n, bool styled) {
  std::vector<CGShape*> shapes;
  for (std::size_t i = 1; i <= n; ++i)
    shapes.push_back(
        at::MakeShape(0, styled ? StyleId(i) : 0, styled ? StyleId(i) : 0, 1, {{10, 10, 10, 10}}).release());
  return shapes;
}

// Appends fills 1..n (solid, or bitmap fill i of picture i) and lines 1..n to the movie's style
// lists, in id order.
void AddStyles(CMovie& movie, std::size_t n, bool bitmaps = false) {
  CFillStyle** fillTail = &movie.fillStyles.head;
  while (*fillTail) fillTail = &(*fillTail)->next;
  CLineStyle** lineTail = &movie.lineStyles.head;
  while (*lineTail) lineTail = &(*lineTail)->next;
  for (std::size_t i = 1; i <= n; ++i) {
    auto* fill = new CFillStyle;
    fill->id = StyleId(i);
    fill->type = bitmaps ? kFillBitmap : kFillSolid;
    fill->bitmapId = bitmaps ? Id(i) : 0;
    *fillTail = fill;
    fillTail = &fill->next;
    auto* line = new CLineStyle;
    line->id = StyleId(i);
    *lineTail = line;
    lineTail = &line->next;
  }
}

std::vector<GrowthCase> EmitterCases() {
  static Movies movies;
  const auto emit = [](const std::string& token) {
    Movies::Kept& kept = movies[token];
    CSWFEmitter emitter(kept.movie.get(), nullptr);
    ASSERT_NE(emitter.EmitMovie(), nullptr);
    EXPECT_EQ(emitter.GetMovie()->properties->library.size(), kept.symbols);
  };
  std::vector<GrowthCase> cases;
  cases.push_back({"elements showing shapes of their own", 2000,
                   [](std::size_t n) {
                     auto movie = MovieShowing(ElementsOfTheirOwn(kUnitShape, n));
                     movie->AddShapes(Shapes(n, false));
                     return movies.Keep(std::move(movie), n);
                   },
                   emit});
  cases.push_back({"shapes with styles of their own", 2000,
                   [](std::size_t n) {
                     auto movie = MovieShowing(ElementsOfTheirOwn(kUnitShape, n));
                     movie->AddShapes(Shapes(n, true));
                     AddStyles(*movie, n);
                     return movies.Keep(std::move(movie), n);
                   },
                   emit});
  // One shape of n paths, lined and filled with the last of n styles.
  cases.push_back(
      {"paths of a shape behind n styles", 2000,
       [](std::size_t n) {
         auto movie = MovieShowing(ElementsOfTheirOwn(kUnitShape, 1));
         movie->AddShapes(
             {at::MakeShape(0, StyleId(n), StyleId(n), static_cast<int>(n), {{1, 1, 1, 1}}).release()});
         AddStyles(*movie, n);
         return movies.Keep(std::move(movie), 1);
       },
       emit});
  cases.push_back({"shapes filled with pictures of their own", 1000,
                   [](std::size_t n) {
                     auto movie = MovieShowing(ElementsOfTheirOwn(kUnitShape, n));
                     std::vector<CGShape*> shapes = Shapes(n, false);
                     for (std::size_t i = 0; i < n; ++i) shapes[i]->fillId = StyleId(i + 1);
                     movie->AddShapes(shapes);
                     std::vector<CGImage*> images;
                     const auto picture = emitter_test::SolidPicture(1, 1, 0xFF0000FF);
                     for (std::size_t i = 0; i < n; ++i) images.push_back(new CGImage(picture));
                     movie->AddImages(images);
                     AddStyles(*movie, n, true);
                     return movies.Keep(std::move(movie), 2 * n);
                   },
                   emit});
  cases.push_back({"elements showing texts of their own", 2000,
                   [](std::size_t n) {
                     auto movie = MovieShowing(ElementsOfTheirOwn(kUnitText, n));
                     std::vector<CDText*> texts;
                     for (std::size_t i = 0; i < n; ++i) texts.push_back(new CDText);
                     movie->AddTexts(texts);
                     return movies.Keep(std::move(movie), n);
                   },
                   emit});
  // Movie clips 1..n, each exported by a library item of its own and shown by an element.
  cases.push_back(
      {"exported movie clips of their own", 1000,
       [](std::size_t n) {
         auto movie = MovieShowing({});
         std::vector<CCyObject*> clips;
         for (std::size_t i = 1; i <= n; ++i)
           clips.push_back(at::MakeTimeline(0, kTimelineMovieClip, {at::MakeLayer(1, 0, {})}).release());
         movie->AddTimelines(clips);  // numbered as the movie numbers them
         std::vector<CSymbol*> items;
         std::vector<CSymbol*> elements;
         for (std::size_t i = 1; i <= n; ++i) {
           const int32_t id = clips[i - 1]->id;
           CSymbol* item = at::MakeElement(0, {{kUnitMovieClip, id}});
           item->linkage.Set(kLinkageExport, CString(("clip" + std::to_string(i)).c_str()), "", "", 1);
           items.push_back(item);
           elements.push_back(at::MakeElement(Id(i), {{kUnitMovieClip, id}}));
         }
         movie->AddLibraryItems(items);
         Show(*movie, elements);
         return movies.Keep(std::move(movie), n);
       },
       emit});
  // One scene of n layers, each of one empty keyframe below the first, which shows shape 1.
  cases.push_back({"layers of one scene", 4000,
                   [](std::size_t n) {
                     auto movie = MovieShowing({at::MakeElement(1, {{kUnitShape, 1}})});
                     movie->AddShapes(Shapes(1, false));
                     CLayer** tail = &movie->scenes->layers->next;
                     for (std::size_t i = 2; i <= n + 1; ++i) {
                       *tail = at::MakeLayer(Id(i), movie->scenes->id, {at::MakeKeyframe(1, Id(i), {})});
                       tail = &(*tail)->next;
                     }
                     return movies.Keep(std::move(movie), 1);
                   },
                   emit});
  // A button whose Up state shows shape 1 n times.
  cases.push_back({"elements of one button state", 2000,
                   [](std::size_t n) {
                     auto movie = MovieShowing({});
                     movie->AddShapes(Shapes(1, false));
                     std::vector<CSymbol*> shown;
                     for (std::size_t i = 1; i <= n; ++i)
                       shown.push_back(at::MakeElement(Id(i), {{kUnitShape, 1}}));
                     CCyObject* button =
                         at::MakeTimeline(0, kTimelineButton,
                                          {at::MakeLayer(1, 0, {at::MakeKeyframe(1, 1, shown)})})
                             .release();
                     movie->AddTimelines({button});
                     Show(*movie, {at::MakeElement(1, {{kUnitButton, button->id}})});
                     return movies.Keep(std::move(movie), 2);
                   },
                   emit});
  return cases;
}

class EmitterGrowth : public ::testing::TestWithParam<GrowthCase> {};

TEST_P(EmitterGrowth, EmissionGrowsWithTheMovie) {
  ::testing::ExpectLinearGrowth(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Emitter, EmitterGrowth, ::testing::ValuesIn(EmitterCases()),
                         ::testing::GrowthCaseName);

}  // namespace emitter_growth
