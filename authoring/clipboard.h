#pragma once
// The internal clipboard: buffers holding copies of layers, frames or elements with copies of the
// library definitions they use, and the importer that pastes a buffer's contents into a movie,
// reusing equal definitions the movie has and adding copies of the others.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "authoring/component.h"
#include "authoring/definition_index.h"
#include "authoring/movie.h"
#include "authoring/movie_additions.h"
#include "authoring/paste_matches.h"
#include "shapes/model/shape.h"

class CLayer;
class CFrame;

// Copies of library definitions. The finders meet the newest copy of an id first; each looks up
// an index the adders keep, so a paste that looks up every copy walks no list per look-up.
class CLibraryBuffer {
 public:
  CLibraryBuffer() = default;
  virtual ~CLibraryBuffer();
  CLibraryBuffer(const CLibraryBuffer&) = delete;
  CLibraryBuffer& operator=(const CLibraryBuffer&) = delete;

  void AddItem(const CSymbol& item);
  void AddText(const CDText& text);
  void AddShape(const CGShape& shape);
  void AddTimeline(const CCyObject& timeline);
  void AddImage(const CGImage& image);
  void AddSound(const CGSound& sound);
  void AddFillStyle(const CFillStyle& style);
  void AddLineStyle(const CLineStyle& style);

  CDText* FindText(int32_t id) const;
  CGShape* FindShape(int32_t id) const;
  CCyObject* FindTimeline(int32_t id) const;
  CGImage* FindImage(int32_t id) const;
  CGSound* FindSound(int32_t id) const;
  CFillStyle* FindFillStyle(int32_t id) const;
  CLineStyle* FindLineStyle(int32_t id) const;
  // The library item whose first reference has that kind and definition id.
  CSymbol* FindItemByRef(int32_t elementKind, int32_t definitionId) const;

  // The copies, oldest first.
  std::vector<std::unique_ptr<CSymbol>> items;
  std::vector<std::unique_ptr<CDText>> texts;
  std::vector<std::unique_ptr<CGShape>> shapes;
  std::vector<std::unique_ptr<CCyObject>> timelines;
  std::vector<std::unique_ptr<CGImage>> images;
  std::vector<std::unique_ptr<CGSound>> sounds;
  std::vector<std::unique_ptr<CFillStyle>> fillStyles;
  std::vector<std::unique_ptr<CLineStyle>> lineStyles;
  int32_t sourceMovieNumber = 0;

 private:
  // The newest copy of each id (of each first reference, for the items).
  std::map<std::pair<int32_t, int32_t>, CSymbol*> itemsByRef_;
  std::map<int32_t, CDText*> textsById_;
  std::map<int32_t, CGShape*> shapesById_;
  std::map<int32_t, CCyObject*> timelinesById_;
  std::map<int32_t, CGImage*> imagesById_;
  std::map<int32_t, CGSound*> soundsById_;
  std::map<int32_t, CFillStyle*> fillStylesById_;
  std::map<int32_t, CLineStyle*> lineStylesById_;
};

// A copied layer and the definitions it uses.
class CLayerBuffer {
 public:
  CLayerBuffer(std::unique_ptr<CLayer> copied, std::unique_ptr<CLibraryBuffer> definitions);
  virtual ~CLayerBuffer();
  CLayerBuffer(const CLayerBuffer&) = delete;
  CLayerBuffer& operator=(const CLayerBuffer&) = delete;

  std::unique_ptr<CLayer> layer;
  std::unique_ptr<CLibraryBuffer> library;
};

// Copied elements, appended in order.
class CGraphicsBuffer {
 public:
  CGraphicsBuffer() = default;
  virtual ~CGraphicsBuffer();
  CGraphicsBuffer(const CGraphicsBuffer&) = delete;
  CGraphicsBuffer& operator=(const CGraphicsBuffer&) = delete;
  // Takes ownership; appended at the end.
  void Append(CSymbol* element);

  CSymbol* first = nullptr;
  CSymbol* last = nullptr;
  std::unique_ptr<CLibraryBuffer> library;
};

// Copied frames, appended in order.
class CFrameBuffer {
 public:
  CFrameBuffer() = default;
  virtual ~CFrameBuffer();
  CFrameBuffer(const CFrameBuffer&) = delete;
  CFrameBuffer& operator=(const CFrameBuffer&) = delete;
  void Append(CFrame* frame);

  CFrame* first = nullptr;
  CFrame* last = nullptr;
  int32_t value = 0;
};

// Frame runs of several layers, one frame buffer each.
class CFramesBuffer {
 public:
  CFramesBuffer() = default;
  virtual ~CFramesBuffer() = default;
  CFramesBuffer(const CFramesBuffer&) = delete;
  CFramesBuffer& operator=(const CFramesBuffer&) = delete;
  void Append(std::unique_ptr<CFrameBuffer> entry) { entries.push_back(std::move(entry)); }

  std::vector<std::unique_ptr<CFrameBuffer>> entries;
  std::unique_ptr<CLibraryBuffer> library;
};

// Pastes from a library buffer (not owned) into the movie. Its maps take ids of the buffer (old)
// to ids of the movie (new). While a call runs, the movie changes only through it: it looks the
// movie's definitions up through an index and adds to the movie's lists at their ends, both held
// for the call and dropped when it returns. Timelines that show one another, in a chain as long
// as a movie holds or in a cycle, are copied and compared through lists of work, not a call per
// link.
class CPasteGComImporter : public CGComponent {
 public:
  CPasteGComImporter(CMovie* target, const CLibraryBuffer* source);
  ~CPasteGComImporter() override;

  // A copy whose frames' sounds and elements' references are mapped.
  CCyObject* CopyTimelineRemapped(const CCyObject& timeline);
  // The movie's timeline against the buffer's: values, layers, frames, elements and what the
  // elements show, through every timeline they show; a pair of timelines met again while
  // compared counts as equal (timelines that show themselves).
  bool TimelinesEqual(const CCyObject& movieTimeline, const CCyObject& bufferTimeline);
  // Maps the sounds and every element reference of every frame of the layer, in place.
  void RemapLayer(CLayer& layer);

  const CLibraryBuffer* buffer;

 private:
  class Run;
  struct RemapStep;
  struct Filling;

  // The new definition id of a reference of an element's chain (shapes are copied every time);
  // not for the timeline kinds, which Remap maps.
  int32_t MapElementRef(int32_t elementKind, int32_t definitionId);
  // New ids, 0 when the buffer lacks the object.
  int32_t MapSoundId(int32_t id);
  int32_t MapImageId(int32_t id);
  int32_t MapLineStyle(int32_t id);
  int32_t MapFillStyle(int32_t id);
  int32_t MapText(int32_t id);
  // An equal definition of the movie, else an added copy: its id.
  int32_t ImportImage(const CGImage& image);
  int32_t ImportSound(const CGSound& sound);

  // Maps the sounds and references of the layers, from `first` on (only the first when `one`).
  // A timeline met that the movie lacks is filed as a copy and filled before the walk goes on.
  void Remap(CLayer* first, bool one);
  // What Remap maps of the layers, in its order: each frame's sound, then its elements' references.
  static std::vector<RemapStep> RemapSteps(CLayer* first, bool one);
  // Maps a timeline reference, beginning with what it can: writes its new id to *answer and returns false
  // when known at once (mapped before, an equal timeline of the movie, or 0 for one the buffer lacks); else
  // files a copy, maps it and pushes it onto `filling` to be filled, its id written to *answer once filled.
  bool MapTimeline(int32_t elementKind, int32_t id, int32_t* answer, std::vector<Filling>& filling);
  // Compares the two elements' chains of references; pairs of timelines they show join `pending`.
  bool ElementsShowEqual(const CSymbol& movieElement, const CSymbol& bufferElement,
                         std::vector<std::pair<const CCyObject*, const CCyObject*>>& pending);
  bool ReferencesShowEqual(int32_t elementKind, int32_t movieId, int32_t bufferId,
                           std::vector<std::pair<const CCyObject*, const CCyObject*>>& pending);
  // One pair of timelines without what their elements show: values, layers, frames, first
  // sounds, elements; the timelines shown join `pending`.
  bool TimelinePairEqual(const CCyObject& mt, const CCyObject& bt,
                         std::vector<std::pair<const CCyObject*, const CCyObject*>>& pending);
  MovieAdditions& Additions();
  PasteMatches& Matches();
  CLineStyleArray::Copies& LineCopies();
  CFillStyleArray::Copies& FillCopies();
  // The id, after telling the index of the fill the last call of FillCopies added.
  int32_t Filed(int32_t fillId);
  ShowHeights& MovieHeights();
  ShowHeights& BufferHeights();
  const PasteMatches::Lookups& BufferLookups();

  DefinitionIndex index_;  // the movie's, for the call under way
  std::unique_ptr<MovieAdditions> additions_;
  // For the call under way: what the movie holds by what decides equality, the heights of its
  // timelines and of the buffer's, and the copies filed but not yet filled.
  std::unique_ptr<PasteMatches> matches_;
  std::unique_ptr<ShowHeights> movieHeights_;
  std::unique_ptr<ShowHeights> bufferHeights_;
  std::unique_ptr<PasteMatches::Lookups> bufferLookups_;  // how the buffer's references resolve
  std::set<const CCyObject*> unfilled_;
  // For the call under way, pairs of timelines (the movie's, the buffer's) compared once each: their
  // own comparison without what they show, and the pairs of what they show; pairs found equal with
  // all they show. Not for a pair whose answer may change as the call files definitions.
  struct ComparedPair {
    bool equal = false;
    std::vector<std::pair<const CCyObject*, const CCyObject*>> shown;
  };
  std::map<std::pair<const CCyObject*, const CCyObject*>, ComparedPair> comparedPairs_;
  std::set<std::pair<const CCyObject*, const CCyObject*>> equalPairs_;
  bool lacking_ = false;  // the comparison under way met a definition the movie lacks
  std::unique_ptr<CLineStyleArray::Copies> lineCopies_;  // the styles it adds, and finds
  std::unique_ptr<CFillStyleArray::Copies> fillCopies_;
  PasteMatches::Counters counters_;  // the movie's when the outermost call began
  int runs_ = 0;                     // calls under way, the outermost resets the index
};
