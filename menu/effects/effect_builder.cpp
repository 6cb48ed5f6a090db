/*
 * Builds, caches and tracks the movie clips that stand for elements with effects. BuildEffect
 * first tries the cache through KeyOf and FindCached. On a miss it loads the effect or transition
 * plug-in and runs CreateEffect on a neutral copy of the element. It then carries the id counters
 * forward, emits the result through the caller's callback, and records it in both the cache list
 * and the key map. A transition's state is read before the run and stored only after the first
 * successful run of that effect id.
 */
#include "menu/effects/effect_builder.h"

#include <cmath>
#include <iterator>
#include <memory>

#include "authoring/movie.h"
#include "menu/effects/effect_container.h"
#include "menu/effects/effect_plugin.h"
#include "swf/util/file_utils.h"

// On a miss, state is left as the caller passed it.
bool TransitionStateMap::Lookup(int32_t effectId, TransitionState& state) const {
  const auto found = states_.find(effectId);
  if (found == states_.end()) return false;
  state = found->second;
  return true;
}

CEffectBuilder::CEffectBuilder() : programFolder_(GetModuleFolder()) {}

CEffectBuilder::CEffectBuilder(const CString& programFolder) : programFolder_(programFolder) {}

CSymbol* NeutralEffectCopy(const CSymbol& element) {
  CSymbol* copy = element.Clone();
  copy->useMatrix = 0;
  copy->scaleX = 1.0;
  copy->scaleY = 1.0;
  copy->b = 0.0;
  copy->c = 0.0;
  CColorTansform& colour = copy->colourTransform;
  colour.redMultiplier = colour.greenMultiplier = colour.blueMultiplier = colour.alphaMultiplier = 100;
  colour.redOffset = colour.greenOffset = colour.blueOffset = colour.alphaOffset = 0;
  return copy;
}

std::optional<CEffectBuilder::CacheKey> CEffectBuilder::KeyOf(int32_t kind, int32_t definitionId,
                                                              const CEffectInf& effect) {
  // A parameter that is no number equals nothing, not even itself.
  if (std::isnan(effect.parameter7)) return std::nullopt;
  const CEffectInf& e = effect;
  std::vector<int64_t> values{kind,         definitionId, e.category,    e.effectId,   e.parameter1,
                              e.parameter2, e.parameter3, e.parameter4,  e.parameter5, e.parameter6,
                              e.parameter8, e.parameter9, e.parameter10, e.parameter11};
  values.insert(values.end(), std::begin(e.values), std::end(e.values));
  // Without a gradient, or with one as TGradient::IsEqual compares it; the stop count ends the key.
  values.push_back(e.gradient ? 1 : 0);
  if (e.gradient) {
    values.insert(values.end(), {e.gradient->mode1, e.gradient->mode2, e.gradient->count});
    for (int i = 0; i < e.gradient->UsedStops(); ++i)
      values.insert(values.end(), {e.gradient->stops[i].ratio, e.gradient->stops[i].colour});
  }
  // parameter7 is kept as the float half of the pair, so it is compared as a float instead of
  // being converted into the integer list.
  return CacheKey(std::move(values), e.parameter7);
}

uint32_t CEffectBuilder::FindCached(const CSymbol& element) const {
  const std::optional<CacheKey> key = KeyOf(element.FirstKind(), element.FirstDefinitionId(), element.effect);
  if (!key) return 0;
  const auto found = cached_.find(*key);
  return found == cached_.end() ? 0 : found->second;
}

uint32_t CEffectBuilder::BuildEffect(CMovie& movie, const CSymbol& element, const EmitResult& emitResult) {
  if (!EffectsPackageInstalled(programFolder_) || element.IsEffectEmpty()) return 0;
  if (const uint32_t cached = FindCached(element)) return cached;

  const bool transition = element.effect.IsTransition();
  const int32_t effectId = element.effect.effectId;
  CEffectContainer container(nullptr, nullptr);
  TransitionState state;
  // Only transitions look up a state. A stored one is handed to the container before the plug-in
  // runs.
  const bool hadState = transition && transitionStates_.Lookup(effectId, state);
  if (hadState) container.SetTransitionState(state);
  // A counter of 0 means no plug-in has produced a result yet, so numbering starts from the
  // movie's own counter. After that, it continues from where the last plug-in left off.
  container.SetShapeIdCounter(shapeCounter_ != 0 ? shapeCounter_ : movie.shapeCounter);
  container.SetTimelineIdCounter(timelineCounter_ != 0 ? timelineCounter_ : movie.timelineCounter);

  CEffectPlugin plugin(EffectLibraryPath(programFolder_, transition));
  if (!plugin.IsLoaded()) return 0;
  const CreateEffectProc createEffect = plugin.GetCreateEffect();
  if (!createEffect) return 0;

  int result = 0;
  {
    // The copy exists only for the CreateEffect call and is deleted when this block ends.
    std::unique_ptr<CSymbol> copy(NeutralEffectCopy(element));
    ++pluginRuns_;
    result = createEffect(&movie, copy.get(), &container);
  }
  uint32_t symbolId = 0;
  if (result != 0 && container.GetResult()) {
    // Taken before the result is emitted: an element with another effect inside the result calls
    // a plug-in again, and its definitions must be numbered after these.
    shapeCounter_ = container.GetShapeIdCounter();
    timelineCounter_ = container.GetTimelineIdCounter();
    symbolId = emitResult(container);
    if (symbolId != 0) {
      cache_.push_back({element.FirstKind(), element.FirstDefinitionId(), symbolId, element.effect});
      // A later entry of an equal key is the one a look-up answers.
      if (auto key = KeyOf(element.FirstKind(), element.FirstDefinitionId(), element.effect))
        cached_.insert_or_assign(std::move(*key), symbolId);
      // hadState blocks a second store, which keeps only the first successful state of an id.
      if (transition && !hadState) transitionStates_.Store(effectId, container.GetTransitionState());
    }
  }
  // This release runs whether or not emission succeeded, including when CreateEffect answered 0.
  if (const UninitializeProc uninitialize = plugin.GetUninitialize())
    uninitialize(&container);
  else
    container.DeleteObjects();
  return symbolId;
}
