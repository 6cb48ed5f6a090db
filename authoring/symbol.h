#pragma once
// Placed elements (also the movie's library items) and their chains of definition references.
#include <cstdint>

#include "authoring/color_transform.h"
#include "shapes/model/cg_object.h"

// Kinds of definition reference.
constexpr int32_t kUnitShape = 1;
constexpr int32_t kUnitGraphic = 2;
constexpr int32_t kUnitButton = 3;
constexpr int32_t kUnitMovieClip = 4;
constexpr int32_t kUnitSound = 5;
constexpr int32_t kUnitImage = 6;
constexpr int32_t kUnitText = 7;
constexpr int32_t kUnitTimeline256 = 8;

// One reference to a definition.
struct CSymUnit {
  int32_t kind = 0;
  int32_t definitionId = 0;
  CSymUnit* next = nullptr;
};

class CSymbol : public CGObject {
 public:
  CSymbol() = default;
  ~CSymbol() override;
  CSymbol(const CSymbol&) = delete;
  CSymbol& operator=(const CSymbol&) = delete;

  // Appends a reference at the end of the chain.
  void AddUnit(int32_t kind, int32_t definitionId);
  // The kind of the first reference, 0 without one.
  int32_t FirstKind() const { return units ? units->kind : 0; }
  int32_t FirstDefinitionId() const { return units ? units->definitionId : 0; }

  int32_t layerId = 0;
  int32_t frameNumber = 0;
  int32_t id = 0;
  int32_t itemId = 0;
  CSymUnit* units = nullptr;  // owned
  uint8_t needsRebuild = 0;

  // Transform: x' = a*x - b*y, y' = c*x + d*y after the scale, then the translation.
  double scaleX = 1;
  double scaleY = 1;
  double a = 1;
  double c = 0;
  double b = 0;
  double d = 1;
  uint8_t useMatrix = 0;
  double translateX = 0;
  double translateY = 0;
  double transformValue1 = 0;
  double transformValue2 = 0;

  CColorTansform colourTransform;
  CSymbol* next = nullptr;
};
