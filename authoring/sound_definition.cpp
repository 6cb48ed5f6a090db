#include "authoring/sound_definition.h"

#include <atomic>

#include "platform/mfc/exceptions.h"

namespace {
std::atomic<SoundDefinitionFactory> g_factory{nullptr};
}  // namespace

void SetSoundDefinitionFactory(SoundDefinitionFactory factory) {
  g_factory = factory;
}

CGSound* CreateSoundDefinition() {
  SoundDefinitionFactory factory = g_factory;
  if (!factory) AfxThrowNotSupportedException();
  return factory();
}
