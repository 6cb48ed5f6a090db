#pragma once
// A frame of a layer: its placed elements, label, script, sound reference and, on a keyframe,
// the settings of the motion tween that runs to the next keyframe.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "authoring/drawn_elements.h"
#include "authoring/placed_drawings.h"
#include "authoring/sound_ref.h"
#include "authoring/symbol.h"
#include "platform/mfc/cstring.h"
#include "shapes/model/cg_object.h"

class DefinitionIndex;
class CMovie;
class CRegionGroup;
class CDDraw;
class CCyObject;
class CGContext;
class CDefinitionUses;

// Element kind bits of GetElementKindBits.
constexpr uint32_t kKindBitShape = 0x1;
constexpr uint32_t kKindBitGraphic = 0x10;
constexpr uint32_t kKindBitButton = 0x20;
constexpr uint32_t kKindBitMovieClip = 0x40;
constexpr uint32_t kKindBit256 = 0x80;

// Indices of the nine tween values.
enum TweenValue {
  kTweenPositionMode,
  kTweenPositionEase,
  kTweenRotationMode,
  kTweenRotationEase,
  kTweenExtraTurns,
  kTweenScaleFlag,
  kTweenScaleEase,
  kTweenFurtherFlag,
  kTweenColourEase,
  kTweenValueCount
};

class CFrame : public CGObject {
 public:
  CFrame();
  ~CFrame() override;
  CFrame(const CFrame&) = delete;
  CFrame& operator=(const CFrame&) = delete;

  // Gives the element a new element id (from the movie, else the movie being edited, else 0), the
  // library name of the movie's item with the same reference (empty for a shape), this frame's
  // number and layer id; drops a drawing it still had; puts it first and marks the frame changed.
  CSymbol* AddElement(CSymbol* element, CMovie* movie = nullptr);
  CSymbol* GetFirstElement() const { return elements; }
  int CountElements() const;
  // Frames from this one to the end of the list.
  int CountList() const;
  int32_t GetNumber() const { return number; }
  CSymbol* FindElement(int32_t elementId) const;
  // Unlinks and returns the element (null when none has the id), without its drawing.
  CSymbol* TakeElement(int32_t elementId);
  void DeleteElement(int32_t elementId);
  void DeleteElements();
  void MoveElements(double dx, double dy);
  uint32_t GetElementKindBits(int32_t elementId) const;
  // The same for every element at once, by id (the first element of an id, as FindElement finds
  // it), for whoever asks of many elements.
  std::map<int32_t, uint32_t> ElementKindBitsById() const;

  bool IsKeyframe() const { return keyframe == 1; }
  bool IsEmpty() const { return elements == nullptr; }
  bool IsFilledKeyframe() const { return IsKeyframe() && !IsEmpty(); }
  bool IsBlankKeyframe() const { return IsKeyframe() && IsEmpty(); }
  bool HasTween() const { return tween != 0; }
  bool HasSound(int32_t soundId) const { return soundRef.RefersTo(soundId); }
  // The next frame after this one that is a keyframe, or null.
  CFrame* NextKeyframe() const;
  // Frames from this keyframe up to the next keyframe, itself included.
  int SpanLength() const;
  // Frames from this one up to `last` (the whole rest when null).
  int CountTo(const CFrame* last) const;
  // Whether both are keyframes; keyframes: flags, label, actions and tween values; all: the number
  // of elements.
  bool IsEqual(const CFrame& other) const;

  // Searches over the frame's elements (frame_searches.cpp). A found location gets this frame's
  // layer id, its number and the element, and keeps its movie and timeline; collected locations
  // name the given movie and timeline. Collecting answers the number of locations appended. An
  // element uses what any reference of its chain names.
  bool FindElementUsing(int32_t elementKind, int32_t definitionId, CGContext& location) const;
  int CollectElementsUsing(int32_t elementKind, int32_t definitionId, std::vector<CGContext>& list,
                           CMovie* movie, const CCyObject* timeline) const;
  // An element with a shape reference (any of its chain) whose fill is a bitmap fill of the
  // image, in the movie.
  // Looked up through the index of the run when given one (the movie is not changed meanwhile).
  bool UsesImage(int32_t imageId, const CMovie* movie, DefinitionIndex* index = nullptr) const;
  // An element names the definition, or shows a timeline of the movie that nests it (through any
  // reference of its chain).
  bool NestsDefinition(int32_t elementKind, int32_t definitionId, const CMovie* movie) const;
  // The same, within a search that has visited timelines already (each is searched once).
  bool NestsDefinition(CDefinitionUses& search) const;

  // Copies flags, number, label, actions, tween values, sound reference and (into a new frame)
  // the layer id, then copies of every element; returns target, or a new frame when it is null.
  CFrame* CopyFrom(CFrame* target) const;
  // Copies of the list appended in order, each with this frame's layer id and number, a fresh
  // element id, and as tween partner the source's partner or else the source's id.
  void CopyElementsFrom(const CSymbol* first, bool clearFirst);
  // Every element builds its drawing; the drawings in element order (none when empty), owned by
  // the elements. The frame's region links are made anew from the elements' record groups.
  std::vector<std::shared_ptr<CDDraw>> BuildDrawing(const double view[5], int margin, int option,
                                                    const CMovie* movie);
  // The region links of the last BuildDrawing, or none once an element freed a drawing they point
  // into.
  const CRegionGroup* RegionLinks() const { return linkSources.IsCurrent() ? regionLinks : nullptr; }
  // Every element drops its drawing; the region links into them go too. A frame or an element
  // whose drawing is under way keeps what it has (the build replaces it).
  void ClearElementCaches();

  void Serialize(CArchive& ar, int version) override;

  int32_t number = 0;
  int32_t keyframe = 0;
  uint8_t tween = 0;
  int32_t layerId = 0;
  uint8_t changed = 0;
  CString label;
  CSymbol* elements = nullptr;  // owned; new elements go first
  CFrame* next = nullptr;
  CString actions;
  int32_t tweenValues[kTweenValueCount];
  CGSoundRefInf soundRef;
  bool building = false;  // its drawing is under way (item_drawing.h)
  // The kept drawings of the elements that place its timeline: elements added, taken, deleted or
  // moved outdate them.
  PlacedDrawings placedDrawings;

 private:
  CRegionGroup* regionLinks = nullptr;  // owned; into the records of the drawings of linkSources
  CDrawnElements linkSources;

  void DeleteRegionLinks();
  static void DropDrawingOf(CSymbol& element);
};
