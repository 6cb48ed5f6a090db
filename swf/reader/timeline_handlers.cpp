// The display-list handlers of CSpriteParser: one display layer per depth, keyframes where a
// depth changes, runs of regular moves folded into two keyframes, label and action layers.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "swf/model/placement_compare.h"
#include "swf/model/read_allowance.h"
#include "swf/reader/parse_contexts.h"
#include "swf/reader/sprite_parser.h"
#include "swf/tags/tag_codes.h"

using namespace SWFMovieData;

namespace {

Element* NewElementFrom(uint32_t symbol, const CString& clipActionText, const DataBlock& clipActions) {
  auto* e = new Element();
  e->symbol = symbol;
  e->clipActionText = clipActionText;
  e->clipActions = clipActions;
  // Each element made from an earlier one copies its clip actions' text.
  ChargeRead(uint64_t(clipActionText.GetLength()));
  return e;
}

// What an element shows from frame on, kept when a fold moves its record past that frame.
FoldedMove FoldedMoveOf(uint32_t frame, const Element& e) {
  FoldedMove move;
  move.frame = frame;
  move.hasMatrix = e.matrix != nullptr;
  if (e.matrix) move.matrix = *e.matrix;
  move.hasColorTransform = e.colorTransform != nullptr;
  if (e.colorTransform) move.colorTransform = *e.colorTransform;
  return move;
}

Frame* NewFrame(uint32_t start) {
  auto* f = new Frame();
  f->start = start;
  return f;
}

}  // namespace

void CSpriteParser::RecordDependency(uint32_t characterId) {
  if (dependencies_.insert(characterId).second) timeline_->Dependencies().push_back(characterId);
}

Layer* CSpriteParser::FindDisplayLayer(uint32_t depth) const {
  const auto it = layerAtDepth_.find(depth);
  return it != layerAtDepth_.end() ? it->second : nullptr;
}

void CSpriteParser::DeleteElement(Element* element) {
  if (namedElements_.erase(element)) state_->contexts.DropElement(element);
  delete element;
}

void CSpriteParser::DeleteFrame(Frame* frame) {
  for (Element*& e : frame->elements) {
    DeleteElement(e);
    e = nullptr;
  }
  frame->elements.clear();
  delete frame;
}

void CSpriteParser::AppendKeyframe(Layer* layer, Frame* frame) {
  layer->lastFrame = 0;
  if (!layer->frames.empty() && layer->frames.back()->start == currentFrame_) {
    DeleteFrame(layer->frames.back());
    layer->frames.pop_back();
  }
  layer->frames.push_back(frame);
}

Layer* CSpriteParser::LayerForNewPlacement(uint32_t depth, bool withClipDepth, uint32_t clipDepth,
                                           bool placeObject1) {
  // A depth keeps its own layer, masked or not.
  if (Layer* existing = FindDisplayLayer(depth)) return existing;
  auto* layer = new Layer();
  layer->name.Format("Layer %d", static_cast<int>(depth));
  if (!placeObject1) {
    if (withClipDepth) {
      layer->flags |= kLayerFlagMasked | kLayerFlagMask;
    } else if (masks_.Covers(depth)) {
      layer->flags |= kLayerFlagMasked;
    }
  }
  // A PlaceObject stops at the first greater depth; a placement without clip depth passes over
  // masked layers. Without masks the layers are in increasing depth order either way.
  displayOrder_.Add(depth, layer, (layer->flags & kLayerFlagMasked) != 0, !placeObject1 && !withClipDepth);
  if (!placeObject1 && withClipDepth) masks_.AddMask(depth, clipDepth);
  // The timeline owns its layers from the start; they take their display order when it ends.
  timeline_->layers.push_back(layer);
  layerAtDepth_[depth] = layer;
  return layer;
}

void CSpriteParser::PlaceNew(const Placement& p, bool placeObject1) {
  RecordDependency(p.characterId);
  Element* e = NewElementFrom(p.characterId, p.clipActionText, p.clipActions);
  if (p.hasName) {
    e->instanceName = p.name;
    state_->contexts.AddElementContext(e, timeline_,
                                       new CNamedElementContext(e, timeline_, p.depth, currentFrame_));
    namedElements_.insert(e);
  }
  if (p.hasMatrix) e->matrix = new Matrix(p.matrix);
  if (p.hasColorTransform) e->colorTransform = new ColorTransform(p.colorTransform);
  Frame* frame = NewFrame(currentFrame_);
  frame->elements.push_back(e);
  AppendKeyframe(LayerForNewPlacement(p.depth, p.hasClipDepth, p.clipDepth, placeObject1), frame);
}

void CSpriteParser::PlaceModify(const Placement& p) {
  Layer* layer = FindDisplayLayer(p.depth);
  if (!layer || layer->frames.empty() || layer->frames.back()->elements.empty()) return;
  Frame* k = layer->frames.back();
  Element* e0 = k->elements.back();
  layer->frames.pop_back();
  Frame* prev = layer->frames.empty() ? nullptr : layer->frames.back();
  Element* pe = prev && !prev->elements.empty() ? prev->elements.back() : nullptr;
  if (pe && pe->symbol != e0->symbol) pe = nullptr;
  layer->lastFrame = 0;
  if (!layer->frames.empty() && layer->frames.back()->start == currentFrame_) {
    DeleteFrame(layer->frames.back());
    layer->frames.pop_back();
    prev = nullptr;
    pe = nullptr;
  }
  layer->frames.push_back(k);

  const Matrix* nextMatrix = p.hasMatrix ? &p.matrix : e0->matrix;
  const ColorTransform* nextColorTransform = p.hasColorTransform ? &p.colorTransform : e0->colorTransform;
  if (pe && keepRaw_ == 0 && !namedElements_.contains(e0) &&
      IsLinearTween(*prev, *k, nextMatrix, nextColorTransform)) {
    // The move continues the run: the run's last record moves on with the placement, its element
    // taking the placement's fields in place. The frames it passes keep what they showed.
    KeepFoldedMove(*prev, *k, *e0);
    k->start = currentFrame_;
    if (p.hasName) e0->instanceName = p.name;
    if (p.hasMatrix) {
      if (e0->matrix)
        *e0->matrix = p.matrix;
      else
        e0->matrix = new Matrix(p.matrix);
    }
    if (p.hasColorTransform) {
      if (e0->colorTransform)
        *e0->colorTransform = p.colorTransform;
      else
        e0->colorTransform = new ColorTransform(p.colorTransform);
    }
    StartMorphTween(p, *e0, k);
    return;
  }

  Element* e = NewElementFrom(e0->symbol, e0->clipActionText, e0->clipActions);
  e->instanceName = p.hasName ? p.name : e0->instanceName;
  ChargeRead(uint64_t(e->instanceName.GetLength()));
  if (p.hasMatrix)
    e->matrix = new Matrix(p.matrix);
  else if (e0->matrix)
    e->matrix = new Matrix(*e0->matrix);
  if (p.hasColorTransform)
    e->colorTransform = new ColorTransform(p.colorTransform);
  else if (e0->colorTransform)
    e->colorTransform = new ColorTransform(*e0->colorTransform);

  if (pe && keepRaw_ == 0 && IsLinearTween(*prev, *k, *e)) {
    KeepFoldedMove(*prev, *k, *e0);
    k->start = currentFrame_;
    DeleteElement(e0);
    k->elements.back() = e;
  } else {
    if (k->start + 1 == currentFrame_) k->type = kFrameChange;
    Frame* frame = NewFrame(currentFrame_);
    frame->elements.push_back(e);
    AppendKeyframe(layer, frame);
    k = layer->frames.size() >= 2 ? layer->frames[layer->frames.size() - 2] : nullptr;
  }

  StartMorphTween(p, *e, k);
}

void CSpriteParser::KeepFoldedMove(Frame& run, const Frame& last, const Element& shown) {
  // A second move of the frame passes no frame.
  if (last.start < currentFrame_) run.foldedMoves.push_back(FoldedMoveOf(last.start, shown));
}

void CSpriteParser::StartMorphTween(const Placement& p, const Element& e, Frame* k) {
  // A morph moved on with a ratio: its tween lasts 65535 / ratio + 1 frames from K.
  if (p.hasRatio && p.ratio > 0 && k) {
    CSymbol* symbol = e.symbol >= 1 && e.symbol <= library_->size() ? (*library_)[e.symbol - 1] : nullptr;
    if (symbol && symbol->GetKind() == kKindMorphShape) {
      auto* morph = static_cast<CMorphShape*>(symbol);
      if (morph->frameCount == 0) {
        morph->frameCount = 65535 / p.ratio + 1;
        k->type = kFrameShapeTween;
      }
    }
  }
}

void CSpriteParser::PlaceReplace(const Placement& p) {
  RecordDependency(p.characterId);  // the kept records name it, whatever the depth holds
  Layer* layer = FindDisplayLayer(p.depth);
  if (!layer) return;
  Element* e0 = !layer->frames.empty() && !layer->frames.back()->elements.empty()
                    ? layer->frames.back()->elements.back()
                    : nullptr;
  Element* e = NewElementFrom(p.characterId, p.clipActionText, p.clipActions);
  if (p.hasName) e->instanceName = p.name;
  if (p.hasMatrix)
    e->matrix = new Matrix(p.matrix);
  else if (e0 && e0->matrix)
    e->matrix = new Matrix(*e0->matrix);
  if (p.hasColorTransform)
    e->colorTransform = new ColorTransform(p.colorTransform);
  else if (e0 && e0->colorTransform)
    e->colorTransform = new ColorTransform(*e0->colorTransform);
  Frame* frame = NewFrame(currentFrame_);
  frame->elements.push_back(e);
  AppendKeyframe(layer, frame);
}

void CSpriteParser::ApplyPlacement(const Placement& p, bool placeObject1) {
  if (!p.move && p.hasCharacter)
    PlaceNew(p, placeObject1);
  else if (p.move && !p.hasCharacter)
    PlaceModify(p);
  else if (p.move && p.hasCharacter)
    PlaceReplace(p);
}

void CSpriteParser::Place(const Placement& placement, bool placeObject1, const TagRecord& record) {
  keyedDepths_.push_back(placement.depth);
  ApplyPlacement(placement, placeObject1);
  frameTags_->displayListTags.push_back(RawTag::Of(record));
}

void CSpriteParser::RemoveAtDepth(uint32_t depth) {
  Layer* layer = FindDisplayLayer(depth);
  if (!layer) throw new CParseException(kNoLayerAtDepth);
  layer->lastFrame = currentFrame_ - 1;
  // The layer's records are in the order of their frames: only the last can be of this frame.
  if (layer->frames.empty() || layer->frames.back()->start != currentFrame_) {
    layer->frames.push_back(NewFrame(currentFrame_));
    layer->lastFrame = currentFrame_;
  }
}

void CSpriteParser::Remove(uint32_t depth, const TagRecord& record) {
  keyedDepths_.push_back(depth);
  frameTags_->displayListTags.push_back(RawTag::Of(record));
  RemoveAtDepth(depth);
}

void CSpriteParser::AddLabel(const CString& label) {
  frameLabels_.push_back(label);
}

void CSpriteParser::PlaceLabels() {
  std::vector<CString> labels;
  labels.swap(frameLabels_);
  for (const CString& label : labels) PlaceLabel(label);
}

void CSpriteParser::PlaceLabel(const CString& label) {
  Frame* frame = NewFrame(currentFrame_);
  frame->label = label;
  // The frame's n-th label goes to the n-th label layer: the frame's labels are in the first ones.
  if (labelFrame_ != currentFrame_) labelFrame_ = currentFrame_, labelsInFrame_ = 0;
  const size_t at = labelsInFrame_++;
  if (at == labelLayers_.size()) {
    auto* layer = new Layer();
    layer->name = "Label Layer";
    labelLayers_.push_back(layer);
  }
  labelLayers_[at]->lastFrame = currentFrame_;
  labelLayers_[at]->frames.push_back(frame);
  state_->contexts.AddLabelContext(
      timeline_, new CLabelFrameContext(frame, timeline_, static_cast<uint32_t>(at + 1), currentFrame_));
}

void CSpriteParser::FlushActionFrame() {
  if (actionText_.IsEmpty() && actionBytes_.empty()) return;
  if (!actionLayer_) {
    actionLayer_ = new Layer();
    actionLayer_->name = "Action Layer";
  }
  Frame* frame = NewFrame(currentFrame_);
  frame->actionText = actionText_;
  if (!actionBytes_.empty()) {
    frame->actions.data = static_cast<uint8_t*>(std::malloc(actionBytes_.size()));
    if (frame->actions.data) {
      std::memcpy(frame->actions.data, actionBytes_.data(), actionBytes_.size());
      frame->actions.length = static_cast<uint32_t>(actionBytes_.size());
    }
  }
  actionLayer_->frames.push_back(frame);
  actionLayer_->lastFrame = currentFrame_;
  actionText_.Empty();
  actionBytes_.clear();
}

void CSpriteParser::ShowFrame(const TagRecord& r) {
  FeedStreamBlocks();
  PlaceLabels();
  FlushActionFrame();
  // A frame without a SoundStreamBlock ends the stream's segment: the next block starts another.
  // The layer still ends with the last frame that had a block.
  if (streamSoundLayer_ && streamSoundLayer_->lastFrame < currentFrame_ && streamGap_ == 0) streamGap_ = 1;
  PlacePendingSounds();
  keyedDepths_.clear();
  frameTags_->closingTag = RawTag::Of(r);
  timeline_->frameTagContexts.push_back(frameTags_.release());
  frameTags_ = std::make_unique<CFrameTagList>();
  ++currentFrame_;
}

void CSpriteParser::EndLastFrame() {
  const bool trailing = !frameBlocks_.empty() || !frameLabels_.empty() || !actionText_.IsEmpty() ||
                        !actionBytes_.empty() || !frameTags_->displayListTags.empty() ||
                        !pendingSounds_.empty();
  if (currentFrame_ == 1) {
    if (!trailing) return;
    // A timeline without ShowFrame shows what it holds as its first frame, as players do: it keeps
    // it as one frame, which a movie written from the model closes with a ShowFrame the file does
    // not hold, and the read asks.
    FeedStreamBlocks();
    PlaceLabels();
    FlushActionFrame();
    PlacePendingSounds();
    keyedDepths_.clear();
    ++currentFrame_;
    ClearUnderstood();
    return;
  }
  frameBlocks_.clear();
  frameLabels_.clear();
  actionText_.Empty();
  actionBytes_.clear();
  if (trailing) ClearUnderstood();
}

void CSpriteParser::EndTimeline(const TagRecord& r) {
  ended_ = true;
  EndLastFrame();
  const uint32_t frames = currentFrame_ - 1;
  // Every display layer lasts to the last frame and no further: a removal after the last ShowFrame
  // shows in no frame.
  for (size_t i = 0; i < displayOrder_.Size(); ++i) timeline_->layers[i]->lastFrame = frames;
  if (timeline_->IsScene()) movie_->scenes.push_back(timeline_);
  if (frameTags_->IsEmpty()) {
    frameTags_.reset();
  } else {
    frameTags_->closingTag = RawTag::Of(r);
    timeline_->frameTagContexts.push_back(frameTags_.release());
  }
}
