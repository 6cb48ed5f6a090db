// Growth of the runs over a movie that look up, per item they pass, another item of the movie: a
// search of a definition's uses and a component export through a chain of graphics (graphic i
// places graphic i - 1, so every step looks up a timeline), the drawings of every keyframe of a
// long layer, the rows of a timeline of many layers, the units an element copies, and the paste of
// a copied layer (its buffer's copies looked up per reference, the movie's lists added to per
// copy), and the walks of a timeline's folders. The movie is built once per size before the measure, so only
// the run is measured.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "authoring/clipboard.h"
#include "authoring/kinds.h"
#include "authoring/movie.h"
#include "authoring/tests/component_makers.h"
#include "authoring/tests/growth_inputs.h"
#include "authoring/text.h"
#include "platform/testing/growth_check.h"
#include "platform/testing/test_output.h"
#include "platform/ui/message_box.h"

namespace lookup_growth {
namespace at = authoring_test;
using at::Inputs;
using testing::GrowthCase;

// n shapes added to the movie, and n elements, element i showing shape i.
std::vector<CSymbol*> ShapesOfTheirOwn(CMovie& movie, std::size_t n) {
  std::vector<CGShape*> shapes;
  std::vector<CSymbol*> placed;
  for (std::size_t i = 1; i <= n; ++i) {
    shapes.push_back(at::MakeShape(0, 0, 0, 0, {}).release());
    placed.push_back(at::MakeElement(static_cast<int32_t>(i), {{kUnitShape, static_cast<int32_t>(i)}}));
  }
  movie.AddShapes(shapes);
  return placed;
}

// n graphics: graphic 1 shows shape 1, graphic i shows graphic i - 1; one shape.
std::unique_ptr<CMovie> ChainOfGraphics(std::size_t n) {
  auto movie = std::make_unique<CMovie>();
  std::vector<CGShape*> shapes{at::MakeShape(0, 0, 0, 0, {}).release()};
  movie->AddShapes(shapes);
  std::vector<CCyObject*> graphics;
  for (std::size_t i = 1; i <= n; ++i) {
    const auto placed = i == 1 ? std::pair<int32_t, int32_t>{kUnitShape, 1}
                               : std::pair<int32_t, int32_t>{kUnitGraphic, static_cast<int32_t>(i - 1)};
    graphics.push_back(at::MakeGraphic(static_cast<int32_t>(i), {at::MakeElement(1, {placed})}).release());
  }
  movie->AddTimelines(graphics);  // numbered 1..n in this order
  return movie;
}

// A layer of one keyframe holding the elements, copied with what they use as the clipboard copies
// it (the movie keeps the elements).
std::unique_ptr<CLayerBuffer> CopiedLayer(CMovie& movie, const std::vector<CSymbol*>& elements) {
  std::unique_ptr<CLayer> layer(at::MakeLayer(1, 1, {at::MakeKeyframe(1, 1, elements)}));
  auto library = std::make_unique<CLibraryBuffer>();
  CGComExporter exporter(&movie);
  exporter.AddLayerDependencies(*layer);
  exporter.CollectClipboard(*library);
  return std::make_unique<CLayerBuffer>(std::move(layer), std::move(library));
}

// A movie and a layer copied from it, to paste back into it: every definition the paste meets is
// one the movie holds, found by the paste's search for an equal one and so adding nothing.
struct OwnCopy {
  std::unique_ptr<CMovie> movie;
  std::unique_ptr<CLayerBuffer> copied;
};

// Pastes the copied layer back into its movie: the layer as the paste maps it.
std::unique_ptr<CLayer> PastedBack(OwnCopy& own) {
  std::unique_ptr<CLayer> layer(own.copied->layer->Clone());
  CPasteGComImporter importer(own.movie.get(), own.copied->library.get());
  importer.RemapLayer(*layer);
  return layer;
}

// Pastes the copied layer back into its movie: the first reference as the paste maps it.
int32_t PasteBack(OwnCopy& own) {
  return PastedBack(own)->frames->elements->FirstDefinitionId();
}

// A sound told apart by its name.
class NamedSound : public CGSound {
 public:
  explicit NamedSound(const std::string& text) { name = text.c_str(); }
  CGSound* Clone() const override {
    auto* copy = new NamedSound(name.str());
    copy->id = id;
    return copy;
  }
  bool IsEqual(const CGSound& other) const override { return name == other.name; }
  std::optional<CSoundContent> Content() const override {
    CSoundContent content;
    content.bytes = reinterpret_cast<const unsigned char*>(name.GetString());
    content.length = name.str().size();
    return content;
  }
};

// n definitions of a kind the movie holds (each with a library item where `items`, then `waiting`
// items naming definitions of the kind under ids past the movie's counter that it lacks), element
// i showing definition i, copied as one layer.
template <class MakeAll>
std::unique_ptr<OwnCopy> OwnDefinitions(std::size_t n, int32_t kind, bool items, MakeAll makeAll,
                                        std::size_t waiting = 0) {
  auto own = std::make_unique<OwnCopy>();
  own->movie = std::make_unique<CMovie>();
  makeAll(*own->movie, n);
  std::vector<CSymbol*> placed;
  std::vector<CSymbol*> libraryItems;
  for (std::size_t i = 1; i <= n; ++i) {
    placed.push_back(at::MakeElement(static_cast<int32_t>(i), {{kind, static_cast<int32_t>(i)}}));
    if (items) libraryItems.push_back(at::MakeElement(0, {{kind, static_cast<int32_t>(i)}}));
  }
  for (std::size_t i = 1; i <= waiting; ++i)
    libraryItems.push_back(at::MakeElement(0, {{kind, static_cast<int32_t>(5000000 + i)}}));
  own->movie->AddLibraryItems(libraryItems);
  own->copied = CopiedLayer(*own->movie, placed);
  return own;
}

// n texts of one character, text i set by `set`, each with its library item.
std::unique_ptr<OwnCopy> OwnTexts(std::size_t n, void (*set)(CDText&, int), std::size_t waiting) {
  auto makeAll = [set](CMovie& movie, std::size_t count) {
    std::vector<CDText*> texts;
    for (std::size_t i = 1; i <= count; ++i) {
      auto* text = new CDText;
      text->characters = new CCharacter;
      text->characters->SetCharacter("a");
      text->right = 100;
      text->bottom = 20;
      set(*text, static_cast<int>(i));
      texts.push_back(text);
    }
    movie.AddTexts(texts);
  };
  return OwnDefinitions(n, kUnitText, true, makeAll, waiting);
}

// n graphics of one element on one shape, graphic i set by `set`, each with its library item.
std::unique_ptr<OwnCopy> OwnGraphics(std::size_t n, void (*set)(CCyObject&, int), std::size_t waiting) {
  auto makeAll = [set](CMovie& movie, std::size_t count) {
    std::vector<CGShape*> shapes{at::MakeShape(0, 0, 0, 0, {}).release()};
    movie.AddShapes(shapes);
    std::vector<CCyObject*> graphics;
    for (std::size_t i = 1; i <= count; ++i) {
      auto graphic = at::MakeGraphic(static_cast<int32_t>(i), {at::MakeElement(1, {{kUnitShape, 1}})});
      set(*graphic, static_cast<int>(i));
      graphics.push_back(graphic.release());
    }
    movie.AddTimelines(graphics);
  };
  return OwnDefinitions(n, kUnitGraphic, true, makeAll, waiting);
}

// Pastes the copied layer back into its movie: each element shows the definition it showed where
// the definitions differ (`apart`), else the one the first element showed; nothing is added.
void ExpectPastedBack(OwnCopy& own, bool apart) {
  const CSymbol* lastItem = own.movie->libraryItems;
  while (lastItem && lastItem->next) lastItem = lastItem->next;
  const std::unique_ptr<CLayer> layer = PastedBack(own);
  const CSymbol* copied = own.copied->layer->frames->elements;
  const int32_t first = copied->FirstDefinitionId();
  int32_t i = 0;
  for (const CSymbol* e = layer->frames->elements; e; e = e->next, copied = copied->next) {
    ++i;
    if (e->FirstDefinitionId() != (apart ? copied->FirstDefinitionId() : first)) {
      ADD_FAILURE() << "element " << i << " shows " << e->FirstDefinitionId();
      return;
    }
  }
  const CSymbol* nowLast = own.movie->libraryItems;
  while (nowLast && nowLast->next) nowLast = nowLast->next;
  EXPECT_EQ(nowLast, lastItem) << "the paste added library items";
}

// Pastes the copied layer back into its movie: element i shows definition i, or one the paste
// added (past the movie's `n`) where its look-up gave up.
void ExpectPastedBackOrCopied(OwnCopy& own, int32_t n) {
  const std::unique_ptr<CLayer> layer = PastedBack(own);
  int32_t i = 0;
  for (const CSymbol* e = layer->frames->elements; e; e = e->next) {
    ++i;
    const int32_t shown = e->FirstDefinitionId();
    if (shown != i && shown <= n) {
      ADD_FAILURE() << "element " << i << " shows " << shown;
      return;
    }
  }
}

// n shapes, shape i drawn with line style i and fill style i of the movie, and graphic 1 showing
// them all, element i showing shape i; the graphic's layer copied.
std::unique_ptr<OwnCopy> StyledShapes(std::size_t n) {
  auto own = std::make_unique<OwnCopy>();
  own->movie = std::make_unique<CMovie>();
  CMovie& movie = *own->movie;
  std::vector<std::unique_ptr<CLineStyle>> lines;
  std::vector<const CLineStyle*> lineList;
  std::vector<std::unique_ptr<CFillStyle>> fills;
  for (std::size_t i = 1; i <= n; ++i) {
    lines.push_back(std::make_unique<CLineStyle>());
    lines.back()->colour = static_cast<uint32_t>(i);
    lineList.push_back(lines.back().get());
    fills.push_back(std::make_unique<CFillStyle>());
    fills.back()->type = kFillSolid;
    fills.back()->colour = static_cast<uint32_t>(i);
  }
  const std::vector<int32_t> lineIds = movie.lineStyles.FindOrAddCopies(lineList);
  const std::vector<int32_t> fillIds = movie.fillStyles.AddAll(std::move(fills));
  std::vector<CGShape*> shapes;
  std::vector<CSymbol*> placed;
  std::vector<CSymbol*> shown;
  for (std::size_t i = 0; i < n; ++i) {
    shapes.push_back(at::MakeShape(0, fillIds[i], lineIds[i], 0, {}).release());
    placed.push_back(
        at::MakeElement(static_cast<int32_t>(i + 1), {{kUnitShape, static_cast<int32_t>(i + 1)}}));
    shown.push_back(placed.back()->Clone());
  }
  movie.AddShapes(shapes);
  movie.AddTimelines({at::MakeGraphic(1, shown).release()});
  own->copied = CopiedLayer(movie, placed);
  return own;
}

// n graphics with their library items, graphic i placing shape 1 by one element with a scale of
// its own, i / 1024 past 1 (far past the margin the paste compares scales within); the layer
// copied places graphic i by element i.
std::unique_ptr<OwnCopy> GraphicsOfTheirOwnScale(std::size_t n) {
  auto own = std::make_unique<OwnCopy>();
  own->movie = std::make_unique<CMovie>();
  own->movie->AddShapes({at::MakeShape(0, 0, 0, 0, {}).release()});
  std::vector<CCyObject*> graphics;
  std::vector<CSymbol*> items;
  std::vector<CSymbol*> placed;
  for (std::size_t i = 1; i <= n; ++i) {
    const auto id = static_cast<int32_t>(i);
    CSymbol* element = at::MakeElement(1, {{kUnitShape, 1}});
    element->scaleX = 1 + static_cast<double>(i) / 1024;
    graphics.push_back(at::MakeGraphic(id, {element}).release());
    items.push_back(at::MakeElement(0, {{kUnitGraphic, id}}));
    placed.push_back(at::MakeElement(id, {{kUnitGraphic, id}}));
  }
  own->movie->AddTimelines(graphics);
  own->movie->AddLibraryItems(items);
  own->copied = CopiedLayer(*own->movie, placed);
  return own;
}

// n graphics with their library items, graphic i placing shape i by one element, the shapes
// alike but for where they begin (shape i's minX is i); the layer copied places graphic i by
// element i.
std::unique_ptr<OwnCopy> GraphicsOfTheirOwnShape(std::size_t n) {
  auto own = std::make_unique<OwnCopy>();
  own->movie = std::make_unique<CMovie>();
  std::vector<CGShape*> shapes;
  std::vector<CCyObject*> graphics;
  std::vector<CSymbol*> items;
  std::vector<CSymbol*> placed;
  for (std::size_t i = 1; i <= n; ++i) {
    const auto id = static_cast<int32_t>(i);
    shapes.push_back(at::MakeShape(0, 0, 0, 1, {}).release());
    shapes.back()->minX = static_cast<double>(i);
    graphics.push_back(at::MakeGraphic(id, {at::MakeElement(1, {{kUnitShape, id}})}).release());
    items.push_back(at::MakeElement(0, {{kUnitGraphic, id}}));
    placed.push_back(at::MakeElement(id, {{kUnitGraphic, id}}));
  }
  own->movie->AddShapes(shapes);
  own->movie->AddTimelines(graphics);
  own->movie->AddLibraryItems(items);
  own->copied = CopiedLayer(*own->movie, placed);
  return own;
}

// What timeline i of TimelinesShowingTheirOwn shows, added to the movie for it: one unit each.
using ShownOf = std::vector<std::pair<int32_t, int32_t>> (*)(CMovie& movie, std::size_t n);

// n timelines of the element's kind with their library items, timeline i placing by one element
// what `shown` gives it, each alike but for what that shows; the layer copied places timeline i by
// element i.
std::unique_ptr<OwnCopy> TimelinesShowingTheirOwn(std::size_t n, int32_t elementKind, ShownOf shown) {
  auto own = std::make_unique<OwnCopy>();
  own->movie = std::make_unique<CMovie>();
  const std::vector<std::pair<int32_t, int32_t>> units = shown(*own->movie, n);
  std::vector<CCyObject*> timelines;
  for (const auto& unit : units)
    timelines.push_back(
        at::MakeTimeline(0, ElementKindToTimelineKind(elementKind),
                         {at::MakeLayer(1, 0, {at::MakeKeyframe(1, 1, {at::MakeElement(1, {unit})})})})
            .release());
  own->movie->AddTimelines(timelines);
  std::vector<CSymbol*> items;
  std::vector<CSymbol*> placed;
  for (const CCyObject* timeline : timelines) {
    items.push_back(at::MakeElement(0, {{elementKind, timeline->id}}));
    placed.push_back(at::MakeElement(timeline->id, {{elementKind, timeline->id}}));
  }
  own->movie->AddLibraryItems(items);
  own->copied = CopiedLayer(*own->movie, placed);
  return own;
}

// What a keyframe holds besides its elements, set for button i of n.
using SetKeyframe = void (*)(CFrame& keyframe, int i, int n);

// n buttons with their library items, each one keyframe placing one shape, keyframe i set by `set`;
// where `shown`, the keyframe is graphic i's and button i places graphic i. The layer copied places
// button i by element i.
std::unique_ptr<OwnCopy> ButtonsOfTheirOwnKeyframe(std::size_t n, SetKeyframe set, bool shown) {
  auto own = std::make_unique<OwnCopy>();
  own->movie = std::make_unique<CMovie>();
  own->movie->AddShapes({at::MakeShape(0, 0, 0, 1, {{4, 4, 4, 4}}).release()});
  auto oneKeyframe = [&](int32_t kind, int i, std::pair<int32_t, int32_t> unit) {
    CFrame* keyframe = at::MakeKeyframe(1, 1, {at::MakeElement(1, {unit})});
    set(*keyframe, i, static_cast<int>(n));
    return at::MakeTimeline(0, kind, {at::MakeLayer(1, 0, {keyframe})}).release();
  };
  std::vector<CCyObject*> graphics;
  if (shown) {
    for (std::size_t i = 1; i <= n; ++i)
      graphics.push_back(oneKeyframe(kTimelineGraphic, static_cast<int>(i), {kUnitShape, 1}));
    own->movie->AddTimelines(graphics);
  }
  std::vector<CCyObject*> buttons;
  for (std::size_t i = 1; i <= n; ++i)
    buttons.push_back(
        shown ? at::MakeTimeline(
                    0, kTimelineButton,
                    {at::MakeLayer(1, 0,
                                   {at::MakeKeyframe(
                                       1, 1, {at::MakeElement(1, {{kUnitGraphic, graphics[i - 1]->id}})})})})
                    .release()
              : oneKeyframe(kTimelineButton, static_cast<int>(i), {kUnitShape, 1}));
  own->movie->AddTimelines(buttons);
  std::vector<CSymbol*> items;
  std::vector<CSymbol*> placed;
  for (const CCyObject* button : buttons) {
    items.push_back(at::MakeElement(0, {{kUnitButton, button->id}}));
    placed.push_back(at::MakeElement(button->id, {{kUnitButton, button->id}}));
  }
  own->movie->AddLibraryItems(items);
  own->copied = CopiedLayer(*own->movie, placed);
  return own;
}

// n graphics with their library items, graphic i placing graphic G_i, then one shared graphic
// of m elements: the G_i alike but for a scale far apart, which the look-ups' keys leave to the
// comparison, so that each confirmation meets the shared graphic again.
std::unique_ptr<OwnCopy> GraphicsShowingOneSharedGraphic(std::size_t n, std::size_t m) {
  auto own = std::make_unique<OwnCopy>();
  own->movie = std::make_unique<CMovie>();
  CMovie& movie = *own->movie;
  movie.AddShapes({at::MakeShape(0, 0, 0, 0, {}).release()});
  std::vector<CSymbol*> sharedElements;
  for (std::size_t j = 1; j <= m; ++j) {
    sharedElements.push_back(at::MakeElement(static_cast<int32_t>(j), {{kUnitShape, 1}}));
    sharedElements.back()->scaleX = 1 + static_cast<double>(j);
  }
  std::vector<CCyObject*> shown{at::MakeGraphic(0, sharedElements).release()};
  for (std::size_t i = 1; i <= n; ++i) {
    CSymbol* element = at::MakeElement(1, {{kUnitShape, 1}});
    element->scaleX = 1 + static_cast<double>(i) / 64;
    shown.push_back(at::MakeGraphic(0, {element}).release());
  }
  movie.AddTimelines(shown);
  std::vector<CCyObject*> graphics;
  for (std::size_t i = 1; i <= n; ++i)
    graphics.push_back(at::MakeGraphic(0, {at::MakeElement(1, {{kUnitGraphic, shown[i]->id}}),
                                           at::MakeElement(2, {{kUnitGraphic, shown[0]->id}})})
                           .release());
  movie.AddTimelines(graphics);
  std::vector<CSymbol*> items;
  std::vector<CSymbol*> placed;
  for (const CCyObject* graphic : graphics) {
    items.push_back(at::MakeElement(0, {{kUnitGraphic, graphic->id}}));
    placed.push_back(at::MakeElement(graphic->id, {{kUnitGraphic, graphic->id}}));
  }
  movie.AddLibraryItems(items);
  own->copied = CopiedLayer(movie, placed);
  return own;
}

// What a keyframe holds besides its elements, read by button i of n: its label, actions, tween
// values, and whether it tweens (the last button alone).
struct KeyframeField {
  const char* name;
  SetKeyframe set;
  bool lastAlone;  // else every button its own
};
const KeyframeField kKeyframeFields[] = {
    {"label", [](CFrame& f, int i, int) { f.label = CString(("page " + std::to_string(i)).c_str()); }, false},
    {"actions",
     [](CFrame& f, int i, int) {
       f.actions = CString(("on (release) { getURL(\"page" + std::to_string(i) + ".html\"); }").c_str());
     },
     false},
    {"first tween value", [](CFrame& f, int i, int) { f.tweenValues[0] = i; }, false},
    {"fourth tween value", [](CFrame& f, int i, int) { f.tweenValues[3] = i; }, false},
    {"tween flag", [](CFrame& f, int i, int n) { f.tween = i == n; }, true},
};

// n shapes of one outline, shape i filled with fill i and drawn with line i of the movie (0: none).
std::vector<std::pair<int32_t, int32_t>> ShapesOfStyles(CMovie& movie, const std::vector<int32_t>& fills,
                                                        const std::vector<int32_t>& lines) {
  std::vector<CGShape*> shapes;
  for (std::size_t i = 0; i < std::max(fills.size(), lines.size()); ++i)
    shapes.push_back(
        at::MakeShape(0, i < fills.size() ? fills[i] : 0, i < lines.size() ? lines[i] : 0, 1, {{4, 4, 4, 4}})
            .release());
  movie.AddShapes(shapes);
  std::vector<std::pair<int32_t, int32_t>> units;
  for (const CGShape* shape : shapes) units.emplace_back(kUnitShape, shape->id);
  return units;
}

// Shapes of one outline, each filled with a colour of its own.
std::vector<std::pair<int32_t, int32_t>> ShapesOfTheirOwnFillColour(CMovie& movie, std::size_t n) {
  std::vector<std::unique_ptr<CFillStyle>> fills;
  for (std::size_t i = 1; i <= n; ++i) {
    fills.push_back(std::make_unique<CFillStyle>());
    fills.back()->type = kFillSolid;
    fills.back()->colour = static_cast<uint32_t>(i);
  }
  return ShapesOfStyles(movie, movie.fillStyles.AddAll(std::move(fills)), {});
}

// Shapes of one outline, each drawn with a line of a width of its own.
std::vector<std::pair<int32_t, int32_t>> ShapesOfTheirOwnLineWidth(CMovie& movie, std::size_t n) {
  std::vector<std::unique_ptr<CLineStyle>> lines;
  std::vector<const CLineStyle*> lineList;
  for (std::size_t i = 1; i <= n; ++i) {
    lines.push_back(std::make_unique<CLineStyle>());
    lines.back()->width = static_cast<float>(i);
    lineList.push_back(lines.back().get());
  }
  return ShapesOfStyles(movie, {}, movie.lineStyles.FindOrAddCopies(lineList));
}

// n pictures of 2 x 2 pixels, picture i told apart by its first pixel.
std::vector<CGImage*> PicturesOfTheirOwn(std::size_t n) {
  std::vector<CGImage*> images;
  for (std::size_t i = 1; i <= n; ++i) {
    auto picture = std::make_shared<ImageBitmap>();
    picture->width = picture->height = 2;
    picture->pixels = {0xFF000000u | static_cast<uint32_t>(i), 0xFF000000u, 0xFF000000u, 0xFF000000u};
    images.push_back(new CGImage(picture));
  }
  return images;
}

// Shapes of one outline, each filled with a bitmap of a picture of its own.
std::vector<std::pair<int32_t, int32_t>> ShapesOfTheirOwnPicture(CMovie& movie, std::size_t n) {
  const std::vector<CGImage*> images = PicturesOfTheirOwn(n);
  movie.AddImages(images);
  std::vector<int32_t> fills;
  for (const CGImage* image : images) fills.push_back(movie.fillStyles.AddBitmap(image->id));
  return ShapesOfStyles(movie, fills, {});
}

// Texts alike but for where they begin.
std::vector<std::pair<int32_t, int32_t>> TextsOfTheirOwn(CMovie& movie, std::size_t n) {
  std::vector<CDText*> texts;
  for (std::size_t i = 1; i <= n; ++i) {
    texts.push_back(new CDText);
    texts.back()->left = static_cast<int32_t>(i);
  }
  movie.AddTexts(texts);
  std::vector<std::pair<int32_t, int32_t>> units;
  for (const CDText* text : texts) units.emplace_back(kUnitText, text->id);
  return units;
}

// Graphics of one element on one shape, alike but for their registration point.
std::vector<std::pair<int32_t, int32_t>> GraphicsOfTheirOwnRegistration(CMovie& movie, std::size_t n) {
  movie.AddShapes({at::MakeShape(0, 0, 0, 0, {}).release()});
  std::vector<CCyObject*> graphics;
  for (std::size_t i = 1; i <= n; ++i) {
    graphics.push_back(at::MakeGraphic(0, {at::MakeElement(1, {{kUnitShape, 1}})}).release());
    graphics.back()->registrationX = static_cast<double>(i);
  }
  movie.AddTimelines(graphics);
  std::vector<std::pair<int32_t, int32_t>> units;
  for (const CCyObject* graphic : graphics) units.emplace_back(kUnitGraphic, graphic->id);
  return units;
}

// Pastes the copied layer into a new movie: the layer's references as the paste maps them.
void PasteIntoNewMovie(const CLayerBuffer& copied) {
  CMovie target;
  std::unique_ptr<CLayer> layer(copied.layer->Clone());
  CPasteGComImporter importer(&target, copied.library.get());
  importer.RemapLayer(*layer);
  EXPECT_NE(layer->frames->elements->FirstDefinitionId(), 0);
}

// Exports the movie's last graphic: written without a word, or refused with one message.
void ExportLastGraphic(CMovie& movie, const char* file, bool written) {
  zentrix::ui::ScriptedResponder boxes;
  const auto path = (zentrix::testing::OutputDir() / file).string();
  EXPECT_EQ(movie.ExportComponent(path.c_str(), kUnitGraphic, movie.CountGraphics()), written ? 1 : 0);
  EXPECT_EQ(boxes.Requests().size(), written ? 0u : 1u);
}

std::vector<GrowthCase> LookupCases() {
  std::vector<GrowthCase> cases;
  static Inputs<CMovie> movies;
  static Inputs<CCyObject> timelines;
  static Inputs<CSymbol> elements;
  static Inputs<CLayerBuffer> copies;

  // The search for a shape nothing shows passes every graphic of the chain.
  cases.push_back({"uses through a chain of graphics", 2000,
                   [](std::size_t n) { return movies.Keep(ChainOfGraphics(n)); },
                   [](const std::string& token) {
                     CMovie& movie = movies[token];
                     const CCyObject* top = movie.FindTimeline(kTimelineGraphic, movie.CountGraphics());
                     ASSERT_NE(top, nullptr);
                     EXPECT_FALSE(top->UsesDefinition(kUnitShape, 2, &movie));
                   }});
  // Collected whole and measured before it is refused: nested deeper than a drawing goes, the
  // file would be refused when read back.
  cases.push_back({"export of a chain of graphics", 2000,
                   [](std::size_t n) { return movies.Keep(ChainOfGraphics(n)); },
                   [](const std::string& token) { ExportLastGraphic(movies[token], "chain.kqz", false); }});
  // n graphics side by side, each on a shape, placed by one more: written whole.
  cases.push_back(
      {"export of a graphic placing many graphics", 2000,
       [](std::size_t n) {
         auto movie = std::make_unique<CMovie>();
         std::vector<CGShape*> shapes{at::MakeShape(0, 0, 0, 0, {}).release()};
         movie->AddShapes(shapes);
         std::vector<CCyObject*> graphics;
         std::vector<CSymbol*> top;
         for (std::size_t i = 1; i <= n; ++i) {
           graphics.push_back(
               at::MakeGraphic(static_cast<int32_t>(i), {at::MakeElement(1, {{kUnitShape, 1}})}).release());
           top.push_back(at::MakeElement(static_cast<int32_t>(i), {{kUnitGraphic, static_cast<int32_t>(i)}}));
         }
         graphics.push_back(at::MakeGraphic(static_cast<int32_t>(n + 1), top).release());
         movie->AddTimelines(graphics);
         return movies.Keep(std::move(movie));
       },
       [](const std::string& token) { ExportLastGraphic(movies[token], "wide.kqz", true); }});
  // One layer of n keyframes, each showing a shape its movie, an empty one, lacks (drawn as nothing).
  cases.push_back(
      {"nested symbols of the keyframes of one layer", 2000,
       [](std::size_t n) {
         std::vector<CFrame*> frames;
         for (std::size_t i = 1; i <= n; ++i)
           frames.push_back(
               at::MakeKeyframe(static_cast<int32_t>(i), 1, {at::MakeElement(1, {{kUnitShape, 1}})}));
         return timelines.Keep(at::MakeTimeline(1, kTimelineGraphic, {at::MakeLayer(1, 1, frames)}));
       },
       [](const std::string& token) {
         static const CMovie empty;
         timelines[token].RefreshNestedSymbols(empty);
       }});
  cases.push_back({"rows of a timeline of many layers", 4000,
                   [](std::size_t n) {
                     std::vector<CLayer*> layers;
                     for (std::size_t i = 1; i <= n; ++i)
                       layers.push_back(
                           at::MakeLayer(static_cast<int32_t>(i), 1, {at::MakeKeyframe(1, 1, {})}));
                     auto timeline = at::MakeTimeline(1, kTimelineGraphic, layers);
                     timeline->view.Rebuild(timeline.get());
                     return timelines.Keep(std::move(timeline));
                   },
                   [](const std::string& token) { timelines[token].view.LayoutRows(); }});
  // Folder i + 1 inside folder i: closed, shown or hidden and opened from the outermost, then every
  // folder closed and opened.
  cases.push_back(
      {"folders nested in a chain", 1000,
       [](std::size_t n) { return timelines.Keep(at::MakeFolders(static_cast<int32_t>(n), true, false)); },
       [](const std::string& token) {
         CCyObject& t = timelines[token];
         CLayer* innermost = t.LastLayer();
         t.CloseFolder(t.layers, 1);
         EXPECT_EQ(innermost->hiddenByFolder, 1);
         t.SetLayerDisplayBit(t.layers, 0x1, false);
         EXPECT_EQ(innermost->displayBits & 0x1, 0);
         t.SetLayerDisplayBit(t.layers, 0x1, true);
         t.OpenFolder(t.layers);
         EXPECT_EQ(innermost->hiddenByFolder, 0);
         t.CloseAllFolders();
         EXPECT_EQ(innermost->collapsed, 1);
         t.OpenAllFolders();
         EXPECT_EQ(innermost->hiddenByFolder, 0);
       }});
  // n folders side by side, each holding one layer: every folder closed, then opened.
  cases.push_back(
      {"folders of one layer each closed and opened", 1000,
       [](std::size_t n) { return timelines.Keep(at::MakeFolders(static_cast<int32_t>(n), false, true)); },
       [](const std::string& token) {
         CCyObject& t = timelines[token];
         t.CloseAllFolders();
         EXPECT_EQ(t.LastLayer()->hiddenByFolder, 1);
         t.OpenAllFolders();
         EXPECT_EQ(t.LastLayer()->hiddenByFolder, 0);
       }});
  cases.push_back({"units copied into an element", 32000,
                   [](std::size_t n) {
                     return elements.Keep(std::unique_ptr<CSymbol>(
                         at::MakeElement(1, std::vector<std::pair<int32_t, int32_t>>(n, {kUnitShape, 1}))));
                   },
                   [](const std::string& token) {
                     CSymbol copy;
                     copy.SetReferences(elements[token].units, true);
                     EXPECT_NE(copy.units, nullptr);
                   }});
  // A layer of n elements, each showing a shape of its own, copied as the editor copies a layer.
  struct LayerOfMovie {
    std::unique_ptr<CMovie> movie = std::make_unique<CMovie>();
    std::unique_ptr<CLayer> layer;
  };
  static Inputs<LayerOfMovie> layers;
  cases.push_back({"copy of a layer of many shapes", 2000,
                   [](std::size_t n) {
                     auto input = std::make_unique<LayerOfMovie>();
                     const std::vector<CSymbol*> placed = ShapesOfTheirOwn(*input->movie, n);
                     input->layer.reset(at::MakeLayer(1, 1, {at::MakeKeyframe(1, 1, placed)}));
                     return layers.Keep(std::move(input));
                   },
                   [](const std::string& token) {
                     LayerOfMovie& input = layers[token];
                     CLibraryBuffer library;
                     CGComExporter exporter(input.movie.get());
                     exporter.AddLayerDependencies(*input.layer);
                     exporter.CollectClipboard(library);
                   }});
  // n elements, element i showing shape i: each pasted element copies its shape.
  cases.push_back({"paste of a layer of many shapes", 2000,
                   [](std::size_t n) {
                     CMovie movie;
                     const std::vector<CSymbol*> placed = ShapesOfTheirOwn(movie, n);
                     return copies.Keep(CopiedLayer(movie, placed));
                   },
                   [](const std::string& token) { PasteIntoNewMovie(copies[token]); }});
  // One element showing the top of a chain of n graphics, each with its library item: the paste
  // files a copy and an item of every graphic.
  cases.push_back({"paste of a layer showing a chain of graphics", 2000,
                   [](std::size_t n) {
                     auto movie = ChainOfGraphics(n);
                     std::vector<CSymbol*> items;
                     for (std::size_t i = 1; i <= n; ++i)
                       items.push_back(at::MakeElement(0, {{kUnitGraphic, static_cast<int32_t>(i)}}));
                     movie->AddLibraryItems(items);
                     return copies.Keep(CopiedLayer(
                         *movie, {at::MakeElement(1, {{kUnitGraphic, static_cast<int32_t>(n)}})}));
                   },
                   [](const std::string& token) { PasteIntoNewMovie(copies[token]); }});
  // The chain copied and pasted back into its movie: the search for a timeline equal to the top
  // passes the items of the chain, each of whose timelines is as deep as its place.
  static Inputs<OwnCopy> owned;
  cases.push_back({"paste of a chain of graphics into its own movie", 150,
                   [](std::size_t n) {
                     auto own = std::make_unique<OwnCopy>();
                     own->movie = ChainOfGraphics(n);
                     std::vector<CSymbol*> items;
                     for (std::size_t i = 1; i <= n; ++i)
                       items.push_back(at::MakeElement(0, {{kUnitGraphic, static_cast<int32_t>(i)}}));
                     own->movie->AddLibraryItems(items);
                     own->copied = CopiedLayer(
                         *own->movie, {at::MakeElement(1, {{kUnitGraphic, static_cast<int32_t>(n)}})});
                     return owned.Keep(std::move(own));
                   },
                   [](const std::string& token) {
                     OwnCopy& own = owned[token];
                     EXPECT_EQ(PasteBack(own), own.movie->CountGraphics());
                   }});
  // The same chain listed by no library item: the search for a timeline equal to each goes by its
  // class, and each graphic maps to itself.
  cases.push_back({"paste of a chain of unlisted graphics into its own movie", 150,
                   [](std::size_t n) {
                     auto own = std::make_unique<OwnCopy>();
                     own->movie = ChainOfGraphics(n);
                     own->copied = CopiedLayer(
                         *own->movie, {at::MakeElement(1, {{kUnitGraphic, static_cast<int32_t>(n)}})});
                     return owned.Keep(std::move(own));
                   },
                   [](const std::string& token) {
                     OwnCopy& own = owned[token];
                     const int graphics = own.movie->CountGraphics();
                     EXPECT_EQ(PasteBack(own), graphics);
                     EXPECT_EQ(own.movie->CountGraphics(), graphics);
                   }});
  // Pasted back, each graphic is found among the others and none is added.
  using MakeOwnCopy = std::unique_ptr<OwnCopy> (*)(std::size_t);
  for (const auto& [name, make] :
       {std::pair<const char*, MakeOwnCopy>{"paste of graphics of their own scale into their own movie",
                                            &GraphicsOfTheirOwnScale},
        std::pair<const char*, MakeOwnCopy>{"paste of graphics of their own shape into their own movie",
                                            &GraphicsOfTheirOwnShape}}) {
    cases.push_back({name, 500, [make = make](std::size_t n) { return owned.Keep(make(n)); },
                     [](const std::string& token) {
                       OwnCopy& own = owned[token];
                       const int graphics = own.movie->CountGraphics();
                       EXPECT_EQ(PasteBack(own), 1);
                       EXPECT_EQ(own.movie->CountGraphics(), graphics);
                     }});
  }
  // n pictures of one size, n sounds, n texts with their items, each pasted back onto itself.
  cases.push_back({"paste of many images into their own movie", 150,
                   [](std::size_t n) {
                     return owned.Keep(
                         OwnDefinitions(n, kUnitImage, false, [](CMovie& movie, std::size_t count) {
                           std::vector<CGImage*> images;
                           for (std::size_t i = 1; i <= count; ++i) {
                             auto picture = std::make_shared<ImageBitmap>();
                             picture->width = picture->height = 2;
                             picture->pixels = {0xFF000000u | static_cast<uint32_t>(i), 0xFF000000u,
                                                0xFF000000u, 0xFF000000u};
                             images.push_back(new CGImage(picture));
                           }
                           movie.AddImages(images);
                         }));
                   },
                   [](const std::string& token) { EXPECT_EQ(PasteBack(owned[token]), 1); }});
  cases.push_back({"paste of many sounds into their own movie", 1000,
                   [](std::size_t n) {
                     return owned.Keep(
                         OwnDefinitions(n, kUnitSound, false, [](CMovie& movie, std::size_t count) {
                           std::vector<CGSound*> sounds;
                           for (std::size_t i = 1; i <= count; ++i)
                             sounds.push_back(new NamedSound("sound " + std::to_string(i)));
                           movie.AddSounds(sounds);
                         }));
                   },
                   [](const std::string& token) { EXPECT_EQ(PasteBack(owned[token]), 1); }});
  cases.push_back({"paste of many texts into their own movie", 1000,
                   [](std::size_t n) {
                     return owned.Keep(
                         OwnDefinitions(n, kUnitText, true, [](CMovie& movie, std::size_t count) {
                           std::vector<CDText*> texts;
                           for (std::size_t i = 1; i <= count; ++i) {
                             texts.push_back(new CDText);
                             texts.back()->left = static_cast<int32_t>(i);
                           }
                           movie.AddTexts(texts);
                         }));
                   },
                   [](const std::string& token) { EXPECT_EQ(PasteBack(owned[token]), 1); }});
  // n texts of one character, each with its library item, alike but for one field, pasted back:
  // each maps to its own where the field tells them apart, else all to the first. Where the field
  // is compared within a distance (outline points), they stand a step and a half of it apart.
  struct TextField {
    const char* name;
    bool apart;
    void (*set)(CDText& text, int i);
  };
  static const TextField kTextFields[] = {
      {"character x", true, [](CDText& t, int i) { t.characters->x = i; }},
      {"character ascent", true, [](CDText& t, int i) { t.characters->ascent = i * 1e-9; }},
      {"character link", true,
       [](CDText& t, int i) { t.characters->linkUrl = CString(std::to_string(i).c_str()); }},
      {"character font", true,
       [](CDText& t, int i) { t.characters->SetFontName(("F" + std::to_string(i)).c_str()); }},
      {"character colour", true, [](CDText& t, int i) { t.characters->colour = i; }},
      {"character outline flag", true,
       [](CDText& t, int i) {
         for (int bit = 0; bit < 16; ++bit) {
           t.characters->cubicPoints.emplace_back(0, 0);
           t.characters->cubicFlags.push_back((i >> bit) & 1 ? kOutlineLine : kOutlineControl);
         }
       }},
      {"character outline point", true,
       [](CDText& t, int i) {
         t.characters->cubicPoints = {CFPoint(0, 0), CFPoint(3, i * 1.5e-5), CFPoint(1, 1)};
         t.characters->cubicFlags = {kOutlineStart, kOutlineLine, kOutlineLine};
       }},
      {"character outline point far off", true,
       [](CDText& t, int i) {
         t.characters->cubicPoints = {CFPoint(1e15 + i * 0.25, 0)};
         t.characters->cubicFlags = {kOutlineStart};
       }},
      {"second character x", true,
       [](CDText& t, int i) {
         auto* c = new CCharacter;
         c->SetCharacter("b");
         c->x = i;
         t.characters->next = c;
       }},
      {"edit text colour", true,
       [](CDText& t, int i) {
         t.textKind = 1;
         t.colour = i;
       }},
      {"static text colour", false, [](CDText& t, int i) { t.colour = i; }},
      {"third name", false, [](CDText& t, int i) { t.thirdName = CString(std::to_string(i).c_str()); }},
      {"embedded set", false,
       [](CDText& t, int i) { t.embeddedSets.push_back(CString(std::to_string(i).c_str())); }},
      {"character opacity", false, [](CDText& t, int i) { t.characters->opacity = static_cast<uint8_t>(i); }},
  };
  for (const TextField& field : kTextFields) {
    cases.push_back({std::string("paste of texts told apart by ") + (field.apart ? "" : "no ") + field.name,
                     500, [&field](std::size_t n) { return owned.Keep(OwnTexts(n, field.set, 0)); },
                     [&field](const std::string& token) { ExpectPastedBack(owned[token], field.apart); }});
  }
  // n equal texts (graphics) whose items differ in a field compared exactly (edge width) or within
  // a distance (scale, a step and a half of it apart): each maps to its own.
  using MakeEqual = std::unique_ptr<OwnCopy> (*)(std::size_t n);
  const std::pair<const char*, MakeEqual> equalKinds[] = {{"texts",
                                                           [](std::size_t n) {
                                                             return OwnTexts(
                                                                 n, [](CDText&, int) {}, 0);
                                                           }},
                                                          {"graphics", [](std::size_t n) {
                                                             return OwnGraphics(
                                                                 n, [](CCyObject&, int) {}, 0);
                                                           }}};
  for (const auto& [kinds, makeEqual] : equalKinds) {
    for (const auto& [field, set] :
         {std::pair{"edge width", +[](CSymbol&item, int i) { item.edgeWidth = i; }},
          std::pair{"scale", +[](CSymbol&item, int i) { item.scaleX = 1 + i * 1.5e-5; }}}) {
      const std::string name = std::string(kinds) + " whose items differ in " + field;
      cases.push_back({std::string("paste of equal ") + name, 500,
                       [set = set, makeEqual = makeEqual](std::size_t n) {
                         auto own = makeEqual(n);
                         int i = 0;
                         for (CSymbol* item = own->movie->libraryItems; item; item = item->next)
                           set(*item, ++i);
                         std::vector<CSymbol*> placed;
                         for (const CSymbol* e = own->copied->layer->frames->elements; e; e = e->next)
                           placed.push_back(e->Clone());
                         own->copied = CopiedLayer(*own->movie, placed);
                         return owned.Keep(std::move(own));
                       },
                       [](const std::string& token) { ExpectPastedBack(owned[token], true); }});
    }
  }
  // n timelines alike but for what they show, each with its item, pasted back: each maps to its
  // own. Graphics whose shapes differ only in a style or a bitmap's picture, buttons whose texts or
  // whose graphics (each of the same structure) differ.
  struct ShownField {
    const char* name;
    int32_t elementKind;
    ShownOf shown;
  };
  static const ShownField kShownFields[] = {
      {"graphics whose shapes differ in their fill colour", kUnitGraphic, &ShapesOfTheirOwnFillColour},
      {"graphics whose shapes differ in their line width", kUnitGraphic, &ShapesOfTheirOwnLineWidth},
      {"graphics whose shapes differ in their bitmap's picture", kUnitGraphic, &ShapesOfTheirOwnPicture},
      {"buttons showing texts of their own", kUnitButton, &TextsOfTheirOwn},
      {"buttons showing graphics of their own", kUnitButton, &GraphicsOfTheirOwnRegistration},
  };
  for (const ShownField& field : kShownFields) {
    cases.push_back({std::string("paste of ") + field.name + " into their own movie", 500,
                     [&field](std::size_t n) {
                       return owned.Keep(TimelinesShowingTheirOwn(n, field.elementKind, field.shown));
                     },
                     [](const std::string& token) { ExpectPastedBack(owned[token], true); }});
  }
  // n texts (graphics) with their items, and n items naming texts (graphics) under ids past the
  // movie's counter that nothing has.
  cases.push_back({"paste of texts beside items naming texts nobody has", 500,
                   [](std::size_t n) {
                     return owned.Keep(OwnTexts(
                         n, [](CDText& t, int i) { t.left = i; }, n));
                   },
                   [](const std::string& token) { ExpectPastedBack(owned[token], true); }});
  cases.push_back({"paste of graphics beside items naming graphics nobody has", 500,
                   [](std::size_t n) {
                     return owned.Keep(OwnGraphics(
                         n, [](CCyObject& g, int i) { g.registrationX = i; }, n));
                   },
                   [](const std::string& token) { ExpectPastedBack(owned[token], true); }});
  // n texts (graphics) with their items, each two told apart by more than the distance their
  // equality compares within in some place, yet all within the cells a look-up visits: outline
  // point b of text i stands at one of two heights a step and a half of that distance apart, by
  // bit b of i; value b of the elements of graphic i at one of two values that far apart on
  // either side of a cell's border, by bit b of i. Pasted back, each maps to its own or to a new
  // copy. The movie is built by the read, as the paste may add to it.
  struct Packed {
    const char* name;
    std::unique_ptr<OwnCopy> (*make)(std::size_t n);
  };
  static const Packed kPacked[] = {
      {"paste of texts packed near each other in many points",
       [](std::size_t n) {
         return OwnTexts(
             n,
             [](CDText& t, int i) {
               for (int bit = 0; bit < 16; ++bit) {
                 t.characters->cubicPoints.emplace_back(bit, (i >> bit) & 1 ? 1.5e-5 : 0.0);
                 t.characters->cubicFlags.push_back(bit ? kOutlineLine : kOutlineStart);
               }
             },
             0);
       }},
      {"paste of graphics packed near each other in many values",
       [](std::size_t n) {
         return OwnGraphics(
             n,
             [](CCyObject& g, int i) {
               g.layers->frames->elements->next = at::MakeElement(2, {{kUnitShape, 1}});
               for (CSymbol* e = g.layers->frames->elements; e; e = e->next) {
                 for (double* value :
                      {&e->scaleX, &e->scaleY, &e->a, &e->c, &e->b, &e->d, &e->pivotX, &e->pivotY,
                       &e->boundsMin.x, &e->boundsMin.y, &e->boundsMax.x, &e->boundsMax.y}) {
                   *value = i & 1 ? 10.7e-5 : 9.2e-5;
                   i >>= 1;
                 }
               }
             },
             0);
       }},
  };
  for (const Packed& packed : kPacked) {
    cases.push_back({packed.name, 250, [](std::size_t n) { return std::to_string(n); },
                     [&packed](const std::string& token) {
                       const std::size_t n = std::stoul(token);
                       std::unique_ptr<OwnCopy> own = packed.make(n);
                       ExpectPastedBackOrCopied(*own, static_cast<int32_t>(n));
                     }});
  }
  // One graphic, and its library item listed first, then n items naming the id the paste files
  // first, then n more of the graphic's. Pasted: a graphic a step and a half of the margin off the
  // movie's, with an item of another edge width, so copied under that id; then one equal to the
  // movie's, whose look-up files the n waiting items in the list of the graphic it finds, each
  // amid the movie's.
  cases.push_back(
      {"paste filing many waiting items among the movie's", 2000,
       [](std::size_t n) { return std::to_string(n); },
       [](const std::string& token) {
         const std::size_t n = std::stoul(token);
         CMovie movie;
         movie.AddShapes({at::MakeShape(0, 0, 0, 0, {}).release()});
         movie.AddTimelines({at::MakeGraphic(1, {at::MakeElement(1, {{kUnitShape, 1}})}).release()});
         const int32_t next = movie.timelineCounter + 1;
         std::vector<CSymbol*> items{at::MakeElement(0, {{kUnitGraphic, 1}})};
         for (std::size_t i = 0; i < n; ++i) items.push_back(at::MakeElement(0, {{kUnitGraphic, next}}));
         for (std::size_t i = 0; i < n; ++i) items.push_back(at::MakeElement(0, {{kUnitGraphic, 1}}));
         movie.AddLibraryItems(items);
         CLibraryBuffer buffer;
         buffer.AddShape(*at::MakeShape(7, 0, 0, 0, {}));
         for (int32_t id : {1, 2}) {
           CSymbol* element = at::MakeElement(1, {{kUnitShape, 7}});
           element->scaleX = id == 1 ? 1 + 1.5e-5 : 1;
           buffer.AddTimeline(*at::MakeGraphic(id, {element}));
           std::unique_ptr<CSymbol> item(at::MakeElement(0, {{kUnitGraphic, id}}));
           item->edgeWidth = id == 1 ? 1 : 0;
           buffer.AddItem(*item);
         }
         std::unique_ptr<CLayer> layer(at::MakeLayer(
             1, 1,
             {at::MakeKeyframe(
                 1, 1, {at::MakeElement(1, {{kUnitGraphic, 1}}), at::MakeElement(2, {{kUnitGraphic, 2}})})}));
         CPasteGComImporter importer(&movie, &buffer);
         importer.RemapLayer(*layer);
         EXPECT_EQ(layer->frames->elements->FirstDefinitionId(), next);
         EXPECT_EQ(layer->frames->elements->next->FirstDefinitionId(), 1);
       }});
  // n buttons alike but for the actions of their keyframe: each maps to its own.
  cases.push_back(
      {"paste of buttons told apart by their keyframe's actions", 500,
       [](std::size_t n) { return owned.Keep(ButtonsOfTheirOwnKeyframe(n, kKeyframeFields[1].set, false)); },
       [](const std::string& token) { ExpectPastedBack(owned[token], true); }});
  // n graphics placing a graphic of their own and one shared graphic of m elements, pasted back:
  // each pair of timelines is compared once in the paste, so a larger shared graphic costs the
  // run its own size, not its size for every confirmation. (Rows growing n as well take minutes
  // here: below the look-up's misses each look-up still confirms every graphic before its own.)
  const std::tuple<const char*, std::size_t, std::size_t, std::size_t> sharedSizes[] = {
      {"a larger shared graphic", 300, 0, 1}};
  for (const auto& [name, size, nGrows, mGrows] : sharedSizes) {
    cases.push_back(
        {std::string("paste of graphics showing one shared graphic, growing ") + name, size,
         [size = size, nGrows = nGrows, mGrows = mGrows](std::size_t k) {
           return owned.Keep(GraphicsShowingOneSharedGraphic(nGrows ? k : size, mGrows ? k : size));
         },
         [](const std::string& token) {
           OwnCopy& own = owned[token];
           const int32_t before = own.movie->timelineCounter;
           const std::unique_ptr<CLayer> layer = PastedBack(own);
           const CSymbol* copied = own.copied->layer->frames->elements;
           for (const CSymbol* e = layer->frames->elements; e; e = e->next, copied = copied->next) {
             const int32_t shown = e->FirstDefinitionId();
             if (shown != copied->FirstDefinitionId() && shown <= before) {
               ADD_FAILURE() << "graphic " << copied->FirstDefinitionId() << " maps to " << shown;
               return;
             }
           }
         }});
  }
  // n graphics alike but for what their comparison leaves out: all map to the first.
  struct TimelineField {
    const char* name;
    void (*set)(CCyObject& graphic, int i);
  };
  static const TimelineField kIgnoredFields[] = {
      {"element name",
       [](CCyObject& g, int i) {
         g.layers->frames->elements->instanceName = CString(std::to_string(i).c_str());
       }},
      {"layer name", [](CCyObject& g, int i) { g.layers->name = CString(std::to_string(i).c_str()); }},
      {"graphic name", [](CCyObject& g, int i) { g.name = CString(std::to_string(i).c_str()); }},
  };
  for (const TimelineField& field : kIgnoredFields) {
    cases.push_back({std::string("paste of graphics alike but for their ") + field.name, 500,
                     [&field](std::size_t n) { return owned.Keep(OwnGraphics(n, field.set, 0)); },
                     [](const std::string& token) { ExpectPastedBack(owned[token], false); }});
  }
  // The styled shapes copied with their styles, and exported as a component with them.
  cases.push_back({"copy of a layer of many styled shapes", 2000,
                   [](std::size_t n) { return owned.Keep(StyledShapes(n)); },
                   [](const std::string& token) {
                     OwnCopy& own = owned[token];
                     CLibraryBuffer library;
                     CGComExporter exporter(own.movie.get());
                     exporter.AddLayerDependencies(*own.copied->layer);
                     exporter.CollectClipboard(library);
                     EXPECT_EQ(library.fillStyles.size(), library.shapes.size());
                   }});
  cases.push_back({"export of a graphic of many styled shapes", 1000,
                   [](std::size_t n) { return owned.Keep(StyledShapes(n)); },
                   [](const std::string& token) {
                     zentrix::ui::ScriptedResponder boxes;
                     const auto path = (zentrix::testing::OutputDir() / "styled.kqz").string();
                     ASSERT_EQ(owned[token].movie->ExportComponent(path.c_str(), kUnitGraphic, 1), 1);
                   }});
  // n shapes, shape i drawn with line style i and fill style i, pasted into a movie holding the
  // same styles: each style the paste maps is one the movie has.
  cases.push_back({"paste of many styles into a movie holding them", 1000,
                   [](std::size_t n) { return owned.Keep(StyledShapes(n)); },
                   [](const std::string& token) {
                     // A new movie with the copy's styles, the paste's target.
                     const CLibraryBuffer& library = *owned[token].copied->library;
                     CMovie target;
                     std::vector<const CLineStyle*> lines;
                     std::vector<std::unique_ptr<CFillStyle>> fills;
                     for (const auto& line : library.lineStyles) lines.push_back(line.get());
                     for (const auto& fill : library.fillStyles) fills.emplace_back(fill->Clone());
                     target.lineStyles.FindOrAddCopies(lines);
                     target.fillStyles.AddAll(std::move(fills));
                     const int lineCount = target.lineStyles.Count();
                     const int fillCount = target.fillStyles.Count();
                     std::unique_ptr<CLayer> layer(owned[token].copied->layer->Clone());
                     CPasteGComImporter importer(&target, &library);
                     importer.RemapLayer(*layer);
                     EXPECT_EQ(target.lineStyles.Count(), lineCount);
                     EXPECT_EQ(target.fillStyles.Count(), fillCount);
                   }});
  // n timelines of kind 256, timeline i showing shape i filled with a bitmap of image 1: the
  // search for the users of another image passes every shape.
  cases.push_back(
      {"kind 256 timelines searched for an image", 2000,
       [](std::size_t n) {
         auto movie = std::make_unique<CMovie>();
         const int32_t fill = movie->fillStyles.AddBitmap(1);
         std::vector<CGShape*> shapes;
         std::vector<CCyObject*> timelines;
         for (std::size_t i = 1; i <= n; ++i) {
           shapes.push_back(at::MakeShape(0, fill, 0, 0, {}).release());
           timelines.push_back(
               at::MakeTimeline(
                   static_cast<int32_t>(i), kTimeline256,
                   {at::MakeLayer(1, static_cast<int32_t>(i),
                                  {at::MakeKeyframe(
                                      1, 1, {at::MakeElement(1, {{kUnitShape, static_cast<int32_t>(i)}})})})})
                   .release());
         }
         movie->AddShapes(shapes);
         movie->AddTimelines(timelines);
         return movies.Keep(std::move(movie));
       },
       [](const std::string& token) {
         CMovie& movie = movies[token];
         std::vector<int32_t> ids;
         EXPECT_EQ(movie.CollectKind256UsingImage(2, ids), 0);
         EXPECT_FALSE(movie.FindKind256UsingImage(2, nullptr));
         EXPECT_TRUE(movie.FindKind256UsingImage(1, nullptr));
       }});
  // Each new folder's default name is looked for among the folders made before, and each is
  // attached after the children its parent has: n folders made one by one at the top, each made
  // below the one before, and each moved below the one before.
  enum class FolderShape { kSiblings, kChainMade, kChainMoved };
  for (const auto& [name, shape] : {std::pair{"folders made side by side", FolderShape::kSiblings},
                                    std::pair{"folders made one below another", FolderShape::kChainMade},
                                    std::pair{"folders moved one below another", FolderShape::kChainMoved}}) {
    cases.push_back({name, 2000, [](std::size_t n) { return std::to_string(n); },
                     [shape](const std::string& token) {
                       const std::size_t n = std::stoul(token);
                       CMovie movie;
                       std::vector<CGFolder*> made;
                       for (std::size_t i = 0; i < n; ++i) {
                         made.push_back(movie.CreateFolder());
                         if (shape == FolderShape::kChainMade && i > 0) made[i]->parent = made[i - 1];
                         movie.AttachFolder(made[i]);
                       }
                       if (shape == FolderShape::kChainMoved)
                         for (std::size_t i = 1; i < n; ++i) movie.MoveFolder(made[i], made[i - 1]);
                       EXPECT_EQ(movie.CountFolders(), static_cast<int>(n));
                       EXPECT_EQ(made.back()->name, CString(("Folder " + std::to_string(n)).c_str()));
                     }});
  }
  return cases;
}

// n buttons alike but for what one keyframe holds besides its elements, as the button's own
// keyframe or as that of the graphic it places, pasted back into their movie: each maps to the
// first button equal to it, past as many alike as a look-up sees fail.
TEST(PasteOfKeyframes, EachMapsToTheFirstButtonEqualToIt) {
  const std::size_t n = 600;
  for (const KeyframeField& field : kKeyframeFields) {
    for (bool shown : {false, true}) {
      SCOPED_TRACE(std::string(field.name) + (shown ? " of a placed graphic" : ""));
      std::unique_ptr<OwnCopy> own = ButtonsOfTheirOwnKeyframe(n, field.set, shown);
      const std::unique_ptr<CLayer> layer = PastedBack(*own);
      const CSymbol* copied = own->copied->layer->frames->elements;
      const int32_t first = copied->FirstDefinitionId();
      std::size_t i = 0;
      for (const CSymbol* e = layer->frames->elements; e; e = e->next, copied = copied->next) {
        ++i;
        const int32_t expected = !field.lastAlone || i == n ? copied->FirstDefinitionId() : first;
        if (e->FirstDefinitionId() != expected) {
          ADD_FAILURE() << "button " << i << " maps to " << e->FirstDefinitionId() << ", not " << expected;
          break;
        }
      }
    }
  }
}

class LookupGrowth : public ::testing::TestWithParam<GrowthCase> {};

TEST_P(LookupGrowth, RunsGrowLinearly) {
  testing::ExpectLinearGrowth(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Patterns, LookupGrowth, ::testing::ValuesIn(LookupCases()),
                         ::testing::GrowthCaseName);

}  // namespace lookup_growth
