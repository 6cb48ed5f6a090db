// Timelines: first layers, generated names, deleting layers, look-ups, stored forms and clones.
#include <gtest/gtest.h>

#include <string>

#include "authoring/movie.h"
#include "authoring/project.h"
#include "authoring/tests/archive_bytes.h"
#include "platform/ui/message_box.h"

namespace {
using namespace authoring_test;

// Renders the layer list in link order as "name@position" joined by commas, so three appended
// layers give "A@1,B@2,C@3" and one string comparison checks both the order and each layer's
// stored position.
std::string LayerNames(const CCyObject& t) {
  std::string out;
  for (const CLayer* l = t.layers; l; l = l->next) {
    if (!out.empty()) out += ",";
    out += l->name.GetString();
    out += "@" + std::to_string(l->position);
  }
  return out;
}

// A timeline with the named layers, added through CreateLayer at the end.
std::unique_ptr<CCyObject> TimelineWith(std::initializer_list<const char*> names) {
  auto t = std::make_unique<CCyObject>();
  t->id = 1;
  // Positions count from 1 and each name takes the next one, so every CreateLayer call lands after
  // the layers made before it.
  int position = 1;
  for (const char* name : names) t->CreateLayer(name, position++, true);
  return t;
}

TEST(Timeline, NewScenesAndSymbolsHaveOneLayerWithOneKeyframe) {
  // Every timeline kind gets the same single layer; the only difference checked is the button's
  // frame width of 48 against 8 for the others.
  for (int32_t kind : {kTimelineScene, kTimelineGraphic, kTimelineButton, kTimelineMovieClip, kTimeline256}) {
    CCyObject t;
    t.kind = kind;
    t.CreateFirstLayer(false);
    ASSERT_NE(t.layers, nullptr);
    EXPECT_EQ(t.layers->next, nullptr);
    EXPECT_EQ(t.layers->name, "Layer 1");
    EXPECT_EQ(t.layers->id, 1);
    EXPECT_EQ(t.layers->position, 1);
    EXPECT_EQ(t.layers->displayBits, 0x111);
    EXPECT_TRUE(t.layers->frames->IsKeyframe());
    EXPECT_EQ(t.layers->CountFrames(), 1);
    EXPECT_EQ(t.GetFrameCount(), 1);
    EXPECT_EQ(t.nextLayerId, 2u);
    EXPECT_EQ(t.currentFrame, 1);
    EXPECT_EQ(t.markFrame, 1);
    EXPECT_EQ(t.GetCurrentLayer(), t.layers);
    EXPECT_EQ(t.view.frameWidth, kind == kTimelineButton ? 48 : 8);
    EXPECT_EQ(t.view.rowCount, 1);
    EXPECT_EQ(t.view.currentRow, 1);
    EXPECT_EQ(t.view.rowHeight, 19);
    ASSERT_NE(t.view.rows, nullptr);
    EXPECT_EQ(t.view.rows->top, t.view.top + 23);
    EXPECT_EQ(t.view.rows->bottom, t.view.top + 41);
    // Row 0 maps to no layer and gives -1; rows count from 1, and row 1 holds the only layer, id
    // 1.
    EXPECT_EQ(t.view.LayerIdAtRow(0), -1);
    EXPECT_EQ(t.view.LayerIdAtRow(1), 1);
  }
  // A timeline that never made its first layer reports zero frames, not one.
  CCyObject empty;
  EXPECT_EQ(empty.GetFrameCount(), 0);
}

TEST(Timeline, GeneratedAndGivenLayerNames) {
  auto t = TimelineWith({"Back", "layer 2"});
  // "layer 2" already exists, and because the clash test ignores case the generated name for id 2
  // gets the "_1" suffix.
  EXPECT_EQ(t->MakeLayerName(2), "Layer 2_1");             // the clash test ignores case
  EXPECT_NE(t->CreateLayer("Layer 2", 3, true), nullptr);  // the duplicate test does not
  // After "Layer 2" is added the generated name is still "Layer 2_1", since nothing is named that.
  EXPECT_EQ(t->MakeLayerName(2), "Layer 2_1");
  // While in scope, the responder records each message box's text and request and returns the
  // scripted answer instead of showing a dialog.
  zentrix::ui::ScriptedResponder boxes;
  boxes.Answer(IDOK);
  EXPECT_EQ(t->CreateLayer("Back", 1, true), nullptr);
  ASSERT_EQ(boxes.Texts().size(), 1u);
  EXPECT_EQ(boxes.Texts()[0], "The name already exists! Can't Create the layer.(error 0x00010) ");
  // With the id counter past kMaxLayerId, creation fails with the too-many-layers box before any
  // name is checked, even for an empty name.
  t->nextLayerId = kMaxLayerId + 1;
  boxes.Answer(IDOK);
  EXPECT_EQ(t->CreateLayer("", 1, true), nullptr);
  EXPECT_EQ(boxes.Texts().back(), "Too many layers! Can't Create any more.(error 0x00010) ");
  // Of the three creations in this test only "Layer 2" succeeded, so two built layers plus one
  // give 3.
  EXPECT_EQ(t->CountLayers(), 3);
}

TEST(Timeline, LayerPositions) {
  auto t = TimelineWith({"A", "B", "C"});
  EXPECT_EQ(LayerNames(*t), "A@1,B@2,C@3");
  // Position 1 puts the new layer at the head, and every layer after it has its position raised by
  // one.
  t->CreateLayer("D", 1, true);
  EXPECT_EQ(LayerNames(*t), "D@1,A@2,B@3,C@4");
  // A position past the end appends, and the layer is renumbered to 5 rather than keeping 9.
  t->CreateLayer("E", 9, true);
  EXPECT_EQ(LayerNames(*t), "D@1,A@2,B@3,C@4,E@5");
  t->CreateLayer("F", 0, true);  // position 0: second
  EXPECT_EQ(LayerNames(*t), "D@1,F@2,A@3,B@4,C@5,E@6");
  // The layer just created becomes the current layer.
  EXPECT_EQ(t->currentLayer->name, "F");
}

TEST(Timeline, DeletingLayers) {
  struct Case {
    std::initializer_list<const char*> layers;
    const char* deleted;
    const char* after;
    const char* current;
  };
  // The first case shows that the only layer of a timeline is never removed; the last case deletes
  // a name that matches no layer, so the list stays as built and the current layer is still the
  // last one created.
  const Case cases[] = {
      {{"A"}, "A", "A@1", "A"},
      {{"A", "B"}, "A", "B@1", "B"},
      {{"A", "B", "C"}, "B", "A@1,C@2", "C"},
      {{"A", "B", "C"}, "C", "A@1,B@2", "B"},
      {{"A", "B"}, "X", "A@1,B@2", "B"},
  };
  for (const Case& c : cases) {
    auto t = TimelineWith(c.layers);
    const CLayer* target = nullptr;
    for (const CLayer* l = t->layers; l; l = l->next) {
      if (l->name == c.deleted) target = l;
    }
    // Id 99 matches none of the at most three layers built here, so a missing name deletes
    // nothing.
    t->DeleteLayer(target ? target->id : 99);
    EXPECT_EQ(LayerNames(*t), c.after) << c.deleted;
    // Deleting a middle layer makes the layer after it current, and deleting the last layer makes
    // the one before it current.
    EXPECT_EQ(t->GetCurrentLayer()->name, c.current) << c.deleted;
  }
}

TEST(Timeline, DeletedFirstLayerLeavesATopLevelFirstLayer) {
  auto t = TimelineWith({"A", "B"});
  t->layers->next->parentFolder = 7;
  t->layers->next->depth = 1;
  t->layers->next->hiddenByFolder = 1;
  // Once the first layer goes, its successor moves to the top level: folder link, depth and
  // hidden-by-folder are all reset to 0.
  t->DeleteLayer(t->layers->id);
  EXPECT_EQ(t->layers->parentFolder, 0);
  EXPECT_EQ(t->layers->depth, 0);
  EXPECT_EQ(t->layers->hiddenByFolder, 0);
  EXPECT_EQ(t->currentLayer, t->layers);
}

TEST(Timeline, DeletingAFolderThatHoldsEverythingKeepsItsLastLayer) {
  auto t = TimelineWith({"Folder", "A", "B"});
  CLayer* folder = t->layers;
  folder->kind = kLayerFolder;
  for (CLayer* l = folder->next; l; l = l->next) {
    l->parentFolder = folder->id;
    l->depth = 1;
    l->kind = kLayerMasked;
  }
  zentrix::ui::ScriptedResponder boxes;
  // Deleting a folder asks for confirmation first; a cancel answer comes back as the result and
  // leaves every layer in place.
  boxes.Answer(IDCANCEL);
  EXPECT_EQ(t->DeleteLayer(folder->id), IDCANCEL);
  EXPECT_EQ(LayerNames(*t), "Folder@1,A@2,B@3");
  boxes.Answer(IDOK);
  // When confirmed, the folder and its children go except the last child, which is kept at
  // position 1 and reset from masked to a normal layer, so the timeline is never left empty.
  EXPECT_EQ(t->DeleteLayer(folder->id), 0);
  EXPECT_EQ(LayerNames(*t), "B@1");
  EXPECT_EQ(t->layers->kind, kLayerNormal);
}

TEST(Timeline, DeletingAMaskReleasesItsLayers) {
  auto t = TimelineWith({"Mask", "Masked", "Other"});
  CLayer* mask = t->layers;
  mask->kind = kLayerMask;
  CLayer* masked = mask->next;
  masked->kind = kLayerMasked;
  masked->maskId = mask->id;
  // The element follows a guide, so the test can show that releasing the mask also clears
  // guide-following data.
  auto* e = new CSymbol;
  e->followsGuide = 1;
  e->guideLayerId = 3;
  e->guidePointX = 5;
  masked->frames->AddElement(e);
  masked->frames->changed = 0;
  masked->InsertFrames(3);
  t->DeleteLayer(mask->id);
  EXPECT_EQ(LayerNames(*t), "Masked@1,Other@2");
  EXPECT_EQ(t->layers->kind, kLayerNormal);
  EXPECT_EQ(t->layers->maskId, 0);
  const CSymbol* kept = t->layers->frames->elements;
  EXPECT_EQ(kept->followsGuide, 0);
  EXPECT_EQ(kept->guideLayerId, 0);
  // The cleared guide point reads as -1 rather than 0.
  EXPECT_EQ(kept->guidePointX, -1.0);
  // Frame 3 lies inside the keyframe's span, so its element also showing followsGuide 0 shows that
  // the span's frames were rebuilt from the released keyframe.
  EXPECT_EQ(t->layers->GetFrame(3)->elements->followsGuide, 0);  // the span was refilled
}

TEST(Timeline, NewLayersTakeTheRelationOfTheRowTheyAreMadeAt) {
  auto t = TimelineWith({"Mask", "Masked", "Guide", "Guided"});
  CLayer* mask = t->layers;
  CLayer* masked = mask->next;
  CLayer* guide = masked->next;
  CLayer* guided = guide->next;
  mask->kind = kLayerMask;
  masked->kind = kLayerMasked;
  masked->maskId = mask->id;
  masked->parentFolder = 9;
  masked->depth = 1;
  guide->kind = kLayerGuide;
  guided->kind = kLayerGuided;
  guided->guideId = guide->id;
  // A new layer's relation is read from the view's rows, so the view is rebuilt before each
  // creation to match the current list.
  t->view.Rebuild(t.get());
  CLayer* underMask = t->CreateLayer("M2", 2, true);  // row 2 shows the masked layer
  EXPECT_EQ(underMask->kind, kLayerMasked);
  EXPECT_EQ(underMask->maskId, mask->id);
  EXPECT_EQ(underMask->parentFolder, 9);
  EXPECT_EQ(underMask->depth, 1);
  t->view.Rebuild(t.get());
  // After M2 goes in at position 2 the list is Mask, M2, Masked, Guide, Guided, so row 5 shows the
  // guided layer and G2 joins the same guide.
  CLayer* underGuide = t->CreateLayer("G2", 5, true);
  EXPECT_EQ(underGuide->kind, kLayerGuided);
  EXPECT_EQ(underGuide->guideId, guide->id);
  t->view.Rebuild(t.get());
  // Row 1 shows the mask layer itself, and a layer made there is normal, not masked.
  EXPECT_EQ(t->CreateLayer("N", 1, true)->kind, kLayerNormal);  // a mask gives a normal layer
}

TEST(Timeline, DeletingAFolderInsideTheListTakesItsDeeperLayers) {
  auto t = TimelineWith({"Top", "Folder", "In1", "In2", "After"});
  CLayer* folder = t->layers->next;
  folder->kind = kLayerFolder;
  folder->next->parentFolder = folder->id;
  folder->next->depth = 1;
  folder->next->next->parentFolder = folder->id;
  folder->next->next->depth = 1;
  zentrix::ui::ScriptedResponder boxes;
  boxes.Answer(IDOK);
  // A folder inside the list takes its depth-1 layers with it; the layer after them becomes
  // current.
  t->DeleteLayer(folder->id);
  EXPECT_EQ(LayerNames(*t), "Top@1,After@2");
  EXPECT_EQ(t->GetCurrentLayer()->name, "After");
  EXPECT_EQ(boxes.Requests().size(), 1u);
  // The confirmation is requested exactly once, as an OK/Cancel box.
  EXPECT_EQ(boxes.Requests()[0].type & MB_TYPEMASK, MB_OKCANCEL);
}

TEST(Timeline, LayerIdsAreNeverReused) {
  auto t = TimelineWith({"A", "B", "C"});
  // Removing id 3 does not lower the id counter, so the next layer gets 4 and a default name built
  // from that id.
  t->DeleteLayer(3);
  CLayer* fresh = t->CreateLayer("", 1, true);
  EXPECT_EQ(fresh->id, 4);
  EXPECT_EQ(fresh->name, "Layer 4");
}

TEST(Timeline, FramesByLabel) {
  auto t = TimelineWith({"A", "B"});
  // An empty label matches the first frame that has no label.
  EXPECT_EQ(t->FindFrameByLabel(""), 1);  // the first frame without a label
  CLayer* b = t->layers->next;
  b->InsertFrames(4);
  b->GetFrame(3)->label = "Over";
  b->GetFrame(3)->keyframe = 1;
  t->layers->frames->label = "x";
  // The lookup returns the frame number of the labelled keyframe on layer B.
  EXPECT_EQ(t->FindFrameByLabel("Over"), 3);
  // Labels compare case-sensitively, and 0 means no frame matched.
  EXPECT_EQ(t->FindFrameByLabel("over"), 0);  // case counts
  // The frame count follows the longest layer, B, not the first layer.
  EXPECT_EQ(t->GetFrameCount(), 4);
}

TEST(Timeline, SelectionRecords) {
  auto t = TimelineWith({"A"});
  t->selection = new CPickedDDraw(1, 1, 5);
  t->selection->current = 1;
  t->selection->next = new CPickedDDraw(1, 2, 6);
  CSymbol element;
  element.layerId = 1;
  element.frameNumber = 3;
  element.id = 9;
  // AddSelection appends a record for the element and makes it the only current one, so the
  // current flags still sum to 1.
  t->AddSelection(element);
  ASSERT_EQ(t->CountSelection(), 3);
  int current = 0;
  for (const CPickedDDraw* r = t->selection; r; r = r->next) current += r->current;
  EXPECT_EQ(current, 1);
  EXPECT_EQ(t->selection->next->next->current, 1);

  CCyObject back;
  // A round trip at version 3 keeps every record and its current flag, but no drawing pointer, and
  // points the current layer back at the first layer.
  EXPECT_EQ(Load(back, Store(*t), 3), 0u);
  ASSERT_EQ(back.CountSelection(), 3);
  EXPECT_EQ(back.selection->next->frameNumber, 2u);
  EXPECT_EQ(back.selection->next->next->current, 1);
  EXPECT_EQ(back.selection->GetDrawn(), nullptr);
  EXPECT_EQ(back.currentLayer, back.layers);

  // A timeline's own list copied into it: once, kept or replaced, without current records.
  back.CopySelection(back.selection, false);
  ASSERT_EQ(back.CountSelection(), 6);
  EXPECT_EQ(back.selection->next->next->next->elementId, 5u);
  // With true, the list is replaced by copies of the given records, here the three copies, and the
  // copies keep no current flag.
  back.CopySelection(back.selection->next->next->next, true);
  ASSERT_EQ(back.CountSelection(), 3);
  EXPECT_EQ(back.selection->next->next->elementId, 9u);
  EXPECT_EQ(back.selection->next->next->current, 0);
}

TEST(Timeline, RefreshedSelectionKeepsOnlyDrawnElements) {
  auto t = TimelineWith({"A"});
  t->selection = new CPickedDDraw(1, 1, 5);
  t->selection->next = new CPickedDDraw(1, 1, 6);
  // A record is kept only if its element has a drawing; with none drawn the whole list is freed
  // and the head becomes null.
  t->RefreshSelection();  // no drawings: every record goes
  EXPECT_EQ(t->selection, nullptr);
}

TEST(Timeline, OlderDataTakesTheFirstLayer) {
  auto t = TimelineWith({"A", "B"});
  t->SetCurrentLayer(2);
  Bytes stored = Store(*t);
  // The last 12 bytes hold the data that version 1 lacks, so loading the trimmed bytes at version
  // 1 falls back to the first layer and mark frame 1.
  stored.resize(stored.size() - 12);  // data of version 1 ends after the layers
  CCyObject back;
  EXPECT_EQ(Load(back, stored, 1), 0u);
  EXPECT_EQ(back.currentLayer, back.layers);
  EXPECT_EQ(back.currentLayerId, 1);
  EXPECT_EQ(back.markFrame, 1);

  CCyObject none;
  Bytes bare = Store(none);
  bare.resize(bare.size() - 12);
  CCyObject emptyBack;
  EXPECT_EQ(Load(emptyBack, bare, 0), 0u);
  EXPECT_EQ(emptyBack.currentLayer, nullptr);
  // With no layers there is nothing to fall back to, so the pointer stays null and the id is -1.
  EXPECT_EQ(emptyBack.currentLayerId, -1);
}

TEST(Timeline, ClonesCopyLayersAndSettingsButNoLinks) {
  auto t = TimelineWith({"A", "B"});
  t->kind = kTimelineMovieClip;
  t->script = "trace(1);";
  t->registrationX = 2000;
  t->folderCount = 2;
  t->selection = new CPickedDDraw(1, 1, 5);
  t->selection->current = 1;
  t->AddPairNode(new CIdPairNode{0, 40, nullptr});
  t->layers->frames->AddElement(new CSymbol);
  // The clone copies layers, script, registration point, selection and pair nodes, but resets the
  // folder count, the current layer pointer and the region tree.
  std::unique_ptr<CCyObject> copy(t->Clone());
  EXPECT_EQ(LayerNames(*copy), "A@1,B@2");
  EXPECT_EQ(copy->script, "trace(1);");
  EXPECT_EQ(copy->registrationX, 2000);
  EXPECT_EQ(copy->folderCount, 0);
  EXPECT_EQ(copy->currentLayer, nullptr);
  EXPECT_EQ(copy->currentLayerId, t->currentLayerId);
  EXPECT_EQ(copy->RegionTree(), nullptr);
  ASSERT_NE(copy->selection, nullptr);
  EXPECT_EQ(copy->selection->elementId, 5u);
  EXPECT_EQ(copy->selection->current, 0);
  ASSERT_NE(copy->pairNodes, nullptr);
  EXPECT_EQ(copy->pairNodes->second, 40);
  EXPECT_EQ(copy->view.rowCount, t->view.rowCount);
  // Elements are copied into new objects, not shared with the source.
  EXPECT_NE(copy->layers->frames->elements, t->layers->frames->elements);
  // The same stored form, but for the folder count and the current selection record.
  t->folderCount = 0;
  t->selection->current = 0;
  // With those two fields matched by hand, the clone and the source store to identical bytes.
  EXPECT_EQ(Store(*copy), Store(*t));
}

}  // namespace

namespace {

// A movie made current for the test alone: the running editor never does this.
class TimelineMovieScope {
 public:
  explicit TimelineMovieScope(CMovie* movie) { TheProject().SetCurrentMovie(movie); }
  // Resetting to null in the destructor clears the current movie even when an assertion returns
  // early from the test.
  ~TimelineMovieScope() { TheProject().SetCurrentMovie(nullptr); }
};

TEST(TimelineView, TweenMarksOfTheEditedLayer) {
  CMovie movie;
  CCyObject* scene = movie.AddScene("Menu");
  CLayer* layer = scene->layers;
  layer->frames->AddElement(new CSymbol, &movie);
  layer->InsertFrames(5);
  layer->InsertKeyframe(3, 1);  // frame 3 holds copies whose partner is the element of frame 1
  for (CFrame* f = layer->frames; f; f = f->next) f->tween = 1;
  // Without a current movie, Rebuild leaves the tween values as set.
  scene->view.Rebuild(scene);  // no movie is being edited: nothing is marked
  EXPECT_EQ(layer->GetFrame(1)->tween, 1);
  TimelineMovieScope current(&movie);
  scene->view.Rebuild(scene);
  // With the movie current, frames 1 and 2, before the keyframe whose copies partner frame 1's
  // element, get 2, and frames 3 to 5 keep 1.
  const int expected[] = {2, 2, 1, 1, 1};
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(layer->GetFrame(n)->tween, expected[n - 1]) << n;
}

}  // namespace
