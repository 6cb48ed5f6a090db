#pragma once
// The authoring model's global state: the current movie, the editor's current stroke and fill, and
// the style lists used while no movie is current.
#include <array>
#include <cstdint>

#include "shapes/model/fill_style.h"
#include "shapes/model/gradient.h"
#include "shapes/model/line_style.h"

class CMovie;

constexpr int kProjectGradientStops = 32;

class CProject {
 public:
  CProject() = default;
  virtual ~CProject() = default;
  CProject(const CProject&) = delete;
  CProject& operator=(const CProject&) = delete;

  CMovie* GetCurrentMovie() const { return currentMovie; }
  void SetCurrentMovie(CMovie* movie) { currentMovie = movie; }

  CMovie* currentMovie = nullptr;  // not owned here
  CFillStyleArray fillStyles;
  CLineStyleArray lineStyles;

  // The current drawing settings.
  int32_t strokeOn = 1;
  float strokeWidth = 1.0f;
  uint32_t strokeRgb = 0xFF00FF;
  int32_t strokeAlpha = 100;
  int32_t fillType = 1;
  uint32_t fillRgb = 0xFFFF00;
  int32_t fillAlpha = 100;
  int32_t gradientCount = 0;
  std::array<TGradientRecord, kProjectGradientStops> gradientStops{};
  int32_t fillBitmapId = 0;
};

// The one project of the program, made on first use.
CProject& TheProject();
