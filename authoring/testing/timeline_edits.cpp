/*
 * Drives one scene and two graphics through byte-coded steps and checks the layers' drawings after
 * each step. EditedMovie makes a fresh movie the project's current one for as long as a Program
 * lives, and restores the earlier one when it is destroyed. Program's members are initialised in
 * declaration order from edited_, so edited_ must stay declared first. Program::Run applies Edit,
 * then Read, then checks every layer of the three timelines. RunTimelineEdits feeds it steps until
 * one fails, and TimelineProgram and RandomTimelineProgram produce the bytes it reads.
 */
#include "authoring/testing/timeline_edits.h"

#include <memory>

#include "authoring/element_geometry.h"
#include "authoring/movie.h"
#include "authoring/project.h"
#include "authoring/tests/rectangle_shape.h"
#include "platform/gdi/dc.h"
#include "shapes/draw/draw_record.h"
#include "shapes/gizmo/ddraw.h"
#include "shapes/region/region_tree.h"

namespace zentrix::testing {
namespace {

// Bounds that keep a program's scene small whatever its bytes.
constexpr int kMaxLayers = 4;
// Edits that add frames are skipped once a layer holds this many.
constexpr int kMaxFrames = 12;
// Adds are refused and moved elements deleted once a frame holds this many elements.
constexpr int kMaxElements = 6;
// PickFrame yields frame numbers 1 to this value.
constexpr int kFrameChoices = 8;
// Side of the square device context that the reads paint into.
constexpr int kSurface = 48;

// The movie being edited while a program runs; the one before it afterwards.
class EditedMovie {
 public:
  // The earlier current movie is saved before the swap; movie is declared first, so it already
  // exists when the body runs.
  EditedMovie() : previous_(TheProject().GetCurrentMovie()) { TheProject().SetCurrentMovie(movie.get()); }
  ~EditedMovie() { TheProject().SetCurrentMovie(previous_); }
  // Copies are refused so that only one destructor restores the earlier movie.
  EditedMovie(const EditedMovie&) = delete;
  EditedMovie& operator=(const EditedMovie&) = delete;

  std::unique_ptr<CMovie> movie{CMovie::CreateWithScene()};

 private:
  CMovie* previous_;
};

class Program {
 public:
  Program() {
    CGShape* shape = Rectangle(20, 20, movie_->lineStyles.Add(1.0f, RGB(0, 0, 0), 100));
    shape->fillId = movie_->fillStyles.AddSolid(RGB(255, 0, 0), 100);
    shapeId_ = movie_->AddShape(shape);
    // Both graphics get an empty name.
    for (CCyObject*& g : graphics_) g = movie_->AddSymbol(kTimelineGraphic, CString());
    // timeline_ is set to each target in turn because AddRectangle adds through timeline_; each
    // target gets margin 0 and a rectangle at (0, 0) on frame 1 of its first layer.
    for (CCyObject* t : {scene_, graphics_[0], graphics_[1]}) {
      t->margin = 0;
      timeline_ = t;
      AddRectangle(t->layers->GetFrame(1), 0, 0);
    }
    // Edits start on the scene.
    timeline_ = scene_;
  }

  // False when a layer hands out a drawing that no element of its frames holds.
  bool Run(const TimelineStep& step) {
    // The read runs after the edit, so it sees whatever state the edit left behind.
    Edit(step);
    Read(step);
    for (const CCyObject* t : {scene_, graphics_[0], graphics_[1]}) {
      for (const CLayer* l = t->layers; l; l = l->next) {
        for (const CDDraw* drawing : l->DrawnElements()) {
          // Stops at the first drawing that no element of that layer's frames holds, whichever
          // timeline it is in.
          if (!Holds(*l, drawing)) return false;
        }
      }
    }
    return true;
  }

 private:
  CLayer* PickLayer(uint8_t a) const {
    const int count = timeline_->CountLayers();
    CLayer* layer = timeline_->layers;
    // With 3 layers, a = 7 gives 7 % 3 = 1, the second layer; with no layers the head is returned
    // unchanged.
    for (int i = count > 0 ? a % count : 0; layer && i > 0; --i) layer = layer->next;
    return layer;
  }
  // b = 0 gives frame 1 and b = 15 gives frame 8.
  static int PickFrame(uint8_t b) { return 1 + b % kFrameChoices; }
  static bool Holds(const CLayer& layer, const CDDraw* drawing) {
    for (const CFrame* f = layer.frames; f; f = f->next) {
      for (const CSymbol* e = f->GetFirstElement(); e; e = e->next) {
        // Compares pointers, so only the very drawing object an element owns counts as held.
        if (e->drawing.get() == drawing) return true;
      }
    }
    return false;
  }
  // The element k (modulo the count) of the frame, or null.
  static CSymbol* PickElement(const CFrame* frame, int k) {
    const int count = frame ? frame->CountElements() : 0;
    if (count == 0) return nullptr;
    CSymbol* e = frame->GetFirstElement();
    // With 4 elements, k = 5 walks one step, to the second element.
    for (int i = k % count; i > 0; --i) e = e->next;
    return e;
  }
  void AddRectangle(CFrame* frame, double x, double y) {
    if (!frame || frame->CountElements() >= kMaxElements) return;
    auto* element = new CSymbol;
    element->AddUnit(kUnitShape, shapeId_);
    element->positionX = x;
    element->positionY = y;
    timeline_->AddElementToFrame(element, frame);
  }
  // An element placing graphic `which` (0, 1) in the frame: alone, after the rectangle, before
  // it, or beside the other graphic (`how`, 0 to 3).
  void AddPlacement(CFrame* frame, int which, int how, double x, double y) {
    if (!frame || frame->CountElements() >= kMaxElements) return;
    auto* element = new CSymbol;
    const int32_t placed = graphics_[which]->id;
    // The order of AddUnit calls sets the unit order: the shape before the graphic for how 1,
    // after it for how 2.
    if (how == 1) element->AddUnit(kUnitShape, shapeId_);
    element->AddUnit(kUnitGraphic, placed);
    if (how == 2) element->AddUnit(kUnitShape, shapeId_);
    // which = 0 adds graphics_[1], and the reverse.
    if (how == 3) element->AddUnit(kUnitGraphic, graphics_[1 - which]->id);
    element->positionX = x;
    element->positionY = y;
    timeline_->AddElementToFrame(element, frame);
  }
  // Offset, origin and zoom of the edited timeline, passed to the drawing calls below.
  void View(double view[5]) const {
    view[0] = timeline_->offsetX;
    view[1] = timeline_->offsetY;
    view[2] = timeline_->originX;
    view[3] = timeline_->originY;
    view[4] = timeline_->zoom;
  }

  void Edit(const TimelineStep& step) {
    CLayer* layer = PickLayer(step.a);
    if (!layer) return;
    const int n = PickFrame(step.b);
    // The high nibble of a, 0 to 15, is a second argument; for example a = 0x35 gives 3, while the
    // whole of a still picks the layer.
    const int high = step.a >> 4;
    // Read before the switch, so an edit that grows frames is skipped on a layer that already
    // holds kMaxFrames frames.
    const bool room = layer->CountFrames() < kMaxFrames;
    // Every use of frame below checks it for null, or passes it to a helper that does.
    CFrame* frame = layer->GetFrame(n);
    double view[5];
    View(view);
    switch (step.edit % kEditCount) {
      case kEditInsertFrames:
        if (room) layer->InsertFrames(n);
        break;
      case kEditInsertKeyframe:
        if (room) layer->InsertKeyframe(n, high & 1);
        break;
      case kEditInsertBlankKeyframe:
        if (room) layer->InsertBlankKeyframe(n, high & 1);
        break;
      case kEditRemoveFrame:
        layer->RemoveFrame(n);
        break;
      case kEditClearKeyframe:
        layer->ClearKeyframe(n);
        break;
      case kEditMakeKeyframe:
        if (room) layer->MakeKeyframe(n);
        break;
      case kEditAddElement:
        // Each coordinate is 0, 10, 20 or 30.
        AddRectangle(frame, (high % 4) * 10, ((step.b >> 4) % 4) * 10);
        break;
      case kEditDeleteElement:
        if (CSymbol* e = PickElement(frame, high)) timeline_->DeleteElement(e->id, frame);
        break;
      case kEditMoveElement:
        if (CSymbol* e = PickElement(frame, 0)) {
          // The target layer comes from a, or a + 1 when high is odd; the target frame comes from
          // high.
          CLayer* to = PickLayer(static_cast<uint8_t>(step.a + (high & 1)));
          CFrame* target = to ? to->GetFrame(PickFrame(static_cast<uint8_t>(high))) : nullptr;
          // The element is taken out first; if it cannot be placed it is deleted, because nothing
          // else holds it.
          CSymbol* taken = timeline_->TakeElement(e->id, frame);
          if (target && target->CountElements() < kMaxElements)
            timeline_->AddElementToFrame(taken, target);
          else
            delete taken;
        }
        break;
      case kEditMoveElements:
        // Both offsets run from -8 to 7.
        if (frame) frame->MoveElements(high - 8, (step.b >> 4) - 8);
        break;
      case kEditMarkKeyframesChanged:
        timeline_->MarkKeyframesChanged();
        break;
      case kEditInvalidateGeometry:
        if (CSymbol* e = PickElement(frame, high)) e->InvalidateGeometry();
        break;
      case kEditGetDDraw:
        if (CSymbol* e = PickElement(frame, high)) e->GetDDraw(view, timeline_->margin, false, movie_);
        break;
      case kEditRebuildLayers:
        // Bits 0 and 1 of high are passed as the two flags.
        timeline_->RebuildLayers(n, high & 1, (high >> 1) & 1, movie_);
        break;
      case kEditClearElementCaches:
        // high % 3 chooses the scope: the whole timeline, the picked layer or the frame.
        if (high % 3 == 0)
          timeline_->ClearElementCaches();
        else if (high % 3 == 1)
          layer->ClearElementCaches();
        else if (frame)
          frame->ClearElementCaches();
        break;
      case kEditLayerBuildDrawing:
        layer->BuildDrawing(n, view, timeline_->margin, high & 1, (high >> 1) & 1, movie_);
        break;
      case kEditAppendOrDeleteLayer:
        // An odd high appends a layer while there are fewer than kMaxLayers; an even high deletes
        // the picked layer.
        if (high & 1) {
          if (timeline_->CountLayers() < kMaxLayers) timeline_->AppendLayer();
        } else {
          timeline_->DeleteLayer(layer->id);
        }
        break;
      case kEditLayerKind:
        SetKind(*layer, high % 3);
        break;
      case kEditTween:
        if (high & 1)
          layer->SetTween(n);
        else
          layer->ClearTween(n);
        break;
      case kEditInsertFramesAt:
        // Inserts 1 to 3 frames.
        if (room) layer->InsertFramesAt(n, 1 + high % 3);
        break;
      case kEditTruncateFrames:
        layer->TruncateFrames(n);
        break;
      case kEditClearFrames:
        layer->ClearFrames(n, 1 + high % 3);
        break;
      case kEditRebuildRegionTree:
        timeline_->RebuildRegionTree();
        break;
      case kEditRefreshNestedSymbols:
        timeline_->RefreshNestedSymbols(*movie_);
        break;
      case kEditCollectOutlines: {
        CDDrawRecord* chain = nullptr;
        double box[4] = {};
        int width = 0;
        CRegionNode* tree = nullptr;
        // The record chain and the region nodes come back to this code, which frees both.
        timeline_->CollectOutlines(&chain, box, &width, &tree, movie_);
        DeleteDrawRecordList(chain);
        DeleteRegionNodeList(tree);
        break;
      }
      case kEditSelect:
        Select(high % 4, step.b);
        break;
      case kEditBuildDDraw:
        if (CSymbol* e = PickElement(frame, high)) delete e->BuildDDraw(view, timeline_->margin, movie_);
        break;
      case kEditSwitchTimeline:
        // high % 3 gives 0 for the scene, 1 for graphics_[0] and 2 for graphics_[1].
        timeline_ = high % 3 == 0 ? scene_ : graphics_[high % 3 - 1];
        break;
      case kEditPlaceTimeline:
        // Bit 0 of high picks the graphic and bits 1 and 2 pick the unit layout; bits 4–5 and 6–7
        // of b give x and y.
        AddPlacement(frame, high & 1, (high >> 1) & 3, ((step.b >> 4) % 4) * 10, ((step.b >> 6) % 4) * 10);
        break;
      case kEditRefreshAllNestedSymbols:
        movie_->RefreshAllNestedSymbols();
        break;
      case kEditDrawSymbol: {
        CDDrawRecord* records = nullptr;
        double box[4] = {};
        int width = 0;
        CRegionNode* groups = nullptr;
        // The low bit of high picks which graphic's records are built.
        GetSymbolDrawRecords(kUnitGraphic, graphics_[high & 1]->id, 0, 0, &records, box, &width, &groups,
                             movie_);
        DeleteDrawRecordList(records);
        DeleteRegionNodeList(groups);
        break;
      }
      default:
        break;
    }
  }

  // Normal, a mask, or masked by the layer above when that is a mask.
  void SetKind(CLayer& layer, int kind) {
    // Reset first, so every case not matched below leaves a normal layer with no mask.
    layer.kind = kLayerNormal;
    layer.maskId = 0;
    if (kind == 1) {
      layer.kind = kLayerMask;
      return;
    }
    if (kind != 2) return;
    // Walks neighbouring pairs to find the layer directly above this one; the top layer, or one
    // whose upper neighbour is not a mask, stays normal.
    for (CLayer* above = timeline_->layers; above && above->next; above = above->next) {
      if (above->next == &layer && above->kind == kLayerMask) {
        layer.kind = kLayerMasked;
        layer.maskId = above->id;
      }
    }
  }

  void Select(int how, uint8_t b) {
    // x and y run from 0 to 42 in steps of 6; b = 27 gives (18, 18).
    const double x = (b % 8) * 6;
    const double y = (b >> 3) % 8 * 6;
    int kind = 0;
    int orientation = 0;
    switch (how) {
      case 0:
        timeline_->SelectAllOnFrame();
        break;
      case 1:
        // Bit 6 of b becomes the last flag.
        timeline_->PickAt(x, y, kind, orientation, true, true, (b & 0x40) != 0);
        break;
      case 2:
        // The rectangle runs from the origin to (x + 1, y + 1).
        timeline_->SelectInRect(CRect(0, 0, static_cast<int>(x) + 1, static_cast<int>(y) + 1));
        break;
      default:
        timeline_->RefreshSelection();
        break;
    }
  }

  void Read(const TimelineStep& step) {
    // kReadCount is 4, so the low two bits of read choose the read and the upper six bits say
    // where.
    const int where = step.read >> 2;
    switch (step.read % kReadCount) {
      case kReadLayerDraw:
        if (const CLayer* layer = PickLayer(static_cast<uint8_t>(where))) layer->Draw(&dc_, nullptr);
        break;
      case kReadDrawElements:
        timeline_->DrawElements(&dc_);
        break;
      case kReadHitTest:
        // Both coordinates run from 0 to 35 in steps of 5.
        timeline_->HitTest((where & 7) * 5, ((where >> 3) & 7) * 5);
        break;
      // Handles kReadDrawingBounds, the one remaining read.
      default: {
        double box[4] = {};
        timeline_->GetDrawingBounds(box);
        break;
      }
    }
  }

  EditedMovie edited_;
  CMovie* movie_ = edited_.movie.get();
  CCyObject* scene_ = movie_->scenes;
  CCyObject* graphics_[2] = {};
  CCyObject* timeline_ = scene_;  // the one the edits and reads go to
  int32_t shapeId_ = 0;
  CDC dc_{kSurface, kSurface};
};

}  // namespace

std::size_t RunTimelineEdits(const uint8_t* data, std::size_t size) {
  Program program;
  std::size_t steps = 0;
  // A 6-byte program runs two steps; the second is (data[4], data[5], 0, 0).
  for (std::size_t i = 0; i < size; i += 4) {
    const auto at = [&](std::size_t k) { return i + k < size ? data[i + k] : uint8_t{0}; };
    // Only steps that pass are counted, so the result is the index of the first failing step.
    if (!program.Run(TimelineStep{at(0), at(1), at(2), at(3)})) break;
    ++steps;
  }
  return steps;
}

std::vector<uint8_t> TimelineProgram(const std::vector<TimelineStep>& steps) {
  std::vector<uint8_t> bytes;
  // The byte order edit, a, b, read matches at(0) to at(3) in RunTimelineEdits.
  for (const TimelineStep& s : steps) bytes.insert(bytes.end(), {s.edit, s.a, s.b, s.read});
  return bytes;
}

std::vector<uint8_t> RandomTimelineProgram(uint32_t seed, std::size_t count) {
  // The same seed and count always give the same bytes, so a failing program can be replayed.
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> byte(0, 255);
  std::vector<uint8_t> bytes(count * 4);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(byte(random));
  return bytes;
}

}  // namespace zentrix::testing
