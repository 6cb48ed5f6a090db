/*
 * Holds clipboard copies of library definitions and pastes them into a movie. CLibraryBuffer
 * clones each definition it is given and keys the clone by id, and a later clone of an id replaces
 * the earlier one in the finders. CollectClipboard fills a buffer from the movie through the
 * exporter's index and id sets. CPasteGComImporter maps buffer ids to movie ids: it reuses a
 * definition PasteMatches finds equal and otherwise adds a clone through MovieAdditions. Remap and
 * TimelinesEqual walk nested timelines with explicit work lists, and a Run object clears all
 * per-call state when the outermost call returns.
 */
#include "authoring/clipboard.h"

#include <cstdlib>

#include "authoring/movie.h"
#include "shapes/model/linked_chain.h"
#include "shapes/model/shape.h"

namespace {
// Stores the copy (oldest first) and makes it the copy of its key that the finders meet.
template <class T, class Key>
void AddCopy(std::vector<std::unique_ptr<T>>& list, std::map<Key, T*>& byKey, const Key& key, T* copy) {
  // The vector's unique_ptr owns the clone while the map only points at it. Assigning a later copy
  // of the same key leaves the earlier copy owned but no longer found.
  copy->next = nullptr;
  list.push_back(std::unique_ptr<T>(copy));
  byKey[key] = copy;
}

template <class T, class Key>
T* FindIn(const std::map<Key, T*>& byKey, const Key& key) {
  auto found = byKey.find(key);
  return found == byKey.end() ? nullptr : found->second;
}

}  // namespace

CLibraryBuffer::~CLibraryBuffer() = default;

void CLibraryBuffer::AddItem(const CSymbol& item) {
  CSymbol* copy = item.Clone();
  copy->next = nullptr;
  items.push_back(std::unique_ptr<CSymbol>(copy));
  // Only an item with a first reference is indexed, keyed by that reference's kind and definition
  // id. An item without units is stored, but FindItemByRef never returns it.
  if (copy->units) itemsByRef_[{copy->units->kind, copy->units->definitionId}] = copy;
}
void CLibraryBuffer::AddText(const CDText& text) {
  AddCopy(texts, textsById_, text.id, text.Clone());
}
void CLibraryBuffer::AddShape(const CGShape& shape) {
  AddCopy(shapes, shapesById_, shape.id, shape.Clone());
}
void CLibraryBuffer::AddTimeline(const CCyObject& timeline) {
  CCyObject* copy = timeline.Clone();
  // openNext is cut here and next is cut in AddCopy, so neither of the clone's links points into
  // the movie it came from.
  copy->openNext = nullptr;
  AddCopy(timelines, timelinesById_, timeline.id, copy);
}
void CLibraryBuffer::AddImage(const CGImage& image) {
  AddCopy(images, imagesById_, image.id, image.Clone());
}
void CLibraryBuffer::AddSound(const CGSound& sound) {
  AddCopy(sounds, soundsById_, sound.id, sound.Clone());
}
void CLibraryBuffer::AddFillStyle(const CFillStyle& style) {
  AddCopy(fillStyles, fillStylesById_, style.id, style.Clone());
}
void CLibraryBuffer::AddLineStyle(const CLineStyle& style) {
  AddCopy(lineStyles, lineStylesById_, style.id, style.Clone());
}

CDText* CLibraryBuffer::FindText(int32_t id) const {
  return FindIn(textsById_, id);
}
CGShape* CLibraryBuffer::FindShape(int32_t id) const {
  return FindIn(shapesById_, id);
}
CCyObject* CLibraryBuffer::FindTimeline(int32_t id) const {
  return FindIn(timelinesById_, id);
}
CGImage* CLibraryBuffer::FindImage(int32_t id) const {
  return FindIn(imagesById_, id);
}
CGSound* CLibraryBuffer::FindSound(int32_t id) const {
  return FindIn(soundsById_, id);
}
CFillStyle* CLibraryBuffer::FindFillStyle(int32_t id) const {
  return FindIn(fillStylesById_, id);
}
CLineStyle* CLibraryBuffer::FindLineStyle(int32_t id) const {
  return FindIn(lineStylesById_, id);
}

// Items are found by their first reference, the same key AddItem indexed them under.
CSymbol* CLibraryBuffer::FindItemByRef(int32_t elementKind, int32_t definitionId) const {
  return FindIn(itemsByRef_, std::make_pair(elementKind, definitionId));
}

CLayerBuffer::CLayerBuffer(std::unique_ptr<CLayer> copied, std::unique_ptr<CLibraryBuffer> definitions)
    : layer(std::move(copied)), library(std::move(definitions)) {}
CLayerBuffer::~CLayerBuffer() = default;

CGraphicsBuffer::~CGraphicsBuffer() {
  // Frees the chain of elements that Append took ownership of.
  DeleteChain(first);
}

void CGraphicsBuffer::Append(CSymbol* element) {
  // Clearing next keeps the new element at the chain's end. first and last are both null until the
  // first append.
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
  // Styles, shapes, images and sounds are copied by id alone. An id the index no longer finds is
  // skipped, so the buffer may hold fewer definitions than the id sets name.
  for (const auto& [id, unused] : lineIds) {
    if (const CLineStyle* style = index.LineStyle(m, id)) buffer.AddLineStyle(*style);
  }
  for (const auto& [id, unused] : fillIds) {
    if (const CFillStyle* style = index.FillStyle(m, id)) buffer.AddFillStyle(*style);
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
    // A text's library item, when one references it, is copied after the text so that a paste can
    // find it by kUnitText and the text's id.
    if (const CSymbol* item = index.LibraryItemByRef(m, kUnitText, id)) buffer.AddItem(*item);
  }
  // Lists the four timeline element kinds, each with the exporter's id set for that kind. The
  // element kind chooses both the timeline kind looked up and the item reference searched for.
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
  // Reset again so that the index built for this collection is not reused after the movie changes.
  index.Reset();
}

// ---- pasting ----

namespace {
bool IsTimelineKind(int32_t elementKind) {
  return elementKind == kUnitGraphic || elementKind == kUnitButton || elementKind == kUnitMovieClip ||
         elementKind == kUnitTimeline256;
}

}  // namespace

struct CPasteGComImporter::RemapStep {
  CFrame* soundOf = nullptr;  // the frame whose sound is mapped, or null for a reference
  CSymUnit* unit = nullptr;
};

// Gathers the steps before any run, in walk order. Each frame gives a sound step if it has a
// sound, then one step per unit of each element's chain. With `one`, the loop stops after the
// first layer.
std::vector<CPasteGComImporter::RemapStep> CPasteGComImporter::RemapSteps(CLayer* first, bool one) {
  std::vector<RemapStep> steps;
  for (CLayer* l = first; l; l = one ? nullptr : l->next) {
    for (CFrame* f = l->frames; f; f = f->next) {
      if (!f->soundRef.IsEmpty()) steps.push_back({f, nullptr});
      for (CSymbol* e = f->elements; e; e = e->next) {
        for (CSymUnit* u = e->units; u; u = u->next) steps.push_back({nullptr, u});
      }
    }
  }
  return steps;
}

// A call under way: the outermost one drops the index and the list ends when it returns, as the
// movie may change before the next.
class CPasteGComImporter::Run {
 public:
  explicit Run(CPasteGComImporter& importer) : importer_(importer) {
    // Only the outermost Run takes a snapshot of the movie's text, timeline and shape counters.
    // MovieHeights treats a missing timeline id above that snapshot as one the call may still
    // file.
    if (importer_.runs_++ == 0)
      importer_.counters_ = {importer_.movie->textCounter, importer_.movie->timelineCounter,
                             importer_.movie->shapeCounter};
  }
  ~Run() {
    // A nested call, such as a TimelinesEqual reached from within Remap's walk, returns here. Only
    // the outermost call drops the index, the lazily built helpers and the pair caches, so the
    // next call rebuilds them against the movie as it then is.
    if (--importer_.runs_ > 0) return;
    importer_.index_.Reset();
    importer_.additions_.reset();
    importer_.matches_.reset();
    importer_.movieHeights_.reset();
    importer_.bufferHeights_.reset();
    importer_.bufferLookups_.reset();
    importer_.unfilled_.clear();
    importer_.comparedPairs_.clear();
    importer_.equalPairs_.clear();
    importer_.lineCopies_.reset();
    importer_.fillCopies_.reset();
  }
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

 private:
  CPasteGComImporter& importer_;
};

// A timeline copy being filled (or, without one, the layers a call maps): its steps, the next of
// them, and where its new id goes once it is filled.
struct CPasteGComImporter::Filling {
  CCyObject* copy = nullptr;
  const CSymbol* item = nullptr;  // the buffer's library item of the timeline, if one lists it
  // Points to the unit's definitionId, where the copy's new id is written once filling ends. It is
  // null for the bottom entry, which has no copy.
  int32_t* answer = nullptr;
  std::vector<RemapStep> steps;
  // Holds the index of the next step to run. The entry is done when it equals steps.size().
  std::size_t next = 0;
};

CPasteGComImporter::CPasteGComImporter(CMovie* target, const CLibraryBuffer* source)
    : CGComponent(target), buffer(source) {}
CPasteGComImporter::~CPasteGComImporter() = default;

MovieAdditions& CPasteGComImporter::Additions() {
  // Built on first use within a call and dropped by the outermost Run.
  if (!additions_) additions_ = std::make_unique<MovieAdditions>(*movie, &index_);
  return *additions_;
}

PasteMatches& CPasteGComImporter::Matches() {
  if (!matches_) {
    PasteMatches::Lookups lookups;
    lookups.text = [this](int32_t id) { return index_.Text(*movie, id); };
    lookups.timeline = [this](int32_t kind, int32_t id) { return index_.Timeline(*movie, kind, id); };
    lookups.shape = [this](int32_t id) { return index_.Shape(*movie, id); };
    lookups.lineStyle = [this](int32_t id) { return index_.LineStyle(*movie, id); };
    lookups.fillStyle = [this](int32_t id) { return index_.FillStyle(*movie, id); };
    lookups.image = [this](int32_t id) { return index_.Image(*movie, id); };
    lookups.height = [this](const CCyObject& timeline) {
      // A timeline still being filled reports kUnsettled, so it is not matched as a finished
      // definition.
      return unfilled_.count(&timeline) ? ShowHeights::kUnsettled : MovieHeights().Of(timeline);
    };
    matches_ = std::make_unique<PasteMatches>(*movie, counters_, std::move(lookups));
    std::vector<const CGImage*> pictures;
    for (const auto& image : buffer->images) pictures.push_back(image.get());
    matches_->PastedPictures(std::move(pictures));
  }
  return *matches_;
}

// The movie's timelines as the comparison looks them up. A copy not yet filled, or an id the movie
// lacks that the run may still file, is not settled until the run ends.
ShowHeights& CPasteGComImporter::MovieHeights() {
  if (!movieHeights_) {
    movieHeights_ = std::make_unique<ShowHeights>([this](int32_t elementKind, int32_t id) {
      const CCyObject* shown = index_.Timeline(*movie, ElementKindToTimelineKind(elementKind), id);
      // A timeline the movie lacks is unsettled only if its id is above the snapshot counter, that
      // is, an id this call may have filed. For example, with the snapshot at 40, a missing id 41
      // is unsettled while a missing 12 gets height 0.
      if (!shown) return ShowHeights::Shown{nullptr, id > counters_.timeline ? ShowHeights::kUnsettled : 0};
      if (unfilled_.count(shown)) return ShowHeights::Shown{nullptr, ShowHeights::kUnsettled};
      return ShowHeights::Shown{shown, 0};
    });
  }
  return *movieHeights_;
}

// The buffer's definitions as the comparison looks them up: timelines by id alone.
const PasteMatches::Lookups& CPasteGComImporter::BufferLookups() {
  if (!bufferLookups_) {
    bufferLookups_ = std::make_unique<PasteMatches::Lookups>();
    PasteMatches::Lookups& lookups = *bufferLookups_;
    lookups.text = [this](int32_t id) { return buffer->FindText(id); };
    // The kind argument is ignored because the buffer keeps one timeline per id, whatever its
    // kind.
    lookups.timeline = [this](int32_t, int32_t id) { return buffer->FindTimeline(id); };
    lookups.shape = [this](int32_t id) { return buffer->FindShape(id); };
    lookups.lineStyle = [this](int32_t id) { return buffer->FindLineStyle(id); };
    lookups.fillStyle = [this](int32_t id) { return buffer->FindFillStyle(id); };
    lookups.image = [this](int32_t id) { return buffer->FindImage(id); };
    lookups.height = [this](const CCyObject& timeline) { return BufferHeights().Of(timeline); };
  }
  return *bufferLookups_;
}

// The buffer's timelines as the comparison looks them up: by id alone.
ShowHeights& CPasteGComImporter::BufferHeights() {
  if (!bufferHeights_) {
    bufferHeights_ = std::make_unique<ShowHeights>([this](int32_t, int32_t id) {
      return ShowHeights::Shown{buffer->FindTimeline(id), 0};
    });
  }
  return *bufferHeights_;
}

int32_t CPasteGComImporter::ImportSound(const CGSound& sound) {
  // A sound that PasteMatches finds equal is reused by its id. Otherwise a clone is added and
  // reported to Matches, so an equal sound met later in the same call reuses it.
  if (const CGSound* same = Matches().Sound(sound)) return same->id;
  CGSound* copy = sound.Clone();
  const int32_t id = Additions().Sound(copy);
  Matches().Appended(*copy);
  return id;
}

int32_t CPasteGComImporter::ImportImage(const CGImage& image) {
  if (const CGImage* same = Matches().Image(image)) return same->id;
  CGImage* copy = image.Clone();
  const int32_t id = Additions().Image(copy);
  Matches().Appended(*copy);
  return id;
}

int32_t CPasteGComImporter::MapSoundId(int32_t id) {
  // soundIds caches each buffer id's answer, so a sound used by many frames is imported once. An
  // id the buffer lacks maps to 0 and is not cached.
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

// The styles a run adds are added through one run of copies each, told to the index.
CLineStyleArray::Copies& CPasteGComImporter::LineCopies() {
  if (!lineCopies_)
    lineCopies_ = std::make_unique<CLineStyleArray::Copies>(movie->lineStyles, buffer->lineStyles.size());
  return *lineCopies_;
}

CFillStyleArray::Copies& CPasteGComImporter::FillCopies() {
  if (!fillCopies_)
    fillCopies_ = std::make_unique<CFillStyleArray::Copies>(movie->fillStyles, buffer->fillStyles.size());
  return *fillCopies_;
}

int32_t CPasteGComImporter::Filed(int32_t fillId) {
  // When the last FillCopies call appended a style, the index is told of it so that later look-ups
  // in this call see it.
  if (CFillStyle* added = FillCopies().Added()) index_.Appended(*movie, added);
  return fillId;
}

int32_t CPasteGComImporter::MapLineStyle(int32_t id) {
  if (auto found = lineIds.find(id); found != lineIds.end()) return found->second;
  const CLineStyle* style = buffer->FindLineStyle(id);
  if (!style) return 0;
  const int32_t newId = LineCopies().FindOrAddCopy(style);
  if (CLineStyle* added = LineCopies().Added()) index_.Appended(*movie, added);
  return lineIds[id] = newId;
}

int32_t CPasteGComImporter::MapFillStyle(int32_t id) {
  if (auto found = fillIds.find(id); found != fillIds.end()) return found->second;
  const CFillStyle* style = buffer->FindFillStyle(id);
  if (!style) return 0;
  // A bitmap fill names an image id, so its image is mapped first and the clone's bitmapId is
  // rewritten keeping its sign. For example, -7 with image 7 mapped to 15 becomes -15. Such a fill
  // goes through Add rather than FindOrAddCopy.
  if (style->type == kFillBitmap) {
    const int32_t image = MapImageId(std::abs(style->bitmapId));
    CFillStyle* copy = style->Clone();
    copy->bitmapId = style->bitmapId < 0 ? -image : image;
    return fillIds[id] = Filed(FillCopies().Add(copy));
  }
  return fillIds[id] = Filed(FillCopies().FindOrAddCopy(style));
}

int32_t CPasteGComImporter::MapText(int32_t id) {
  if (auto found = textIds.find(id); found != textIds.end()) return found->second;
  const CSymbol* item = buffer->FindItemByRef(kUnitText, id);
  const CDText* text = buffer->FindText(id);
  // A text maps only together with its library item. Without either one, it maps to 0, uncached.
  if (!item || !text) return 0;
  const CDText* same = nullptr;
  // The callback accepts a movie item only if its first reference is a text, the items are equal,
  // and the text it names equals the buffer's text. `same` then holds that text.
  Matches().TextItem(*item, *text, [&](const CSymbol& own) {
    if (own.FirstKind() != kUnitText || !own.IsEqual(*item)) return false;
    const CDText* ownText = index_.Text(*movie, own.FirstDefinitionId());
    if (ownText && ownText->IsEqual(*text)) same = ownText;
    return same != nullptr;
  });
  if (same) return textIds[id] = same->id;
  // With no match, the text is added, and a clone of its item is pointed at the new text id and
  // added after it.
  const int32_t newId = Additions().Text(text->Clone());
  CSymbol* newItem = item->Clone();
  newItem->units->definitionId = newId;
  Additions().LibraryItem(newItem);
  Matches().Appended(*newItem);
  return textIds[id] = newId;
}

bool CPasteGComImporter::MapTimeline(int32_t elementKind, int32_t id, int32_t* answer,
                                     std::vector<Filling>& filling) {
  // Writes the known id and returns false, which tells Remap that nothing was pushed.
  auto known = [answer](int32_t newId) {
    *answer = newId;
    return false;
  };
  const int32_t timelineKind = ElementKindToTimelineKind(elementKind);
  IdMap* map = MapForElementKind(elementKind);
  // Maps to 0 for an element kind with no id map, or for a timeline the buffer lacks or holds
  // under another kind.
  if (!map) return known(0);
  if (auto found = map->find(id); found != map->end()) return known(found->second);
  const CSymbol* item = buffer->FindItemByRef(elementKind, id);
  const CCyObject* timeline = buffer->FindTimeline(id);
  if (!timeline || timeline->kind != timelineKind) return known(0);
  const CCyObject* same = nullptr;
  if (item) {
    // With an item, matching goes through the movie's items, and the timeline each one names is
    // compared with TimelinesEqual.
    const int64_t height = BufferHeights().Of(*timeline);
    Matches().TimelineItem(*item, elementKind, *timeline, height, BufferLookups(), [&](const CSymbol& own) {
      if (own.FirstKind() != elementKind || !own.IsEqual(*item)) return false;
      const CCyObject* ownTimeline = index_.Timeline(*movie, timelineKind, own.FirstDefinitionId());
      if (ownTimeline && TimelinesEqual(*ownTimeline, *timeline)) same = ownTimeline;
      return same != nullptr;
    });
  } else {
    // No item lists it: any equal timeline of the movie shows the same, listed or not. A copy still
    // being filled shows the buffer's ids, not yet the movie's.
    same = Matches().Timeline(*timeline, BufferLookups(), [&](const CCyObject& own) {
      return !unfilled_.count(&own) && TimelinesEqual(own, *timeline);
    });
  }
  // An equal timeline is recorded in the map, so later references to the same buffer id reuse it
  // without comparing again.
  if (same) return known((*map)[id] = same->id);
  // The copy is filed (and mapped) before its contents are, so that a timeline placing itself
  // maps to its own copy. The reference stays as it is until the copy is filled.
  CCyObject* copy = timeline->Clone();
  copy->next = nullptr;
  copy->openNext = nullptr;
  Additions().Timeline(copy);
  // unfilled_ marks the copy so that comparisons and height look-ups treat it as unsettled until
  // Remap finishes its steps.
  unfilled_.insert(copy);
  (*map)[id] = copy->id;
  // The steps come from the copy's own layers, so the copy's references are rewritten in place and
  // the buffer's timeline is left unchanged.
  filling.push_back({copy, item, answer, RemapSteps(copy->layers, false)});
  return true;
}

int32_t CPasteGComImporter::MapElementRef(int32_t elementKind, int32_t id) {
  switch (elementKind) {
    // Shapes are cloned every time rather than matched. Their line and fill ids are mapped, and 0
    // stays 0.
    case kUnitShape: {
      const CGShape* shape = buffer->FindShape(id);
      if (!shape) return 0;
      CGShape* copy = shape->Clone();
      copy->lineId = shape->lineId ? MapLineStyle(shape->lineId) : 0;
      copy->fillId = shape->fillId ? MapFillStyle(shape->fillId) : 0;
      return Additions().Shape(copy);
    }
    case kUnitSound:
      return MapSoundId(id);
    case kUnitImage:
      return MapImageId(id);
    case kUnitText:
      return MapText(id);
    default:
      // Other kinds keep their id unchanged.
      return id;
  }
}

void CPasteGComImporter::Remap(CLayer* first, bool one) {
  Run run(*this);
  std::vector<Filling> filling;
  // The bottom entry has no copy and holds the steps for the caller's layers. Each timeline copy
  // the walk must fill is pushed above it and finished before the walk returns to the entry below,
  // so nesting costs vector entries rather than recursion.
  filling.push_back({nullptr, nullptr, nullptr, RemapSteps(first, one)});
  while (!filling.empty()) {
    if (filling.back().next == filling.back().steps.size()) {
      // Filled: its library item (if any) follows it, as the timeline's id answers the reference to it.
      Filling done = std::move(filling.back());
      filling.pop_back();
      // The caller's own entry has nothing to file.
      if (!done.copy) continue;
      // Erased before Matches().Appended, so from here on the copy counts as settled in height
      // look-ups and comparisons.
      unfilled_.erase(done.copy);
      Matches().Appended(*done.copy);
      if (done.item) {  // else listed by no item, as its original
        CSymbol* newItem = done.item->Clone();
        newItem->units->definitionId = done.copy->id;
        Additions().LibraryItem(newItem);
        Matches().Appended(*newItem);
      }
      *done.answer = done.copy->id;
      continue;
    }
    // The step is copied and next is advanced before the step is acted on, because MapTimeline may
    // push onto `filling` and reallocate it.
    const RemapStep step = filling.back().steps[filling.back().next++];
    if (step.soundOf) {
      step.soundOf->soundRef.SetSoundId(MapSoundId(step.soundOf->soundRef.GetSoundId()));
    } else if (IsTimelineKind(step.unit->kind)) {
      // The return value is unused. If a copy was pushed, the loop's next pass works on it, and
      // its id reaches definitionId when it is done; until then the reference keeps the buffer id.
      MapTimeline(step.unit->kind, step.unit->definitionId, &step.unit->definitionId, filling);
    } else {
      step.unit->definitionId = MapElementRef(step.unit->kind, step.unit->definitionId);
    }
  }
}

void CPasteGComImporter::RemapLayer(CLayer& layer) {
  Remap(&layer, true);
}

CCyObject* CPasteGComImporter::CopyTimelineRemapped(const CCyObject& timeline) {
  // The clone's links are cut and its layers remapped. The caller owns the returned copy.
  CCyObject* copy = timeline.Clone();
  copy->next = nullptr;
  copy->openNext = nullptr;
  Remap(copy->layers, false);
  return copy;
}

bool CPasteGComImporter::ElementsShowEqual(
    const CSymbol& m, const CSymbol& b, std::vector<std::pair<const CCyObject*, const CCyObject*>>& pending) {
  const CSymUnit* mu = m.units;
  const CSymUnit* bu = b.units;
  for (; mu && bu; mu = mu->next, bu = bu->next) {
    if (mu->kind != bu->kind || !ReferencesShowEqual(bu->kind, mu->definitionId, bu->definitionId, pending))
      return false;
  }
  // Chains of different lengths are unequal: the loop stops at the shorter chain, and this test
  // needs both to be exhausted.
  return !mu && !bu;
}

bool CPasteGComImporter::ReferencesShowEqual(
    int32_t elementKind, int32_t mid, int32_t bid,
    std::vector<std::pair<const CCyObject*, const CCyObject*>>& pending) {
  switch (elementKind) {
    case kUnitShape: {
      const CGShape* ms = index_.Shape(*movie, mid);
      const CGShape* bs = buffer->FindShape(bid);
      // lacking_ records that a movie definition was missing, which makes the pair's answer
      // unsettled in TimelinesEqual.
      lacking_ |= !ms;
      if (!ms || !bs || !ms->IsEqual(*bs)) return false;
      const CLineStyle* ml = index_.LineStyle(*movie, ms->lineId);
      lacking_ |= !ml && ms->lineId;
      const CLineStyle* bl = buffer->FindLineStyle(bs->lineId);
      // Line styles must both be present and equal, or both be absent. Fills follow the same rule,
      // and a bitmap fill also compares the images its bitmapId names, with the sign dropped.
      if ((ml == nullptr) != (bl == nullptr) || (ml && !ml->IsEqual(*bl))) return false;
      const CFillStyle* mf = index_.FillStyle(*movie, ms->fillId);
      lacking_ |= !mf && ms->fillId;
      const CFillStyle* bf = buffer->FindFillStyle(bs->fillId);
      if ((mf == nullptr) != (bf == nullptr)) return false;
      if (!mf) return true;
      if (!mf->IsEqual(*bf)) return false;
      if (bf->type != kFillBitmap) return true;
      const CGImage* mi = index_.Image(*movie, std::abs(mf->bitmapId));
      lacking_ |= !mi;
      const CGImage* bi = buffer->FindImage(std::abs(bf->bitmapId));
      return mi && bi && mi->IsSameBitmap(*bi);
    }
    case kUnitGraphic:
    case kUnitButton:
    case kUnitMovieClip:
    case kUnitTimeline256: {
      const CCyObject* mt = index_.Timeline(*movie, ElementKindToTimelineKind(elementKind), mid);
      const CCyObject* bt = buffer->FindTimeline(bid);
      lacking_ |= !mt;
      if (!mt || !bt) return false;
      // Timelines are not compared here. The pair is queued for TimelinesEqual, which avoids
      // recursion through nested or self-showing timelines.
      pending.emplace_back(mt, bt);
      return true;
    }
    case kUnitImage: {
      const CGImage* mi = index_.Image(*movie, mid);
      lacking_ |= !mi;
      const CGImage* bi = buffer->FindImage(bid);
      return mi && bi && mi->IsSameBitmap(*bi);
    }
    case kUnitText: {
      const CDText* mt = index_.Text(*movie, mid);
      lacking_ |= !mt;
      const CDText* bt = buffer->FindText(bid);
      return mt && bt && mt->IsEqual(*bt);
    }
    default:
      // Any other kind is taken as equal once the kinds match.
      return true;
  }
}

bool CPasteGComImporter::TimelinePairEqual(
    const CCyObject& mt, const CCyObject& bt,
    std::vector<std::pair<const CCyObject*, const CCyObject*>>& pending) {
  if (!mt.IsEqual(bt)) return false;
  // The layer counts are equal (IsEqual compares them).
  for (const CLayer *ml = mt.layers, *bl = bt.layers; ml && bl; ml = ml->next, bl = bl->next) {
    if (!ml->IsEqual(*bl)) return false;
    const CFrame* mf = ml->frames;
    const CFrame* bf = bl->frames;
    // Only the first frames' sounds are looked up and compared as sound definitions here. Every
    // frame is still compared with IsEqual below.
    if (mf && bf) {
      const bool ms = !mf->soundRef.IsEmpty();
      const bool bs = !bf->soundRef.IsEmpty();
      if (ms != bs) return false;
      if (ms) {
        const CGSound* msound = index_.Sound(*movie, mf->soundRef.GetSoundId());
        lacking_ |= !msound;
        const CGSound* bsound = buffer->FindSound(bf->soundRef.GetSoundId());
        if (!mf->soundRef.IsEqual(bf->soundRef) || !msound || !bsound || !msound->IsEqual(*bsound))
          return false;
      }
    }
    for (; mf && bf; mf = mf->next, bf = bf->next) {
      if (!mf->IsEqual(*bf)) return false;
      const CSymbol* me = mf->elements;
      const CSymbol* be = bf->elements;
      for (; me && be; me = me->next, be = be->next) {
        if (!me->IsEqual(*be) || !ElementsShowEqual(*me, *be, pending)) return false;
      }
      // Element lists of different lengths are unequal, as are frame lists below.
      if (me || be) return false;
    }
    if (mf || bf) return false;
  }
  return true;
}

bool CPasteGComImporter::TimelinesEqual(const CCyObject& mt, const CCyObject& bt) {
  // Equal when every pair of timelines reached from this one is, each compared once: a pair met
  // again (a timeline showing itself, or shown twice) adds nothing to what is compared. A pair is
  // compared once in the call too: its answer is kept, unless the movie's side of it is a copy still
  // being filled or it met a definition the movie lacks (which the call may yet file).
  Run run(*this);
  using Pair = std::pair<const CCyObject*, const CCyObject*>;
  // A pair already proven equal, together with everything it shows, answers at once.
  if (equalPairs_.count({&mt, &bt})) return true;
  std::set<Pair> met{{&mt, &bt}};
  std::vector<Pair> pending{{&mt, &bt}};
  bool settled = true;  // every pair met is kept
  while (!pending.empty()) {
    const Pair pair = pending.back();
    pending.pop_back();
    // A pair's own comparison is cached in comparedPairs_ only when settled. An unsettled pair is
    // compared again each time a call meets it.
    auto compared = comparedPairs_.find(pair);
    if (compared == comparedPairs_.end()) {
      ComparedPair answer;
      lacking_ = false;
      answer.equal = TimelinePairEqual(*pair.first, *pair.second, answer.shown);
      // An answer that met a missing movie definition, or a copy still being filled, may change
      // later in the call. It is not cached, and this call's result is kept out of equalPairs_.
      if (lacking_ || unfilled_.count(pair.first)) {
        settled = false;
        if (!answer.equal) return false;
        for (const Pair& next : answer.shown) {
          // `met` keeps a pair from being queued twice. A timeline that shows itself meets its own
          // pair again, and that ends the walk instead of looping.
          if (!equalPairs_.count(next) && met.insert(next).second) pending.push_back(next);
        }
        continue;
      }
      compared = comparedPairs_.emplace(pair, std::move(answer)).first;
    }
    // An unequal answer, whether cached or fresh, makes the whole comparison unequal.
    if (!compared->second.equal) return false;
    for (const Pair& next : compared->second.shown) {
      if (!equalPairs_.count(next) && met.insert(next).second) pending.push_back(next);
    }
  }
  // Only a fully settled walk records every pair it met as equal. For example, comparing (A, A')
  // that shows (B, B') stores both pairs, so a later call for (B, B') returns at once.
  if (settled) equalPairs_.insert(met.begin(), met.end());
  return true;
}
