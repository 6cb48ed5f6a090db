// The frame operations of a layer, as tables of frame lists before and after.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "authoring/layer.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/file.h"

namespace {

// "K2 . . K" : a keyframe with two elements, two plain frames of its span, an empty keyframe.
std::unique_ptr<CLayer> MakeLayer(const std::string& frames) {
  // The layer's id is 1 and each frame's layerId matches it. Frames are linked in token order, and
  // each takes the next value of the layer's own frame counter.
  auto layer = std::make_unique<CLayer>();
  layer->id = 1;
  std::istringstream in(frames);
  std::string token;
  while (in >> token) {
    auto* frame = new CFrame;
    frame->layerId = 1;
    frame->number = layer->nextFrameId++;
    // Only a token starting with K makes a keyframe. A plain "." frame gets no elements here; its
    // elements come later, as copies made by RefreshSpans.
    if (token[0] == 'K') {
      frame->keyframe = 1;
      // A bare "K" holds no elements; "K2" parses the digits after the K and holds two.
      const int count = token.size() > 1 ? std::stoi(token.substr(1)) : 0;
      for (int i = 0; i < count; ++i) {
        auto* e = new CSymbol;
        e->AddUnit(kUnitShape, i + 1);
        frame->AddElement(e);
        // The id is set after AddElement, which leaves it 0 when no movie is being edited. Ids run
        // 100 times the frame's number plus the element's index, so the tween-partner checks below
        // can match copies against them.
        e->id = 100 * frame->number + i;
      }
    }
    layer->AddFrame(frame);
  }
  // Renumbering makes the numbers follow list order, which Describe expects; otherwise a frame
  // shows a "#" suffix.
  layer->RenumberFrames();
  // Only keyframes are marked changed, so the refresh that follows fills each keyframe's plain
  // frames with copies. That is why "K2 . ." reads back as "K2 .2 .2".
  for (CFrame* f = layer->frames; f; f = f->next) f->changed = f->IsKeyframe() ? 1 : 0;
  layer->RefreshSpans();
  return layer;
}

// "K2 .2 .2 K0": keyframe or plain frame and the number of elements it holds.
std::string Describe(const CLayer& layer) {
  // Returns an empty string for a layer with no frames, which is what the truncation row expects.
  std::string out;
  int expected = 1;
  for (const CFrame* f = layer.frames; f; f = f->next, ++expected) {
    if (!out.empty()) out += ' ';
    out += f->IsKeyframe() ? 'K' : '.';
    out += std::to_string(f->CountElements());
    // A frame whose number differs from its place in the list gets "#" and its number. For
    // example, a third frame numbered 5 reads ".1#5", so a row also catches an operation that
    // leaves the numbering off.
    if (f->number != expected) out += "#" + std::to_string(f->number);
  }
  return out;
}

// One table row: the layer before, in MakeLayer's notation; the operation by name; its two
// arguments; and the expected Describe result. Operations taking one argument ignore mode.
struct Case {
  const char* before;
  const char* operation;
  int n;
  int mode;
  const char* after;
};

// Dispatches on the operation's name. An unknown name fails the test and returns without touching
// the layer.
void Apply(CLayer& layer, const Case& c) {
  const std::string op = c.operation;
  if (op == "InsertKeyframe")
    layer.InsertKeyframe(c.n, c.mode);
  else if (op == "InsertBlankKeyframe")
    layer.InsertBlankKeyframe(c.n, c.mode);
  else if (op == "InsertFrames")
    layer.InsertFrames(c.n);
  else if (op == "TruncateFrames")
    layer.TruncateFrames(c.n);
  else if (op == "MakeKeyframe")
    layer.MakeKeyframe(c.n);
  else if (op == "MakeKeyframeClearing")
    layer.MakeKeyframeClearing(c.n);
  else if (op == "ClearKeyframe")
    layer.ClearKeyframe(c.n);
  else if (op == "RemoveFrame")
    layer.RemoveFrame(c.n);
  else if (op == "InsertFramesAt")
    layer.InsertFramesAt(c.n, c.mode);
  else if (op == "ClearFrames")
    layer.ClearFrames(c.n, c.mode);
  else
    FAIL() << op;
}

TEST(LayerFrames, OperationsTable) {
  const Case cases[] = {
      {"", "InsertKeyframe", 1, 1, "K0"},
      {"K2", "InsertFrames", 5, 0, "K2 .2 .2 .2 .2"},
      {"K1 K2", "InsertFrames", 1, 0, "K1 .1 K2"},
      {"K1 . .", "InsertFrames", 2, 0, "K1 .1 .1 .1"},
      {"K2 . . . .", "InsertKeyframe", 3, 1, "K2 .2 K2 .2 .2"},
      {"K1 K2", "InsertKeyframe", 1, 0, "K1 K1 K2"},
      {"K1 . .", "InsertKeyframe", 2, 0, "K1 K1 .1"},
      {"K1", "InsertKeyframe", 3, 0, "K1 .1 K1"},
      {"K1", "InsertKeyframe", 1, 0, "K1 K1"},
      {"K1 . .", "InsertKeyframe", 1, 0, "K1 K1 .1"},
      {"K1 . .", "InsertKeyframe", 5, 1, "K1 .1 .1 .1 K1"},
      {"K2 . .", "InsertBlankKeyframe", 4, 1, "K2 .2 .2 K0"},
      {"K1 . .", "InsertBlankKeyframe", 1, 0, "K1 K0 .0"},
      {"K1 . .", "InsertBlankKeyframe", 2, 0, "K1 K0 .0"},
      {"K1 .", "InsertBlankKeyframe", 5, 0, "K1 .1 .1 .1 K0"},
      {"K1 K2", "InsertBlankKeyframe", 1, 0, "K1 K0 K2"},
      {"K1", "InsertBlankKeyframe", 1, 0, "K1 K0"},
      {"K1 . . .", "InsertBlankKeyframe", 3, 1, "K1 .1 K0 .0"},
      {"K1 . . K2", "TruncateFrames", 3, 0, "K1 .1"},
      {"K1 . . K2", "TruncateFrames", 1, 0, ""},
      // Edits that no road of the editor starts.
      {"K1 . .", "MakeKeyframe", 2, 0, "K1 K1 .1"},
      {"K1", "MakeKeyframe", 3, 0, "K1 .1 K0"},
      {"K1 . .", "MakeKeyframeClearing", 2, 0, "K1 K0 .0"},
      {"K1 . K2 .", "ClearKeyframe", 3, 0, "K1 .1 .1 .1"},
      {"K1 . K2 .", "ClearKeyframe", 1, 0, "K0 .0 K2 .2"},
      {"K1 . K2 .", "ClearKeyframe", 2, 0, "K1 .1 K2 .2"},
      {"K1 . K2 .", "RemoveFrame", 1, 0, "K1 K2 .2"},
      {"K1 K2 .", "RemoveFrame", 1, 0, "K2 .2"},
      {"K1 . K2 .", "RemoveFrame", 3, 0, "K1 .1 K2"},
      {"K1 . K2", "RemoveFrame", 2, 0, "K1 K2"},
      {"K1 . K2", "RemoveFrame", 3, 0, "K1 .1"},
      {"K1 . K2", "RemoveFrame", 7, 0, "K1 .1 K2"},
      {"K1 . K2", "InsertFramesAt", 2, 2, "K1 .1 .1 .1 K2"},
      {"K1 . K2", "InsertFramesAt", 3, 1, "K1 .1 .1 K2"},
      {"K1 . K2 .", "ClearFrames", 3, 2, "K1 .1 .0 .0"},
  };
  // Each row builds a fresh layer, so no row sees another's edits.
  for (const Case& c : cases) {
    auto layer = MakeLayer(c.before);
    Apply(*layer, c);
    EXPECT_EQ(Describe(*layer), c.after)
        << c.operation << "(" << c.n << ", " << c.mode << ") on \"" << c.before << "\"";
  }
}

TEST(LayerFrames, AKeyframeMadeOnAnEmptyLayerStaysMarkedChanged) {
  CLayer layer;
  // On an empty layer the new keyframe becomes the head and is numbered 1.
  CFrame* frame = layer.InsertKeyframe(1, 1);
  ASSERT_EQ(frame, layer.frames);
  EXPECT_EQ(frame->number, 1);
  EXPECT_EQ(frame->changed, 1);  // its span is empty
}

TEST(LayerFrames, SpanCopiesCarryTheirSourceAsTweenPartner) {
  auto layer = MakeLayer("K2");
  // Makes frames 2 to 5 span copies of the keyframe's two elements, as in the table row for "K2".
  layer->InsertFrames(5);
  const CFrame* key = layer->frames;
  for (int n = 2; n <= 5; ++n) {
    const CFrame* f = layer->GetFrame(n);
    ASSERT_NE(f, nullptr);
    const CSymbol* source = key->elements;
    // Copies and sources are walked in step, so a copy's place in its frame matches its source's
    // place in the keyframe.
    for (const CSymbol* copy = f->elements; copy; copy = copy->next, source = source->next) {
      EXPECT_EQ(copy->tweenPartnerId, source->id);
      EXPECT_EQ(copy->frameNumber, n);
      EXPECT_EQ(copy->layerId, 1);
      EXPECT_EQ(copy->id, 0);  // no movie is being edited
    }
  }
  // A copy of a copy keeps the first source as partner.
  layer->InsertKeyframe(3, 1);
  // Marking the new keyframe changed makes RefreshSpans rebuild its span from it. Frame 4's copy
  // must still name the first keyframe's element, not the copy it was made from.
  layer->GetFrame(3)->changed = 1;
  layer->RefreshSpans();
  EXPECT_EQ(layer->GetFrame(4)->elements->tweenPartnerId, key->elements->id);
}

TEST(LayerFrames, TweenBytesOfSpansThatCannotTween) {
  auto layer = MakeLayer("K1 . K");
  CFrame* key = layer->frames;
  // A tween of 2 is asked for on a span whose next keyframe is empty. The refresh lowers it to 1
  // on the keyframe and its plain frame, and clears the changed mark.
  key->tween = 2;
  key->changed = 1;
  layer->RefreshSpans();
  EXPECT_EQ(key->tween, 1);  // the next keyframe holds nothing
  EXPECT_EQ(layer->GetFrame(2)->tween, 1);
  EXPECT_EQ(key->changed, 0);
}

TEST(LayerFrames, LookUpsAndCurrentFrame) {
  auto layer = MakeLayer("K1 . .");
  // Frame numbers outside 1 to 3 find nothing, while SetCurrentFrame clamps a number to the last
  // or first frame and returns it. An empty layer returns null.
  EXPECT_EQ(layer->GetFrame(0), nullptr);
  EXPECT_EQ(layer->GetFrame(4), nullptr);
  EXPECT_EQ(layer->GetFrame(3)->number, 3);
  EXPECT_EQ(layer->SetCurrentFrame(7), layer->GetFrame(3));
  EXPECT_EQ(layer->currentFrame, 3);
  EXPECT_EQ(layer->SetCurrentFrame(-2), layer->frames);
  CLayer empty;
  EXPECT_EQ(empty.SetCurrentFrame(1), nullptr);
  EXPECT_EQ(layer->FirstKeyframe(), layer->frames);
  EXPECT_EQ(layer->PreviousKeyframe(layer->GetFrame(3)), layer->frames);
  EXPECT_EQ(layer->PreviousKeyframe(layer->GetFrame(2)), nullptr);
}

TEST(LayerFrames, StoredLayerReadsBackWithItsFrames) {
  auto layer = MakeLayer("K2 . K1");
  layer->name = "Buttons";
  layer->kind = kLayerGuided;
  layer->guideId = 4;
  layer->excluded = 1;
  layer->GetFrame(3)->label = "end";
  layer->GetFrame(3)->soundRef.Set(2, 3, 1, 5);
  layer->GetFrame(3)->soundRef.envelope.push_back({10, 1, 2});
  // The storing archive lives only inside the braces, so it is destroyed and flushed before Detach
  // takes the bytes.
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    layer->Serialize(ar, -1);
  }
  std::vector<BYTE> bytes = file.Detach();
  CMemFile in(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&in, CArchive::load);
  CLayer back;
  // The fields read back must match those set before storing. The current frame comes back as 1.
  back.Serialize(ar, 3);
  EXPECT_EQ(Describe(back), "K2 .2 K1");
  EXPECT_EQ(back.name, "Buttons");
  EXPECT_EQ(back.guideId, 4);
  EXPECT_TRUE(back.IsExcluded());
  EXPECT_EQ(back.currentFrame, 1);
  EXPECT_EQ(back.GetFrame(3)->label, "end");
  EXPECT_EQ(back.GetFrame(3)->soundRef.envelope.size(), 1u);
  EXPECT_EQ(back.GetFrame(3)->soundRef.GetSyncType(), 3);
}

TEST(LayerFrames, ClonesCopyEveryFrameButNoState) {
  auto layer = MakeLayer("K2 . K1");
  layer->SetCurrentFrame(2);
  // The clone's elements are its own objects and its frame counter is copied. The current frame
  // goes back to 0, and no region node is carried over.
  std::unique_ptr<CLayer> copy(layer->Clone());
  EXPECT_EQ(Describe(*copy), "K2 .2 K1");
  EXPECT_NE(copy->frames->elements, layer->frames->elements);
  EXPECT_EQ(copy->currentFrame, 0);
  EXPECT_EQ(copy->RegionNode(), nullptr);
  EXPECT_EQ(copy->nextFrameId, layer->nextFrameId);
}

TEST(Frame, NewFramesAndElementOrder) {
  CFrame frame;
  EXPECT_FALSE(frame.IsKeyframe());
  EXPECT_TRUE(frame.label.IsEmpty());
  // One expected default for each of the kTweenValueCount tween values of a new frame.
  const int32_t defaults[] = {1, 0, 1, 0, 0, 1, 0, 1, 0};
  for (int i = 0; i < kTweenValueCount; ++i) EXPECT_EQ(frame.tweenValues[i], defaults[i]);
  EXPECT_TRUE(frame.soundRef.IsEmpty());
  frame.number = 4;
  frame.layerId = 2;
  CSymbol* first = frame.AddElement(new CSymbol);
  CSymbol* second = frame.AddElement(new CSymbol);
  EXPECT_EQ(frame.elements, second);  // newest first
  EXPECT_EQ(second->next, first);
  EXPECT_EQ(first->id, 0);
  EXPECT_EQ(first->frameNumber, 4);
  EXPECT_EQ(first->layerId, 2);
  EXPECT_EQ(frame.changed, 1);
  CFrame copy;
  // Copies take their sources' ids as tween partners in source order, so the first copy partners
  // the newest element, which heads the list.
  copy.CopyElementsFrom(frame.elements, true);
  EXPECT_EQ(copy.elements->tweenPartnerId, second->id);  // source order kept
}

}  // namespace
