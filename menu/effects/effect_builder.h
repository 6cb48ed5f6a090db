#pragma once
// The effect road of one SWF emitter (one build job): an element that carries an effect is shown
// by a movie clip that an effect plug-in builds; results are cached per definition and effect,
// and transitions carry their state from one use of an effect id to the next.
//
//   // in CSWFEmitter::EmitEffect (record, element):
//   uint32_t id = effects_.BuildEffect(*movie_, element,
//                                      [&](CEffectContainer& c) { return EmitEffectResult(c); });
//   if (!id) return 0;   // emit the element as if it had no effect
//   record.symbolId = id; record.matrix = MakeMatrix(element); ... return 1;
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "authoring/effect_info.h"
#include "menu/drawing/transition_state.h"
#include "platform/mfc/cstring.h"

class CEffectContainer;
class CMovie;
class CSymbol;

struct EffectCacheEntry {
  int32_t kind = 0;
  int32_t definitionId = 0;
  uint32_t symbolId = 0;
  CEffectInf effect;
};

// Effect id to the state its first successful transition left; a state once stored stays.
class TransitionStateMap {
 public:
  void Store(int32_t effectId, const TransitionState& state) { states_.try_emplace(effectId, state); }
  // Copies the stored state out; false when there is none.
  bool Lookup(int32_t effectId, TransitionState& state) const;
  std::size_t Size() const { return states_.size(); }

 private:
  std::map<int32_t, TransitionState> states_;
};

class CEffectBuilder {
 public:
  // Emits the container's result into the movie description; the library symbol id, 0 on failure.
  using EmitResult = std::function<uint32_t(CEffectContainer&)>;

  // Plug-ins are looked for below the program folder (the running program's folder).
  CEffectBuilder();
  // For tests: the folder that stands for the program folder.
  explicit CEffectBuilder(const CString& programFolder);

  // The library symbol that shows the element with its effect: a cached one, or the result of the
  // plug-in emitted through `emitResult`. 0 when the element is to be emitted without its effect
  // (no effect, package not installed, plug-in missing or without CreateEffect, result 0).
  // The plug-in sees a copy of the element with scale 1, no turn and a neutral colour transform.
  // What the plug-in made is released by its Uninitialize, or, when it exports none, here.
  uint32_t BuildEffect(CMovie& movie, const CSymbol& element, const EmitResult& emitResult);

  const std::vector<EffectCacheEntry>& Cache() const { return cache_; }
  const TransitionStateMap& TransitionStates() const { return transitionStates_; }
  int32_t EffectShapeCounter() const { return shapeCounter_; }
  int32_t EffectTimelineCounter() const { return timelineCounter_; }
  // How many times a plug-in was handed the movie (each may have changed it).
  int PluginRuns() const { return pluginRuns_; }
  // Forgets the results, transition states and counters, for a new emission (the results were
  // symbols of the description that goes with it); the program folder stays.
  void Reset() { *this = CEffectBuilder(programFolder_); }

 private:
  // What tells cache entries apart: the element's first unit, and every value of the effect that
  // IsEqual compares (the float parameter apart, as a float). None for an effect equal to nothing.
  using CacheKey = std::pair<std::vector<int64_t>, float>;
  static std::optional<CacheKey> KeyOf(int32_t kind, int32_t definitionId, const CEffectInf& effect);
  uint32_t FindCached(const CSymbol& element) const;

  CString programFolder_;
  std::vector<EffectCacheEntry> cache_;
  // The symbol of the last cache entry of each key.
  std::map<CacheKey, uint32_t> cached_;
  TransitionStateMap transitionStates_;
  int32_t shapeCounter_ = 0;
  int32_t timelineCounter_ = 0;
  int pluginRuns_ = 0;
};

// The element as an effect plug-in is given it: a copy with rotation flag 0, scale 1, the sine
// terms 0 and a neutral colour transform (the colour flag and the cosine terms stay).
CSymbol* NeutralEffectCopy(const CSymbol& element);
