#include "authoring/movie.h"

#include "shapes/model/shape.h"

namespace {
template <class T>
void DeleteList(T*& head) {
  while (head) {
    T* next = head->next;
    delete head;
    head = next;
  }
}

template <class T>
void AppendToList(T*& head, T* item) {
  item->next = nullptr;
  T** tail = &head;
  while (*tail) tail = &(*tail)->next;
  *tail = item;
}
}  // namespace

CMovie::~CMovie() {
  DeleteList(shapes);
  DeleteList(texts);
  DeleteList(images);
  DeleteList(libraryItems);
  DeleteList(elements);
  DeleteList(scenes);
  DeleteList(graphics);
  DeleteList(buttons);
  DeleteList(movieClips);
  DeleteList(timelines256);
}

CGShape* CMovie::FindShape(int32_t id) const {
  for (CGShape* s = shapes; s; s = s->next) {
    if (s->id == id) return s;
  }
  return nullptr;
}

CDText* CMovie::FindText(int32_t id) const {
  for (CDText* t = texts; t; t = t->next) {
    if (t->id == id) return t;
  }
  return nullptr;
}

CGImage* CMovie::FindImage(int32_t id) const {
  for (CGImage* i = images; i; i = i->next) {
    if (i->id == id) return i;
  }
  return nullptr;
}

CCyObject** CMovie::MutableTimelineList(int32_t kind) {
  switch (kind) {
    case kTimelineScene:
      return &scenes;
    case kTimelineGraphic:
      return &graphics;
    case kTimelineButton:
      return &buttons;
    case kTimelineMovieClip:
      return &movieClips;
    case kTimeline256:
      return &timelines256;
    default:
      return nullptr;
  }
}

CCyObject* const* CMovie::TimelineList(int32_t kind) const {
  return const_cast<CMovie*>(this)->MutableTimelineList(kind);
}

CCyObject* CMovie::FindTimelineById(int32_t id) const {
  for (int32_t kind : kTimelineKinds) {
    for (CCyObject* t = *TimelineList(kind); t; t = t->next) {
      if (t->id == id) return t;
    }
  }
  return nullptr;
}

CSymbol* CMovie::FindLibraryItem(int32_t itemId) const {
  for (CSymbol* s = libraryItems; s; s = s->next) {
    if (s->itemId == itemId) return s;
  }
  return nullptr;
}

CLayer* CMovie::FindLayer(int32_t layerId) const {
  return currentTimeline ? currentTimeline->FindLayer(layerId) : nullptr;
}

int CMovie::SetCurrentLayer(int32_t layerId) {
  if (!currentTimeline) return 0;
  CLayer* layer = currentTimeline->FindLayer(layerId);
  if (!layer) layer = currentTimeline->layers;
  currentTimeline->currentLayerId = layer ? layer->id : 0;
  return 1;
}

int CMovie::SetCurrentFrame(int32_t frame) {
  if (!currentTimeline) return 0;
  currentTimeline->currentFrame = frame;
  for (CLayer* l = currentTimeline->layers; l; l = l->next) l->currentFrame = frame;
  return 1;
}

int32_t CMovie::GetCurrentFrame() const {
  return currentTimeline ? currentTimeline->currentFrame : 0;
}

int32_t CMovie::AddShape(CGShape* shape) {
  AppendToList(shapes, shape);
  shape->id = ++shapeCounter;
  return shape->id;
}

int32_t CMovie::AddImage(CGImage* image) {
  image->id = ++imageCounter;
  AppendToList(images, image);
  return image->id;
}

void CMovie::AddTimeline(CCyObject* timeline) {
  CCyObject** list = MutableTimelineList(timeline->kind);
  if (!list) list = &scenes;
  AppendToList(*list, timeline);
}

void CMovie::AddText(CDText* text) {
  AppendToList(texts, text);
}

void CMovie::AddLibraryItem(CSymbol* item) {
  AppendToList(libraryItems, item);
}

namespace {
template <class Uses>
bool AnyShapeUses(const CGShape* shapes, Uses uses) {
  for (const CGShape* s = shapes; s; s = s->next) {
    if (uses(s->fillId, s->lineId)) return true;
    for (const CGShapeRecord* r = s->records; r; r = r->next) {
      if (uses(r->fillId, r->lineId)) return true;
    }
  }
  return false;
}
}  // namespace

void CMovie::RemoveFillStyleIfUnused(int32_t id) {
  if (!AnyShapeUses(shapes, [id](int32_t fill, int32_t) { return fill == id; })) fillStyles.Remove(id);
}

void CMovie::RemoveLineStyleIfUnused(int32_t id) {
  if (!AnyShapeUses(shapes, [id](int32_t, int32_t line) { return line == id; })) lineStyles.Remove(id);
}
