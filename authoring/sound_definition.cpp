/*
 * Keeps the single registered maker of sound definitions in an atomic pointer, so a registration
 * and a creation on different threads each see a whole value, and orders sound contents by values,
 * then length, then bytes.
 */
#include "authoring/sound_definition.h"

#include <atomic>
#include <cstring>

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

bool operator<(const CSoundContent& a, const CSoundContent& b) {
  if (a.values != b.values) return a.values < b.values;
  if (a.length != b.length) return a.length < b.length;
  // Two contents of length 0, or two that share one buffer, compare equal without any byte being
  // read.
  if (a.length == 0 || a.bytes == b.bytes) return false;
  // A null buffer (of a sound whose length claims bytes) comes before any bytes.
  if (!a.bytes || !b.bytes) return !a.bytes && b.bytes;
  return std::memcmp(a.bytes, b.bytes, a.length) < 0;
}
