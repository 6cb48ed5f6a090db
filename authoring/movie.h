#pragma once
// A movie of the authoring model: its library of definitions, its style lists, its timelines and
// the counters that number what it owns.
#include <cstdint>

#include "authoring/image.h"
#include "authoring/symbol.h"
#include "authoring/text.h"
#include "authoring/timeline.h"
#include "shapes/model/fill_style.h"
#include "shapes/model/line_style.h"

class CGShape;

class CMovie {
 public:
  CMovie() = default;
  ~CMovie();
  CMovie(const CMovie&) = delete;
  CMovie& operator=(const CMovie&) = delete;

  CGShape* FindShape(int32_t id) const;
  CDText* FindText(int32_t id) const;
  CGImage* FindImage(int32_t id) const;
  // The first timeline with that id, trying the kinds 0, 1, 16, 17, 256 in that order.
  CCyObject* FindTimelineById(int32_t id) const;
  // The list of timelines of one kind (null for an unknown kind).
  CCyObject* const* TimelineList(int32_t kind) const;
  CSymbol* FindLibraryItem(int32_t itemId) const;
  // The layer with that id in the current timeline; null without one.
  CLayer* FindLayer(int32_t layerId) const;
  // Makes a layer of the current timeline current (the first layer when none has the id); 0
  // without a current timeline, else 1.
  int SetCurrentLayer(int32_t layerId);
  // The current frame of the current timeline and of each of its layers; 0 without one, else 1.
  int SetCurrentFrame(int32_t frame);
  int32_t GetCurrentFrame() const;

  // Appends at the tail and numbers it with the next shape id, which it returns.
  int32_t AddShape(CGShape* shape);
  // Numbers it with the next image id, appends it and returns the id.
  int32_t AddImage(CGImage* image);
  // Takes ownership; appended at the end of its kind's list.
  void AddTimeline(CCyObject* timeline);
  void AddText(CDText* text);
  void AddLibraryItem(CSymbol* item);

  // When no shape and no shape record uses the id, asks the style list to remove it.
  void RemoveFillStyleIfUnused(int32_t id);
  void RemoveLineStyleIfUnused(int32_t id);

  CFillStyleArray fillStyles;
  CLineStyleArray lineStyles;
  CGShape* shapes = nullptr;
  CDText* texts = nullptr;
  CGImage* images = nullptr;
  CSymbol* libraryItems = nullptr;
  CSymbol* elements = nullptr;
  CCyObject* scenes = nullptr;        // kind 0
  CCyObject* graphics = nullptr;      // kind 1
  CCyObject* buttons = nullptr;       // kind 16
  CCyObject* movieClips = nullptr;    // kind 17
  CCyObject* timelines256 = nullptr;  // kind 256
  CCyObject* currentTimeline = nullptr;
  int32_t currentTimelineId = 0;
  uint32_t elementCounter = 0;
  uint32_t secondCounter = 0;
  int32_t shapeCounter = 0;
  int32_t imageCounter = 0;

 private:
  CCyObject** MutableTimelineList(int32_t kind);
};
