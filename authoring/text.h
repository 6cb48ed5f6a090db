#pragma once
// Text definitions of a movie.
#include <cstdint>

#include "authoring/def_object.h"

class CDText : public CGDefObject {
 public:
  bool IsText() const override { return true; }

  int32_t id = 0;
  CDText* next = nullptr;
};
