// Button timelines into button symbols: frames 1 to 4 are the states Up, Over, Down and Hit;
// nested clips in the Hit state are flattened into hit records of their first-frame content. The
// records take their depths once the button is gathered (button_depths.h).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "authoring/frame.h"
#include "authoring/layer.h"
#include "authoring/movie.h"
#include "authoring/symbol.h"
#include "authoring/timeline.h"
#include "menu/emitter/button_depths.h"
#include "menu/emitter/emit_stack.h"
#include "menu/emitter/swf_emitter.h"

namespace {

constexpr uint8_t kStateUp = 1;
constexpr uint8_t kStateOver = 2;
constexpr uint8_t kStateDown = 4;
constexpr uint8_t kStateHit = 8;

// The frames from the start of the layer up to, not including, the first numbered 5 or more.
template <typename Visit>
void ForLeadingFrames(const CLayer* layer, Visit visit) {
  for (const CFrame* frame = layer->frames; frame && frame->number < 5; frame = frame->next) visit(frame);
}

bool IsNestedTimelineKind(int32_t kind) {
  return kind == kUnitMovieClip || kind == kUnitGraphic || kind == kUnitTimeline256;
}

// M applied after S, translations truncated to whole twips.
SWFMovieData::Matrix Compose(const SWFMovieData::Matrix& s, const SWFMovieData::Matrix& m) {
  SWFMovieData::Matrix c;
  c.scaleX = s.scaleX * m.scaleX + s.rotateSkew0 * m.rotateSkew1;
  c.rotateSkew1 = s.rotateSkew1 * m.scaleX + s.scaleY * m.rotateSkew1;
  c.rotateSkew0 = s.scaleX * m.rotateSkew0 + s.rotateSkew0 * m.scaleY;
  c.scaleY = s.rotateSkew1 * m.rotateSkew0 + s.scaleY * m.scaleY;
  c.translateX = std::trunc(s.translateX * m.scaleX + s.translateY * m.rotateSkew1 + m.translateX);
  c.translateY = std::trunc(s.translateX * m.rotateSkew0 + s.translateY * m.scaleY + m.translateY);
  return c;
}

}  // namespace

uint32_t CSWFEmitter::EmitButton(const CSymbol* element, int create) {
  if (!element) return 0;
  if (const auto it = buttonCache_.find(element); it != buttonCache_.end()) return it->second;
  if (!create) return 0;
  std::unique_ptr<SWFMovieData::CBtn> button(BuildButton(*element));
  if (!button) return 0;
  const uint32_t symbolId = description_->properties->AddSymbol(button.release());
  buttonCache_[element] = symbolId;
  return symbolId;
}

uint32_t CSWFEmitter::ButtonContentSymbol(const CSymbol& element) {
  const int32_t id = element.FirstDefinitionId();
  switch (element.FirstKind()) {
    case kUnitShape:
      return EmitShape(id, 1);
    case kUnitGraphic:
      return EmitGraphic(id, 1);
    case kUnitButton:
      return EmitButton(&element, 1);
    case kUnitMovieClip:
      return EmitMovieClip(id, 1);
    case kUnitText:
      return EmitText(id, 1);
    case kUnitTimeline256:
      return EmitKind256Timeline(id, 1);
    default:
      return 0;  // sounds and images have no symbol to show in a state
  }
}

SWFMovieData::CBtn* CSWFEmitter::BuildButton(const CSymbol& element) {
  CCyObject* timeline = definitions_.Timeline(*movie_, kTimelineButton, element.FirstDefinitionId());
  if (!timeline) return nullptr;
  if (openTimelines_.count(timeline)) {  // a button that shows itself
    TellCycle(*timeline);
    return nullptr;
  }
  std::optional<emitter::StackEntry<CCyObject>> timelineEntry(std::in_place, timelines_, timeline);
  std::optional<emitter::SetEntry<const CCyObject*>> openEntry(std::in_place, openTimelines_, timeline);
  // A button met in a hit area being flattened has a hit area of its own: its own budget, and its
  // elements placed by itself.
  std::optional<emitter::ScopedValue<int64_t>> ownBudget(std::in_place, buttonHitAreaLeft_,
                                                         kMaxButtonHitAreaElements);
  std::optional<emitter::ScopedValue<const CCyObject*>> noHitArea(std::in_place, hitAreaTimeline_, nullptr);
  HitAreaCuts cuts;
  // Effects are not applied inside buttons: a button placed in an effect's result is built from
  // the movie's own definitions, never from the effect's container.
  emitter::ScopedValue<CEffectContainer*> noContainer(container_, nullptr);
  auto button = std::make_unique<SWFMovieData::CBtn>();

  // Layers top first, as the timeline lists them.
  std::vector<const CLayer*> layers;
  for (const CLayer* layer = timeline->layers; layer; layer = layer->next) layers.push_back(layer);

  bool hasHitFrame = false;
  for (const CLayer* layer : layers)
    ForLeadingFrames(layer, [&](const CFrame* frame) { hasHitFrame = hasHitFrame || frame->number == 4; });

  for (const CLayer* layer : layers) {
    ForLeadingFrames(layer, [&](const CFrame* frame) {
      const CGSoundRefInf& sound = frame->soundRef;
      if (frame->number < 1 || sound.IsEmpty()) return;
      const int sync = sound.GetSyncType();
      if (sync != kSoundSyncEvent && sync != kSoundSyncStart) return;
      SWFMovieData::SoundInfo& info = button->sounds[frame->number - 1];
      if (info.sound != 0) return;
      info.sound = EmitSound(sound.GetSoundId(), 1);
      if (sync == kSoundSyncStart) info.noMultiple = 1;
    });
  }

  std::vector<emitter::ButtonLayerRecords> layerRecords(layers.size());
  for (size_t index = 0; index < layers.size(); ++index) {
    const CLayer* layer = layers[index];
    emitter::ButtonLayerRecords& gathered = layerRecords[index];
    emitter::StackEntry<CLayer> layerEntry(layers_, const_cast<CLayer*>(layer));
    ForLeadingFrames(layer, [&](const CFrame* frame) {
      static constexpr uint8_t kStates[] = {0, kStateUp, kStateOver, kStateDown, kStateHit};
      if (frame->number < 1) return;
      uint8_t states = kStates[frame->number];
      if (!hasHitFrame && !frame->next) {
        if (frame->number == 1)
          states = 15;
        else if (frame->number == 2)
          states = 14;
        else if (frame->number == 3)
          states = 12;
      }
      emitter::StackEntry<CFrame> frameEntry(frames_, const_cast<CFrame*>(frame));
      gathered.StartFrame();
      for (const CSymbol* e = frame->elements; e; e = e->next) {
        const uint32_t symbol = ButtonContentSymbol(*e);
        if (symbol == 0) continue;
        gathered.StartElement();
        SWFMovieData::ButtonRecord record;
        record.stateFlags = states;
        record.symbol = symbol;
        std::unique_ptr<SWFMovieData::Matrix> matrix(MakeMatrix(*e));
        record.matrix = *matrix;
        if (std::unique_ptr<SWFMovieData::ColorTransform> colour{MakeColorTransform(*e)})
          record.colorTransform = *colour;
        if ((states & kStateHit) && IsNestedTimelineKind(e->FirstKind())) {
          if (frame->number != 4) {
            record.stateFlags = static_cast<uint8_t>(states & ~kStateHit);
            gathered.Add(record, 0);
          }
          // Collected top first: the hit area's records from the bottom of the element's run up.
          std::vector<SWFMovieData::ButtonRecord> collector;
          HitAreaPath path;
          FlattenHitArea(*e, collector, record.matrix, path, cuts);
          int64_t place = 0;
          for (auto it = collector.rbegin(); it != collector.rend(); ++it) gathered.Add(*it, place++);
        } else {
          gathered.Add(record, 0);
        }
      }
    });
  }
  // Depths from the bottom layer up, each layer above the depths of those below it.
  std::vector<int64_t> bases(layers.size());
  int64_t base = 1;
  for (size_t index = layers.size(); index-- > 0;) {
    bases[index] = base;
    base += layerRecords[index].Depths();
  }
  for (size_t index = 0; index < layers.size(); ++index) layerRecords[index].AppendTo(bases[index], *button);
  if (cuts.ownBudget) cutHitAreas_.Add(ItemName(*timeline));
  if (cuts.movieBudget) movieHitAreas_.Add(ItemName(*timeline));
  if (cuts.tooDeep) hitAreasTooDeep_.Add(ItemName(*timeline));
  // The actions belong to the timeline that holds the button element.
  noHitArea.reset();
  ownBudget.reset();
  openEntry.reset();
  timelineEntry.reset();

  if (!element.clipActions.IsEmpty())
    button->actions = CompileScript(CurrentTimeline(), CurrentLayer(), CurrentFrame(), &element, nullptr);
  BindLibraryItemClass(*button, kUnitButton, timeline->id);
  return button.release();
}

bool CSWFEmitter::FlattenHitArea(const CSymbol& element, std::vector<SWFMovieData::ButtonRecord>& collector,
                                 const SWFMovieData::Matrix& matrix, HitAreaPath& path, HitAreaCuts& cuts) {
  const CCyObject* timeline = definitions_.Timeline(*movie_, ElementKindToTimelineKind(element.FirstKind()),
                                                    element.FirstDefinitionId());
  if (!timeline) return true;
  // A clip that shows itself (directly or through others) is flattened once: where it would be
  // entered again, its placement is left out and told, as a placement elsewhere is.
  if (std::find(path.begin(), path.end(), timeline) != path.end()) {
    TellCycle(*timeline);
    return true;
  }
  // Nesting is bounded: a long chain of clips is cut below the bound.
  if (path.size() > static_cast<std::size_t>(kMaxHitAreaNesting)) {
    cuts.tooDeep = true;
    return true;
  }
  emitter::StackEntry<const CCyObject> open(path, timeline);
  emitter::ScopedValue<const CCyObject*> placing(hitAreaTimeline_, timeline);
  for (const CLayer* layer = timeline->layers; layer; layer = layer->next) {
    const int32_t type = layer->GetType();
    if (type != kLayerNormal && type != kLayerMasked && type != kLayerGuide && type != kLayerGuided) continue;
    const CFrame* frame = layer->frames;
    if (!frame) continue;
    for (const CSymbol* e = frame->elements; e; e = e->next) {
      if (buttonHitAreaLeft_ <= 0 || hitAreaLeft_ <= 0) {
        (buttonHitAreaLeft_ <= 0 ? cuts.ownBudget : cuts.movieBudget) = true;
        return false;
      }
      --hitAreaLeft_;
      --buttonHitAreaLeft_;
      std::unique_ptr<SWFMovieData::Matrix> own(MakeMatrix(*e));
      const SWFMovieData::Matrix composed = Compose(*own, matrix);
      const int32_t kind = e->FirstKind();
      if (IsNestedTimelineKind(kind)) {
        if (!FlattenHitArea(*e, collector, composed, path, cuts)) return false;
        continue;
      }
      uint32_t symbol = 0;
      if (kind == kUnitShape)
        symbol = EmitShape(e->FirstDefinitionId(), 1);
      else if (kind == kUnitButton)
        symbol = EmitButton(e, 1);
      else if (kind == kUnitText)
        symbol = EmitText(e->FirstDefinitionId(), 1);
      if (symbol == 0) continue;
      SWFMovieData::ButtonRecord record;
      record.stateFlags = kStateHit;
      record.symbol = symbol;
      record.matrix = composed;
      if (std::unique_ptr<SWFMovieData::ColorTransform> colour{MakeColorTransform(*e)})
        record.colorTransform = *colour;
      collector.push_back(record);
    }
  }
  return true;
}
