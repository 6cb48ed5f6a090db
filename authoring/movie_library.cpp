// A movie's library folders, the usage queries over all its timelines and placing library items.
#include <set>

#include "authoring/definition_index.h"
#include "authoring/free_name.h"
#include "authoring/item_drawing.h"
#include "authoring/movie.h"
#include "authoring/span_refresh.h"
#include "shapes/model/shape.h"

namespace {
// Calls visit on every timeline, kinds 0, 1, 16, 17, 256 in order, until it answers true.
template <class Visit>
bool ForEachTimeline(const CMovie& movie, Visit visit) {
  for (int32_t kind : kTimelineKinds) {
    for (CCyObject* t = *movie.TimelineList(kind); t; t = t->next) {
      if (visit(*t)) return true;
    }
  }
  return false;
}
}  // namespace

CGFolder* CMovie::CreateFolder() {
  const int32_t folderId = folderCounter + 1;
  auto* folder = new CGFolder(DefaultFolderName(folderId), folderId);
  folderCounter = folderId;
  return folder;
}

namespace {
// Whether `place` is `folder` or lies below it. A folder without children has nothing below it, so
// a chain of folders made one below the other costs no walk up the chain for each.
bool IsFolderOrBelow(const CGFolder* place, const CGFolder* folder) {
  if (!folder->firstChild) return place == folder;
  for (const CGFolder* up = place; up; up = up->parent) {
    if (up == folder) return true;
  }
  return false;
}
}  // namespace

void CMovie::AttachFolder(CGFolder* folder) {
  if (!folder || folder == &rootFolder) return;
  CGFolder* parent = folder->parent ? folder->parent : &rootFolder;
  // A folder cannot go below itself.
  if (IsFolderOrBelow(parent, folder)) return;
  folder->parent = parent;
  folder->nextSibling = nullptr;
  // On from the last child known, when it is still one of the parent's.
  CGFolder** tail = parent->lastChild && parent->lastChild->parent == parent ? &parent->lastChild->nextSibling
                                                                             : &parent->firstChild;
  while (*tail) tail = &(*tail)->nextSibling;
  *tail = folder;
  parent->lastChild = folder;
  if (folderNamesKnown_ && !folder->firstChild)
    folderNames_.insert(authoring_names::NameKey(folder->name));
  else
    folderNamesKnown_ = false;
}

void CMovie::DetachFolder(CGFolder* folder) {
  if (!folder || !folder->parent) return;
  folderNamesKnown_ = false;
  CGFolder* before = nullptr;
  for (CGFolder** link = &folder->parent->firstChild; *link; before = *link, link = &(*link)->nextSibling) {
    if (*link == folder) {
      *link = folder->nextSibling;
      if (folder->parent->lastChild == folder) folder->parent->lastChild = before;
      folder->nextSibling = nullptr;
      return;
    }
  }
}

void CMovie::DeleteFolder(CGFolder* folder) {
  if (!folder) return;
  folderNamesKnown_ = false;
  DeleteFolderChildren(*folder);
  if (folder == &rootFolder) return;
  DetachFolder(folder);
  delete folder;
}

void CMovie::MoveFolder(CGFolder* folder, CGFolder* newParent) {
  if (!folder || folder == &rootFolder) return;
  if (newParent && IsFolderOrBelow(newParent, folder)) return;  // below itself: refused
  DetachFolder(folder);
  folder->parent = newParent;
  folder->parentId = newParent ? newParent->id : 0;
  AttachFolder(folder);
}

CGFolder* CMovie::NextFolder(const CGFolder* folder) const {
  if (!folder) return rootFolder.firstChild;
  if (folder->firstChild) return folder->firstChild;
  for (const CGFolder* f = folder; f && f != &rootFolder; f = f->parent) {
    if (f->nextSibling) return f->nextSibling;
  }
  return nullptr;
}

int CMovie::CountFolders() const {
  return CountFolderChildren(rootFolder);
}

bool CMovie::FindElementUse(int32_t elementKind, int32_t definitionId, CGContext& location) {
  location.SetMovie(this);
  return ForEachTimeline(
      *this, [&](const CCyObject& t) { return t.FindElementUsing(elementKind, definitionId, location); });
}

int CMovie::FindElementUses(int32_t elementKind, int32_t definitionId, std::vector<CGContext>& list) {
  int added = 0;
  ForEachTimeline(*this, [&](const CCyObject& t) {
    added += t.CollectElementsUsing(elementKind, definitionId, list, this);
    return false;
  });
  return added;
}

bool CMovie::FindSoundUse(int32_t soundId, CGContext& location) {
  location.SetMovie(this);
  return ForEachTimeline(*this, [&](const CCyObject& t) { return t.FindFrameWithSound(soundId, location); });
}

int CMovie::FindSoundUses(int32_t soundId, std::vector<CGContext>& list) {
  int added = 0;
  ForEachTimeline(*this, [&](const CCyObject& t) {
    added += t.CollectFramesWithSound(soundId, list, this);
    return false;
  });
  return added;
}

bool CMovie::FindShapeUsingImage(int32_t imageId, int32_t* shapeId) const {
  for (const CGShape* s = shapes; s; s = s->next) {
    if (s->UsesImage(imageId, this)) {
      if (shapeId) *shapeId = s->id;
      return true;
    }
  }
  return false;
}

bool CMovie::FindKind256UsingImage(int32_t imageId, int32_t* timelineId) const {
  DefinitionIndex index;
  for (const CCyObject* t = timelines256; t; t = t->next) {
    if (t->UsesImage(imageId, this, &index)) {
      if (timelineId) *timelineId = t->id;
      return true;
    }
  }
  return false;
}

int CMovie::CollectKind256UsingImage(int32_t imageId, std::vector<int32_t>& ids) const {
  DefinitionIndex index;
  int added = 0;
  for (const CCyObject* t = timelines256; t; t = t->next) {
    if (t->UsesImage(imageId, this, &index)) {
      ids.push_back(t->id);
      ++added;
    }
  }
  return added;
}

int CMovie::IsLocationValid(const CGContext& location) const {
  (void)location.GetTimeline();
  return 1;
}

void CMovie::RefreshAllNestedSymbols() {
  // One drawing for the whole movie, and one word to the user of what it left out; each timeline
  // drawn within a budget of its own, as refreshing it alone would be, and all of them within the
  // movie's room. Refreshed again with nothing changed, it tells what it left out no more.
  ItemDrawingScope drawing(this);
  DrawingBudgetScope::UseRoom(drawingRoom.get());
  DrawingBudgetScope::TellOnce(refreshWarning_, edits_ + drawingRoom->Changes());
  ForEachTimeline(*this, [this](CCyObject& t) {
    const OwnDrawingBudget own;
    t.RefreshNestedSymbols(*this);
    return false;
  });
}

void CMovie::RefreshChangedFrames() {
  SpanRefreshScope refresh;  // one refill for every timeline
  ForEachTimeline(*this, [](CCyObject& t) {
    t.MarkKeyframesChanged();
    return false;
  });
}

int CMovie::PlaceLibraryItem(int32_t elementKind, int32_t itemId) {
  if (!IsTimelineElementKind(elementKind) && elementKind != kUnitText) return 0;
  const CSymbol* item = FindLibraryItem(itemId);
  if (!item || !item->units) return 0;
  const int32_t definitionId = item->units->definitionId;
  const CCyObject* timeline = nullptr;
  if (IsTimelineElementKind(elementKind)) {
    timeline = FindTimeline(ElementKindToTimelineKind(elementKind), definitionId);
    if (!timeline) return 0;
  } else if (!FindText(definitionId)) {
    return 0;
  }
  CFrame* frame = scenes && scenes->layers ? scenes->layers->frames : nullptr;
  if (!frame) return 0;
  auto* element = new CSymbol;
  element->AddUnit(elementKind, definitionId);
  element->libraryName = item->libraryName;
  element->boundsMin = item->boundsMin;
  element->boundsMax = item->boundsMax;
  element->positionX = element->positionY = 2000;
  element->contentOriginX = timeline ? timeline->registrationX : 2000;
  element->contentOriginY = timeline ? timeline->registrationY : 2000;
  frame->AddElement(element, this);
  return 1;
}
