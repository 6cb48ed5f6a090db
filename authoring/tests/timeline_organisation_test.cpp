// Layer organisation of a timeline: guide and mask relations as a table of layer lists before and
// after, folders, display bits, appending layers and ruler guides.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "authoring/tests/component_makers.h"
#include "authoring/timeline.h"
#include "platform/testing/growth_check.h"
#include "platform/ui/message_box.h"
#include "shapes/gizmo/ddraw.h"

namespace {

// "G g1 g1 N": a guide, two layers guided by layer 1, a normal layer. Ids 1, 2, 3 ... Letters:
// N normal, M mask, m masked, G guide, g guided, F folder; a number is the guide or mask id.
std::unique_ptr<CCyObject> MakeTimeline(const std::string& layers, int current) {
  auto timeline = std::make_unique<CCyObject>();
  std::istringstream in(layers);
  std::string token;
  int32_t id = 1;
  while (in >> token) {
    auto* layer = new CLayer;
    layer->id = id++;
    // The letter's index in this string is taken as the layer kind, so N, M, m, G, g and F stand
    // for 0 to 5; Describe reads kinds back through the same string, so the two must keep one
    // order.
    const std::string kinds = "NMmGgF";
    layer->kind = static_cast<int32_t>(kinds.find(token[0]));
    // "g1" gives stoi("1") = 1, the guide or mask the layer follows; a lone letter gives 0, no
    // relation.
    const int32_t related = token.size() > 1 ? std::stoi(token.substr(1)) : 0;
    if (layer->kind == kLayerMasked) layer->maskId = related;
    if (layer->kind == kLayerGuided) layer->guideId = related;
    // Guide and guided layers start with 0x101, the guide bit 0x10 clear, as Describe demands of
    // them; every other kind keeps the bits a new CLayer has.
    if (layer->kind == kLayerGuide || layer->kind == kLayerGuided) layer->displayBits = 0x101;
    timeline->AddLayer(layer);
  }
  // One past the last id given: for "N N" the ids are 1 and 2 and nextLayerId is 3, the id
  // CreateFolder gives its folder below.
  timeline->nextLayerId = static_cast<uint32_t>(id);
  timeline->RenumberLayers();
  // Ids and positions coincide in these timelines, so current names the layer at that place either
  // way.
  timeline->SetCurrentLayer(current);
  return timeline;
}

// Writes the layers back in MakeTimeline's letters, so each table row compares whole layer lists
// as text.
std::string Describe(const CCyObject& timeline) {
  std::string out;
  for (const CLayer* l = timeline.layers; l; l = l->next) {
    if (!out.empty()) out += ' ';
    out += "NMmGgF"[l->kind];
    if (l->kind == kLayerMasked) out += std::to_string(l->maskId);
    if (l->kind == kLayerGuided) out += std::to_string(l->guideId);
    // A guide or mask id left on a layer of another kind shows as "?g" or "?m", so a relation not
    // cleared by an operation fails the expected text.
    if (l->guideId != 0 && l->kind != kLayerGuided) out += "?g" + std::to_string(l->guideId);
    if (l->maskId != 0 && l->kind != kLayerMasked) out += "?m" + std::to_string(l->maskId);
    // The guide bit is clear exactly on guides and guided layers.
    const bool guideBit = (l->displayBits & 0x10) != 0;
    // The "!" appears when the bit disagrees with the kind: set on a guide or guided layer, or
    // clear on any other.
    if (guideBit == (l->kind == kLayerGuide || l->kind == kLayerGuided)) out += "!";
  }
  return out;
}

TEST(LayerRelations, TableOfRelationChanges) {
  struct Case {
    const char* before;
    int current;
    CLayer* (CCyObject::*operation)();
    bool refused;
    const char* after;
  };
  // Each row names the current layer, e.g. "G g1 g1 g1" at 2 with MakeGuide: layer 2 becomes a
  // guide and the layers after it that followed guide 1 now follow guide 2, giving "G G g2 g2". A
  // refused row must return null and leave the text unchanged.
  const Case cases[] = {
      {"N", 1, &CCyObject::MakeGuide, false, "G"},
      {"G g1 g1 g1", 2, &CCyObject::MakeGuide, false, "G G g2 g2"},
      {"M", 1, &CCyObject::MakeGuide, true, "M"},
      {"G g1 g1 N", 1, &CCyObject::ReleaseGuide, false, "N N N N"},
      {"N", 1, &CCyObject::ReleaseGuide, true, "N"},
      {"G N", 2, &CCyObject::MakeGuided, false, "G g1"},
      {"G g1 N", 3, &CCyObject::MakeGuided, false, "G g1 g1"},
      {"N N", 2, &CCyObject::MakeGuided, true, "N N"},
      {"G N", 1, &CCyObject::MakeGuided, true, "G N"},
      {"G g1 g1", 2, &CCyObject::ReleaseGuided, false, "G N N"},
      {"M m1 m1", 2, &CCyObject::MakeMask, false, "M M m2"},
      {"G", 1, &CCyObject::MakeMask, true, "G"},
      {"M m1 m1 N", 1, &CCyObject::ReleaseMask, false, "N N N N"},
      {"M N", 2, &CCyObject::MakeMasked, false, "M m1"},
      {"M m1 N", 3, &CCyObject::MakeMasked, false, "M m1 m1"},
      {"N N", 2, &CCyObject::MakeMasked, true, "N N"},
      {"M m1 m1", 2, &CCyObject::ReleaseMasked, false, "M N N"},
      {"M m1", 1, &CCyObject::ReleaseMasked, true, "M m1"},
  };
  // Every case gets a fresh timeline, so no row sees the changes of another.
  for (const Case& c : cases) {
    auto timeline = MakeTimeline(c.before, c.current);
    CLayer* result = ((*timeline).*c.operation)();
    EXPECT_EQ(result == nullptr, c.refused) << c.before << " at " << c.current;
    EXPECT_EQ(Describe(*timeline), c.after) << c.before << " at " << c.current;
  }
}

TEST(LayerFolders, CreateFolder) {
  zentrix::ui::ScriptedResponder boxes;
  auto masked = MakeTimeline("M m1", 2);
  // With a masked layer current no folder is made and the layer count stays 2.
  EXPECT_EQ(masked->CreateFolder(""), nullptr);
  EXPECT_EQ(masked->CountLayers(), 2);

  auto timeline = MakeTimeline("N N", 2);
  CLayer* folder = timeline->CreateFolder("");
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(folder->name, "Folder 1");
  EXPECT_EQ(folder->kind, kLayerFolder);
  EXPECT_EQ(folder->id, 3);
  // The folder takes the current layer's position 2 and sits second in the list, before the layer
  // that was current.
  EXPECT_EQ(folder->position, 2);
  EXPECT_EQ(timeline->layers->next, folder);
  EXPECT_EQ(timeline->GetCurrentLayer(), folder);
  EXPECT_EQ(timeline->folderCount, 1);
  // "folder 1" matches the existing "Folder 1" ignoring case, so it is refused and the count stays
  // 3.
  EXPECT_EQ(timeline->CreateFolder("folder 1"), nullptr);  // names compare ignoring case
  EXPECT_EQ(timeline->CountLayers(), 3);
  EXPECT_EQ(timeline->CreateFolder("")->name, "Folder 2");
}

// Folder 1 holds layer 2 and folder 3, which holds layer 4; layer 5 is outside.
std::unique_ptr<CCyObject> NestedFolders() {
  auto timeline = MakeTimeline("F N F N N", 1);
  CLayer* l = timeline->layers;
  // parentFolder holds a folder's id; ids run 1 to 5 in list order.
  l->next->parentFolder = 1;
  l->next->next->parentFolder = 1;
  l->next->next->next->parentFolder = 3;
  return timeline;
}

std::string Flags(const CCyObject& timeline, bool hidden) {
  std::string out;
  for (const CLayer* l = timeline.layers; l; l = l->next) {
    char text[8];
    // Each value in hex and a space; "111 " with its terminator fits the eight bytes.
    std::snprintf(text, sizeof text, "%x ", hidden ? l->hiddenByFolder : l->displayBits);
    out += text;
  }
  return out;
}

TEST(LayerFolders, DisplayBitsReachEveryLayerInside) {
  auto timeline = NestedFolders();
  // Clearing 0x1 on folder 1 reaches layers 2 to 4 through folder 3 (0x111 to 0x110); layer 5,
  // outside, keeps 0x111.
  timeline->SetLayerDisplayBit(timeline->layers, 0x1, false);
  EXPECT_EQ(Flags(*timeline, false), "110 110 110 110 111 ");
  // 0x100 cleared on the inner folder reaches only itself and layer 4.
  timeline->SetLayerDisplayBit(timeline->layers->next->next, 0x100, false);
  EXPECT_EQ(Flags(*timeline, false), "110 110 10 10 111 ");
  timeline->SetLayerDisplayBit(timeline->layers, 0x1, true);
  EXPECT_EQ(Flags(*timeline, false), "111 111 11 11 111 ");
  timeline->SetLayerDisplayBit(timeline->layers, 0x2, false);  // not a display bit
  EXPECT_EQ(Flags(*timeline, false), "111 111 11 11 111 ");
}

TEST(LayerFolders, OpenAndCloseHideTheLayersInside) {
  auto timeline = NestedFolders();
  CLayer* outer = timeline->layers;
  CLayer* inner = outer->next->next;
  // Closing folder 1 hides layers 2, 3 and 4; only the closed folder is marked collapsed, and two
  // rows stay: folder 1 and layer 5.
  timeline->CloseFolder(outer, 1);
  EXPECT_EQ(Flags(*timeline, true), "0 1 1 1 0 ");
  EXPECT_EQ(outer->collapsed, 1);
  EXPECT_EQ(inner->collapsed, 0);
  EXPECT_EQ(timeline->CountRowsFrom(), 2);
  inner->collapsed = 1;
  timeline->OpenFolder(outer);
  // Opening the outer folder shows layers 2 and 3, but layer 4 stays hidden because its own folder
  // is still collapsed.
  EXPECT_EQ(Flags(*timeline, true), "0 0 0 1 0 ");  // the collapsed inner folder keeps hiding
  timeline->OpenAllFolders();
  EXPECT_EQ(Flags(*timeline, true), "0 0 0 0 0 ");
  timeline->CloseAllFolders();
  EXPECT_EQ(Flags(*timeline, true), "0 1 1 1 0 ");
  timeline->view.firstVisibleRow = 5;
  EXPECT_EQ(timeline->CountRowsFrom(), 1);

  // A folder that names itself, or two that name each other, as parent end the walk.
  auto damaged = MakeTimeline("F F N", 1);
  // Folders 1 and 2 name each other as parent and layer 3 sits in folder 2; close and display bit
  // must still end and reach all three.
  damaged->layers->parentFolder = 2;
  damaged->layers->next->parentFolder = 1;
  damaged->layers->next->next->parentFolder = 2;
  damaged->CloseFolder(damaged->layers, 1);
  damaged->SetLayerDisplayBit(damaged->layers, 0x1, false);
  EXPECT_EQ(Flags(*damaged, true), "1 1 1 ");
}

// Folders nest as deep as a file has layers: closing, showing and opening the outermost of a long
// chain reaches the innermost on a small stack.
TEST(LayerFolders, AChainOfNestedFoldersOnASmallStack) {
  // The last layer is the innermost of the chain, the one every walk must reach.
  auto timeline = authoring_test::MakeFolders(20000, true, false);
  CLayer* outermost = timeline->layers;
  CLayer* innermost = timeline->LastLayer();
  testing::RunOnSmallStack([&] {
    timeline->CloseFolder(outermost, 1);
    EXPECT_EQ(innermost->hiddenByFolder, 1);
    timeline->SetLayerDisplayBit(outermost, 0x100, false);
    EXPECT_EQ(innermost->displayBits & 0x100, 0);
    timeline->OpenFolder(outermost);
    EXPECT_EQ(innermost->hiddenByFolder, 0);
  });
}

TEST(LayerFolders, InsideAFolderDirectlyOrThroughFolders) {
  auto timeline = NestedFolders();  // F1 { N2, F3 { N4 } }, N5
  const CLayer* l[5];
  int i = 0;
  // l[0] to l[4] hold the layers with ids 1 to 5, so a case's indexes are one below the ids.
  for (const CLayer* layer = timeline->layers; layer; layer = layer->next) l[i++] = layer;
  struct Case {
    int folder, layer;
    bool inside;
  } const cases[] = {
      {0, 1, true},  {0, 2, true},  {0, 3, true},   // directly and through the inner folder
      {2, 3, true},  {2, 1, false}, {0, 4, false},  // the inner folder holds only its own
      {1, 0, false}, {3, 0, false}, {0, 0, false},  // only a folder holds anything
  };
  for (const Case& c : cases)
    EXPECT_EQ(l[c.folder]->IsInsideFolder(*l[c.layer]), c.inside) << c.folder << " " << c.layer;

  // Parents that name each other end the walk.
  auto damaged = MakeTimeline("F F N", 1);
  damaged->layers->parentFolder = 2;
  damaged->layers->next->parentFolder = 1;
  damaged->layers->next->next->parentFolder = 2;
  auto other = MakeTimeline("F", 1);
  other->layers->id = 9;
  // Folder id 9 is no parent anywhere, so the walk up from layer 3 through the loop of folders 2
  // and 1 must end and answer false.
  EXPECT_FALSE(other->layers->IsInsideFolder(*damaged->layers->next->next));
  EXPECT_TRUE(damaged->layers->IsInsideFolder(*damaged->layers->next->next));
}

TEST(LayerOrganisation, AppendLayer) {
  auto empty = std::make_unique<CCyObject>();
  EXPECT_EQ(empty->AppendLayer(), nullptr);
  auto timeline = MakeTimeline("M m1", 1);
  // One folder counted and a parent set on the last layer: the appended layer must take that
  // parent.
  timeline->folderCount = 1;
  timeline->layers->next->parentFolder = 7;
  CLayer* layer = timeline->AppendLayer();
  ASSERT_NE(layer, nullptr);
  // The name is nextLayerId 3 less folderCount 1; appended after a masked layer, the new layer is
  // masked by the same mask, at position 3.
  EXPECT_EQ(layer->name, "Layer 2");  // next layer id 3 less one folder
  EXPECT_EQ(Describe(*timeline), "M m1 m1");
  EXPECT_EQ(layer->parentFolder, 7);
  EXPECT_EQ(layer->position, 3);
  EXPECT_EQ(timeline->GetCurrentLayer(), layer);
  EXPECT_EQ(layer->CountFrames(), 1);
}

TEST(LayerOrganisation, RulerGuides) {
  CCyObject timeline;
  timeline.originX = 10;
  timeline.originY = 20;
  // With the origin at (10, 20), a guide must lie beyond it: y 20 and x 5 are refused, y 21 and x
  // 30 are taken.
  EXPECT_EQ(timeline.AddGuideLine(0, 20), nullptr);  // y not above the origin's
  EXPECT_EQ(timeline.AddGuideLine(5, 0), nullptr);   // x not above the origin's
  CIdPairNode* a = timeline.AddGuideLine(0, 21);
  ASSERT_NE(a, nullptr);
  // Adding a guide already there returns the existing node instead of a second one.
  EXPECT_EQ(timeline.AddGuideLine(0, 21), a);
  CIdPairNode* b = timeline.AddGuideLine(30, 0);
  // The newest guide heads the list.
  EXPECT_EQ(timeline.GetGuideLines(), b);
  EXPECT_EQ(timeline.MoveGuideLine(30, 0, 40, 0), b);
  EXPECT_EQ(b->first, 40);
  // Moving b onto a's place removes b; then a moved to y 3, below the origin, is removed too,
  // leaving no guides.
  EXPECT_EQ(timeline.MoveGuideLine(40, 0, 0, 21), nullptr);  // onto another guide: deleted
  EXPECT_EQ(timeline.GetGuideLines(), a);
  EXPECT_EQ(timeline.MoveGuideLine(0, 21, 0, 3), nullptr);  // refused: deleted
  EXPECT_EQ(timeline.GetGuideLines(), nullptr);
  // A move from a place with no guide adds one at the target.
  CIdPairNode* c = timeline.MoveGuideLine(1, 1, 50, 0);  // unknown: added
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(timeline.GetGuideLines(), c);
}

TEST(LayerOrganisation, ElementsAndView) {
  auto timeline = MakeTimeline("N N", 1);
  timeline->layers->InsertFrames(1);
  auto* e = new CSymbol;
  timeline->AddElementToFrame(e, timeline->layers->frames);
  // The id is set after the element is added, so the look-ups below go by this id.
  e->id = 5;
  timeline->SetCurrentFrame(1);
  EXPECT_EQ(timeline->TakeElementFromCurrentLayer(6), nullptr);
  CSymbol* taken = timeline->TakeElementFromCurrentLayer(5);
  EXPECT_EQ(taken, e);
  delete taken;
  // The layer's own current frame, not the timeline's.
  CLayer& layer = *timeline->layers;
  auto* other = new CSymbol;
  timeline->AddElementToFrame(other, layer.frames);
  other->id = 8;
  // Frame 0 is before the layer's first frame, so even an existing id finds nothing there.
  layer.currentFrame = 0;
  EXPECT_EQ(layer.TakeElementFromCurrentFrame(8), nullptr);
  layer.SetCurrentFrame(1);
  EXPECT_EQ(layer.TakeElementFromCurrentFrame(9), nullptr);
  std::unique_ptr<CSymbol> took(layer.TakeElementFromCurrentFrame(8));
  EXPECT_EQ(took.get(), other);
  // Taking the only element empties the frame's element list.
  EXPECT_EQ(layer.frames->elements, nullptr);
  // An unknown id is refused and the current layer stays the first.
  EXPECT_EQ(timeline->SelectLayer(9), nullptr);
  EXPECT_EQ(timeline->GetCurrentLayer(), timeline->layers);
  EXPECT_EQ(timeline->SelectLayer(2), timeline->layers->next);
  timeline->SetView(1, 2, 3, 4, 2.5, 7);
  EXPECT_EQ(timeline->viewSet, 1);
  EXPECT_EQ(timeline->zoom, 2.5);
  EXPECT_EQ(timeline->margin, 7);
}

TEST(LayerOrganisation, EffectiveColourThroughAChain) {
  CColorTansform half;
  // Multipliers of 50 halve each channel, e.g. alpha 0x64 (100) to 0x32 and twice to 0x19.
  half.redMultiplier = half.greenMultiplier = half.blueMultiplier = half.alphaMultiplier = 50;
  CColorTansform lift;
  // The byte order is alpha, blue, green, red: in 0x32804020 red 0x20 + 300 clamps to 0xFF, green
  // 0x40 - 300 clamps to 0, blue 0x80 stays, and alpha 50 + 255 clamps to 100 (0x64), giving
  // 0x648000FF.
  lift.redOffset = 300;
  lift.greenOffset = -300;
  lift.alphaOffset = 255;
  struct Case {
    const char* name;
    uint32_t colour;
    std::vector<CColorTansform> chain;
    uint32_t result;
  };
  const Case cases[] = {
      {"no transform", 0x64102030, {}, 0x64102030},
      {"half", 0x64804020, {half}, 0x32402010},
      {"half twice", 0x64804020, {half, half}, 0x19201008},
      {"offsets clamp", 0x32804020, {lift}, 0x648000FF},
  };
  for (const Case& c : cases) EXPECT_EQ(CCyObject::GetEffectiveColour(c.colour, c.chain), c.result) << c.name;
}

TEST(LayerOrganisation, DrawingBoundsOfShownLayers) {
  auto timeline = MakeTimeline("N N", 1);
  double box[4] = {-1, -1, -1, -1};
  // No layer has drawings yet: false, and the box is left as it was.
  EXPECT_FALSE(timeline->GetDrawingBounds(box));
  EXPECT_EQ(box[0], -1);
  auto a = std::make_shared<CDDraw>();
  a->min = CFPoint(5, 6);
  a->max = CFPoint(10, 12);
  auto b = std::make_shared<CDDraw>();
  b->min = CFPoint(-3, 8);
  b->max = CFPoint(7, 20);
  timeline->layers->SetDrawnElements(CDrawnElements({a}));
  timeline->layers->next->SetDrawnElements(CDrawnElements({b}));
  ASSERT_TRUE(timeline->GetDrawingBounds(box));
  // The box is minimum x, minimum y, maximum x, maximum y over both drawings: -3 and 20 from b, 6
  // and 10 from a.
  EXPECT_EQ(std::vector<double>(box, box + 4), (std::vector<double>{-3, 6, 10, 20}));
  // With bit 0x1 clear the second layer is left out and only a's bounds remain.
  timeline->layers->next->displayBits = 0x110;
  ASSERT_TRUE(timeline->GetDrawingBounds(box));
  EXPECT_EQ(std::vector<double>(box, box + 4), (std::vector<double>{5, 6, 10, 12}));
  timeline->DropLayerDrawings();
}

}  // namespace
