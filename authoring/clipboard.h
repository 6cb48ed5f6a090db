#pragma once
// The internal clipboard: buffers holding copies of layers, frames or elements with copies of the
// library definitions they use, and the importer that pastes a buffer's contents into a movie,
// reusing equal definitions the movie has and adding copies of the others.
#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "authoring/component.h"
#include "authoring/movie.h"
#include "shapes/model/shape.h"

class CLayer;
class CFrame;

// Copies of library definitions. Each adder stores a copy at the head (the finders meet the
// newest copy first).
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

  std::vector<std::unique_ptr<CSymbol>> items;
  std::vector<std::unique_ptr<CDText>> texts;
  std::vector<std::unique_ptr<CGShape>> shapes;
  std::vector<std::unique_ptr<CCyObject>> timelines;
  std::vector<std::unique_ptr<CGImage>> images;
  std::vector<std::unique_ptr<CGSound>> sounds;
  std::vector<std::unique_ptr<CFillStyle>> fillStyles;
  std::vector<std::unique_ptr<CLineStyle>> lineStyles;
  int32_t sourceMovieNumber = 0;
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
// to ids of the movie (new).
class CPasteGComImporter : public CGComponent {
 public:
  CPasteGComImporter(CMovie* target, const CLibraryBuffer* source) : CGComponent(target), buffer(source) {}
  ~CPasteGComImporter() override;

  // The new definition id of a reference of an element's chain (shapes are copied every time).
  int32_t MapReference(int32_t elementKind, int32_t definitionId);
  // New ids, 0 when the buffer lacks the object.
  int32_t MapSoundId(int32_t id);
  int32_t MapImageId(int32_t id);
  int32_t MapLineStyle(int32_t id);
  int32_t MapFillStyle(int32_t id);
  int32_t MapText(int32_t id);
  int32_t MapTimeline(int32_t elementKind, int32_t timelineKind, int32_t id);

  // An equal definition of the movie, else an added copy: its id.
  int32_t ImportImage(const CGImage& image);
  int32_t ImportSound(const CGSound& sound);
  // A copy whose frames' sounds and elements' references are mapped.
  CCyObject* CopyTimelineRemapped(const CCyObject& timeline);
  // The movie's timeline against the buffer's: values, layers, frames, elements and what the
  // elements show.
  bool TimelinesEqual(const CCyObject& movieTimeline, const CCyObject& bufferTimeline);
  // Maps the sounds and every element reference of every frame of the layer, in place.
  void RemapLayer(CLayer& layer);

  const CLibraryBuffer* buffer;

 private:
  void RemapTimeline(CCyObject& timeline);
  // Chains of as many references, each of the same kind as its partner and showing the same.
  bool ElementsShowEqual(const CSymbol& movieElement, const CSymbol& bufferElement);
  bool ReferencesShowEqual(int32_t elementKind, int32_t movieId, int32_t bufferId);
  // Pairs of timelines being compared; a pair met again counts as equal (timelines that nest
  // themselves).
  std::set<std::pair<const CCyObject*, const CCyObject*>> comparing;
};
