// Elements that carry an effect: shown by the movie clip an effect plug-in builds (menu/effects),
// placed where the element was with the element's own matrix, colour and instance name.
#include <memory>

#include "authoring/symbol.h"
#include "authoring/timeline.h"
#include "menu/effects/effect_container.h"
#include "menu/emitter/emit_stack.h"
#include "menu/emitter/swf_emitter.h"

namespace {

bool SameEffect(const CSymbol& a, const CSymbol& b) {
  return a.FirstKind() == b.FirstKind() && a.FirstDefinitionId() == b.FirstDefinitionId() &&
         a.effect.IsEqual(b.effect);
}

// Notes an element whose effect clip is being built for as long as the build lasts.
class EffectInProgress {
 public:
  EffectInProgress(std::vector<const CSymbol*>& open, const CSymbol& element) : open_(open) {
    open_.push_back(&element);
  }
  ~EffectInProgress() { open_.pop_back(); }
  EffectInProgress(const EffectInProgress&) = delete;
  EffectInProgress& operator=(const EffectInProgress&) = delete;

 private:
  std::vector<const CSymbol*>& open_;
};

}  // namespace

int CSWFEmitter::EmitEffect(SWFMovieData::PlacedObject& record, const CSymbol& element) {
  if (element.IsEffectEmpty()) return 0;
  // A plug-in may show the element itself, effect and all, in its clip: there it is shown
  // without the effect, or the clip would contain itself without end.
  for (const CSymbol* open : effectsInProgress_)
    if (SameEffect(*open, element)) return 0;
  uint32_t symbol = 0;
  const int pluginRuns = effects_.PluginRuns();
  {
    EffectInProgress entry(effectsInProgress_, element);
    symbol = effects_.BuildEffect(*movie_, element,
                                  [&](CEffectContainer& container) { return EmitEffectResult(container); });
  }
  // The plug-in was handed the movie: what the look-ups indexed may have changed.
  if (effects_.PluginRuns() != pluginRuns) definitions_.Reset();
  if (symbol == 0) return 0;
  record.symbol = symbol;
  record.matrix = MakeMatrix(element);
  record.colorTransform = MakeColorTransform(element);
  record.instanceName = element.instanceName;
  return 1;
}

uint32_t CSWFEmitter::EmitEffectResult(CEffectContainer& container) {
  CCyObject* result = container.GetResult();
  if (!result || !description_ || !description_->properties) return 0;
  // Called right after a plug-in that was handed the movie has run.
  definitions_.Reset();
  std::unique_ptr<SWFMovieData::CMovieClip> clip;
  {
    emitter::ScopedValue<CEffectContainer*> scope(container_, &container);
    clip.reset(BuildTimelineClip(result, false));
  }
  return description_->properties->AddSymbol(clip.release());
}
