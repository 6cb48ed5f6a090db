#pragma once
// A timeline: a scene, a graphic, a button, a movie clip or the fourth kind (256). It holds layers
// of frames of placed elements and the editing state of the timeline.
#include <cstdint>
#include <functional>
#include <vector>

#include "authoring/kinds.h"
#include "authoring/layer.h"
#include "authoring/location.h"
#include "authoring/pair_node.h"
#include "authoring/placed_drawings.h"
#include "authoring/selection.h"
#include "authoring/timeline_view.h"
#include "platform/mfc/cstring.h"
#include "shapes/model/def_object.h"

class DefinitionIndex;
class CRegionNode;
class CMovie;
class CDDrawRecord;
class CDDraw;

// The largest next layer id that still makes a layer.
constexpr uint32_t kMaxLayerId = 0x3FFFFFFE;

// Timeline data of a file version from which on the current layer and the selection are stored.
constexpr int kTimelineSelectionVersion = 2;

class CCyObject : public CGDefObject {
 public:
  CCyObject() = default;
  ~CCyObject() override;
  CCyObject(const CCyObject&) = delete;
  CCyObject& operator=(const CCyObject&) = delete;

  bool IsTimeline() const override { return true; }
  bool IsScene() const { return kind == kTimelineScene; }
  bool IsGraphic() const { return kind == kTimelineGraphic; }
  bool IsButton() const { return kind == kTimelineButton; }
  bool IsMovieClip() const { return kind == kTimelineMovieClip; }
  bool IsKind256() const { return kind == kTimeline256; }

  // Layer 1 with one keyframe (or as many frames as the edited timeline), current frame and mark
  // frame 1, the view state rebuilt.
  void CreateFirstLayer(bool ownLength);
  // A new layer at a position (0: after the current one); null after a message.
  CLayer* CreateLayer(const CString& layerName, int position, bool ownLength);
  // "Layer %d" (n, or the next layer id for n <= 0), "_%d" appended while the name is taken.
  CString MakeLayerName(int n) const;
  CString MakeFolderName(int n) const;
  // A layer has that name, ignoring case.
  bool LayerNameExists(const CString& text) const;
  // Deletes the layer (with the layers of a folder); refuses the only layer. Answers 0, or the
  // message box's answer when the folder deletion was cancelled.
  int DeleteLayer(int32_t layerId);
  // Positions 1, 2, 3 ... in list order, once the list changed.
  void RenumberLayers();
  // Takes ownership; appended at the end, not renumbered. Costs no walk after a change made
  // through the members below.
  void AddLayer(CLayer* layer);
  CLayer* FindLayer(int32_t layerId) const;
  // Found without a walk after a change made through the members below.
  CLayer* LastLayer() const;
  int CountLayers() const;

  // The greatest frame count over the layers; 0 without layers.
  int GetFrameCount() const;
  // Number of the first frame (layers in order, frames in order) whose label equals the text
  // exactly; 0 when none.
  int FindFrameByLabel(const CString& text) const;
  // Timelines from this one to the end of its kind list.
  int CountList() const;

  // The layer becomes current; the previous current layer is returned. Unknown id: the first
  // layer becomes current and the result is null.
  CLayer* SetCurrentLayer(int32_t layerId);
  CLayer* GetCurrentLayer() const { return currentLayer ? currentLayer : layers; }
  int32_t SetCurrentFrame(int32_t n);
  int32_t GetCurrentFrame() const { return currentFrame; }
  int32_t SetMarkFrame(int32_t n);
  // Every layer's element drawings, drawn elements and region tree go, and the timeline's region
  // tree with them.
  void ClearElementCaches();

  // Selection records.
  void ClearSelection();
  CPickedDDraw* CopySelection(const CPickedDDraw* list, bool clearFirst);
  void AddSelection(const CSymbol& element);
  void RemoveSelection(CPickedDDraw* record);
  int CountSelection() const;
  // The drawn element of that layer with those ids, or null.
  CDDraw* FindDrawnElement(int32_t layerId, int32_t frameNumber, int32_t elementId) const;
  // Points every record at its drawn element and deletes the records that have none.
  void RefreshSelection();
  // Picking among the drawn elements (timeline_selection.cpp); hit tests and selections consider
  // the layers whose display bits 0x1 and 0x10 are both set.
  // The selection becomes one record (kind bits included) for every drawn element of those layers
  // whose frame at the current frame number is a keyframe, newest first; the first one made is
  // current.
  void SelectAllOnFrame();
  // The first drawn element hit at (x, y) gets a record at the head, the only current one (its
  // earlier record removed); with replace the selection is emptied first. The list, or null when
  // nothing is hit.
  CPickedDDraw* PickAt(double x, double y, int& kind, int& orientation, bool testFill, bool testStroke,
                       bool replace);
  // The first drawn element hit at (x, y) on a layer with display bit 0x1 set; null when none.
  CDDraw* HitTest(double x, double y) const;
  // Every drawn element whose box (the extremes of its corner handles) lies inside the rectangle
  // and has no record yet gets one at the head; the head becomes the only current record.
  CPickedDDraw* SelectInRect(const CRect& rect);
  // The selected elements on the frames at the current frame number: their shapes take the current
  // stroke (fill) of the editing context, the style given up is released, the shapes' instances
  // and the elements' geometry are invalidated. With a solid current fill the characters of
  // selected texts take the current fill colour and opacity.
  void ApplyLineToSelection();
  void ApplyFillToSelection();

  // An element on a keyframe of a drawable layer names the definition through any reference of
  // its chain, or shows a timeline that does (followed through the movie), or this timeline is
  // that definition.
  bool UsesDefinition(int32_t elementKind, int32_t definitionId, const CMovie* movie, int depth = 0) const;
  // The same test (timeline_searches.cpp).
  bool NestsDefinition(int32_t elementKind, int32_t definitionId, const CMovie* movie) const;

  // Searches over the elements on keyframes of layers that are neither folders nor excluded
  // (timeline_searches.cpp). Locations carry the location's movie, this timeline, the layer, the
  // frame and the element; the collecting forms answer the number of locations appended. Elements
  // are found by any reference of their chain; UsesElementId compares first references.
  bool UsesElementId(const CSymbol& element) const;
  bool FindElementUsing(int32_t elementKind, int32_t definitionId, CGContext& location) const;
  int CollectElementsUsing(int32_t elementKind, int32_t definitionId, std::vector<CGContext>& list,
                           CMovie* movie = nullptr) const;
  // Keyframes whose sound reference names the sound.
  bool FindFrameWithSound(int32_t soundId, CGContext& location) const;
  int CollectFramesWithSound(int32_t soundId, std::vector<CGContext>& list, CMovie* movie = nullptr) const;
  // An element with a shape reference (any of its chain) whose fill is a bitmap fill of the image.
  // Looked up through the index of the run when given one (the movie is not changed meanwhile).
  bool UsesImage(int32_t imageId, const CMovie* movie, DefinitionIndex* index = nullptr) const;
  // Every keyframe of those layers marked changed and their spans refilled.
  void MarkKeyframesChanged();

  // Same kind, view-set flag, scroll and origin, zoom, registration point, script and number of
  // layers.
  bool IsEqual(const CCyObject& other) const;
  // The clipboard (timeline_clipboard.cpp), with the project's current movie only. Copying puts
  // a clone of the current layer and copies of all it uses into the project's layer slot;
  // cutting copies, then deletes the current layer; pasting inserts a copy of the buffered layer
  // before the current one, its definitions found or added in the movie. Null when nothing
  // was pasted.
  void CopyLayerToClipboard();
  void CutLayer();
  CLayer* PasteLayer();

  // Layer organisation (timeline_organisation.cpp).
  // A folder before the current layer (the first when none), made current; null when that layer
  // is masked or guided, or after a message.
  CLayer* CreateFolder(const CString& folderName);
  // A layer after the last one, made current; null for an empty timeline or after a message. It
  // takes the position after the last; the others are renumbered only when their positions may not
  // run 1, 2, 3 ... (the list was changed by hand since the members last numbered it).
  CLayer* AppendLayer();
  // Relations of the current layer (the first when none): it, or null when refused.
  CLayer* MakeGuide();
  CLayer* ReleaseGuide();
  CLayer* MakeGuided();
  CLayer* ReleaseGuided();
  CLayer* MakeMask();
  CLayer* ReleaseMask();
  CLayer* MakeMasked();
  CLayer* ReleaseMasked();
  // Sets or clears one of the display bits 0x1, 0x10, 0x100 on the layer and, for a folder, on
  // every layer inside it.
  void SetLayerDisplayBit(CLayer* layer, int32_t bit, bool on);
  void OpenFolder(CLayer* folder);
  void CloseFolder(CLayer* folder, uint8_t collapse);
  void OpenAllFolders();
  void CloseAllFolders();
  // Layers at or after the first shown row that no folder hides.
  int CountRowsFrom() const;
  // Element operations; frames of this timeline.
  CSymbol* AddElementToFrame(CSymbol* element, CFrame* frame);
  CSymbol* TakeElement(int32_t elementId, CFrame* frame);
  void DeleteElement(int32_t elementId, CFrame* frame);
  // From the current layer's frame at the current frame number.
  CSymbol* TakeElementFromCurrentLayer(int32_t elementId);
  // The layer becomes current only when it exists.
  CLayer* SelectLayer(int32_t layerId);
  // Stores the view, marks it set and passes it to every drawn element.
  void SetView(double scrollX, double scrollY, double originX, double originY, double zoomValue,
               int marginValue);
  const CTimeLine& GetView() const { return view; }
  // Ruler guides: a new (x, y) at the head, or the node that has it; null when refused.
  CIdPairNode* AddGuideLine(int32_t x, int32_t y);
  // Moves the node of the old pair (added anew when there is none); a move to a refused pair or
  // to another node's pair deletes the node and answers null.
  CIdPairNode* MoveGuideLine(int32_t oldX, int32_t oldY, int32_t x, int32_t y);
  const CIdPairNode* GetGuideLines() const { return pairNodes; }
  // The box (min x, min y, max x, max y) of the drawn elements of layers with display bit 0x1;
  // false, box untouched, when there are none.
  bool GetDrawingBounds(double box[4]) const;
  // Deletes the region tree.
  void ClearRegionTree();
  // A style colour (opacity 0..100 in the top byte) through a chain of colour transforms in
  // order; red, green and blue end clamped to 0..255, the opacity to 0..100.
  static uint32_t GetEffectiveColour(uint32_t colour, const std::vector<CColorTansform>& chain);

  // Painting into a device context (timeline_drawing.cpp), from the layers' drawn elements: every
  // layer that shows (display bit 0x1; no folder, no excluded layer), the first layer on top. A
  // mask layer shows nothing itself; a layer it masks shows only inside its united regions.
  void DrawElements(CDC* dc) const;
  // The outlines of the drawn elements of every layer that shows, 1 pixel wide in the colour.
  void DrawOutline(CDC* dc, COLORREF colour) const;

  // Drops the layers' drawings, then builds every layer's drawing of the frame; answers the frame.
  int RebuildLayers(int frame, bool skipExcluded, int option, const CMovie* movie);
  // Every layer builds its drawing of the frame (CLayer::BuildDrawing) in the timeline's view.
  void BuildLayerDrawings(int frame, bool skipExcluded, int option, const CMovie* movie);
  void DropLayerDrawings();
  // Drawings of every keyframe that holds elements, so that each element keeps its cache: of the
  // timeline in `movie`, whose items it looks up and whose room its caches are charged to. A
  // timeline does not know the movie that holds it, so the caller names it.
  void RefreshNestedSymbols(const CMovie& movie);
  // The drawing of frame 1 as one new chain of records (owned by the caller), moved by minus the
  // registration point: the elements' records, made as copies of them would be, apart from the
  // caches the timeline's own stage keeps, which stay as they are. Its box relative to that point,
  // the line width of the element that last widened the box, and region trees pointing at the
  // records. Outputs but the region tree are left unchanged when nothing is drawn. The parts drawn
  // note the drawings of the movie's room they are drawn into (PlacedDrawings).
  void CollectOutlines(CDDrawRecord** chain, double box[4], int* lineWidth, CRegionNode** tree,
                       CMovie* movie);

  // Replaces the region tree with copies of the layers' trees, updated and relinked.
  void RebuildRegionTree();
  // The region tree; none while the drawings its groups point into are not all alive.
  const CRegionNode* RegionTree() const { return regionTreeSources.IsCurrent() ? regionTree : nullptr; }
  // Appends a ruler-guide node (owned).
  void AddPairNode(CIdPairNode* node);

  // Values, view state, selection (no current record), layers and ruler guides; no current layer
  // pointer, folder count 0, no region tree, no list links.
  CCyObject* Clone() const;
  void Serialize(CArchive& ar, int version) override;

  int32_t id = -1;
  int32_t kind = kTimelineScene;
  CString name;
  uint32_t nextLayerId = 1;
  // Owned. Layers linked in by hand go at the head or after the last; only the members unlink or
  // delete layers.
  CLayer* layers = nullptr;
  CLayer* currentLayer = nullptr;
  int32_t currentLayerId = 0;
  int32_t markFrame = 0;
  int32_t currentFrame = 0;
  uint8_t viewSet = 0;
  // The view: scroll, origin, zoom and margin.
  double offsetX = 0;
  double offsetY = 0;
  double originX = 0;
  double originY = 0;
  double zoom = 1;
  int32_t margin = 22;
  double registrationX = 0;
  double registrationY = 0;
  CIdPairNode* pairNodes = nullptr;  // ruler guides, owned
  CTimeLine view;
  CPickedDDraw* selection = nullptr;  // owned
  CCyObject* next = nullptr;          // kind list of the movie
  CCyObject* openNext = nullptr;      // the movie's chain of open timelines
  CString script;
  int32_t reserved = 0;
  int32_t folderCount = 0;
  bool building = false;  // its drawing is under way, on whatever road (item_drawing.h)
  // The kept drawings of the elements that place this timeline: its layers added, deleted or
  // related anew outdate them.
  PlacedDrawings placedDrawings;

 private:
  // The last layer as the members that link layers in or number them left it, and the first layer
  // then: it is the last still while the list starts at that first layer and nothing follows it.
  // Numbered: the positions then ran 1, 2, 3 ... up to it.
  struct LayerEnd {
    const CLayer* first = nullptr;
    CLayer* last = nullptr;
    bool numbered = false;
  };
  LayerEnd layerEnd;
  // layerEnd.last is the last layer.
  bool KnowsLastLayer() const;

  CRegionNode* regionTree = nullptr;  // owned list of nodes, into the drawings of regionTreeSources
  CDrawnElements regionTreeSources;

  void ReleaseMask(CLayer* mask, bool clearGuideLinksCompletely);
  void ReleaseGuide(CLayer* guide);
  void ShowRowAsCurrent(int row);
};

// Deletes a timeline list linked through next.
void DeleteTimelineList(CCyObject*& first);
// Copies of the layers' region nodes: guided layers hang below their guide layer; guided and
// folder layers and excluded layers contribute nothing on their own.
class CRegionNode;
CRegionNode* CopyTimelineRegionTrees(const CCyObject& timeline);
// The same with each layer's node as `nodeOf` answers it (null: none).
CRegionNode* CopyLayerRegionTrees(const CCyObject& timeline,
                                  const std::function<const CRegionNode*(const CLayer&)>& nodeOf);
