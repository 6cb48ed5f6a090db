// Mask layers of several elements. A timeline masks with one placement: its clip depth covers the
// depths above it, and a second clip placement over the same depths would show only what both
// cover. A mask layer that shows two or more elements on a frame is therefore written as one clip
// placement on the layer's one depth, whose character is a sprite of one frame holding the
// elements at depths of its own, with their matrices and colours: the mask is their union. The
// layer's sprite is made again wherever what the layer shows changes (a record's start, a folded
// move, a shape tween's step, a video's next frame). A sprite of one frame shows the same whatever
// the player does with the timeline around it (a stop, a jump back), where one sprite following
// the layer's frames would run on by its own timeline. Sprites of the same records are made once
// per build.
//
// A clip the layer shows plays on by its own timeline, and a sprite made again would start it
// again from its first frame. So where records of the layer keep a clip placed, as a timeline keeps
// one (the same clip at the same place among the record's elements, its name unchanged or none),
// and what the layer shows changes meanwhile, those records are shown through one sprite of as many
// frames as they cover: the layer's records written as a timeline of its own, that places the
// clip once and moves it. That sprite does not run by itself: each frame of the timeline around it
// tells it the frame to show and to stop there (a DoAction), so that it shows what the layer
// shows whatever the player does with that timeline, as a sprite of one frame does.
#include <algorithm>
#include <memory>

#include "swf/stream/tag_buffer.h"
#include "swf/tags/action_tags.h"
#include "swf/tags/control_tags.h"
#include "swf/tags/place_object_tags.h"
#include "swf/tags/tag_record.h"
#include "swf/util/buf_manager.h"
#include "swf/writer/character_builder.h"
#include "swf/writer/record_shown.h"
#include "swf/writer/refusal.h"
#include "swf/writer/timeline_state.h"
#include "swf/writer/video_streams.h"

using namespace SWFMovieData;

namespace {

// A copy of a layer's record as a timeline of its own shows it, frames earlier: its elements and
// its folded moves (the label, sound and actions stay with the layer's timeline); into layer.
void CopyShownRecord(const Frame& record, uint32_t earlier, Layer& layer) {
  layer.frames.push_back(new Frame());
  Frame& copy = *layer.frames.back();
  copy.type = record.type;
  copy.start = record.start - earlier;
  for (const Element* element : record.elements) {
    copy.elements.push_back(nullptr);
    if (!element) continue;
    auto* e = new Element();
    copy.elements.back() = e;
    e->symbol = element->symbol;
    e->instanceName = element->instanceName;
    if (element->matrix) e->matrix = new Matrix(*element->matrix);
    if (element->colorTransform) e->colorTransform = new ColorTransform(*element->colorTransform);
    e->clipActionText = element->clipActionText;
    e->clipActions = element->clipActions;  // not released by elements
  }
  for (const FoldedMove& move : record.foldedMoves) {
    copy.foldedMoves.push_back(move);
    copy.foldedMoves.back().frame -= earlier;
  }
}

struct TagBufferFree {
  void operator()(uint8_t* buffer) const { FreeTagBuffer(buffer); }
};

// The instance name of the sprite a run of records is shown through, on the layer's depth.
CString RunSpriteName(uint16_t depth) {
  CString name;
  name.Format("__mask%u", static_cast<unsigned>(depth));
  return name;
}

// AVM1 records that tell the named sprite to show its frame (from 0) and stop there.
std::vector<uint8_t> ShowFrameOf(const CString& name, uint32_t frame) {
  std::vector<uint8_t> code;
  auto setTarget = [&](const char* target, size_t length) {
    code.push_back(0x8B);  // SetTarget
    code.push_back(static_cast<uint8_t>((length + 1) & 0xFF));
    code.push_back(static_cast<uint8_t>((length + 1) >> 8));
    code.insert(code.end(), target, target + length);
    code.push_back(0);
  };
  setTarget(name.GetString(), static_cast<size_t>(name.GetLength()));
  code.insert(code.end(), {0x81, 0x02, 0x00, static_cast<uint8_t>(frame & 0xFF),
                           static_cast<uint8_t>((frame >> 8) & 0xFF)});  // GotoFrame
  code.push_back(0x07);                                                  // Stop
  setTarget("", 0);
  code.push_back(0x00);  // End
  return code;
}

}  // namespace

uint32_t CCharacterBuilder::DriveClipRun(TimelineState& t, uint32_t f, size_t L) {
  std::vector<uint8_t> code = ShowFrameOf(RunSpriteName(t.PlacedDepth(L, 0)), f - t.clipRunFirst[L]);
  TagDoAction action;
  action.WriteDoAction(DataBlock{code.data(), static_cast<uint32_t>(code.size())});
  return AppendRecord(*t.frames, action);
}

bool CCharacterBuilder::KeepsClip(const Frame& from, const Frame& to) const {
  for (size_t e = 0; e < std::min(from.elements.size(), to.elements.size()); ++e) {
    const Element* was = from.elements[e];
    const Element* now = to.elements[e];
    const CSymbol* symbol = now ? SymbolAt(now->symbol) : nullptr;
    if (was && symbol && symbol->GetKind() == kKindMovieClip && was->symbol == now->symbol &&
        (now->instanceName.IsEmpty() || now->instanceName == was->instanceName))
      return true;
  }
  return false;
}

bool CCharacterBuilder::ChangesWithin(const Layer& layer, size_t k) const {
  const Frame& record = *layer.frames[k];
  const Frame* next = k + 1 < layer.frames.size() ? layer.frames[k + 1] : nullptr;
  return !record.foldedMoves.empty() ||
         (record.type == kFrameShapeTween && next && next->start > record.start + 1) ||
         std::any_of(record.elements.begin(), record.elements.end(), [&](const Element* element) {
           const CVideo* video = element ? AsVideo(SymbolAt(element->symbol)) : nullptr;
           return video && VideoFrameSlots(*video) > 1;
         });
}

bool CCharacterBuilder::ShowsClip(const Frame& record) const {
  return std::any_of(record.elements.begin(), record.elements.end(), [&](const Element* element) {
    const CSymbol* symbol = element ? SymbolAt(element->symbol) : nullptr;
    return symbol && symbol->GetKind() == kKindMovieClip;
  });
}

size_t CCharacterBuilder::ClipRunEnd(const Layer& layer, size_t k) const {
  size_t j = k;
  while (j + 1 < layer.frames.size() && layer.frames[j + 1] &&
         layer.frames[j + 1]->start <= layer.lastFrame && KeepsClip(*layer.frames[j], *layer.frames[j + 1]))
    ++j;
  return j;
}

uint32_t CCharacterBuilder::StartClipRun(TimelineState& t, const Layer& layer, size_t k, uint32_t f,
                                         size_t L) {
  if (!ShowsClip(*layer.frames[k])) return 0;
  const size_t j = ClipRunEnd(layer, k);
  if (j == k && !ChangesWithin(layer, k)) return 0;  // a sprite of one frame keeps the clip as well
  const uint32_t first = layer.frames[k]->start;
  const uint32_t last = std::min(
      j + 1 < layer.frames.size() ? layer.frames[j + 1]->start - 1 : layer.lastFrame, layer.lastFrame);

  // The records of the run as a clip's one layer; the record after them, which its frames never
  // reach, ends a shape tween and the folded moves as it does in the layer.
  CMovieClip run;
  run.role = 1;
  run.name = t.clip->name;
  run.layers.push_back(new Layer());
  Layer& records = *run.layers.back();
  records.name = layer.name;
  records.lastFrame = last - first + 1;
  for (size_t r = k; r <= j + 1 && r < layer.frames.size(); ++r)
    if (layer.frames[r]) CopyShownRecord(*layer.frames[r], first - 1, records);
  // What the run shows is defined before its sprite, as a clip's placed symbols are.
  for (size_t r = k; r <= j; ++r)
    for (const Element* element : layer.frames[r]->elements)
      if (element) WriteSymbolOnce(element->symbol, *t.definitions, 1);
  uint8_t* written = nullptr;
  const uint32_t length = WriteFrames(&run, &written, nullptr, 0, t.definitions);
  const std::unique_ptr<uint8_t, TagBufferFree> block(written);
  const uint16_t id = MaskSpriteFor(t, std::vector<uint8_t>(written, written + length));

  uint32_t bytes = RemoveMaskSprite(t, L);
  bytes += PlaceMaskSprite(t, id, f, L, RunSpriteName(t.PlacedDepth(L, 0)));
  t.clipRunFirst[L] = f;
  t.clipRunLast[L] = last;
  return bytes + DriveClipRun(t, f, L);
}

bool CCharacterBuilder::MasksWithSprite(const Layer& layer) const {
  if (!layer.IsMask()) return false;
  for (const Frame* frame : layer.frames) {
    if (!frame) continue;
    size_t placed = 0;
    for (const Element* element : frame->elements)
      if (element && SymbolAt(element->symbol) && ++placed > 1) return true;
  }
  return false;
}

uint32_t CCharacterBuilder::WriteMaskFrame(TimelineState& t, const Layer& layer, size_t k, uint32_t f,
                                           size_t L) {
  // The sprite of a run of records that keep a clip shows them.
  if (f < t.clipRunLast[L]) return DriveClipRun(t, f, L);
  const Frame& cur = *layer.frames[k];
  if (f + 1 == cur.start)
    if (const uint32_t bytes = StartClipRun(t, layer, k, f, L)) return bytes;
  bool changes = f + 1 == cur.start;
  if (t.movesFit[L]) {
    // The moves a read folded into the record, in frame order after its start.
    for (size_t& i = t.nextMove[L]; i < cur.foldedMoves.size() && cur.foldedMoves[i].frame <= f + 1; ++i)
      changes = true;
  }
  const Frame* next = k + 1 < layer.frames.size() ? layer.frames[k + 1] : nullptr;
  uint16_t step = 0;
  changes = changes || ShapeTweenRatio(cur, next, f, step) ||
            std::any_of(cur.elements.begin(), cur.elements.end(), [&](const Element* element) {
              const CVideo* video = element ? AsVideo(SymbolAt(element->symbol)) : nullptr;
              return video && VideoFrameSlots(*video) > 1;
            });
  if (!changes) return 0;
  const uint16_t id = MaskSpriteOf(t, layer, k, f, L);
  if (id == t.maskSprite[L]) return 0;
  uint32_t bytes = RemoveMaskSprite(t, L);
  if (!id) return bytes;  // the record shows nothing
  return bytes + PlaceMaskSprite(t, id, f, L);
}

uint32_t CCharacterBuilder::PlaceMaskSprite(TimelineState& t, uint16_t id, uint32_t f, size_t L,
                                            const CString& name) {
  TagPlaceObject2 tag;
  tag.Reset();
  tag.SetCharacterField(id);
  if (!name.IsEmpty()) {
    tag.hasName = 1;
    tag.name = name;
  }
  tag.SetDepth(t.PlacedDepth(L, 0));
  tag.hasClipDepth = 1;
  tag.clipDepth = t.MaskClipDepth(L);
  // Placed as a clip is, with the frame it is placed on as its ratio.
  const uint32_t position = t.isScene ? f + static_cast<uint32_t>(framesBefore_) : f;
  if (position != 0) {
    tag.hasRatio = 1;
    tag.ratio = static_cast<uint16_t>(position);
  }
  const uint32_t bytes = AppendPlacement(t, tag);
  t.maskSprite[L] = id;
  return bytes;
}

uint32_t CCharacterBuilder::RemoveMaskSprite(TimelineState& t, size_t L) {
  if (!t.maskSprite[L]) return 0;
  t.maskSprite[L] = 0;
  return WriteRemove(t, 0, L);
}

uint16_t CCharacterBuilder::MaskSpriteOf(TimelineState& t, const Layer& layer, size_t k, uint32_t f,
                                         size_t L) {
  const Frame& cur = *layer.frames[k];
  const Frame* next = k + 1 < layer.frames.size() ? layer.frames[k + 1] : nullptr;
  const FoldedMove* moved =
      t.movesFit[L] && t.nextMove[L] > 0 ? &cur.foldedMoves[t.nextMove[L] - 1] : nullptr;
  BufManager records;
  uint32_t depth = 0;
  for (size_t e = 0; e < cur.elements.size(); ++e) {
    const Element* element = cur.elements[e];
    CSymbol* symbol = element ? SymbolAt(element->symbol) : nullptr;
    CVideo* video = AsVideo(symbol);
    const uint32_t slots = video ? VideoFrameSlots(*video) : 0;
    if (!symbol || (video && slots == 0)) continue;  // names no symbol, or a video with nothing to show
    // The sprite's depths are its own, and end where a timeline's do.
    if (++depth > kMaxDepth)
      RefuseMovie(PlacementBeyondDepthsReason(t.clip->name.GetString(), t.LayerName(L), f + 1, depth));
    WriteSymbolOnce(element->symbol, *t.definitions, 1);
    const uint16_t id = CharacterIdOf(element->symbol);
    TagPlaceObject2 tag;
    tag.Reset();
    tag.SetCharacterField(id);
    tag.SetDepth(static_cast<uint16_t>(depth));
    SetNameAndClipActions(tag, *element);
    const ShownState shown = ShownAtEnd(moved, &cur, element, e);
    if (shown.matrix) tag.SetMatrixField(*shown.matrix);
    if (shown.colorTransform) tag.SetColorTransformField(*shown.colorTransform);
    uint32_t position = 0;
    if (video) {
      const uint32_t start = VideoStart(layer, k);
      position = f + 1 >= start ? (f + 1 - start) % slots : 0;
      tag.hasRatio = 1;
      tag.ratio = static_cast<uint16_t>(position);
    } else if (e == 0 && ShapeTweenRatio(cur, next, f, tag.ratio)) {
      tag.hasRatio = 1;
    }
    AppendPlacement(t, tag, records);
    if (video) AppendVideoFrame(*video, id, position, records);
  }
  if (depth == 0) return 0;
  TagShowFrame show;
  show.WriteShowFrame();
  AppendRecord(records, show);
  TagEnd end;
  end.WriteEnd();
  AppendRecord(records, end);

  // A sprite's block: its frame count, 1, and its records.
  const uint64_t length = records.GetTotalLength64() + 2;
  if (length > kMaxTimelineBlock) RefuseMovie(TimelineBlockReason(t.clip->name.GetString(), length));
  std::vector<uint8_t> block(static_cast<size_t>(length));
  block[0] = 1;
  records.CopyTo(block.data() + 2);
  return MaskSpriteFor(t, std::move(block));
}

uint16_t CCharacterBuilder::MaskSpriteFor(TimelineState& t, std::vector<uint8_t> block) {
  if (const auto made = maskSprites_.find(block); made != maskSprites_.end()) return made->second;
  const uint16_t id = NextCharacterId();
  TagDefineSprite::AppendDefinition(block.data(), static_cast<uint32_t>(block.size()), id, *t.definitions);
  maskSprites_.emplace(std::move(block), id);
  return id;
}
