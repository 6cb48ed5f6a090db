/*
 * Keeps the authoring movie's objects in separate lists and numbers each new object from a counter
 * for its sort. The five timeline kinds share one counter and are spread over five lists chosen by
 * kind. Adds, lookups, deletes and counts go straight to those lists. When a timeline or
 * definition leaves, the current timeline, the open chain (openFirst to openLast through openNext)
 * and the drawing caches must be kept in step with it. Library-name and folder-name checks use
 * cached key sets that are built on first use, extended by the adds and dropped by deletes and
 * renames. Clone copies each list, then relinks the open chain and the current timeline to the
 * copies by id.
 */
#include "authoring/movie.h"

#include <algorithm>
#include <set>
#include <string>

#include "authoring/free_name.h"
#include "platform/mfc/exceptions.h"
#include "shapes/model/linked_chain.h"
#include "shapes/model/shape.h"

namespace {
using authoring_names::FreeName;
using authoring_names::NameKey;
using authoring_names::NumberedName;

// Unlinks the first item with that id and deletes it: its id, or 0 when none has it.
template <class T>
int32_t DeleteFrom(MovieList<T>& list, int32_t id) {
  // Detach unlinks without deleting, and deleting a null pointer does nothing, so an unknown id
  // simply yields 0.
  T* found = list.Detach(id);
  delete found;
  return found ? id : 0;
}
}  // namespace

template <class T>
void CMovie::AppendAll(MovieList<T>& list, int32_t& counter, const std::vector<T*>& added) {
  for (T* item : added) {
    // Pre-increment: with the counter at 5 and three items added, they get ids 6, 7 and 8, and the
    // counter ends at 8.
    item->id = ++counter;
    list.Append(item);
  }
}

std::map<int32_t, CCyObject*> CMovie::TimelinesById() const {
  std::map<int32_t, CCyObject*> byId;
  for (int32_t kind : kTimelineKinds) {
    // emplace keeps the first entry for an id, so with the kinds walked in kTimelineKinds order
    // the map gives the same timeline FindTimelineById would for a repeated id.
    for (CCyObject* t = *TimelineList(kind); t; t = t->next) byId.emplace(t->id, t);
  }
  return byId;
}

namespace {
template <class T>
void RaisePast(int32_t& counter, const MovieList<T>& list) {
  // Takes the largest id in the list: a counter at 3 over ids 2, 9 and 4 becomes 9, so the next
  // pre-increment gives 10.
  for (const T* t = list; t; t = t->next) counter = std::max(counter, t->id);
}
}  // namespace

void CMovie::RaiseCountersPastIds() {
  // All five timeline kinds feed one counter, so it must pass the largest id over every timeline
  // list, not just one.
  for (int32_t kind : kTimelineKinds) RaisePast(timelineCounter, *TimelineList(kind));
  RaisePast(itemCounter, libraryItems);
  RaisePast(shapeCounter, shapes);
  RaisePast(textCounter, texts);
  RaisePast(imageCounter, images);
  RaisePast(soundCounter, sounds);
}

CMovie::~CMovie() {
  // Calls this class's Clear explicitly, so both the contents and the undo states are deleted.
  CMovie::Clear();
}

void CMovie::Clear() {
  ClearContents();
  // Deletes the chain of undo states starting at undoNewest; undoCurrent is reset along with it.
  DeleteChain(undoNewest);
  undoCurrent = nullptr;
}

void CMovie::ClearContents() {
  DeleteFolderChildren(rootFolder);
  // The cached name sets would still hold the deleted names, so both are marked unknown and are
  // rebuilt on the next lookup.
  folderNamesKnown_ = false;
  libraryNamesKnown_ = false;
  scenes.DeleteAll();
  graphics.DeleteAll();
  buttons.DeleteAll();
  movieClips.DeleteAll();
  timelines256.DeleteAll();
  libraryItems.DeleteAll();
  shapes.DeleteAll();
  images.DeleteAll();
  sounds.DeleteAll();
  texts.DeleteAll();
  // Every timeline was just deleted, so the open chain and the current timeline must not keep
  // pointing at them; counters and style lists are left as they are.
  openFirst = openLast = nullptr;
  currentTimeline = nullptr;
}

CMovie* CMovie::CreateWithScene() {
  auto* movie = new CMovie;
  // An empty name makes AddScene pick a default scene name; AddScene also makes the scene current
  // and the only open timeline.
  movie->AddScene(CString());
  return movie;
}

CMovie* CMovie::Clone() const {
  auto* copy = new CMovie;
  copy->undoCaption = undoCaption;
  copy->imageCounter = imageCounter;
  copy->soundCounter = soundCounter;
  copy->sceneCounter = sceneCounter;
  copy->name = name;
  copy->movieNumber = movieNumber;
  copy->scriptVersion = scriptVersion;
  copy->playerVersion = playerVersion;
  copy->soundRate = soundRate;
  copy->soundBitRate = soundBitRate;
  copy->soundStereo = soundStereo;
  copy->jpegQuality = jpegQuality;
  copy->compressed = compressed;
  copy->width = width;
  copy->height = height;
  copy->frameRate = frameRate;
  copy->backgroundColour = backgroundColour;
  for (int i = 0; i < 6; ++i) copy->editorSettings[i] = editorSettings[i];
  copy->currentTimelineId = currentTimelineId;
  copy->timelineCounter = timelineCounter;
  copy->itemCounter = itemCounter;
  copy->shapeCounter = shapeCounter;
  copy->textCounter = textCounter;
  copy->elementCounter = elementCounter;
  copy->secondCounter = secondCounter;

  copy->rootFolder = rootFolder;
  CopyFolderChildren(rootFolder, copy->rootFolder);
  copy->scenes.AppendCopies(scenes);
  copy->graphics.AppendCopies(graphics);
  copy->buttons.AppendCopies(buttons);
  copy->movieClips.AppendCopies(movieClips);
  copy->timelines256.AppendCopies(timelines256);
  copy->libraryItems.AppendCopies(libraryItems);
  copy->shapes.AppendCopies(shapes);
  copy->texts.AppendCopies(texts);
  copy->sounds.AppendCopies(sounds);
  copy->images.AppendCopies(images);
  copy->fillStyles.CopyFrom(fillStyles);
  copy->fillStyles.lastId = fillStyles.lastId;
  copy->lineStyles.CopyFrom(lineStyles);
  copy->lineStyles.lastId = lineStyles.lastId;

  // The source's open chain links the source's timelines, so it is rebuilt over the copies by
  // looking up each open timeline's id in one map built from the copied lists.
  const std::map<int32_t, CCyObject*> copies = copy->TimelinesById();
  for (const CCyObject* open = openFirst; open; open = open->openNext) {
    const auto at = copies.find(open->id);
    // An open timeline whose id has no copy is skipped; each copy found is appended after
    // openLast, and its openNext is cleared so that the new chain ends there.
    if (CCyObject* found = at != copies.end() ? at->second : nullptr) {
      if (copy->openLast)
        copy->openLast->openNext = found;
      else
        copy->openFirst = found;
      copy->openLast = found;
      found->openNext = nullptr;
    }
    // Stops at openLast even when openNext runs on past it, so only the chain from openFirst to
    // openLast is carried over.
    if (open == openLast) break;
  }
  // Looked up in the copy by the source's kind and currentTimelineId; a source with no current
  // timeline gives a copy with none.
  copy->currentTimeline =
      currentTimeline ? copy->FindTimeline(currentTimeline->kind, currentTimelineId) : nullptr;
  return copy;
}

void CMovie::GetSettings(CString& movieName, int32_t& w, int32_t& h, float& rate, uint32_t& colour) const {
  movieName = name;
  w = width;
  h = height;
  rate = frameRate;
  colour = backgroundColour;
}

bool CMovie::SetSettings(const CString& movieName, int32_t w, int32_t h, float rate, uint32_t colour) {
  // Worked out before the assignments, since afterwards every field would equal its argument;
  // frameRate is compared exactly as a float.
  const bool changed =
      name != movieName || width != w || height != h || frameRate != rate || backgroundColour != colour;
  name = movieName;
  width = w;
  height = h;
  frameRate = rate;
  backgroundColour = colour;
  return changed;
}

CGShape* CMovie::FindShape(int32_t id) const {
  return shapes.Find(id);
}
CDText* CMovie::FindText(int32_t id) const {
  return texts.Find(id);
}
CGImage* CMovie::FindImage(int32_t id) const {
  return images.Find(id);
}
CGSound* CMovie::FindSound(int32_t id) const {
  return sounds.Find(id);
}

// Kind to list: 0 scenes, 1 graphics, 16 buttons, 17 movie clips, 256 the kind-256 list; any other
// kind gives null, which callers must check.
MovieList<CCyObject>* CMovie::MutableTimelineList(int32_t kind) {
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

const MovieList<CCyObject>* CMovie::TimelineList(int32_t kind) const {
  // The const version reuses the same switch through const_cast and hands back only a pointer to
  // const.
  return const_cast<CMovie*>(this)->MutableTimelineList(kind);
}

CCyObject* CMovie::FindTimeline(int32_t kind, int32_t id) const {
  const MovieList<CCyObject>* list = TimelineList(kind);
  return list ? list->Find(id) : nullptr;
}

CCyObject* CMovie::FindTimelineById(int32_t id) const {
  for (int32_t kind : kTimelineKinds) {
    // Returns the first match in kTimelineKinds order, so where an id repeats across kinds the
    // earlier kind wins.
    if (CCyObject* found = FindTimeline(kind, id)) return found;
  }
  return nullptr;
}

CSymbol* CMovie::FindLibraryItem(int32_t itemId) const {
  return libraryItems.Find(itemId);
}

CSymbol* CMovie::FindLibraryItemByRef(int32_t kind, int32_t definitionId) const {
  // A linear walk over the library items; RefersTo decides whether an item stands for that kind
  // and definition, and the first such item is returned.
  for (CSymbol* item = libraryItems; item; item = item->next) {
    if (item->RefersTo(kind, definitionId)) return item;
  }
  return nullptr;
}

CSymbol* CMovie::FindLibraryItemForElement(const CSymbol& element) const {
  // An element without units has no library item; otherwise the kind and definition id held at
  // element.units are looked up.
  return element.units ? FindLibraryItemByRef(element.units->kind, element.units->definitionId) : nullptr;
}

int CMovie::FindLibraryItemIdByRef(int32_t kind, int32_t definitionId, int32_t* itemId) const {
  const CSymbol* item = FindLibraryItemByRef(kind, definitionId);
  // itemId may be null; when it is given, it receives -1 if no item refers to that definition.
  if (itemId) *itemId = item ? item->id : -1;
  return item ? 1 : 0;
}

CString CMovie::GetItemName(int32_t kind, int32_t definitionId) const {
  // Sounds and images keep their names on the definition itself, while timeline-element kinds and
  // text are named by their library item, found through FindLibraryItemByRef.
  if (kind == kUnitSound) {
    const CGSound* sound = FindSound(definitionId);
    return sound ? sound->name : CString();
  }
  if (kind == kUnitImage) {
    const CGImage* image = FindImage(definitionId);
    return image ? image->name : CString();
  }
  if (IsTimelineElementKind(kind) || kind == kUnitText) {
    const CSymbol* item = FindLibraryItemByRef(kind, definitionId);
    return item ? item->libraryName : CString();
  }
  return CString();
}

int CMovie::RegisterItemName(int32_t kind, int32_t definitionId, const CString& itemName) {
  // The cache is dropped before the lookup, even when nothing is found. A successful rename
  // removes a name that the cache would otherwise still report as taken, and the cache is rebuilt
  // on the next lookup.
  libraryNamesKnown_ = false;  // a name goes, another comes
  if (kind == kUnitSound) {
    CGSound* sound = FindSound(definitionId);
    if (!sound) return 0;
    sound->name = itemName;
    return 1;
  }
  if (kind == kUnitImage) {
    CGImage* image = FindImage(definitionId);
    if (!image) return 0;
    image->name = itemName;
    return 1;
  }
  if (IsTimelineElementKind(kind) || kind == kUnitText) {
    CSymbol* item = FindLibraryItemByRef(kind, definitionId);
    if (!item) return 0;
    item->libraryName = itemName;
    return 1;
  }
  return 0;
}

int CMovie::CountScenes() const {
  return scenes.Count();
}
int CMovie::CountGraphics() const {
  return graphics.Count();
}
int CMovie::CountButtons() const {
  return buttons.Count();
}
int CMovie::CountMovieClips() const {
  return movieClips.Count();
}
int CMovie::CountKind256() const {
  return timelines256.Count();
}
int CMovie::CountLibraryItems() const {
  return libraryItems.Count();
}
int CMovie::CountShapes() const {
  return shapes.Count();
}
int CMovie::CountTexts() const {
  return texts.Count();
}
int CMovie::CountImages() const {
  return images.Count();
}
int CMovie::CountSounds() const {
  return sounds.Count();
}

CGImage* CMovie::GetImageAt(int index) const {
  // A negative index gives null; an index past the end also gives null, because the walk runs out
  // of images first.
  if (index < 0) return nullptr;
  CGImage* image = images;
  for (int i = 0; image && i < index; ++i) image = image->next;
  return image;
}

int32_t CMovie::GetImageIdAt(int index) const {
  const CGImage* image = GetImageAt(index);
  // 0 stands for no image at that position.
  return image ? image->id : 0;
}

int CMovie::GetImageIndex(int32_t id) const {
  int index = 0;
  for (const CGImage* image = images; image; image = image->next, ++index) {
    if (image->id == id) return index;
  }
  // -1 when no image has that id; indexes are 0-based positions in the image chain.
  return -1;
}

CLayer* CMovie::FindLayer(int32_t layerId) const {
  // Layer and frame calls go through the current timeline only; with none set, they yield null or
  // 0.
  return currentTimeline ? currentTimeline->FindLayer(layerId) : nullptr;
}

CLayer* CMovie::SetCurrentLayer(int32_t layerId) {
  return currentTimeline ? currentTimeline->SetCurrentLayer(layerId) : nullptr;
}

int32_t CMovie::SetCurrentFrame(int32_t frame) {
  return currentTimeline ? currentTimeline->SetCurrentFrame(frame) : 0;
}

int32_t CMovie::GetCurrentFrame() const {
  return currentTimeline ? currentTimeline->GetCurrentFrame() : 0;
}

int32_t CMovie::SetMarkFrame(int32_t frame) {
  return currentTimeline ? currentTimeline->SetMarkFrame(frame) : 0;
}

CCyObject* CMovie::SetCurrentScene(int32_t id) {
  // With no scenes, nothing changes and null is returned.
  if (!scenes) return nullptr;
  CCyObject* previous = currentTimeline;
  CCyObject* scene = scenes.Find(id);
  // An unknown id falls back to the first scene, so a current scene is always set while any scene
  // exists.
  if (!scene) scene = scenes;
  currentTimeline = scene;
  currentTimelineId = scene->id;
  // The timeline that was current before, which need not be a scene, or null.
  return previous;
}

int32_t CMovie::AddShape(CGShape* shape) {
  // The id comes from the shape counter alone: with shapeCounter at 4, the new shape gets 5.
  // Nothing here lowers the counter, so a deleted shape's id is not handed out again.
  shape->id = ++shapeCounter;
  shapes.Append(shape);
  return shape->id;
}

int32_t CMovie::AddText(CDText* text) {
  text->id = ++textCounter;
  texts.Append(text);
  return text->id;
}

int32_t CMovie::AddImage(CGImage* image) {
  // Adds the name to the cached library names only when that cache is built, so LibraryNameExists
  // reports the name without a rebuild.
  KeepLibraryName(image->name);
  image->id = ++imageCounter;
  images.Append(image);
  return image->id;
}

int32_t CMovie::AddSound(CGSound* sound) {
  KeepLibraryName(sound->name);
  sound->id = ++soundCounter;
  sounds.Append(sound);
  return sound->id;
}

int32_t CMovie::AddLibraryItem(CSymbol* item) {
  // The counter moves before naming, so a default name uses the id the item is about to get: with
  // itemCounter at 7, DefaultItemName starts from Symbol 8.
  ++itemCounter;
  // An empty name, or one already used by an item, image or sound, is replaced, so added items
  // keep distinct library names.
  if (item->libraryName.IsEmpty() || LibraryNameExists(item->libraryName))
    item->libraryName = DefaultItemName(itemCounter);
  KeepLibraryName(item->libraryName);
  item->id = itemCounter;
  libraryItems.Append(item);
  return item->id;
}

void CMovie::AddShapes(const std::vector<CGShape*>& added) {
  AppendAll(shapes, shapeCounter, added);
}

void CMovie::AddTexts(const std::vector<CDText*>& added) {
  AppendAll(texts, textCounter, added);
}

void CMovie::AddImages(const std::vector<CGImage*>& added) {
  // The names are noted before AppendAll numbers the images; images are not renamed here, even
  // when their names clash.
  for (const CGImage* image : added) KeepLibraryName(image->name);
  AppendAll(images, imageCounter, added);
}

void CMovie::AddSounds(const std::vector<CGSound*>& added) {
  for (const CGSound* sound : added) KeepLibraryName(sound->name);
  AppendAll(sounds, soundCounter, added);
}

void CMovie::AddLibraryItems(const std::vector<CSymbol*>& added) {
  // The names LibraryNameExists looks at: library items, images and sounds.
  std::set<std::string> taken;
  // One local set of name keys stands in for repeated LibraryNameExists calls. It starts with
  // every current item, image and sound name and grows with each item added, so two items of the
  // same batch cannot end up with one name.
  for (const CSymbol* item = libraryItems; item; item = item->next) taken.insert(NameKey(item->libraryName));
  for (const CGImage* image = images; image; image = image->next) taken.insert(NameKey(image->name));
  for (const CGSound* sound = sounds; sound; sound = sound->next) taken.insert(NameKey(sound->name));
  auto isTaken = [&taken](const CString& text) { return taken.count(NameKey(text)) != 0; };
  for (CSymbol* item : added) {
    ++itemCounter;
    // Same rule as AddLibraryItem, but tested against the local set, with FreeName searching from
    // the Symbol name numbered by the new counter value.
    if (item->libraryName.IsEmpty() || isTaken(item->libraryName))
      item->libraryName =
          FreeName(NumberedName("Symbol %d", itemCounter > 0 ? itemCounter : itemCounter + 1), isTaken);
    // The chosen name is marked as taken at once so a later item in the batch cannot take it;
    // KeepLibraryName also updates the movie's cache when that is built.
    taken.insert(NameKey(item->libraryName));
    KeepLibraryName(item->libraryName);
    item->id = itemCounter;
    libraryItems.Append(item);
  }
}

void CMovie::AddTimelines(const std::vector<CCyObject*>& added) {
  // No batching for timelines: each goes through AddTimeline in order and gets the next timeline
  // id.
  for (CCyObject* timeline : added) AddTimeline(timeline);
}

CCyObject* CMovie::AddTimeline(CCyObject* timeline) {
  // Scenes also raise sceneCounter, which default scene names start from; a timeline whose kind
  // has no list still uses up an id but is not stored in any list.
  timeline->id = ++timelineCounter;
  if (timeline->kind == kTimelineScene) ++sceneCounter;
  if (MovieList<CCyObject>* list = MutableTimelineList(timeline->kind)) list->Append(timeline);
  return timeline;
}

void CMovie::OpenOnly(CCyObject* timeline) {
  // Every member's openNext is cleared first, so no timeline keeps a stale link into the old
  // chain.
  for (CCyObject* t = openFirst; t;) {
    CCyObject* following = t->openNext;
    t->openNext = nullptr;
    t = following;
  }
  // A null timeline leaves the chain empty.
  openFirst = openLast = timeline;
  if (timeline) timeline->openNext = nullptr;
}

CCyObject* CMovie::AddScene(const CString& sceneName) {
  CString newName = sceneName;
  // An empty name gets a default, while a given name that a scene already has is refused with a
  // message box and null.
  if (newName.IsEmpty()) {
    newName = DefaultSceneName(sceneCounter + 1);
  } else if (SceneNameExists(newName)) {
    AfxMessageBox(newName + " already exist!", MB_OK | MB_ICONERROR);
    return nullptr;
  }
  // Checked before any counter moves, so a refused scene leaves timelineCounter and sceneCounter
  // unchanged; the limit counts every timeline, not only scenes.
  if (timelineCounter >= kMaxTimelineId) {
    AfxMessageBox("too many scenes created(must less than 32767)!", MB_OK | MB_ICONERROR);
    return nullptr;
  }
  ++timelineCounter;
  ++sceneCounter;
  auto* scene = new CCyObject;
  scene->id = timelineCounter;
  scene->kind = kTimelineScene;
  scene->name = newName;
  // The new scene becomes current and the only open timeline before its first layer is made and it
  // joins the scene list.
  currentTimeline = scene;
  currentTimelineId = scene->id;
  OpenOnly(scene);
  scene->CreateFirstLayer(false);
  scenes.Append(scene);
  return scene;
}

CCyObject* CMovie::AddSymbol(int32_t kind, const CString& symbolName) {
  // The counter stands above every timeline id (a load raises it past the ids of its file), so the
  // id is free.
  const int32_t id = ++timelineCounter;
  // The counter advances before the kind is checked, so an unknown kind uses up a timeline id and
  // returns null.
  MovieList<CCyObject>* list = MutableTimelineList(kind);
  if (!list) return nullptr;
  auto* timeline = new CCyObject;
  timeline->id = id;
  timeline->kind = kind;
  // An empty name becomes Symbol followed by the id, with no space and no clash check: id 12 gives
  // Symbol12.
  timeline->name = symbolName.IsEmpty() ? NumberedName("Symbol%d", id) : symbolName;
  // Timelines other than scenes get 2000 for offset and registration on both axes; a scene keeps
  // the defaults.
  if (kind != kTimelineScene) {
    timeline->offsetX = timeline->offsetY = 2000.0;
    timeline->registrationX = timeline->registrationY = 2000.0;
  }
  timeline->CreateFirstLayer(true);
  list->Append(timeline);
  return timeline;
}

// The definitions elements show: deleting one outdates the drawing caches of the movie that show
// it (DrawingRoom::Outdate), so that none shows it again, at the cost of those alone: no walk over
// the elements finds them, and the caches that do not show it stay.
int32_t CMovie::DeleteShape(int32_t id) {
  // DeleteFrom answers 0 when nothing was deleted, and OutdatingDrawings then leaves every cache
  // alone.
  return OutdatingDrawings(kUnitShape, DeleteFrom(shapes, id));
}
int32_t CMovie::DeleteText(int32_t id) {
  return OutdatingDrawings(kUnitText, DeleteFrom(texts, id));
}
int32_t CMovie::DeleteImage(int32_t id) {
  // Image and sound names live in the library-name cache, so deleting either drops that cache.
  libraryNamesKnown_ = false;
  return OutdatingDrawings(kUnitImage, DeleteFrom(images, id));
}
int32_t CMovie::DeleteSound(int32_t id) {
  libraryNamesKnown_ = false;
  // Sounds get no OutdatingDrawings call, only the name-cache drop.
  return DeleteFrom(sounds, id);
}
int32_t CMovie::DeleteLibraryItem(int32_t id) {
  libraryNamesKnown_ = false;
  // Library item names are in the same cache, so it is dropped here too.
  return DeleteFrom(libraryItems, id);
}

CCyObject* CMovie::DetachTimeline(int32_t id) {
  for (int32_t kind : kTimelineKinds) {
    // Tries each kind's list in kTimelineKinds order and detaches from the first list that holds
    // the id.
    if (CCyObject* found = MutableTimelineList(kind)->Detach(id)) {
      // The elements that place it show it no more.
      drawingRoom->Outdate(DrawingSourceOf(TimelineKindToElementKind(kind), id));
      // Nothing may keep pointing at a timeline that left the movie.
      if (currentTimeline == found) currentTimeline = nullptr;
      // Walks the open chain through a pointer to the link itself, so unlinking the first member
      // takes the same step as unlinking a middle one.
      CCyObject** open = &openFirst;
      CCyObject* previousOpen = nullptr;
      while (*open && *open != found) {
        previousOpen = *open;
        open = &(*open)->openNext;
      }
      if (*open) {
        *open = found->openNext;
        // When the detached timeline was the tail, the member before it becomes openLast, or null
        // if it was the only member.
        if (openLast == found) openLast = previousOpen;
        found->openNext = nullptr;
      }
      // The detached timeline now belongs to the caller (DeleteTimeline deletes it); a null return
      // means no list held that id.
      return found;
    }
  }
  return nullptr;
}

int32_t CMovie::OutdatingDrawings(int32_t elementKind, int32_t deleted) {
  // A zero id means nothing was deleted, so no cache is outdated.
  if (deleted != 0) drawingRoom->Outdate(DrawingSourceOf(elementKind, deleted));
  return deleted;
}

void CMovie::DeleteTimeline(int32_t id) {
  delete DetachTimeline(id);
}

bool CMovie::DeleteCurrentScene() {
  // Refuses when fewer than two scenes exist or nothing is open; the timeline deleted is
  // openFirst, not currentTimeline.
  if (CountScenes() < 2 || !openFirst) return false;
  CCyObject* doomed = openFirst;
  // The last scene stands before a current timeline that is no scene.
  CCyObject* previous = scenes.Holds(doomed) ? scenes.Before(doomed) : scenes.Last();
  // Prefers the timeline after the doomed one in its list and falls back to `previous`, so
  // deleting the last of three scenes makes the second one current.
  CCyObject* successor = doomed->next ? doomed->next : previous;
  DeleteTimeline(doomed->id);
  // DeleteTimeline may have cleared currentTimeline; it is set afresh here, and the successor
  // becomes the only open timeline.
  currentTimeline = successor;
  currentTimelineId = successor ? successor->id : 0;
  OpenOnly(successor);
  return true;
}

namespace {
template <class Uses>
bool AnyShapeUses(const CGShape* shapes, Uses uses) {
  // Checks both each shape's own style ids and those of all its records; a single match anywhere
  // is enough to keep the style.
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
  // The lambda ignores the line id; RemoveLineStyleIfUnused mirrors it with the fill id ignored.
  if (!AnyShapeUses(shapes, [id](int32_t fill, int32_t) { return fill == id; })) fillStyles.Remove(id);
}

void CMovie::RemoveLineStyleIfUnused(int32_t id) {
  if (!AnyShapeUses(shapes, [id](int32_t, int32_t line) { return line == id; })) lineStyles.Remove(id);
}

bool CMovie::LibraryNameExists(const CString& text) const {
  // Built lazily: the first lookup after the cache was dropped walks items, images and sounds
  // once, and later lookups only search the set.
  if (!libraryNamesKnown_) {
    libraryNames_.clear();
    for (const CSymbol* item = libraryItems; item; item = item->next)
      libraryNames_.insert(NameKey(item->libraryName));
    for (const CGImage* image = images; image; image = image->next)
      libraryNames_.insert(NameKey(image->name));
    for (const CGSound* sound = sounds; sound; sound = sound->next)
      libraryNames_.insert(NameKey(sound->name));
    libraryNamesKnown_ = true;
  }
  // Names compare by NameKey, so two names that give the same key count as one name.
  return libraryNames_.count(NameKey(text)) != 0;
}

void CMovie::KeepLibraryName(const CString& text) {
  // A name is skipped while the cache is unbuilt; the next rebuild reads it from the lists anyway.
  if (libraryNamesKnown_) libraryNames_.insert(NameKey(text));
}

void CMovie::NoteLibraryName(const CString& text) {
  KeepLibraryName(text);
}

bool CMovie::FolderNameExists(const CString& text) const {
  if (!folderNamesKnown_) {
    folderNames_.clear();
    // Same lazy scheme for folders: one walk of the whole tree, then only set lookups until the
    // cache is dropped.
    ForEachFolderInTree(rootFolder, [this](const CGFolder& f) { folderNames_.insert(NameKey(f.name)); });
    folderNamesKnown_ = true;
  }
  return folderNames_.count(NameKey(text)) != 0;
}

CString CMovie::DefaultSceneName(int n) const {
  // A positive n sets the starting number, otherwise the number after sceneCounter is used;
  // FreeName is given SceneNameExists as its test for a taken name.
  return FreeName(NumberedName("Scene %d", n > 0 ? n : sceneCounter + 1),
                  [this](const CString& t) { return SceneNameExists(t); });
}

CString CMovie::DefaultItemName(int n) const {
  // Same pattern with itemCounter, and LibraryNameExists as the test for a taken name.
  return FreeName(NumberedName("Symbol %d", n > 0 ? n : itemCounter + 1),
                  [this](const CString& t) { return LibraryNameExists(t); });
}

CString CMovie::DefaultFolderName(int n) const {
  // Same pattern with folderCounter, and FolderNameExists as the test for a taken name.
  return FreeName(NumberedName("Folder %d", n > 0 ? n : folderCounter + 1),
                  [this](const CString& t) { return FolderNameExists(t); });
}

int CMovie::GetSceneStartFrame(int n) const {
  // Frames count from 1 across the scenes in order: with scene lengths 10 and 5, scene 0 starts at
  // 1, scene 1 at 11, and scene 2 does not exist, giving -1.
  if (n < 0) return -1;
  int start = 1;
  const CCyObject* scene = scenes;
  for (int i = 0; i < n; ++i) {
    if (!scene) return -1;
    start += scene->GetFrameCount();
    scene = scene->next;
  }
  return scene ? start : -1;
}

int CMovie::GetSceneStartFrameByName(const CString& sceneName) const {
  int start = 1;
  for (const CCyObject* scene = scenes; scene; scene = scene->next) {
    // Names match regardless of case; the first matching scene wins, and its start is 1 plus the
    // lengths of the scenes before it.
    if (scene->name.CompareNoCase(sceneName) == 0) return start;
    start += scene->GetFrameCount();
  }
  return -1;
}

int CMovie::FindFrameLabel(int sceneNumber, const CString& label) const {
  if (sceneNumber < 1) return -1;
  const CCyObject* scene = scenes;
  // Scene numbers here are 1-based, unlike the 0-based n of GetSceneStartFrame.
  for (int i = 1; scene && i < sceneNumber; ++i) scene = scene->next;
  if (!scene) return -1;
  const int frame = scene->FindFrameByLabel(label);
  // Any frame below 1 from FindFrameByLabel is reported as -1.
  return frame < 1 ? -1 : frame;
}
