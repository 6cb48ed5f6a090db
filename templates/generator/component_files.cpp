#include "templates/generator/component_files.h"

#include <memory>

#include "authoring/frame.h"
#include "authoring/kinds.h"
#include "authoring/layer.h"
#include "authoring/movie.h"
#include "authoring/symbol.h"
#include "authoring/timeline.h"
#include "templates/generator/solid_rectangle.h"

namespace zentrix::templates {

namespace {

// A solid rectangle shape in the movie; its id.
int32_t AddRectangle(CMovie& movie, double x, double y, double w, double h, std::uint32_t rgb) {
  return movie.AddShape(SolidRectangle(movie, x, y, w, h, StyleRgb(rgb)));
}

CSymbol* MakeElement(int32_t kind, int32_t id) {
  auto* element = new CSymbol;
  element->AddUnit(kind, id);
  return element;
}

// Places elements on frame 1 of a symbol's timeline so that the first given is at the bottom of the
// stack, each with its origin on the symbol's registration point.
void PlaceInOrder(CMovie& movie, const CCyObject& timeline, std::initializer_list<CSymbol*> bottomToTop) {
  CFrame* frame = timeline.layers->GetFrame(1);
  // AddElement puts each new element at the head of the list, and the list's head is drawn last.
  for (CSymbol* element : bottomToTop) {
    element->positionX = timeline.registrationX;
    element->positionY = timeline.registrationY;
    frame->AddElement(element, &movie);
  }
}

// A library item for a timeline of the movie.
void AddClipItem(CMovie& movie, const CCyObject& clip, const char* name) {
  auto* item = new CSymbol;
  item->AddUnit(kUnitMovieClip, clip.id);
  item->libraryName = name;
  movie.AddLibraryItem(item);
}

// One state of an item: frame, body, gloss and accent stripe, drawn at the item size.
CCyObject* AddStateClip(CMovie& movie, const ItemLook& look, bool over, const std::string& name) {
  CCyObject* clip = movie.AddSymbol(kTimelineMovieClip, name.c_str());
  if (!clip || !clip->layers) return nullptr;
  if (!clip->layers->GetFrame(1)) return nullptr;
  const double w = kItemDrawWidth;
  const double h = kItemDrawHeight;
  const std::uint32_t face = over ? look.overFace : look.face;
  const std::uint32_t gloss = over ? look.overGloss : look.gloss;
  const int32_t edge = AddRectangle(movie, 0, 0, w, h, look.edge);
  const int32_t body = AddRectangle(movie, 1, 1, w - 2, h - 2, face);
  const int32_t shine = AddRectangle(movie, 1, 1, w - 2, (h - 2) / 2, gloss);
  int32_t stripe = 0;
  if (look.bar == AccentBar::left) stripe = AddRectangle(movie, 1, 1, 4, h - 2, look.accent);
  if (look.bar == AccentBar::bottom) stripe = AddRectangle(movie, 1, h - 4, w - 2, 3, look.accent);
  if (stripe)
    PlaceInOrder(movie, *clip,
                 {MakeElement(kUnitShape, edge), MakeElement(kUnitShape, body),
                  MakeElement(kUnitShape, shine), MakeElement(kUnitShape, stripe)});
  else
    PlaceInOrder(
        movie, *clip,
        {MakeElement(kUnitShape, edge), MakeElement(kUnitShape, body), MakeElement(kUnitShape, shine)});
  AddClipItem(movie, *clip, name.c_str());
  return clip;
}

std::string Export(CMovie& movie, const std::filesystem::path& path, const CCyObject& top) {
  if (movie.ExportComponent(path.string().c_str(), kUnitMovieClip, top.id) != 1)
    return "cannot write the component file " + path.string();
  return {};
}

}  // namespace

std::string WriteBaseComponent(const std::filesystem::path& path) {
  CMovie movie;
  movie.AddScene(CString());
  CCyObject* clip = movie.AddSymbol(kTimelineMovieClip, "Menu Base");
  if (!clip) return "cannot make the base clip";
  // Runs as the clip's init actions, before the clip is placed and before the menu script.
  clip->script = CString(kBaseClass) + ".Install();";
  AddClipItem(movie, *clip, "Menu Base");
  return Export(movie, path, *clip);
}

std::string WriteItemComponent(const std::filesystem::path& path, const ItemLook& look,
                               const char* symbolName) {
  CMovie movie;
  movie.AddScene(CString());
  const std::string name = symbolName;
  CCyObject* normal = AddStateClip(movie, look, false, name + " Normal");
  CCyObject* over = AddStateClip(movie, look, true, name + " Over");
  CCyObject* clip = movie.AddSymbol(kTimelineMovieClip, symbolName);
  if (!normal || !over || !clip || !clip->layers || !clip->layers->GetFrame(1)) return "cannot make " + name;
  CSymbol* bg = MakeElement(kUnitMovieClip, normal->id);
  bg->instanceName = "bg";
  CSymbol* hi = MakeElement(kUnitMovieClip, over->id);
  hi->instanceName = "hi";
  PlaceInOrder(movie, *clip, {bg, hi});
  AddClipItem(movie, *clip, symbolName);
  return Export(movie, path, *clip);
}

}  // namespace zentrix::templates
