#pragma once
// Movies the writer and reader benchmarks share, generated in code with fixed seeds so that runs
// compare: closed shapes of curves and straight edges placed over many layers and moved every frame.
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "swf/model/movie.h"

namespace bench {

using namespace SWFMovieData;

constexpr uint32_t kLayers = 40;
constexpr uint32_t kElementsPerKey = 5;
constexpr uint32_t kKeyEvery = 10;

// A closed outline of straight edges and curves around (0, 0) with one fill and one line.
inline CShape* MakeShape(std::mt19937& rng) {
  auto* shape = new CShape();
  std::uniform_int_distribution<int> colour(0, 255), radius(200, 2000);
  FillStyle fill;
  fill.color = RGBA(colour(rng), colour(rng), colour(rng), 255);
  shape->fillStyles.push_back(fill);
  LineStyle line;
  line.width = 20;
  line.color = RGBA(colour(rng), colour(rng), colour(rng), 255);
  shape->lineStyles.push_back(line);
  shape->styleChanges.push_back(StyleChange{1, 0, 1});
  const int points = 16;
  const int r = radius(rng);
  shape->outline.push_back(EdgePoint{r, 0, 1, kEdgeMoveTo});
  for (int i = 1; i <= points; ++i) {
    const double a = i * 6.283185307179586 / points;
    const int x = static_cast<int>(r * std::cos(a)), y = static_cast<int>(r * std::sin(a));
    if (i % 2) {
      const double c = (i - 0.5) * 6.283185307179586 / points;
      shape->outline.push_back(EdgePoint{static_cast<int>(r * 1.1 * std::cos(c)),
                                         static_cast<int>(r * 1.1 * std::sin(c)), 0, kEdgeCurveControl});
    }
    shape->outline.push_back(EdgePoint{x, y, 0, 0});
  }
  return shape;
}

// kLayers layers of key frames every kKeyEvery frames, each placing kElementsPerKey of the shapes
// taken in turn, and change frames in between that move every element.
inline std::unique_ptr<CMovie> MakeMovie(uint32_t shapes, uint32_t frames, bool compressed) {
  std::mt19937 rng(20261214);
  auto movie = std::make_unique<CMovie>();
  movie->properties = new CMovieProperty();
  movie->properties->compressed = compressed ? 1 : 0;
  movie->properties->version = 10;
  for (uint32_t i = 0; i < shapes; ++i) movie->properties->AddSymbol(MakeShape(rng));
  auto* scene = new CMovieClip();
  movie->scenes.push_back(scene);
  std::uniform_real_distribution<float> position(0, 8000), step(-40, 40);
  uint32_t next = 1;
  for (uint32_t l = 0; l < kLayers; ++l) {
    auto* layer = new Layer();
    layer->lastFrame = frames;
    scene->layers.push_back(layer);
    std::vector<Matrix> where(kElementsPerKey);
    for (uint32_t f = 1; f <= frames; ++f) {
      auto* frame = new Frame();
      frame->start = f;
      const bool key = (f - 1) % kKeyEvery == 0;
      frame->type = key ? kFrameKey : kFrameChange;
      for (uint32_t e = 0; e < kElementsPerKey; ++e) {
        auto* element = new Element();
        if (key) {
          element->symbol = next;
          next = next % shapes + 1;
          where[e].translateX = position(rng);
          where[e].translateY = position(rng);
        } else {
          element->symbol = layer->frames.back()->elements[e]->symbol;
          where[e].translateX += step(rng);
          where[e].translateY += step(rng);
        }
        element->matrix = new Matrix(where[e]);
        frame->elements.push_back(element);
      }
      layer->frames.push_back(frame);
    }
  }
  return movie;
}

}  // namespace bench
