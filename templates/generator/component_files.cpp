#include "templates/generator/component_files.h"

#include <memory>
#include <vector>

#include "authoring/frame.h"
#include "authoring/kinds.h"
#include "authoring/layer.h"
#include "authoring/movie.h"
#include "authoring/symbol.h"
#include "authoring/timeline.h"
#include "templates/generator/solid_rectangle.h"

namespace zentrix::templates {

namespace {

// Step `step` of `steps` on the way from colour `from` to colour `to`, channel by channel.
std::uint32_t Blend(std::uint32_t from, std::uint32_t to, int step, int steps) {
  std::uint32_t result = 0;
  for (const int shift : {16, 8, 0}) {
    const int a = static_cast<int>((from >> shift) & 0xFF);
    const int b = static_cast<int>((to >> shift) & 0xFF);
    result |= static_cast<std::uint32_t>(a + (b - a) * step / steps) << shift;
  }
  return result;
}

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
void PlaceInOrder(CMovie& movie, const CCyObject& timeline, const std::vector<CSymbol*>& bottomToTop) {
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
  const double e = look.edgeWidth;
  const std::uint32_t face = over ? look.overFace : look.face;
  const std::uint32_t gloss = over ? look.overGloss : look.gloss;
  std::vector<int32_t> shapes;
  shapes.push_back(AddRectangle(movie, 0, 0, w, h, look.edge));
  shapes.push_back(AddRectangle(movie, e, e, w - 2 * e, h - 2 * e, face));
  const double half = (h - 2 * e) / 2;
  if (look.shading == Shading::gradient) {
    const double band = half / kGradientBands;
    for (int i = 0; i < kGradientBands; ++i)
      shapes.push_back(
          AddRectangle(movie, e, e + i * band, w - 2 * e, band, Blend(gloss, face, i, kGradientBands)));
  } else if (gloss != face) {
    shapes.push_back(AddRectangle(movie, e, e, w - 2 * e, half, gloss));
  }
  if (look.bar == AccentBar::left) shapes.push_back(AddRectangle(movie, e, e, 4, h - 2 * e, look.accent));
  if (look.bar == AccentBar::bottom)
    shapes.push_back(AddRectangle(movie, e, h - e - 3, w - 2 * e, 3, look.accent));
  std::vector<CSymbol*> elements;
  for (const int32_t shape : shapes) elements.push_back(MakeElement(kUnitShape, shape));
  PlaceInOrder(movie, *clip, elements);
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
