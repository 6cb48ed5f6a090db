#include "authoring/clipboard.h"

#include <cstdlib>

#include "authoring/movie.h"
#include "shapes/model/linked_chain.h"
#include "shapes/model/shape.h"

namespace {
template <class T>
void AddCopy(std::vector<std::unique_ptr<T>>& list, T* copy) {
  copy->next = nullptr;
  list.insert(list.begin(), std::unique_ptr<T>(copy));
}

template <class T>
T* FindIn(const std::vector<std::unique_ptr<T>>& list, int32_t id) {
  for (const auto& item : list) {
    if (item->id == id) return item.get();
  }
  return nullptr;
}

}  // namespace

CLibraryBuffer::~CLibraryBuffer() = default;

void CLibraryBuffer::AddItem(const CSymbol& item) {
  AddCopy(items, item.Clone());
}
void CLibraryBuffer::AddText(const CDText& text) {
  AddCopy(texts, text.Clone());
}
void CLibraryBuffer::AddShape(const CGShape& shape) {
  AddCopy(shapes, shape.Clone());
}
void CLibraryBuffer::AddTimeline(const CCyObject& timeline) {
  CCyObject* copy = timeline.Clone();
  copy->openNext = nullptr;
  AddCopy(timelines, copy);
}
void CLibraryBuffer::AddImage(const CGImage& image) {
  AddCopy(images, image.Clone());
}
void CLibraryBuffer::AddSound(const CGSound& sound) {
  AddCopy(sounds, sound.Clone());
}
void CLibraryBuffer::AddFillStyle(const CFillStyle& style) {
  AddCopy(fillStyles, style.Clone());
}
void CLibraryBuffer::AddLineStyle(const CLineStyle& style) {
  AddCopy(lineStyles, style.Clone());
}

CDText* CLibraryBuffer::FindText(int32_t id) const {
  return FindIn(texts, id);
}
CGShape* CLibraryBuffer::FindShape(int32_t id) const {
  return FindIn(shapes, id);
}
CCyObject* CLibraryBuffer::FindTimeline(int32_t id) const {
  return FindIn(timelines, id);
}
CGImage* CLibraryBuffer::FindImage(int32_t id) const {
  return FindIn(images, id);
}
CGSound* CLibraryBuffer::FindSound(int32_t id) const {
  return FindIn(sounds, id);
}
CFillStyle* CLibraryBuffer::FindFillStyle(int32_t id) const {
  return FindIn(fillStyles, id);
}
CLineStyle* CLibraryBuffer::FindLineStyle(int32_t id) const {
  return FindIn(lineStyles, id);
}

CSymbol* CLibraryBuffer::FindItemByRef(int32_t elementKind, int32_t definitionId) const {
  for (const auto& item : items) {
    if (item->RefersTo(elementKind, definitionId)) return item.get();
  }
  return nullptr;
}

CLayerBuffer::CLayerBuffer(std::unique_ptr<CLayer> copied, std::unique_ptr<CLibraryBuffer> definitions)
    : layer(std::move(copied)), library(std::move(definitions)) {}
CLayerBuffer::~CLayerBuffer() = default;

CGraphicsBuffer::~CGraphicsBuffer() {
  DeleteChain(first);
}

void CGraphicsBuffer::Append(CSymbol* element) {
  element->next = nullptr;
  if (last)
    last->next = element;
  else
    first = element;
  last = element;
}

CFrameBuffer::~CFrameBuffer() {
  DeleteChain(first);
}

void CFrameBuffer::Append(CFrame* frame) {
  frame->next = nullptr;
  if (last)
    last->next = frame;
  else
    first = frame;
  last = frame;
}

// ---- collecting ----

void CGComExporter::CollectClipboard(CLibraryBuffer& buffer) {
  CMovie& m = *movie;
  index.Reset();  // the movie may have changed since the dependencies were collected
  for (const auto& [id, unused] : lineIds) {
    if (const CLineStyle* style = m.lineStyles.Find(id)) buffer.AddLineStyle(*style);
  }
  for (const auto& [id, unused] : fillIds) {
    if (const CFillStyle* style = m.fillStyles.Find(id)) buffer.AddFillStyle(*style);
  }
  for (const auto& [id, unused] : shapeIds) {
    if (const CGShape* shape = index.Shape(m, id)) buffer.AddShape(*shape);
  }
  for (const auto& [id, unused] : imageIds) {
    if (const CGImage* image = index.Image(m, id)) buffer.AddImage(*image);
  }
  for (const auto& [id, unused] : soundIds) {
    if (const CGSound* sound = index.Sound(m, id)) buffer.AddSound(*sound);
  }
  for (const auto& [id, unused] : textIds) {
    const CDText* text = index.Text(m, id);
    if (!text) continue;
    buffer.AddText(*text);
    if (const CSymbol* item = index.LibraryItemByRef(m, kUnitText, id)) buffer.AddItem(*item);
  }
  const std::pair<const IdMap*, int32_t> sections[] = {{&timelines256, kUnitTimeline256},
                                                       {&graphics, kUnitGraphic},
                                                       {&buttons, kUnitButton},
                                                       {&movieClips, kUnitMovieClip}};
  for (const auto& [map, elementKind] : sections) {
    for (const auto& [id, unused] : *map) {
      const CCyObject* timeline = index.Timeline(m, ElementKindToTimelineKind(elementKind), id);
      if (!timeline) continue;
      buffer.AddTimeline(*timeline);
      if (const CSymbol* item = index.LibraryItemByRef(m, elementKind, id)) buffer.AddItem(*item);
    }
  }
  index.Reset();
}

// ---- pasting ----

CPasteGComImporter::~CPasteGComImporter() = default;

int32_t CPasteGComImporter::ImportSound(const CGSound& sound) {
  for (const CGSound* s = movie->sounds; s; s = s->next) {
    if (s->IsEqual(sound)) return s->id;
  }
  return movie->AddSound(sound.Clone());
}

int32_t CPasteGComImporter::ImportImage(const CGImage& image) {
  for (const CGImage* i = movie->images; i; i = i->next) {
    if (i->IsSameBitmap(image)) return i->id;
  }
  return movie->AddImage(image.Clone());
}

int32_t CPasteGComImporter::MapSoundId(int32_t id) {
  if (auto found = soundIds.find(id); found != soundIds.end()) return found->second;
  const CGSound* sound = buffer->FindSound(id);
  if (!sound) return 0;
  return soundIds[id] = ImportSound(*sound);
}

int32_t CPasteGComImporter::MapImageId(int32_t id) {
  if (auto found = imageIds.find(id); found != imageIds.end()) return found->second;
  const CGImage* image = buffer->FindImage(id);
  if (!image) return 0;
  return imageIds[id] = ImportImage(*image);
}

int32_t CPasteGComImporter::MapLineStyle(int32_t id) {
  if (auto found = lineIds.find(id); found != lineIds.end()) return found->second;
  const CLineStyle* style = buffer->FindLineStyle(id);
  if (!style) return 0;
  return lineIds[id] = movie->lineStyles.FindOrAddCopy(style);
}

int32_t CPasteGComImporter::MapFillStyle(int32_t id) {
  if (auto found = fillIds.find(id); found != fillIds.end()) return found->second;
  const CFillStyle* style = buffer->FindFillStyle(id);
  if (!style) return 0;
  if (style->type == kFillBitmap) {
    const int32_t image = MapImageId(std::abs(style->bitmapId));
    CFillStyle* copy = style->Clone();
    copy->bitmapId = style->bitmapId < 0 ? -image : image;
    return fillIds[id] = movie->fillStyles.Add(copy);
  }
  return fillIds[id] = movie->fillStyles.FindOrAddCopy(style, nullptr);
}

int32_t CPasteGComImporter::MapText(int32_t id) {
  if (auto found = textIds.find(id); found != textIds.end()) return found->second;
  const CSymbol* item = buffer->FindItemByRef(kUnitText, id);
  const CDText* text = buffer->FindText(id);
  if (!item || !text) return 0;
  for (const CSymbol* own = movie->libraryItems; own; own = own->next) {
    if (own->FirstKind() != kUnitText || !own->IsEqual(*item)) continue;
    const CDText* ownText = movie->FindText(own->FirstDefinitionId());
    if (ownText && ownText->IsEqual(*text)) return textIds[id] = ownText->id;
  }
  const int32_t newId = movie->AddText(text->Clone());
  CSymbol* newItem = item->Clone();
  newItem->units->definitionId = newId;
  movie->AddLibraryItem(newItem);
  return textIds[id] = newId;
}

int32_t CPasteGComImporter::MapTimeline(int32_t elementKind, int32_t timelineKind, int32_t id) {
  IdMap* map = MapForElementKind(elementKind);
  if (!map) return 0;
  if (auto found = map->find(id); found != map->end()) return found->second;
  const CSymbol* item = buffer->FindItemByRef(elementKind, id);
  const CCyObject* timeline = buffer->FindTimeline(id);
  if (!item || !timeline || timeline->kind != timelineKind) return 0;
  for (const CSymbol* own = movie->libraryItems; own; own = own->next) {
    if (own->FirstKind() != elementKind || !own->IsEqual(*item)) continue;
    const CCyObject* ownTimeline = movie->FindTimeline(timelineKind, own->FirstDefinitionId());
    if (ownTimeline && TimelinesEqual(*ownTimeline, *timeline)) return (*map)[id] = ownTimeline->id;
  }
  // The copy is filed (and mapped) before its contents are, so that a timeline placing itself
  // maps to its own copy.
  CCyObject* copy = timeline->Clone();
  copy->next = nullptr;
  copy->openNext = nullptr;
  movie->AddTimeline(copy);
  (*map)[id] = copy->id;
  RemapTimeline(*copy);
  CSymbol* newItem = item->Clone();
  newItem->units->definitionId = copy->id;
  movie->AddLibraryItem(newItem);
  return copy->id;
}

int32_t CPasteGComImporter::MapReference(int32_t elementKind, int32_t id) {
  switch (elementKind) {
    case kUnitShape: {
      const CGShape* shape = buffer->FindShape(id);
      if (!shape) return 0;
      CGShape* copy = shape->Clone();
      copy->lineId = shape->lineId ? MapLineStyle(shape->lineId) : 0;
      copy->fillId = shape->fillId ? MapFillStyle(shape->fillId) : 0;
      return movie->AddShape(copy);
    }
    case kUnitGraphic:
    case kUnitButton:
    case kUnitMovieClip:
    case kUnitTimeline256:
      return MapTimeline(elementKind, ElementKindToTimelineKind(elementKind), id);
    case kUnitSound:
      return MapSoundId(id);
    case kUnitImage:
      return MapImageId(id);
    case kUnitText:
      return MapText(id);
    default:
      return id;
  }
}

void CPasteGComImporter::RemapLayer(CLayer& layer) {
  for (CFrame* f = layer.frames; f; f = f->next) {
    if (!f->soundRef.IsEmpty()) f->soundRef.SetSoundId(MapSoundId(f->soundRef.GetSoundId()));
    for (CSymbol* e = f->elements; e; e = e->next) {
      for (CSymUnit* u = e->units; u; u = u->next) u->definitionId = MapReference(u->kind, u->definitionId);
    }
  }
}

void CPasteGComImporter::RemapTimeline(CCyObject& timeline) {
  for (CLayer* l = timeline.layers; l; l = l->next) RemapLayer(*l);
}

CCyObject* CPasteGComImporter::CopyTimelineRemapped(const CCyObject& timeline) {
  CCyObject* copy = timeline.Clone();
  copy->next = nullptr;
  copy->openNext = nullptr;
  RemapTimeline(*copy);
  return copy;
}

bool CPasteGComImporter::ElementsShowEqual(const CSymbol& m, const CSymbol& b) {
  const CSymUnit* mu = m.units;
  const CSymUnit* bu = b.units;
  for (; mu && bu; mu = mu->next, bu = bu->next) {
    if (mu->kind != bu->kind || !ReferencesShowEqual(bu->kind, mu->definitionId, bu->definitionId))
      return false;
  }
  return !mu && !bu;
}

bool CPasteGComImporter::ReferencesShowEqual(int32_t elementKind, int32_t mid, int32_t bid) {
  switch (elementKind) {
    case kUnitShape: {
      const CGShape* ms = movie->FindShape(mid);
      const CGShape* bs = buffer->FindShape(bid);
      if (!ms || !bs || !ms->IsEqual(*bs)) return false;
      const CLineStyle* ml = movie->lineStyles.Find(ms->lineId);
      const CLineStyle* bl = buffer->FindLineStyle(bs->lineId);
      if ((ml == nullptr) != (bl == nullptr) || (ml && !ml->IsEqual(*bl))) return false;
      const CFillStyle* mf = movie->fillStyles.Find(ms->fillId);
      const CFillStyle* bf = buffer->FindFillStyle(bs->fillId);
      if ((mf == nullptr) != (bf == nullptr)) return false;
      if (!mf) return true;
      if (!mf->IsEqual(*bf)) return false;
      if (bf->type != kFillBitmap) return true;
      const CGImage* mi = movie->FindImage(std::abs(mf->bitmapId));
      const CGImage* bi = buffer->FindImage(std::abs(bf->bitmapId));
      return mi && bi && mi->IsSameBitmap(*bi);
    }
    case kUnitGraphic:
    case kUnitButton:
    case kUnitMovieClip:
    case kUnitTimeline256: {
      const CCyObject* mt = movie->FindTimeline(ElementKindToTimelineKind(elementKind), mid);
      const CCyObject* bt = buffer->FindTimeline(bid);
      return mt && bt && TimelinesEqual(*mt, *bt);
    }
    case kUnitImage: {
      const CGImage* mi = movie->FindImage(mid);
      const CGImage* bi = buffer->FindImage(bid);
      return mi && bi && mi->IsSameBitmap(*bi);
    }
    case kUnitText: {
      const CDText* mt = movie->FindText(mid);
      const CDText* bt = buffer->FindText(bid);
      return mt && bt && mt->IsEqual(*bt);
    }
    default:
      return true;
  }
}

bool CPasteGComImporter::TimelinesEqual(const CCyObject& mt, const CCyObject& bt) {
  const auto pair = std::make_pair(&mt, &bt);
  if (comparing.count(pair)) return true;
  if (!mt.IsEqual(bt)) return false;
  comparing.insert(pair);
  bool equal = true;
  for (const CLayer *ml = mt.layers, *bl = bt.layers; equal && ml && bl; ml = ml->next, bl = bl->next) {
    if (!ml->IsEqual(*bl)) {
      equal = false;
      break;
    }
    const CFrame* mf = ml->frames;
    const CFrame* bf = bl->frames;
    if (mf && bf) {
      const bool ms = !mf->soundRef.IsEmpty();
      const bool bs = !bf->soundRef.IsEmpty();
      if (ms != bs) equal = false;
      if (equal && ms) {
        const CGSound* msound = movie->FindSound(mf->soundRef.GetSoundId());
        const CGSound* bsound = buffer->FindSound(bf->soundRef.GetSoundId());
        equal = mf->soundRef.IsEqual(bf->soundRef) && msound && bsound && msound->IsEqual(*bsound);
      }
    }
    for (; equal && mf && bf; mf = mf->next, bf = bf->next) {
      if (!mf->IsEqual(*bf)) {
        equal = false;
        break;
      }
      const CSymbol* me = mf->elements;
      const CSymbol* be = bf->elements;
      for (; equal && me && be; me = me->next, be = be->next) {
        if (!me->IsEqual(*be) || !ElementsShowEqual(*me, *be)) equal = false;
      }
      if (me || be) equal = false;
    }
    if (mf || bf) equal = false;
  }
  comparing.erase(pair);
  return equal;
}
