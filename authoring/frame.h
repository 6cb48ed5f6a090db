#pragma once
// A keyframe of a layer and the elements placed in it.
#include <cstdint>

#include "authoring/symbol.h"

class CFrame {
 public:
  CFrame() = default;
  ~CFrame();
  CFrame(const CFrame&) = delete;
  CFrame& operator=(const CFrame&) = delete;

  // Takes ownership; appended at the end.
  void AddElement(CSymbol* element);

  int32_t id = 0;  // the frame number it starts at
  CSymbol* elements = nullptr;
  CFrame* next = nullptr;
};
