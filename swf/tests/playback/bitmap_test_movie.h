#pragma once
// A movie assembled tag by tag for the bitmap and button playback tests: records made by the tag
// classes, a "FWS" header of version 10 at 12 frames per second, one frame.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/testing/test_output.h"
#include "swf/model/movie.h"
#include "swf/stream/bit_stream.h"
#include "swf/stream/record_codecs.h"
#include "swf/tags/control_tags.h"
#include "swf/tags/place_object_tags.h"
#include "swf/tags/shape_tags.h"
#include "swf/tests/tag_test_util.h"

namespace swf_test {

class TestMovie {
 public:
  TestMovie(int widthPx, int heightPx, uint8_t red, uint8_t green, uint8_t blue)
      : width_(widthPx), height_(heightPx) {
    TagBackGroundColor background;
    background.red = red, background.green = green, background.blue = blue;
    background.WriteBackgroundColor();
    Add(background);
  }

  // Appends the record a tag holds (and releases it).
  void Add(TagBase& tag) {
    Bytes record = TakeRecord(tag);
    tags_.insert(tags_.end(), record.begin(), record.end());
  }

  // A rectangle of w x h pixels at the shape's origin with one fill.
  void AddRectShape(uint16_t id, int w, int h, const SWFMovieData::FillStyle& fill) {
    SWFMovieData::CShape shape;
    shape.fillStyles.push_back(fill);
    shape.styleChanges.push_back({0, 0, 1});
    auto point = [&](int x, int y, uint16_t change, uint8_t flags) {
      SWFMovieData::EdgePoint p;
      p.x = x * 20, p.y = y * 20, p.styleChange = change, p.flags = flags;
      shape.outline.push_back(p);
    };
    point(0, 0, 1, SWFMovieData::kEdgeMoveTo);
    point(w, 0, 0, 0);
    point(w, h, 0, 0);
    point(0, h, 0, 0);
    point(0, 0, 0, 0);
    TagDefineShape3 tag;
    tag.SetCharacterId(id);
    EXPECT_EQ(tag.WriteDefinition(shape), 1);
    Add(tag);
  }

  void AddSolidRect(uint16_t id, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    SWFMovieData::FillStyle fill;
    fill.type = SWFMovieData::kFillSolidColor;
    fill.color = SWFMovieData::RGBA(r, g, b, 255);
    AddRectShape(id, w, h, fill);
  }

  // A rectangle of the bitmap's size showing the bitmap one pixel per stage pixel.
  void AddBitmapRect(uint16_t id, uint16_t bitmapId, int w, int h) {
    SWFMovieData::FillStyle fill;
    fill.type = SWFMovieData::kFillClippedBitmap;
    fill.bitmap = bitmapId;
    fill.matrix.scaleX = 20;
    fill.matrix.scaleY = 20;
    AddRectShape(id, w, h, fill);
  }

  void Place(uint16_t id, uint16_t depth, int xPx, int yPx) {
    TagPlaceObject2 place;
    place.SetDepth(depth);
    place.SetCharacterField(id);
    SWFMovieData::Matrix m;
    m.translateX = float(xPx * 20);
    m.translateY = float(yPx * 20);
    place.SetMatrixField(m);
    EXPECT_EQ(place.WritePlaceObject2(), 1);
    Add(place);
  }

  // Closes the frame and the movie and writes the file under the test's output folder.
  std::filesystem::path Write(const std::string& name) {
    TagShowFrame show;
    show.WriteShowFrame();
    Add(show);
    TagEnd end;
    end.WriteEnd();
    Add(end);

    uint8_t rect[32] = {};
    CBitStream s;
    BitStreamOpen(s, rect, sizeof rect);
    SWFMovieData::Rect stage;
    stage.xmax = width_ * 20;
    stage.ymax = height_ * 20;
    WriteRect(s, stage);
    BitStreamAlignWrite(s);
    const uint32_t rectBytes = BitStreamByteCount(s);

    Bytes file = {'F', 'W', 'S', 10, 0, 0, 0, 0};
    file.insert(file.end(), rect, rect + rectBytes);
    file.insert(file.end(), {0x00, 0x0C, 0x01, 0x00});  // 12.0 frames per second, 1 frame
    file.insert(file.end(), tags_.begin(), tags_.end());
    const uint32_t size = uint32_t(file.size());
    for (int i = 0; i < 4; ++i) file[4 + i] = uint8_t(size >> (8 * i));
    auto path = zentrix::testing::OutputDir() / name;
    zentrix::testing::WriteFile(path, file);
    return path;
  }

 private:
  int width_;
  int height_;
  Bytes tags_;
};

}  // namespace swf_test
