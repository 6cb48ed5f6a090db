#pragma once
// A layer of a timeline: frames numbered 1, 2, 3 ... in list order, where each keyframe starts a
// span that runs to the next keyframe and whose plain frames hold copies of its elements.
#include <cstdint>
#include <memory>
#include <vector>

#include "authoring/drawn_elements.h"
#include "authoring/frame.h"
#include "authoring/placed_drawings.h"
#include "platform/gdi/gdi_types.h"
#include "platform/mfc/cstring.h"
#include "shapes/model/cg_object.h"

class DefinitionIndex;
class CRegionNode;
class CDDraw;
class CDDrawRecord;
class CMovie;
class CCyObject;
class CGContext;
class CDC;
class CRgn;

// Layer types.
constexpr int32_t kLayerNormal = 0;
constexpr int32_t kLayerMask = 1;
constexpr int32_t kLayerMasked = 2;
constexpr int32_t kLayerGuide = 3;
constexpr int32_t kLayerGuided = 4;
constexpr int32_t kLayerFolder = 5;

// Display bits of a new layer.
constexpr int32_t kLayerDisplayBits = 0x111;

class CLayer : public CGObject {
 public:
  CLayer() = default;
  ~CLayer() override;
  CLayer(const CLayer&) = delete;
  CLayer& operator=(const CLayer&) = delete;

  // The frame with 1-based number n (walks n-1 links); null below 1 or past the end.
  CFrame* GetFrame(int n) const;
  // The first frame whose number field is n (what the numbering made it), or null.
  CFrame* FindFrame(int32_t n) const;
  int CountFrames() const;
  // Layers from this one to the end of the list.
  int CountList() const;
  CFrame* LastFrame() const;
  CFrame* FirstKeyframe() const;
  CFrame* LastKeyframe() const;
  // The last keyframe among the frames before the one that directly precedes `frame`.
  CFrame* PreviousKeyframe(const CFrame* frame) const;
  // The frame directly before `frame`, or the last frame when it is not in the list.
  CFrame* PreviousFrame(const CFrame* frame) const;

  // Takes ownership; appended at the end, not renumbered.
  void AddFrame(CFrame* frame);
  // One frame inserted after frame n, or frames appended up to n (see layer_frames.cpp); the
  // caller renumbers and refreshes.
  CFrame* AddFrameAt(int n);
  CFrame* InsertFrames(int n);
  CFrame* InsertKeyframe(int n, int mode);
  CFrame* InsertBlankKeyframe(int n, int mode);
  // One keyframe, or as many frames as the timeline being edited is long.
  void ExtendToTimelineLength(bool ownLength);
  void RenumberFrames();
  // Refills the span of every keyframe marked changed.
  void RefreshSpans();
  void FillSpan(CFrame* keyframe, CFrame* nextKeyframe);
  // Motion tweens (layer_tween.cpp). The plain copies of the frames between keyframe and
  // nextKeyframe become the eased in-between states; n counts the frames from keyframe to
  // nextKeyframe, both included.
  void InterpolateSpan(CFrame* keyframe, CFrame* nextKeyframe, int n);
  // The in-between element c of frame i (1 after the start) from start s and end e, by the nine
  // tween values of the start keyframe.
  void InterpolateElement(const CSymbol& s, const CSymbol& e, CSymbol& c, int i, int n,
                          const int32_t settings[kTweenValueCount]) const;
  // Positions along the guide that s and e follow, n of them, into xs and ys (element coordinates,
  // entry 0 at the start keyframe); false when there is no such guide.
  bool FollowGuidePath(const CSymbol& s, const CSymbol& e, int n, double* xs, double* ys) const;
  // Frame n (made as a blank keyframe when missing) becomes a keyframe; spans are refilled.
  void MakeKeyframe(int n);
  // The same, then the elements of frame n and of its span are deleted.
  void MakeKeyframeClearing(int n);
  // A keyframe loses its elements; any but frame 1 becomes a plain frame of the span before it.
  void ClearKeyframe(int n);
  // Deletes frame n (see layer_frames.cpp); the frame before it, or null.
  CFrame* RemoveFrame(int n);
  // count new frames (keyframes unless plain) put before frame n; 1 when frames were made.
  int InsertFrameRun(int n, int count, bool plain);
  // count plain frames before frame n, numbered and refilled.
  void InsertFramesAt(int n, int count);
  // count frames from frame n become plain frames without tween or elements (not refilled).
  void ClearFrames(int n, int count);
  // Same position, type, excluded flag, guide id, mask id and next frame id (frames are compared
  // by whoever compares timelines).
  bool IsEqual(const CLayer& other) const;
  // This layer is a folder and the given layer lies inside it: its parent folder is this one,
  // directly or through a chain of folders (looked up among this layer and the ones after it).
  bool IsInsideFolder(const CLayer& layer) const;
  // Deletes the frames from number n on (n = 1: all).
  void TruncateFrames(int n);
  // The last keyframe at or before frame n gets tween 1 (0) and is refilled.
  void SetTween(int n);
  void ClearTween(int n);

  // Searches over the layer's keyframes (layer_searches.cpp). A found location gets the layer,
  // the frame and the element and keeps its movie and timeline; collected locations name the
  // given movie and timeline. The collecting forms answer the number of locations appended.
  bool FindElementUsing(int32_t elementKind, int32_t definitionId, CGContext& location) const;
  int CollectElementsUsing(int32_t elementKind, int32_t definitionId, std::vector<CGContext>& list,
                           CMovie* movie, const CCyObject* timeline) const;
  // Keyframes whose sound reference names the sound.
  bool FindFrameWithSound(int32_t soundId, CGContext& location) const;
  int CollectFramesWithSound(int32_t soundId, std::vector<CGContext>& list, CMovie* movie,
                             const CCyObject* timeline) const;
  // A shape element on a keyframe whose fill is a bitmap fill of the image, in the movie.
  // Looked up through the index of the run when given one (the movie is not changed meanwhile).
  bool UsesImage(int32_t imageId, const CMovie* movie, DefinitionIndex* index = nullptr) const;
  // An element on a keyframe refers to the definition, or shows a timeline of the movie that
  // nests it.
  bool NestsDefinition(int32_t elementKind, int32_t definitionId, const CMovie* movie) const;

  // Makes frame n current (the first for n up to 1, the last when shorter; null without frames).
  CFrame* SetCurrentFrame(int n);
  // The element of that id taken out of the current frame (the caller owns it), or null.
  CSymbol* TakeElementFromCurrentFrame(int32_t elementId);
  // Passes the view (scroll, origin, zoom, margin) to every drawn element.
  void SetView(double scrollX, double scrollY, double originX, double originY, double zoom, int margin);
  int32_t GetType() const { return kind; }
  bool IsExcluded() const { return excluded != 0; }
  bool IsFolder() const { return kind == kLayerFolder; }
  void ToggleExcluded() {
    excluded = excluded ? 0 : 1;
    placedDrawings.Changed();
  }
  // Every element on every frame drops its drawing; the drawn elements and the region tree, which
  // point into those drawings, go with them until the next BuildDrawing.
  void ClearElementCaches();
  // Forgets the drawn elements and the region tree made from them, without deleting any drawing:
  // the layer paints nothing that it does not list.
  void DropDrawings() {
    drawn.Clear();
    SetRegionNode(nullptr);
  }
  // The drawn elements of frame n with a new region root; none for a skipped layer or a missing
  // frame.
  std::vector<CDDraw*> BuildDrawing(int n, const double view[5], int margin, bool skipExcluded, int option,
                                    const CMovie* movie);
  // The same for a frame of this layer found already (none draws nothing).
  std::vector<CDDraw*> BuildFrameDrawing(CFrame* frame, const double view[5], int margin, bool skipExcluded,
                                         int option, const CMovie* movie);
  // The drawings of the last BuildDrawing, owned by their elements; none once an element freed
  // one of them (deleted, refilled into a span, rebuilt, cache dropped), until the next build.
  // Valid for one read that frees nothing.
  std::vector<CDDraw*> DrawnElements() const { return drawn.Get(); }
  // The same, held alive while the caller keeps them.
  std::vector<std::shared_ptr<CDDraw>> LockDrawnElements() const { return drawn.Lock(); }
  // The watch on one of the drawn elements (empty when it is none of them or they are stale).
  std::weak_ptr<CDDraw> WatchDrawnElement(const CDDraw* drawing) const { return drawn.Find(drawing); }
  // Takes drawings built elsewhere as the drawn elements (their owners keep them).
  void SetDrawnElements(const CDrawnElements& drawings) { drawn = drawings; }
  // The first drawn element that the gizmo's hit test accepts at (x, y) (kind and orientation as
  // CDDraw::HitTest), with the kind bits of its element in the frame at the current frame number
  // of the movie being edited (0 when that frame is missing); null when none.
  CDDraw* HitDrawnElement(double x, double y, int& kind, int& orientation, bool testFill, bool testStroke,
                          uint32_t& kindBits) const;
  // Replaces the layer's region node (owned), whose groups point into the records of the given
  // drawings.
  void SetRegionNode(CRegionNode* node, const CDrawnElements& sources = CDrawnElements());
  // The region node; none while the drawings its groups point into are not all alive.
  const CRegionNode* RegionNode() const { return regionSources.IsCurrent() ? regionNode : nullptr; }
  const CDrawnElements& RegionSources() const { return regionSources; }

  // Painting into a device context (layer_drawing.cpp), from the drawn elements that BuildDrawing
  // made; nothing without them or for a context that is not valid.
  // The runs of the region tree (one per element), the frame's first element on top; with a mask,
  // only inside it (the clip the caller had selected is selected again afterwards).
  void Draw(CDC* dc, const CRgn* mask) const;
  // The records first ... last: each filled figure (the records of one group) filled with its
  // colour at its opacity (FillRegionPath), every record's line stroked, at least 1 pixel wide;
  // a record with a bitmap fill goes to DrawRecordHook instead of being filled.
  void DrawRun(CDC* dc, const CDDrawRecord* first, const CDDrawRecord* last) const;
  // Every record's outline, 1 pixel wide in the colour; nothing filled.
  void DrawOutline(CDC* dc, COLORREF colour) const;
  // The union of the regions of the drawn elements' filled figures on the context's surface: what
  // a mask layer lets show of the layers it masks. False (and the region empty) when there is none.
  bool UniteRegions(CDC* dc, CRgn& united) const;

  // Every value and a copy of every frame; no current frame, drawings or region tree.
  CLayer* Clone() const;
  void Serialize(CArchive& ar, int version) override;

  int32_t id = -1;
  int32_t timelineId = -1;
  int32_t position = 0;
  CString name;
  int32_t displayBits = kLayerDisplayBits;
  uint32_t reserved = 0;
  int32_t kind = kLayerNormal;  // the layer type
  uint8_t excluded = 0;         // left out of drawing, outlines and the SWF output
  int32_t guideId = 0;          // guided layer: its guide layer
  int32_t maskId = 0;           // masked layer: its mask layer
  int32_t parentFolder = 0;
  int32_t depth = 0;
  uint8_t collapsed = 0;
  uint8_t hiddenByFolder = 0;
  int32_t nextFrameId = 1;
  CFrame* frames = nullptr;  // owned
  int32_t currentFrame = 0;  // number of the current frame, 0 for none
  CLayer* next = nullptr;
  // The kept drawings of the elements that place its timeline: another frame 1 or its exclusion
  // toggled outdates them.
  PlacedDrawings placedDrawings;

 private:
  CDrawnElements drawn;               // each element owns its drawing
  CRegionNode* regionNode = nullptr;  // owned; its groups point into the drawings of regionSources
  CDrawnElements regionSources;

  CFrame* NewFrame(bool keyframeFlag, uint8_t tweenByte);
  void MarkGoverningKeyframe(CFrame* frame);
};
