#pragma once
// Small authoring movies for the SWF emitter tests, built in code.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "authoring/frame.h"
#include "authoring/image.h"
#include "authoring/layer.h"
#include "authoring/movie.h"
#include "authoring/symbol.h"
#include "authoring/text.h"
#include "authoring/timeline.h"
#include "platform/testing/test_output.h"
#include "shapes/model/shape.h"

namespace emitter_test {

// A frame of a layer: keyframe or plain, with a number.
inline CFrame* AddFrame(CLayer* layer, int number, bool keyframe = true) {
  auto* frame = new CFrame;
  frame->number = number;
  frame->keyframe = keyframe ? 1 : 0;
  frame->layerId = layer->id;
  layer->AddFrame(frame);
  return frame;
}

// A layer appended at the bottom of the timeline, with `frames` keyframes numbered from 1.
inline CLayer* AddLayer(CCyObject* timeline, const char* name, int32_t type = kLayerNormal, int frames = 1) {
  auto* layer = new CLayer;
  layer->id = static_cast<int32_t>(timeline->nextLayerId++);
  layer->timelineId = timeline->id;
  layer->name = name;
  layer->kind = type;
  for (int i = 1; i <= frames; ++i) AddFrame(layer, i);
  timeline->AddLayer(layer);
  return layer;
}

// An element showing a definition, placed at (x, y).
inline CSymbol* MakeElement(int32_t kind, int32_t id, double x = 0, double y = 0) {
  auto* e = new CSymbol;
  e->AddUnit(kind, id);
  e->positionX = x;
  e->positionY = y;
  return e;
}

// Elements in list order (AddElement puts each new element first).
inline std::vector<CSymbol*> Place(CMovie& movie, CFrame* frame, std::initializer_list<CSymbol*> elements) {
  std::vector<CSymbol*> placed(elements);
  for (auto it = placed.rbegin(); it != placed.rend(); ++it) frame->AddElement(*it, &movie);
  return placed;
}

struct Point {
  double x;
  double y;
};

// A closed path of straight edges from the first point.
inline CGShapeRecord* Polygon(std::initializer_list<Point> points) {
  auto* path = new CGShapeRecord;
  path->closed = 1;
  bool first = true;
  for (const Point& p : points) {
    if (first) {
      path->startX = p.x;
      path->startY = p.y;
      first = false;
      continue;
    }
    auto* edge = new CGEdgeRecord;
    edge->anchorX = edge->controlX = p.x;
    edge->anchorY = edge->controlY = p.y;
    path->AppendEdge(edge);
  }
  return path;
}

// A rectangle shape with the given styles (ids of the movie's lists; 0 none).
inline CGShape* Rectangle(double x, double y, double w, double h, int32_t fillId, int32_t lineId) {
  auto* shape = new CGShape;
  shape->fillId = fillId;
  shape->lineId = lineId;
  shape->minX = x;
  shape->minY = y;
  shape->maxX = x + w;
  shape->maxY = y + h;
  shape->centreX = x + w / 2;
  shape->centreY = y + h / 2;
  shape->AppendRecord(Polygon({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, {x, y}}));
  return shape;
}

// A solid picture of w x h pixels in one ARGB colour.
inline std::shared_ptr<ImageBitmap> SolidPicture(int w, int h, uint32_t argb) {
  auto picture = std::make_shared<ImageBitmap>();
  picture->width = w;
  picture->height = h;
  picture->pixels.assign(static_cast<size_t>(w) * h, argb);
  return picture;
}

// A new movie with one empty scene of one layer and one keyframe, 200 x 100 pixels, version 8.
inline std::unique_ptr<CMovie> NewMovie() {
  std::unique_ptr<CMovie> movie(CMovie::CreateWithScene());
  movie->width = 200;
  movie->height = 100;
  movie->playerVersion = 8;
  movie->scriptVersion = 2;
  movie->backgroundColour = 0xFFFFFF;
  return movie;
}

inline CFrame* FirstSceneFrame(CMovie& movie) {
  return movie.scenes->layers->frames;
}

// `levels` movie clips, each placing the one below it twice, the lowest placing the shape twice:
// 2^levels shapes in all. The id of the top one.
inline int32_t FanOutClips(CMovie& movie, int32_t shape, int levels) {
  int32_t inner = 0;
  for (int level = 0; level < levels; ++level) {
    CCyObject* clip = movie.AddSymbol(kTimelineMovieClip, "level");
    const int32_t kind = level == 0 ? kUnitShape : kUnitMovieClip;
    const int32_t id = level == 0 ? shape : inner;
    Place(movie, clip->layers->frames,
          {MakeElement(kind, id, 2001, 2000), MakeElement(kind, id, 2002, 2000)});
    inner = clip->id;
  }
  return inner;
}

// A button named `name` in the library whose Hit state is the top of FanOutClips, placed on the
// first frame of the first scene.
inline void PlaceFanOutButton(CMovie& movie, const char* name, int levels) {
  CCyObject* button = movie.AddSymbol(kTimelineButton, name);
  auto* item = new CSymbol;
  item->AddUnit(kUnitButton, button->id);
  item->libraryName = name;
  movie.AddLibraryItem(item);
  const int32_t shape = movie.AddShape(Rectangle(0, 0, 10, 10, 0, 0));
  const int32_t top = FanOutClips(movie, shape, levels);
  CLayer* layer = button->layers;
  for (int n = 2; n <= 4; ++n) AddFrame(layer, n);
  Place(movie, layer->GetFrame(4), {MakeElement(kUnitMovieClip, top, 2000, 2000)});
  Place(movie, movie.scenes->layers->frames, {MakeElement(kUnitButton, button->id)});
}

// A 440 Hz tone of `frames` samples a channel, 16-bit at `rate` Hz, written as a WAV file of that
// name in the test output folder; its path.
inline std::string WriteTone(const char* fileName, uint32_t rate, uint32_t frames, uint16_t channels,
                             double amplitude) {
  std::vector<int16_t> samples(static_cast<size_t>(frames) * channels);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] =
        static_cast<int16_t>(amplitude * std::sin(2 * 3.14159265358979 * 440 * (i / channels) / rate));
  const uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
  const auto path = zentrix::testing::OutputDir() / fileName;
  std::ofstream out(path, std::ios::binary);
  const auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  const auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(channels);
  u32(rate);
  u32(rate * 2 * channels);
  u16(static_cast<uint16_t>(2 * channels));
  u16(16);
  out.write("data", 4);
  u32(bytes);
  out.write(reinterpret_cast<const char*>(samples.data()), bytes);
  return path.string();
}

}  // namespace emitter_test
