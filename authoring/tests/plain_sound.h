#pragma once
// A sound definition with nothing in it, for tests that fill a movie's sound list (the tests of the
// model have no sound factory for CreateSoundDefinition).
#include "authoring/sound_definition.h"

namespace authoring_test {

class PlainSound : public CGSound {
 public:
  CGSound* Clone() const override {
    auto* copy = new PlainSound;
    copy->id = id;
    return copy;
  }
};

}  // namespace authoring_test
