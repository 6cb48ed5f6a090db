/*
 * Copies one library item of a movie, with everything it depends on, to a component file, and
 * files such an item back into a movie. The exporter follows references outward from the item
 * through shapes, fill styles and timelines, records every id it meets in per-kind maps, and then
 * writes the header and ten sections. The importer reads every section into ComponentContents and
 * refuses a file whose timelines nest too deep; only then does it add the objects to the movie,
 * rewrite their references through old id to new id maps, and add library items. Those three
 * import steps must run in that order, since each one uses the maps the step before it filled.
 * Both directions share the header code, the id maps and the same nesting measure.
 */
#include "authoring/component.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "authoring/archive_counts.h"
#include "authoring/element_geometry.h"
#include "authoring/image.h"
#include "authoring/movie.h"
#include "authoring/picture_room.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/file.h"
#include "platform/ui/excerpt.h"
#include "platform/ui/message_box.h"
#include "shapes/model/shape.h"

namespace {
// Upper-cases each of the three tag bytes before comparing, so "wqj" matches "WQJ"; `expected`
// must therefore be upper case. Only three bytes are compared and no terminator is looked for.
bool TagIs(const char tag[3], const char* expected) {
  for (int i = 0; i < 3; ++i) {
    char c = tag[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != expected[i]) return false;
  }
  return true;
}

// An id absent from the map gives 0, and callers write that 0 as the rewritten reference.
int32_t Lookup(const IdMap& map, int32_t oldId) {
  auto found = map.find(oldId);
  return found == map.end() ? 0 : found->second;
}

// Records a section: its count, then each record read with the component's version.
template <class T, class Make>
void ReadSection(CArchive& ar, int version, std::vector<std::unique_ptr<T>>& into, Make make) {
  // A record joins `into` only after its Serialize returns, so one whose read throws is deleted by
  // its unique_ptr and never left half-read in the section.
  const uint32_t count = ReadBoundedCount(ar);
  for (uint32_t i = 0; i < count; ++i) {
    std::unique_ptr<T> record(make());
    record->Serialize(ar, version);
    into.push_back(std::move(record));
  }
}

// Timelines of a component by section, in file order: kind 256, graphics, buttons, movie clips.
using TimelineSections = std::array<std::vector<const CCyObject*>, 4>;

// How many timelines deep a component's timelines place one another, through every unit of their
// elements, as a drawing follows them; a timeline reached again through itself ends the chain.
// Walked with a stack of its own, so a deep file needs no deep call stack.
int TimelineNesting(const TimelineSections& sections) {
  // Kept in the same order as TimelineSections, so a unit is matched only against timelines of its
  // own element kind; units of other kinds find nothing and add no edge.
  const int32_t sectionKinds[] = {kUnitTimeline256, kUnitGraphic, kUnitButton, kUnitMovieClip};
  std::map<std::pair<int32_t, int32_t>, std::size_t> byRef;  // (element kind, id) -> node; the last wins
  std::vector<const CCyObject*> nodes;
  for (int s = 0; s < 4; ++s) {
    for (const CCyObject* t : sections[s]) {
      byRef[{sectionKinds[s], t->id}] = nodes.size();
      nodes.push_back(t);
    }
  }
  // placed[i] holds the node indexes that timeline i places, once per unit, so duplicates may
  // occur.
  std::vector<std::vector<std::size_t>> placed(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    for (const CLayer* l = nodes[i]->layers; l; l = l->next)
      for (const CFrame* f = l->frames; f; f = f->next)
        for (const CSymbol* e = f->elements; e; e = e->next) {
          for (const CSymUnit* u = e->units; u; u = u->next) {
            auto found = byRef.find({u->kind, u->definitionId});
            if (found != byRef.end()) placed[i].push_back(found->second);
          }
        }
  }
  // Depth-first walk on an explicit stack. kOnPath marks the timelines on the current chain, so a
  // child already on it (a cycle) adds nothing. Heights count timelines: if A places B and B
  // places C, then C is 1, B is 2 and A is 3, and deepest is 3.
  enum { kNew, kOnPath, kDone };
  std::vector<int> state(nodes.size(), kNew);
  std::vector<int> height(nodes.size(), 1);
  int deepest = 0;
  for (std::size_t root = 0; root < nodes.size(); ++root) {
    if (state[root] != kNew) continue;
    std::vector<std::pair<std::size_t, std::size_t>> path{{root, 0}};
    state[root] = kOnPath;
    while (!path.empty()) {
      // `node` and `next` refer into path's last element, so they must not be used after
      // path.push_back, which may reallocate; the branch continues at once after pushing.
      auto& [node, next] = path.back();
      if (next < placed[node].size()) {
        const std::size_t child = placed[node][next++];
        if (state[child] == kNew) {
          state[child] = kOnPath;
          path.push_back({child, 0});
        } else if (state[child] == kDone) {
          height[node] = std::max(height[node], height[child] + 1);
        }
        continue;
      }
      state[node] = kDone;
      const int h = height[node];
      path.pop_back();
      // On the way back the parent takes the finished child's height plus one.
      if (!path.empty()) height[path.back().first] = std::max(height[path.back().first], h + 1);
      deepest = std::max(deepest, h);
    }
  }
  return deepest;
}

// Timelines that place one another deeper than a drawing goes: in a file, damaged or made to
// defeat the drawing, and refused when read; in a movie, refused when exported, as the file written
// could not be read back. The user is told why.
class NestedTooDeep : public CException {
 public:
  // A file read from `path`.
  explicit NestedTooDeep(const char* path) : path_(path ? path : "") {}
  // The item `item` exported to `path`.
  NestedTooDeep(const char* path, const CString& item)
      : path_(path ? path : ""), item_(item.GetString()), writing_(true) {}
  // The first part names the exported symbol and file, or the file read, depending on which
  // constructor was used; the second part gives the limit.
  bool GetErrorMessage(CString& message, UINT* = nullptr) const override {
    const std::string what = writing_
                                 ? zentrix::ui::FormatText("The symbol \"%s\" could not be exported to %s",
                                                           zentrix::ui::ValueExcerpt(item_).c_str(),
                                                           zentrix::ui::PathExcerpt(path_).c_str())
                                 : zentrix::ui::FormatText("The component file %s could not be read",
                                                           zentrix::ui::PathExcerpt(path_).c_str());
    message = CString(zentrix::ui::FormatText("%s: its symbols are nested more than %d deep, deeper than a "
                                              "drawing goes.",
                                              what.c_str(), kMaxDrawingNesting)
                          .c_str());
    return true;
  }

 private:
  std::string path_;
  std::string item_;
  bool writing_ = false;
};
}  // namespace

// For example, 1.1.33 is accepted, 1.1.34 is rejected, 1.2.0 is rejected and 2.0.0 is rejected.
bool CheckComponentVersion(uint16_t major, uint16_t minor, uint16_t build) {
  if (major == 0) return true;
  if (major == 1) return minor == 0 || (minor == 1 && build <= kComponentBuild);
  return false;
}

// The subtraction wraps in uint16_t: an old-tag major of 4 becomes 1, 3 becomes 0 (always
// accepted), and 2 becomes 65535 (rejected).
bool CheckComponentTag(const char tag[3], uint16_t major, uint16_t minor, uint16_t build) {
  if (TagIs(tag, kOldComponentTag))
    return CheckComponentVersion(static_cast<uint16_t>(major - 3), minor, build);
  if (!TagIs(tag, kComponentTag)) return false;
  return CheckComponentVersion(major, minor, build);
}

CGComponent::~CGComponent() = default;

// The base class writes nothing and returns 0, the failure result; the exporter overrides this.
int CGComponent::ExportComponentFile(const char*, int32_t, int32_t) {
  return 0;
}

// The base class reads nothing and returns 0; the importer overrides this.
int CGComponent::ImportComponentFile(const char*, int32_t*, int32_t*) {
  return 0;
}

void CGComponent::Serialize(CArchive& ar) {
  SerializeComponentHeader(ar);
}

// When storing, the tag is written as exactly three bytes with no terminator, and the reserved
// field is written as 0. When loading, the version word is kept in `version` so that every record
// read later is handed it.
void CGComponent::SerializeComponentHeader(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.Write(kComponentTag, 3);
    ar << kComponentMajor << kComponentMinor << kComponentBuild << kComponentVersionWord
       << static_cast<LONGLONG>(0);
    return;
  }
  char tag[3] = {};
  // A file shorter than the tag ends the read with endOfFile, naming the file when the archive has
  // one.
  if (ar.Read(tag, 3) != 3) {
    CFile* file = ar.GetFile();
    AfxThrowArchiveException(CArchiveException::endOfFile, file ? file->GetFilePath().GetString() : nullptr);
  }
  BYTE major = 0;
  BYTE minor = 0;
  BYTE build = 0;
  WORD word = 0;
  LONGLONG reserved = 0;
  ar >> major >> minor >> build >> word >> reserved;
  version = word;
  // The tag and numbers are checked only once the whole header is read; a rejection throws
  // badIndex.
  if (!CheckComponentTag(tag, major, minor, build)) AfxThrowArchiveException(CArchiveException::badIndex);
}

// Only the four timeline kinds and the shape, sound, image and text kinds have maps; fill and line
// styles are reached through shapes, not through element units.
IdMap* CGComponent::MapForElementKind(int32_t elementKind) {
  switch (elementKind) {
    case kUnitShape:
      return &shapeIds;
    case kUnitGraphic:
      return &graphics;
    case kUnitButton:
      return &buttons;
    case kUnitMovieClip:
      return &movieClips;
    case kUnitSound:
      return &soundIds;
    case kUnitImage:
      return &imageIds;
    case kUnitText:
      return &textIds;
    case kUnitTimeline256:
      return &timelines256;
    default:
      return nullptr;
  }
}

int32_t CGComponent::MapId(int32_t elementKind, int32_t oldId) const {
  // MapForElementKind is non-const, hence the cast; the map found here is only read.
  const IdMap* map = const_cast<CGComponent*>(this)->MapForElementKind(elementKind);
  return map ? Lookup(*map, oldId) : 0;
}

// ---- writing ----

void CGComExporter::RecordDependency(int32_t elementKind, int32_t id) {
  // Each map on the exporter holds id -> id as a set of what to write. The count checks mean a
  // shape's styles are collected, and a timeline is queued, only the first time its id is met,
  // which is what lets a cycle of timelines end. An id is recorded even when the movie lacks it;
  // writing leaves it out later.
  switch (elementKind) {
    case kUnitShape:
      if (!shapeIds.count(id)) {
        if (const CGShape* shape = index.Shape(*movie, id)) CollectShapeStyles(*shape);
        shapeIds[id] = id;
      }
      break;
    case kUnitGraphic:
    case kUnitButton:
    case kUnitMovieClip:
    case kUnitTimeline256: {
      IdMap* map = MapForElementKind(elementKind);
      if (!map->count(id)) {
        (*map)[id] = id;
        timelinesToCollect.emplace_back(ElementKindToTimelineKind(elementKind), id);
      }
      break;
    }
    case kUnitSound:
    case kUnitImage:
    case kUnitText:
      (*MapForElementKind(elementKind))[id] = id;
      break;
    default:
      break;
  }
}

void CGComExporter::AddDependency(int32_t elementKind, int32_t id) {
  // Nested calls, from CollectTimeline or CollectShapeStyles, only record; starting a second
  // Collect here would reset the index under the running loop.
  if (collecting) {  // the loop below, further up, takes what is added
    RecordDependency(elementKind, id);
    return;
  }
  Collect([&] { RecordDependency(elementKind, id); });
}

void CGComExporter::AddLayerDependencies(const CLayer& layer) {
  Collect([&] {
    for (const CFrame* f = layer.frames; f; f = f->next) {
      if (!f->soundRef.IsEmpty()) RecordDependency(kUnitSound, f->soundRef.GetSoundId());
      for (const CSymbol* e = f->elements; e; e = e->next) {
        for (const CSymUnit* u = e->units; u; u = u->next) RecordDependency(u->kind, u->definitionId);
      }
    }
  });
}

// The index is reset on entry and exit so lookups within one call see the movie as it is now. On
// any exception the wait list and the flag are cleared before the rethrow, so the next call starts
// clean. Timelines are taken last-in first-out; the order does not matter, since the maps are
// sets.
void CGComExporter::Collect(const std::function<void()>& record) {
  collecting = true;
  index.Reset();
  try {
    record();
    while (!timelinesToCollect.empty()) {
      const auto [timelineKind, timelineId] = timelinesToCollect.back();
      timelinesToCollect.pop_back();
      CollectTimeline(timelineKind, timelineId);
    }
  } catch (...) {
    collecting = false;
    timelinesToCollect.clear();
    index.Reset();
    throw;
  }
  collecting = false;
  index.Reset();
}

void CGComExporter::AddElementDependency(const CSymbol& element) {
  // Every reference: what a later one names is drawn as much as the first.
  for (const CSymUnit* u = element.units; u; u = u->next) AddDependency(u->kind, u->definitionId);
}

// A bitmap fill may store its image id negated, so the image is recorded by absolute value (-7
// records image 7). A fill or line id of 0 is not recorded.
void CGComExporter::CollectShapeStyles(const CGShape& shape) {
  if (shape.fillId != 0 && !fillIds.count(shape.fillId)) {
    const CFillStyle* fill = index.FillStyle(*movie, shape.fillId);
    if (fill && fill->type == kFillBitmap)
      AddDependency(kUnitImage, fill->bitmapId < 0 ? -fill->bitmapId : fill->bitmapId);
    fillIds[shape.fillId] = shape.fillId;
  }
  if (shape.lineId != 0) lineIds[shape.lineId] = shape.lineId;
}

void CGComExporter::CollectTimeline(int32_t timelineKind, int32_t id) {
  // A timeline the movie lacks contributes nothing beyond its id, which was already recorded.
  const CCyObject* timeline = index.Timeline(*movie, timelineKind, id);
  if (!timeline) return;
  for (const CLayer* layer = timeline->layers; layer; layer = layer->next) {
    for (const CFrame* frame = layer->frames; frame; frame = frame->next) {
      if (!frame->soundRef.IsEmpty()) AddDependency(kUnitSound, frame->soundRef.soundId);
      for (const CSymbol* e = frame->elements; e; e = e->next) AddElementDependency(*e);
    }
  }
}

namespace {
// The objects of a map that the movie has, in ascending id; ids the movie lacks are left out.
template <class T, class Find>
std::vector<T*> Present(const IdMap& map, Find find) {
  // Map keys come in ascending order, so each section is written sorted by id; its count can be
  // smaller than the map when ids are missing.
  std::vector<T*> found;
  for (const auto& [id, unused] : map) {
    if (T* object = find(id)) found.push_back(object);
  }
  return found;
}

template <class T>
void WriteSection(CArchive& ar, const std::vector<T*>& records) {
  // The count is written first because ReadSection reads it first; every record is written in the
  // current form.
  ar << static_cast<uint32_t>(records.size());
  for (T* record : records) record->Serialize(ar, kComponentWriteVersion);
}
}  // namespace

std::vector<std::vector<CCyObject*>> CGComExporter::RecordedTimelines() {
  // Kept in file order, which must match ComponentContents::timelines and the TimelineSections
  // kinds.
  const std::pair<const IdMap*, int32_t> timelineSections[] = {{&timelines256, kTimeline256},
                                                               {&graphics, kTimelineGraphic},
                                                               {&buttons, kTimelineButton},
                                                               {&movieClips, kTimelineMovieClip}};
  std::vector<std::vector<CCyObject*>> timelines;
  for (const auto& [map, kind] : timelineSections)
    timelines.push_back(
        Present<CCyObject>(*map, [&, k = kind](int32_t id) { return index.Timeline(*movie, k, id); }));
  return timelines;
}

// Sections are written in the order ReadComponentBody reads them: lines, fills, shapes, images,
// sounds, texts, then the four timeline sections. The line and fill sections use the index reset
// just above.
void CGComExporter::WriteComponentBody(CArchive& ar) {
  SerializeComponentHeader(ar);
  ar << topKind << topId << topName;
  CMovie& m = *movie;
  index.Reset();
  WriteSection(ar, Present<CLineStyle>(lineIds, [&](int32_t id) { return index.LineStyle(m, id); }));
  WriteSection(ar, Present<CFillStyle>(fillIds, [&](int32_t id) { return index.FillStyle(m, id); }));
  // Every record is gathered before any is written, so the index sees the movie as it is.
  const std::vector<CGShape*> shapes =
      Present<CGShape>(shapeIds, [&](int32_t id) { return index.Shape(m, id); });
  const std::vector<CGImage*> images =
      Present<CGImage>(imageIds, [&](int32_t id) { return index.Image(m, id); });
  const std::vector<CGSound*> sounds =
      Present<CGSound>(soundIds, [&](int32_t id) { return index.Sound(m, id); });
  const std::vector<CDText*> texts = Present<CDText>(textIds, [&](int32_t id) { return index.Text(m, id); });
  const std::vector<std::vector<CCyObject*>> timelines = RecordedTimelines();
  index.Reset();
  WriteSection(ar, shapes);
  WriteSection(ar, images);
  WriteSection(ar, sounds);
  WriteSection(ar, texts);
  for (const std::vector<CCyObject*>& section : timelines) WriteSection(ar, section);
}

// The top item is remembered for the header, and AddDependency records it together with everything
// reachable from it. The nesting check runs before the file is created, so a refusal leaves no
// file behind. Any CException is shown to the user, deleted, and turned into 0.
int CGComExporter::ExportComponentFile(const char* path, int32_t elementKind, int32_t definitionId) {
  try {
    topKind = elementKind;
    topId = definitionId;
    topName = movie->GetItemName(elementKind, definitionId);
    AddDependency(elementKind, definitionId);
    // Timelines nested deeper than a drawing goes would make a file that is refused when read
    // back: none is written.
    index.Reset();
    TimelineSections sections;
    const std::vector<std::vector<CCyObject*>> recorded = RecordedTimelines();
    index.Reset();
    for (std::size_t k = 0; k < sections.size(); ++k)
      sections[k].assign(recorded[k].begin(), recorded[k].end());
    // Thrown as a pointer, in the MFC manner, so the handler below reports and deletes it like any
    // other CException.
    if (TimelineNesting(sections) > kMaxDrawingNesting) throw new NestedTooDeep(path, topName);
    CFile file(path, CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store, kComponentArchiveBuffer);
    Serialize(ar);
    ar.Close();
    file.Close();
    return 1;
  } catch (CException* e) {
    e->ReportError();
    e->Delete();
    return 0;
  }
}

// ---- reading ----

ComponentContents::ComponentContents() = default;
ComponentContents::~ComponentContents() = default;

// The vectors own their objects, so clearing them deletes everything read.
void ComponentContents::Clear() {
  lines.clear();
  fills.clear();
  shapes.clear();
  images.clear();
  sounds.clear();
  texts.clear();
  for (auto& section : timelines) section.clear();
}

namespace {
// What a component's pictures may take, decoded, and what a refusal calls the file.
constexpr PictureRead kComponentPictures{"component file", "one component", kMostComponentPictureBytes};
}  // namespace

// Uses `version` from the header just read. Images are read undecoded and then decoded together,
// so the budget weighs all of them at once; any warning is held until the import has succeeded.
void CGComImporter::ReadComponentBody(CArchive& ar) {
  SerializeComponentHeader(ar);
  ar >> topKind >> topId >> topName;
  ReadSection(ar, version, contents.lines, [] { return new CLineStyle; });
  ReadSection(ar, version, contents.fills, [] { return new CFillStyle; });
  ReadSection(ar, version, contents.shapes, [] { return new CGShape; });
  // The pictures are decoded once every one of them is read (DecodePicturesWithin).
  const uint32_t imageCount = ReadBoundedCount(ar);
  for (uint32_t i = 0; i < imageCount; ++i) {
    auto image = std::make_unique<CGImage>();
    image->LoadUndecoded(ar, version);
    contents.images.push_back(std::move(image));
  }
  ReadSection(ar, version, contents.sounds, [] { return CreateSoundDefinition(); });
  ReadSection(ar, version, contents.texts, [] { return new CDText; });
  for (auto& section : contents.timelines) ReadSection(ar, version, section, [] { return new CCyObject; });
  std::vector<CGImage*> images;
  for (const auto& image : contents.images) images.push_back(image.get());
  const CFile* file = ar.GetFile();
  picturesWarning_ =
      DecodePicturesWithin(images, kComponentPictures, file ? file->GetFilePath().GetString() : nullptr);
}

namespace {
// Hands the objects of a section to the movie's batch add and records old id -> new id; the
// objects are the movie's from then on.
template <class T, class AddAll>
std::vector<T*> AddSection(std::vector<std::unique_ptr<T>>& section, IdMap& ids, AddAll addAll) {
  // Old ids are taken before addAll, and each object's id is read again afterwards; the two are
  // paired by position, and a repeated old id keeps the last pairing. Ownership is released and
  // the section cleared before the hand-over, so the contents no longer delete these objects.
  std::vector<int32_t> oldIds;
  std::vector<T*> objects;
  for (auto& object : section) {
    oldIds.push_back(object->id);
    objects.push_back(object.release());
  }
  section.clear();
  addAll(objects);
  for (std::size_t i = 0; i < objects.size(); ++i) ids[oldIds[i]] = objects[i]->id;
  return objects;
}
}  // namespace

// Line styles are added as copies and matched to their new ids by position, so the originals are
// then cleared. Fills, shapes and timelines are handed over, and the ones actually added are kept
// by new id, so that RemapReferences touches only objects from this import.
void CGComImporter::AddContentsToMovie() {
  CMovie& m = *movie;
  std::vector<const CLineStyle*> lines;
  for (const auto& line : contents.lines) lines.push_back(line.get());
  const std::vector<int32_t> lineNew = m.lineStyles.FindOrAddCopies(lines);
  for (std::size_t i = 0; i < lines.size(); ++i) lineIds[lines[i]->id] = lineNew[i];
  contents.lines.clear();

  std::vector<int32_t> fillOld;
  for (const auto& fill : contents.fills) fillOld.push_back(fill->id);
  std::vector<CFillStyle*> kept;
  const std::vector<int32_t> fillNew = m.fillStyles.AddAll(std::move(contents.fills), &kept);
  contents.fills.clear();
  for (std::size_t i = 0; i < fillOld.size(); ++i) {
    fillIds[fillOld[i]] = fillNew[i];
    // A fill refused for want of ids is gone; the id it got names a fill the movie had.
    if (kept[i]) addedFills_[fillNew[i]] = kept[i];
  }

  for (CGShape* shape : AddSection(contents.shapes, shapeIds, [&](auto& v) { m.AddShapes(v); }))
    addedShapes_[shape->id] = shape;
  AddSection(contents.images, imageIds, [&](auto& v) { m.AddImages(v); });
  AddSection(contents.sounds, soundIds, [&](auto& v) { m.AddSounds(v); });
  AddSection(contents.texts, textIds, [&](auto& v) { m.AddTexts(v); });
  IdMap* sectionMaps[] = {&timelines256, &graphics, &buttons, &movieClips};
  for (int s = 0; s < 4; ++s) {
    for (CCyObject* added :
         AddSection(contents.timelines[s], *sectionMaps[s], [&](auto& v) { m.AddTimelines(v); })) {
      // A stored kind that no list takes still uses up its id; nothing would own the timeline.
      if (m.TimelineList(added->kind) == nullptr) {
        // The timeline has no list to own it, so it is deleted here; its id stays in the section
        // map.
        delete added;
        continue;
      }
      addedTimelines_[added->id] = added;
    }
  }
}

// Each step looks an object up by new id in this import's own maps, so objects the movie already
// had are never rewritten. A bitmap fill keeps its sign: a stored -7, with image 7 now 12, becomes
// -12. An id with no mapping becomes 0.
void CGComImporter::RemapReferences() {
  auto added = [](const auto& objects, int32_t id) {
    auto found = objects.find(id);
    return found == objects.end() ? nullptr : found->second;
  };
  for (const auto& [oldId, newId] : fillIds) {
    CFillStyle* fill = added(addedFills_, newId);
    if (!fill || fill->type != kFillBitmap) continue;
    const int32_t image = fill->bitmapId < 0 ? -fill->bitmapId : fill->bitmapId;
    const int32_t mapped = Lookup(imageIds, image);
    fill->bitmapId = fill->bitmapId < 0 ? -mapped : mapped;
  }
  for (const auto& [oldId, newId] : shapeIds) {
    CGShape* shape = added(addedShapes_, newId);
    if (!shape) continue;
    // A fill or line id of 0 stays 0 unless the file itself had a style with id 0.
    shape->fillId = Lookup(fillIds, shape->fillId);
    shape->lineId = Lookup(lineIds, shape->lineId);
  }
  const IdMap* timelineMaps[] = {&timelines256, &graphics, &buttons, &movieClips};
  for (const IdMap* map : timelineMaps) {
    for (const auto& [oldId, newId] : *map) {
      CCyObject* timeline = added(addedTimelines_, newId);
      if (!timeline) continue;
      for (CLayer* layer = timeline->layers; layer; layer = layer->next) {
        for (CFrame* frame = layer->frames; frame; frame = frame->next) {
          // Every reference of the chain: one left with the file's id would name another
          // definition of the movie, or none.
          for (CSymbol* e = frame->elements; e; e = e->next) {
            // MapId chooses the map by the unit's kind; a kind outside the known ones turns the
            // reference into 0.
            for (CSymUnit* u = e->units; u; u = u->next) u->definitionId = MapId(u->kind, u->definitionId);
          }
          if (!frame->soundRef.IsEmpty()) frame->soundRef.soundId = Lookup(soundIds, frame->soundRef.soundId);
        }
      }
    }
  }
}

// One library item is made for each text and each timeline id mapped, each holding a single unit
// with the new id; images, sounds and shapes get no item. Every item is handed to the movie in a
// single call.
void CGComImporter::LinkLibraryItems() {
  std::vector<CSymbol*> items;
  auto addItem = [&items](int32_t kind, int32_t id) {
    auto* item = new CSymbol;
    item->AddUnit(kind, id);
    items.push_back(item);
  };
  for (const auto& [oldId, newId] : textIds) addItem(kUnitText, newId);
  const std::pair<const IdMap*, int32_t> timelineMaps[] = {{&timelines256, kUnitTimeline256},
                                                           {&graphics, kUnitGraphic},
                                                           {&buttons, kUnitButton},
                                                           {&movieClips, kUnitMovieClip}};
  for (const auto& [map, kind] : timelineMaps) {
    for (const auto& [oldId, newId] : *map) addItem(kind, newId);
  }
  movie->AddLibraryItems(items);
}

// The whole file is read and the nesting check passes before anything reaches the movie. Only
// after that do the objects get added, remapped and linked, strictly in that order. The new id of
// the top item is 0 when the file did not contain it, and either output pointer may be null.
int CGComImporter::ImportComponentFile(const char* path, int32_t* elementKind, int32_t* definitionId) {
  try {
    CFile file;
    // Allocated before Open so Open can fill in the reason; it is thrown on failure and deleted on
    // success.
    auto* failure = new CFileException;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite, failure)) throw failure;
    failure->Delete();
    CArchive ar(&file, CArchive::load, kComponentArchiveBuffer);
    Serialize(ar);
    ar.Close();
    file.Close();
    // Deeper than a drawing goes: the file is damaged or made to defeat the drawing.
    TimelineSections sections;
    for (int k = 0; k < 4; ++k)
      for (const auto& t : contents.timelines[k]) sections[k].push_back(t.get());
    if (TimelineNesting(sections) > kMaxDrawingNesting) throw new NestedTooDeep(path);
  } catch (CException* e) {
    // Nothing has reached the movie yet: the objects read so far go with the contents.
    contents.Clear();
    // A fault found inside the contents names this file, not "an unnamed file".
    if (auto* archive = dynamic_cast<CArchiveException*>(e);
        archive != nullptr && archive->m_strFileName.IsEmpty())
      archive->m_strFileName = path;
    // With a place for the message, nothing is shown. If the exception gives no message, or an
    // empty one, a generic sentence naming the file is stored instead.
    if (failure_ == nullptr) {
      e->ReportError();
    } else if (!e->GetErrorMessage(*failure_) || failure_->IsEmpty()) {
      *failure_ = CString("The component file ") + CString(zentrix::ui::PathExcerpt(path ? path : "")) +
                  CString(" could not be read.");
    }
    e->Delete();
    return 0;
  }
  AddContentsToMovie();
  RemapReferences();
  LinkLibraryItems();
  const int32_t newId = MapTopItem(topKind, topId);
  movie->RegisterItemName(topKind, newId, topName);
  if (elementKind) *elementKind = topKind;
  if (definitionId) *definitionId = newId;
  ShowPicturesWarning(picturesWarning_);
  return 1;
}

// ---- the movie's entry points ----

int CMovie::ImportComponent(const char* path, int32_t* elementKind, int32_t* definitionId, CString* failure) {
  // A fresh importer each call, so its id maps and added-object maps start empty.
  CGComImporter importer(this, failure);
  return importer.ImportComponentFile(path, elementKind, definitionId);
}

int CMovie::ExportComponent(const char* path, int32_t elementKind, int32_t definitionId) {
  // A fresh exporter each call, so nothing recorded by an earlier export is written again.
  CGComExporter exporter(this);
  return exporter.ExportComponentFile(path, elementKind, definitionId);
}
