#pragma once
// Component files: one library item of a movie with everything it depends on (styles, shapes,
// images, sounds, texts, timelines). The reader gives every object a fresh id in the receiving
// movie and rewrites the references between them; the writer collects an item's dependencies.
// Both follow every reference of an element's chain, as its drawing does.
//
// Layout (archive primitives, little-endian):
//   header: tag "WQJ" (3 bytes), major 1, minor 1, build 33 (BYTEs), version word 3 (WORD),
//           reserved 0 (8 bytes)
//   body:   top element kind (int32), top definition id (int32), top name (CString), then ten
//           sections, each a count and that many records in the class's own form: line styles,
//           fill styles, shapes, images, sounds, texts, timelines listed as kind 256, graphics,
//           buttons, movie clips.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "authoring/definition_index.h"
#include "platform/mfc/cstring.h"
#include "platform/win32/types.h"

class CArchive;
class CMovie;
class CSymbol;
class CGShape;
class CLineStyle;
class CFillStyle;
class CGImage;
class CGSound;
class CDText;
class CCyObject;
class CLayer;
class CLibraryBuffer;

constexpr char kComponentTag[] = "WQJ";
constexpr char kOldComponentTag[] = "KQZ";
constexpr BYTE kComponentMajor = 1;
constexpr BYTE kComponentMinor = 1;
constexpr BYTE kComponentBuild = 33;
constexpr WORD kComponentVersionWord = 3;
// The version the writer hands to every record: the current form.
constexpr int kComponentWriteVersion = -1;
// Buffer of the archives on component files.
constexpr int kComponentArchiveBuffer = 4096;
// What the pictures of one component may take together once decoded: room for the largest
// picture the imaging layer decodes, at 32 bits a pixel. A component file of a few kilobytes can
// hold pictures that decode to gigabytes; one whose pictures need more is refused when read.
constexpr uint64_t kMostComponentPictureBytes = uint64_t{256} << 20;

// The version rule: major 0 with anything; major 1 with minor 0, or minor 1 and build <= 33.
bool CheckComponentVersion(uint16_t major, uint16_t minor, uint16_t build);
// "KQZ" (any case) lowers the major version by 3 (mod 65536) first; otherwise the tag must be
// "WQJ" (any case).
bool CheckComponentTag(const char tag[3], uint16_t major, uint16_t minor, uint16_t build);

using IdMap = std::map<int32_t, int32_t>;

class CGComponent {
 public:
  explicit CGComponent(CMovie* target) : movie(target) {}
  virtual ~CGComponent() = 0;
  CGComponent(const CGComponent&) = delete;
  CGComponent& operator=(const CGComponent&) = delete;

  virtual int ExportComponentFile(const char* path, int32_t elementKind, int32_t definitionId);
  virtual int ImportComponentFile(const char* path, int32_t* elementKind, int32_t* definitionId);
  // The header: written, or read and checked (CArchiveException badIndex when rejected).
  virtual void Serialize(CArchive& ar);

  // The map that an element kind's references go through; null for kinds outside 1..8.
  IdMap* MapForElementKind(int32_t elementKind);
  // The new id for an old one of that kind; 0 when unknown.
  int32_t MapId(int32_t elementKind, int32_t oldId) const;

  IdMap graphics;
  IdMap buttons;
  IdMap movieClips;
  IdMap timelines256;
  IdMap shapeIds;
  IdMap textIds;
  IdMap imageIds;
  IdMap soundIds;
  IdMap fillIds;
  IdMap lineIds;
  int32_t topKind = 0;
  int32_t topId = 0;
  CString topName;
  CMovie* movie;
  int32_t version = -1;

 protected:
  void SerializeComponentHeader(CArchive& ar);
};

class CGComExporter : public CGComponent {
 public:
  explicit CGComExporter(CMovie* target) : CGComponent(target) {}
  ~CGComExporter() override = default;

  // Writes the item and what it depends on; refused (0, the user told why, no file written) when
  // its timelines nest deeper than a drawing goes, as a reader would refuse the file.
  int ExportComponentFile(const char* path, int32_t elementKind, int32_t definitionId) override;
  void Serialize(CArchive& ar) override { WriteComponentBody(ar); }

  // Records the item and everything it depends on (each map holds id -> id). Timelines met on
  // the way wait in a list of their own and are collected one after another, so a chain of
  // timelines that show each other costs no depth of calls. The movie's definitions are looked up
  // through an index that lives for one call (AddDependency, WriteComponentBody,
  // CollectClipboard): the movie may change between calls.
  void AddDependency(int32_t elementKind, int32_t id);
  void AddElementDependency(const CSymbol& element);
  // Every frame's sound and every reference of every element of the layer, in one run: one index
  // of the movie serves the whole layer.
  void AddLayerDependencies(const CLayer& layer);
  void CollectShapeStyles(const CGShape& shape);
  void CollectTimeline(int32_t timelineKind, int32_t id);
  void WriteComponentBody(CArchive& ar);

 private:
  // Runs `record`, then collects every timeline it left waiting, with one index of the movie.
  void Collect(const std::function<void()>& record);
  // Records one dependency; a timeline waits in timelinesToCollect.
  void RecordDependency(int32_t elementKind, int32_t id);
  // The recorded timelines the movie has, by section (kind 256, graphics, buttons, movie clips),
  // each in ascending id; through the index, which the caller resets.
  std::vector<std::vector<CCyObject*>> RecordedTimelines();

  std::vector<std::pair<int32_t, int32_t>> timelinesToCollect;  // (timeline kind, id)
  bool collecting = false;  // inside AddDependency: what is added waits for its loop
  DefinitionIndex index;    // for the call under way; empty between calls

 public:
  // Copies of every recorded object into the clipboard's library buffer (clipboard.cpp).
  void CollectClipboard(CLibraryBuffer& buffer);
};

// What a component file holds, read completely before anything reaches the movie.
struct ComponentContents {
  std::vector<std::unique_ptr<CLineStyle>> lines;
  std::vector<std::unique_ptr<CFillStyle>> fills;
  std::vector<std::unique_ptr<CGShape>> shapes;
  std::vector<std::unique_ptr<CGImage>> images;
  std::vector<std::unique_ptr<CGSound>> sounds;
  std::vector<std::unique_ptr<CDText>> texts;
  // Sections in file order: kind 256, graphics, buttons, movie clips.
  std::vector<std::unique_ptr<CCyObject>> timelines[4];
  ComponentContents();
  ~ComponentContents();
  // Deletes everything read.
  void Clear();
};

class CGComImporter : public CGComponent {
 public:
  // With `failure`, a failure's message is stored there in place of being shown.
  explicit CGComImporter(CMovie* target, CString* failure = nullptr)
      : CGComponent(target), failure_(failure) {}
  ~CGComImporter() override = default;

  // Reads the whole file, then files its objects into the movie. On any failure the message is
  // shown (or stored), the movie is left as it was and the result is 0.
  int ImportComponentFile(const char* path, int32_t* elementKind, int32_t* definitionId) override;
  void Serialize(CArchive& ar) override { ReadComponentBody(ar); }

  // Reads every section, then decodes the pictures within kMostComponentPictureBytes (weighed by
  // their headers first, so a component refused for them decodes none).
  void ReadComponentBody(CArchive& ar);
  // Adds the objects read to the movie, filling the id maps.
  void AddContentsToMovie();
  void RemapReferences();
  void LinkLibraryItems();
  int32_t MapTopItem(int32_t elementKind, int32_t oldId) const { return MapId(elementKind, oldId); }

  ComponentContents contents;

 private:
  CString* failure_ = nullptr;  // where a failure's message goes; null: it is shown
  // The warning for pictures that did not decode, shown once the import has succeeded.
  std::string picturesWarning_;
  // What this import added, by new id: the references to rewrite are in these, never in objects
  // the movie had before.
  std::map<int32_t, CFillStyle*> addedFills_;
  std::map<int32_t, CGShape*> addedShapes_;
  std::map<int32_t, CCyObject*> addedTimelines_;
};
