// Timelines written frame by frame: placements, removals, labels, event sounds, the stream sound's
// blocks, frame actions, ShowFrame, and End or the removals that hand the stage over to the next
// scene.
#include <algorithm>
#include <cstring>

#include "swf/model/placement_compare.h"
#include "swf/stream/tag_buffer.h"
#include "swf/tags/action_tags.h"
#include "swf/tags/control_tags.h"
#include "swf/tags/place_object_tags.h"
#include "swf/tags/tag_record.h"
#include "swf/util/buf_manager.h"
#include "swf/util/work_context.h"
#include "swf/writer/character_builder.h"
#include "swf/writer/record_shown.h"
#include "swf/writer/refusal.h"
#include "swf/writer/timeline_state.h"
#include "swf/writer/video_streams.h"

using namespace SWFMovieData;

namespace {

size_t ElementCount(const Frame* frame) {
  return frame ? frame->elements.size() : 0;
}

const Element* ElementAt(const Frame* frame, size_t e) {
  return frame && e < frame->elements.size() ? frame->elements[e] : nullptr;
}

// The frame before which a stream sound started by record k of the layer stops: the start of the
// layer's next key frame, or the layer's end.
uint32_t StreamSoundEnd(const Layer& layer, size_t k) {
  for (size_t j = k + 1; j < layer.frames.size(); ++j) {
    const Frame* next = layer.frames[j];
    if (next && next->type == kFrameKey) return std::min(layer.lastFrame, next->start ? next->start - 1 : 0);
  }
  return layer.lastFrame;
}

// Whether record k's folded moves can be written as they are: in frame order, after its start and
// before the next record's, on a record that has an element to move.
bool FoldedMovesFit(const Layer& layer, size_t k) {
  const Frame* record = layer.frames[k];
  if (!record || record->foldedMoves.empty() || record->elements.empty() || !record->elements.back())
    return false;
  uint32_t last = record->start;
  for (const FoldedMove& move : record->foldedMoves) {
    if (move.frame <= last) return false;
    last = move.frame;
  }
  const Frame* next = k + 1 < layer.frames.size() ? layer.frames[k + 1] : nullptr;
  return !next || last < next->start;
}

// Fills a move from one state to the next; false when nothing changes.
bool FillMove(TagPlaceObject2& tag, const ShownState& from, const ShownState& to) {
  const bool matrixChanged = MatrixChanged(from.matrix, to.matrix);
  const bool cxChanged = ColorTransformChanged(from.colorTransform, to.colorTransform);
  if (!matrixChanged && !cxChanged) return false;
  tag.move = 1;
  if (matrixChanged) tag.SetMatrixField(to.matrix ? *to.matrix : Matrix());
  if (cxChanged) tag.SetColorTransformField(to.colorTransform ? *to.colorTransform : ColorTransform());
  return true;
}

}  // namespace

uint32_t CCharacterBuilder::WriteTimeline(CMovieClip* clip, BufManager& body, CWorkContext* work, int share) {
  if (keepIds_ && clip->role != 0 && clip->GetKeptTag()) return WriteParsedTimeline(clip, body);
  const int32_t role = clip->role;
  clip->SetIsScene(1);
  uint32_t bytes = 0;
  try {
    bytes = AppendFrames(clip, body, work, share);
  } catch (...) {
    clip->role = role;
    throw;
  }
  clip->role = role;
  return bytes;
}

uint32_t CCharacterBuilder::AppendFrames(CMovieClip* clip, BufManager& body, CWorkContext* work, int share) {
  uint8_t* buffer = nullptr;
  uint32_t length = WriteFrames(clip, &buffer, work, share);
  return body.AddChunk(buffer, length, 1);
}

uint32_t CCharacterBuilder::WriteFrames(CMovieClip* clip, uint8_t** buffer, CWorkContext* work, int share,
                                        BufManager* definitions) {
  const uint32_t frameCount = clip->FrameCount();
  // SWF frame counts are 16-bit: a longer timeline cannot be written (and would take forever).
  if (frameCount > kMaxFrameCount) RefuseMovie(TimelineFramesReason(clip->name.GetString(), frameCount));
  BufManager frames(1);
  TimelineState t;
  t.clip = clip;
  t.frames = &frames;
  t.definitions = definitions ? definitions : &frames;
  t.isScene = clip->IsScene();
  t.frameCount = frameCount;
  // A refusal of a definition this timeline needs names the frame under way.
  struct Writing {
    const TimelineState*& at;
    const TimelineState* was;
    ~Writing() { at = was; }
  } writing{writing_, writing_};
  writing_ = &t;

  // Depth bases: each layer owns a block as large as its fullest frame record; a mask layer of
  // several elements shows them through one sprite on one depth.
  t.depthBase.assign(clip->layers.size() + 1, 1);
  t.masksWithSprite.assign(clip->layers.size(), false);
  t.maskSprite.assign(clip->layers.size(), 0);
  t.clipRunLast.assign(clip->layers.size(), 0);
  t.clipRunFirst.assign(clip->layers.size(), 0);
  t.current.assign(clip->layers.size(), 0);
  t.nextMove.assign(clip->layers.size(), 0);
  t.movesFit.assign(clip->layers.size(), false);
  t.priorEnd.assign(clip->layers.size(), nullptr);
  for (size_t i = 0; i < clip->layers.size(); ++i)
    if (const Layer* layer = clip->layers[i]; layer && !layer->frames.empty()) EnterRecord(t, *layer, i, 0);
  for (size_t i = 0; i < clip->layers.size(); ++i) {
    size_t widest = 0;
    if (const Layer* layer = clip->layers[i]) {
      t.masksWithSprite[i] = MasksWithSprite(*layer);
      for (const Frame* frame : layer->frames) widest = std::max(widest, ElementCount(frame));
      if (t.masksWithSprite[i]) widest = 1;
    }
    t.depthBase[i + 1] =
        static_cast<uint32_t>(std::min<uint64_t>(uint64_t{t.depthBase[i]} + widest, UINT32_MAX));
  }

  // Progress: the share spread over the frames, the first ones getting the remainder. A timeline
  // without frames (a class-package clip) has no share to spread.
  uint32_t step = frameCount ? static_cast<uint32_t>(share) / frameCount : 0;
  const uint32_t remainder = frameCount ? static_cast<uint32_t>(share) % frameCount : 0;
  if (remainder) ++step;

  for (uint32_t f = 0; f < frameCount; ++f) {
    if (work) work->SetTextAndPos(work->GetPos(), "Start to create a swf frame");
    std::vector<const Frame*> doActions;
    t.frame = f;
    for (size_t L = 0; L < clip->layers.size(); ++L) {
      t.layer = L;
      const Layer* layer = clip->layers[L];
      if (!layer || layer->IsGuide() || layer->frames.empty()) continue;
      if (!layer->frames.front() || layer->frames.front()->start > f + 1) continue;
      if (layer->lastFrame < f) continue;
      // The current record: the last whose start - 1 <= f. Frames go forward, so each layer's
      // cursor only moves on.
      size_t& k = t.current[L];
      const size_t was = k;
      while (k + 1 < layer->frames.size() && layer->frames[k + 1] && layer->frames[k + 1]->start - 1 <= f)
        ++k;
      if (k != was) EnterRecord(t, *layer, L, k);
      const Frame& cur = *layer->frames[k];
      const Frame* prev = k > 0 ? layer->frames[k - 1] : nullptr;
      if (f == layer->lastFrame) {
        if (t.masksWithSprite[L]) {
          RemoveMaskSprite(t, L);
          continue;
        }
        for (size_t e = 0; e < cur.elements.size(); ++e) WriteRemove(t, e, L);
        continue;
      }
      const bool startsHere = f == cur.start - 1;
      // A layer that a file starts with a change record places its elements there, and so does a
      // change record with elements the record before it lacks (a placement after an empty
      // keyframe that moves in the next frame).
      const bool keyHere = startsHere && (cur.type == kFrameKey || cur.type == kFrameShapeTween || !prev ||
                                          ElementCount(prev) < cur.elements.size());
      if (keyHere && cur.actions.data && cur.actions.length >= 1) doActions.push_back(&cur);
      if (t.masksWithSprite[L]) {
        if (keyHere) WriteFrameMarks(t, cur, k, L);
        WriteMaskFrame(t, *layer, k, f, L);
        continue;
      }
      if (keyHere) {
        WriteKeyFrame(t, cur, prev, k, f, L);
        continue;
      }
      if (startsHere && cur.type == kFrameChange) {
        for (size_t e = 0; e < cur.elements.size(); ++e) WriteChangeFrame(t, prev, cur, e, f, L);
        continue;
      }
      // The frames a read folded into the record move as the file moved them.
      if (t.movesFit[L]) WriteFoldedMove(t, cur, f, L);
      if (cur.type == kFrameShapeTween) {
        WriteTweenFrame(t, cur, k + 1 < layer->frames.size() ? layer->frames[k + 1] : nullptr, f, L);
        continue;
      }
      WriteVideoFrames(t, cur, k, f, L);
    }
    if (t.stream) t.stream->WriteFrame(f, frames);
    for (const Frame* frame : doActions) {
      TagDoAction action;
      action.WriteDoAction(frame->actions);
      AppendRecord(frames, action);
    }
    TagShowFrame show;
    show.WriteShowFrame();
    AppendRecord(frames, show);
    if (work && work->IsCancelled()) work->ThrowCancel();
    if (work) {
      if (remainder && f == remainder) --step;
      work->SetTextAndPos(work->GetPos() + static_cast<int>(step), "Create a swf frame completely");
    }
  }

  const bool lastScene = singleScene_ || !movie_ || movie_->scenes.empty() || movie_->scenes.back() == clip;
  if (t.isScene && !lastScene) {
    // Hand the stage over to the next scene: remove what lasts to the end of this one.
    for (size_t L = 0; L < clip->layers.size(); ++L) {
      const Layer* layer = clip->layers[L];
      if (!layer || layer->IsGuide() || layer->frames.empty() || !layer->frames.back()) continue;
      if (layer->frames.front()->start > frameCount + 1 || layer->lastFrame != frameCount) continue;
      if (t.masksWithSprite[L]) {
        RemoveMaskSprite(t, L);
        continue;
      }
      for (size_t e = 0; e < layer->frames.back()->elements.size(); ++e) WriteRemove(t, e, L);
    }
  } else {
    TagEnd end;
    end.WriteEnd();
    AppendRecord(frames, end);
  }

  const uint32_t prefix = t.isScene ? 0 : 2;
  // A timeline's tags become one block that a DefineSprite record (its id and a long header) or
  // the file body must hold in 32 bits: a longer one cannot be written.
  const uint64_t total = frames.GetTotalLength64() + prefix;
  if (total > kMaxTimelineBlock) RefuseMovie(TimelineBlockReason(clip->name.GetString(), total));
  const auto length = static_cast<uint32_t>(total);
  uint8_t* out = AllocTagBuffer(length);
  if (prefix) {
    out[0] = static_cast<uint8_t>(frameCount & 0xFF);
    out[1] = static_cast<uint8_t>((frameCount >> 8) & 0xFF);
  }
  frames.CopyTo(out + prefix);
  frames.FreeChunks();
  if (t.isScene) framesBefore_ += static_cast<int32_t>(frameCount);
  *buffer = out;
  return length;
}

uint32_t CCharacterBuilder::WriteKeyFrame(TimelineState& t, const Frame& cur, const Frame* prev, size_t k,
                                          uint32_t f, size_t L) {
  const size_t prevCount = ElementCount(prev);
  const size_t curCount = cur.elements.size();
  const size_t common = std::min(prevCount, curCount);
  uint32_t bytes = WriteFrameMarks(t, cur, k, L);
  size_t e = 0;
  for (; e < common; ++e) bytes += WritePlacement(t, cur, prev, e, f, L);
  for (e = common; e < prevCount; ++e) bytes += WriteRemove(t, e, L);
  for (e = common; e < curCount; ++e) bytes += WritePlacement(t, cur, prev, e, f, L);
  return bytes;
}

uint32_t CCharacterBuilder::WriteFrameMarks(TimelineState& t, const Frame& cur, size_t k, size_t L) {
  uint32_t bytes = 0;
  if (!cur.label.IsEmpty()) {
    TagFrameLabel label;
    label.FormatAsString(cur.label);
    label.WriteFrameLabel();
    bytes += AppendRecord(*t.frames, label);
  }
  if (cur.sound) bytes += WriteFrameSound(t, *cur.sound, StreamSoundEnd(*t.clip->layers[L], k), *t.frames);
  return bytes;
}

uint32_t CCharacterBuilder::AppendPlacement(TimelineState& t, TagPlaceObject2& tag) {
  return AppendPlacement(t, tag, *t.frames);
}

uint32_t CCharacterBuilder::AppendPlacement(TimelineState& t, TagPlaceObject2& tag, BufManager& out) {
  if (!tag.WritePlaceObject2(Properties()->version, Properties()->actionScriptVersion)) {
    // a matrix or colour transform beyond SWF fields
    RefuseMovie(PlacementBeyondFieldsReason(t.clip->name.GetString(), t.LayerName(t.layer), t.frame + 1));
  }
  return AppendRecord(out, tag);
}

uint32_t CCharacterBuilder::WritePlacement(TimelineState& t, const Frame& cur, const Frame* prev, size_t e,
                                           uint32_t f, size_t L) {
  const Element* now = ElementAt(&cur, e);
  if (!now) return 0;
  CSymbol* symbol = SymbolAt(now->symbol);
  if (!symbol) return 0;  // names no symbol
  const Element* old = ElementAt(prev, e);
  const ShownState oldShown = ShownAtEnd(t.priorEnd[L], prev, old, e);
  const bool same = old && old->symbol == now->symbol;
  const int32_t kind = symbol->GetKind();
  const CSymbol* oldSymbol = old ? SymbolAt(old->symbol) : nullptr;
  const bool clipOrButton = kind == kKindMovieClip || kind == kKindButton;
  const bool oldClipOrButton =
      oldSymbol && (oldSymbol->GetKind() == kKindMovieClip || oldSymbol->GetKind() == kKindButton);

  bool replace = true;
  if (same && kind == kKindMovieClip &&
      (now->instanceName.IsEmpty() || now->instanceName == old->instanceName))
    replace = false;
  uint32_t bytes = 0;
  bool placedNew = false;
  if (old && replace && (clipOrButton || oldClipOrButton)) {
    bytes += WriteRemove(t, e, L);
    placedNew = true;
  }
  bytes += WriteSymbolOnce(now->symbol, *t.frames, 1);

  TagPlaceObject2 tag;
  tag.Reset();
  SetNameAndClipActions(tag, *now);
  const uint16_t id = CharacterIdOf(now->symbol);
  if (!old || placedNew) {
    tag.SetCharacterField(id);
  } else if (same && kind != kKindVideo && !MatrixChanged(oldShown.matrix, now->matrix) &&
             !ColorTransformChanged(oldShown.colorTransform, now->colorTransform)) {
    // Kept as it is. A placement with neither move nor character is no valid record, and there is
    // nothing to change: write none. (A kept video is moved back to its first frame below.)
    return bytes;
  } else {
    tag.move = 1;
    if (!same) tag.SetCharacterField(id);
  }
  if (!same && clipOrButton) {
    const uint32_t position = t.isScene ? f + static_cast<uint32_t>(framesBefore_) : f;
    if (position != 0) {
      tag.hasRatio = 1;
      tag.ratio =
          static_cast<uint16_t>(cur.start - 1 + (t.isScene ? static_cast<uint32_t>(framesBefore_) : 0));
    }
  }
  if (now->matrix) tag.SetMatrixField(*now->matrix);
  if (now->colorTransform)
    tag.SetColorTransformField(*now->colorTransform);
  else if (old && oldShown.colorTransform)
    tag.SetColorTransformField(ColorTransform());
  tag.SetDepth(t.PlacedDepth(L, e));
  if (t.clip->layers[L]->IsMask()) {
    tag.hasClipDepth = 1;
    tag.clipDepth = t.MaskClipDepth(L);
  }
  CVideo* video = AsVideo(symbol);
  const uint32_t slots = video ? VideoFrameSlots(*video) : 0;
  if (!video) return bytes + AppendPlacement(t, tag);
  if (slots == 0) return bytes;  // a video without frames has nothing to show
  // A key frame starts its video from the first frame.
  const uint32_t position = (f + 1 - cur.start) % slots;
  tag.hasRatio = 1;
  tag.ratio = static_cast<uint16_t>(position);
  bytes += AppendPlacement(t, tag);
  return bytes + AppendVideoFrame(*video, id, position, *t.frames);
}

uint32_t CCharacterBuilder::WriteVideoFrames(TimelineState& t, const Frame& cur, size_t k, uint32_t f,
                                             size_t L) {
  const Layer& layer = *t.clip->layers[L];
  const uint32_t start = VideoStart(layer, k);
  uint32_t bytes = 0;
  for (size_t e = 0; e < cur.elements.size(); ++e) {
    const Element* now = cur.elements[e];
    CVideo* video = now ? AsVideo(SymbolAt(now->symbol)) : nullptr;
    const uint32_t slots = video ? VideoFrameSlots(*video) : 0;
    if (slots < 2 || f + 1 < start) continue;  // a still picture needs nothing more
    const uint32_t position = (f + 1 - start) % slots;
    TagPlaceObject2 tag;
    tag.Reset();
    tag.move = 1;
    tag.hasRatio = 1;
    tag.ratio = static_cast<uint16_t>(position);
    tag.SetDepth(t.PlacedDepth(L, e));
    bytes += AppendPlacement(t, tag);
    bytes += AppendVideoFrame(*video, CharacterIdOf(now->symbol), position, *t.frames);
  }
  return bytes;
}

uint32_t CCharacterBuilder::WriteChangeFrame(TimelineState& t, const Frame* prev, const Frame& cur, size_t e,
                                             uint32_t f, size_t L) {
  const Element* old = ElementAt(prev, e);
  const Element* now = ElementAt(&cur, e);
  if (!old || !now) return 0;
  CVideo* video = AsVideo(SymbolAt(now->symbol));
  const uint32_t slots = video ? VideoFrameSlots(*video) : 0;
  TagPlaceObject2 tag;
  tag.Reset();
  const bool changed =
      FillMove(tag, ShownAtEnd(t.priorEnd[L], prev, old, e), {now->matrix, now->colorTransform});
  if (!changed && slots < 2) return 0;
  tag.move = 1;
  tag.SetDepth(t.PlacedDepth(L, e));
  if (slots < 2) return AppendPlacement(t, tag);
  // A change record moves the video on; it keeps playing from the key frame that placed it.
  const uint32_t start = VideoStart(*t.clip->layers[L], t.current[L]);
  const uint32_t position = f + 1 >= start ? (f + 1 - start) % slots : 0;
  tag.hasRatio = 1;
  tag.ratio = static_cast<uint16_t>(position);
  const uint32_t bytes = AppendPlacement(t, tag);
  return bytes + AppendVideoFrame(*video, CharacterIdOf(now->symbol), position, *t.frames);
}

void CCharacterBuilder::EnterRecord(TimelineState& t, const Layer& layer, size_t L, size_t k) {
  t.priorEnd[L] = k > 0 && FoldedMovesFit(layer, k - 1) ? &layer.frames[k - 1]->foldedMoves.back() : nullptr;
  t.movesFit[L] = FoldedMovesFit(layer, k);
  t.nextMove[L] = 0;
}

uint32_t CCharacterBuilder::WriteFoldedMove(TimelineState& t, const Frame& cur, uint32_t f, size_t L) {
  size_t& i = t.nextMove[L];
  const FoldedMoveList& moves = cur.foldedMoves;
  if (i >= moves.size() || moves[i].frame != f + 1) return 0;
  const size_t e = cur.elements.size() - 1;
  const FoldedMove& move = moves[i];
  const ShownState from = i == 0 ? ShownState{cur.elements[e]->matrix, cur.elements[e]->colorTransform}
                                 : ShownAtEnd(&moves[i - 1], &cur, nullptr, e);
  ++i;
  TagPlaceObject2 tag;
  tag.Reset();
  if (!FillMove(tag, from, ShownAtEnd(&move, &cur, nullptr, e))) return 0;
  tag.SetDepth(t.PlacedDepth(L, e));
  return AppendPlacement(t, tag);
}

uint32_t CCharacterBuilder::WriteTweenFrame(TimelineState& t, const Frame& cur, const Frame* next, uint32_t f,
                                            size_t L) {
  TagPlaceObject2 tag;
  tag.Reset();
  if (!ShapeTweenRatio(cur, next, f, tag.ratio)) return 0;
  tag.move = 1;
  tag.hasRatio = 1;
  tag.SetDepth(t.PlacedDepth(L, 0));
  return AppendPlacement(t, tag);
}

uint32_t CCharacterBuilder::WriteRemove(TimelineState& t, size_t e, size_t L) {
  TagRemoveObject2 tag;
  tag.depth = t.RemovedDepth(L, e);
  if (tag.depth == 0) return 0;
  tag.WriteRemoveObject2();
  return AppendRecord(*t.frames, tag);
}
