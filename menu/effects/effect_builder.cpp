#include "menu/effects/effect_builder.h"

#include <memory>

#include "authoring/movie.h"
#include "menu/effects/effect_container.h"
#include "menu/effects/effect_plugin.h"
#include "swf/util/file_utils.h"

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

uint32_t CEffectBuilder::FindCached(const CSymbol& element) const {
  uint32_t symbolId = 0;
  for (const EffectCacheEntry& entry : cache_) {
    if (entry.kind == element.FirstKind() && entry.definitionId == element.FirstDefinitionId() &&
        entry.effect.IsEqual(element.effect))
      symbolId = entry.symbolId;
  }
  return symbolId;
}

uint32_t CEffectBuilder::BuildEffect(CMovie& movie, const CSymbol& element, const EmitResult& emitResult) {
  if (!EffectsPackageInstalled(programFolder_) || element.IsEffectEmpty()) return 0;
  if (const uint32_t cached = FindCached(element)) return cached;

  const bool transition = element.effect.IsTransition();
  const int32_t effectId = element.effect.effectId;
  CEffectContainer container(nullptr, nullptr);
  TransitionState state;
  const bool hadState = transition && transitionStates_.Lookup(effectId, state);
  if (hadState) container.SetTransitionState(state);
  container.SetShapeIdCounter(shapeCounter_ != 0 ? shapeCounter_ : movie.shapeCounter);
  container.SetTimelineIdCounter(timelineCounter_ != 0 ? timelineCounter_ : movie.timelineCounter);

  CEffectPlugin plugin(EffectLibraryPath(programFolder_, transition));
  if (!plugin.IsLoaded()) return 0;
  const CreateEffectProc createEffect = plugin.GetCreateEffect();
  if (!createEffect) return 0;

  int result = 0;
  {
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
      if (transition && !hadState) transitionStates_.Store(effectId, container.GetTransitionState());
    }
  }
  if (const UninitializeProc uninitialize = plugin.GetUninitialize())
    uninitialize(&container);
  else
    container.DeleteObjects();
  return symbolId;
}
