// The stand-in plug-ins' Uninitialize (see stand_in_create_effect.cpp): frees what the container
// holds.
#include "menu/effects/effect_container.h"
#include "menu/tests/effects/stand_in_export.h"

STAND_IN_EXPORT void Uninitialize(CEffectContainer* container) {
  container->DeleteObjects();
}
