/*
 * Builds small movie models in code for tests, and reads written SWF files back into their tags.
 * Each builder allocates a model object with new and hangs it on its parent (movie, scene, layer,
 * frame) or puts it in the library through AddSymbol, so a test makes the movie first, then
 * scenes, layers, frames and placements. ReadSwf loads a file, inflates everything after the
 * 8-byte header when the signature is "CWS", steps over the stage rectangle, frame rate and frame
 * count, and hands the rest to ParseTags, which splits it into code and body pairs.
 */
#pragma once
// Small movie descriptions built in code, and a reader of written SWF files for tests.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <zlib.h>

#include "swf/model/movie.h"

namespace swf_test {

using namespace SWFMovieData;

inline CMovie* NewMovie(int32_t width = 4000, int32_t height = 3000, uint32_t background = 0xFFFFFF,
                        bool compressed = false) {
  auto* movie = new CMovie();
  movie->properties = new CMovieProperty();
  movie->properties->width = width;
  movie->properties->height = height;
  movie->properties->backgroundColor = background;
  movie->properties->compressed = compressed ? 1 : 0;
  // Every movie made here is version 10, whatever the other arguments.
  movie->properties->version = 10;
  return movie;
}

// A filled rectangle (x, y, w, h in twips) without a line; answers its symbol number.
inline uint32_t AddRect(CMovie* movie, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t rgba) {
  auto* shape = new CShape();
  FillStyle fill;
  fill.color = RGBA::FromPacked(rgba);
  shape->fillStyles.push_back(fill);
  shape->styleChanges.push_back(StyleChange{0, 0, 1});
  shape->outline.push_back(EdgePoint{x, y, 1, kEdgeMoveTo});
  shape->outline.push_back(EdgePoint{x + w, y, 0, 0});
  shape->outline.push_back(EdgePoint{x + w, y + h, 0, 0});
  shape->outline.push_back(EdgePoint{x, y + h, 0, 0});
  // The last point repeats the first, so the outline closes the rectangle.
  shape->outline.push_back(EdgePoint{x, y, 0, 0});
  return movie->properties->AddSymbol(shape);
}

// A static text of one run (face, style flags, 24 pixels) in a 200 x 40 pixel field.
inline uint32_t AddStaticText(CMovie* movie, const char* face, uint8_t flags, const char* text) {
  auto* field = new CTextField();
  field->xmin = 0;
  field->xmax = 4000;
  field->ymin = 0;
  field->ymax = 800;
  TextParagraph paragraph;
  TextRun run;
  run.face = face;
  run.styleFlags = flags;
  // Sizes are in twips, 20 to the pixel: 24 pixels is 480, and the 4000 x 800 field is 200 x 40
  // pixels.
  run.size = 480;
  run.text = text;
  paragraph.runs.push_back(run);
  field->paragraphs.push_back(paragraph);
  return movie->properties->AddSymbol(field);
}

inline CMovieClip* AddScene(CMovie* movie, const char* name = "Scene 1") {
  auto* scene = new CMovieClip();
  scene->name = name;
  movie->scenes.push_back(scene);
  return scene;
}

// A movie-clip symbol; answers it (its number through AddSymbol's result in *number).
inline CMovieClip* AddClip(CMovie* movie, uint32_t* number, const char* linkage = "") {
  auto* clip = new CMovieClip();
  clip->role = 1;
  clip->linkageName = linkage;
  *number = movie->properties->AddSymbol(clip);
  return clip;
}

inline Layer* AddLayer(CMovieClip* clip, uint32_t lastFrame, uint32_t flags = kLayerFlagNormal) {
  auto* layer = new Layer();
  layer->flags = flags;
  layer->lastFrame = lastFrame;
  clip->layers.push_back(layer);
  return layer;
}

inline Frame* AddFrame(Layer* layer, uint32_t start, uint32_t type = kFrameKey) {
  auto* frame = new Frame();
  frame->start = start;
  frame->type = type;
  layer->frames.push_back(frame);
  return frame;
}

// A button that shows symbol in all four states (up, over, down, hit) at depth 1; the caller adds
// it to a library.
inline CBtn* ButtonOf(uint32_t symbol) {
  auto* button = new CBtn();
  ButtonRecord record;
  // 0x0F sets the four low bits, one for each of the states named above.
  record.stateFlags = 0x0F;
  record.symbol = symbol;
  record.depth = 1;
  button->records.push_back(record);
  return button;
}

inline Element* Place(Frame* frame, uint32_t symbol, float tx = 0, float ty = 0, const char* name = "") {
  auto* e = new Element();
  e->symbol = symbol;
  e->instanceName = name;
  // A placement at the origin leaves matrix unset instead of allocating one.
  if (tx != 0 || ty != 0) {
    e->matrix = new Matrix();
    e->matrix->translateX = tx;
    e->matrix->translateY = ty;
  }
  frame->elements.push_back(e);
  return e;
}

// Action bytes owned by the frame (released with free by the frame).
inline void SetActions(Frame* frame, const std::vector<uint8_t>& bytes) {
  // Allocated with malloc because the frame releases these bytes with free.
  frame->actions.data = static_cast<uint8_t*>(std::malloc(bytes.size()));
  std::memcpy(frame->actions.data, bytes.data(), bytes.size());
  frame->actions.length = static_cast<uint32_t>(bytes.size());
}

// AVM1: push a string, trace, end.
inline std::vector<uint8_t> TraceAction(const std::string& text) {
  std::vector<uint8_t> out = {0x96};
  // The push length covers a type byte, the text and its closing null: "hi" gives 4.
  uint16_t len = static_cast<uint16_t>(text.size() + 2);
  out.push_back(static_cast<uint8_t>(len & 0xFF));
  out.push_back(static_cast<uint8_t>(len >> 8));
  out.push_back(0x00);
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0x00);
  out.push_back(0x26);
  return out;
}

// ---- reading written files ----

struct Tag {
  uint32_t code = 0;
  std::vector<uint8_t> body;
  // Little-endian; at() throws when at + 1 is past the body.
  uint16_t U16(size_t at) const { return static_cast<uint16_t>(body.at(at) | (body.at(at + 1) << 8)); }
};

struct SwfFile {
  std::vector<uint8_t> bytes;  // the whole file, inflated after byte 8 for "CWS"
  std::string signature;
  uint8_t version = 0;
  uint32_t fileLength = 0;
  uint16_t frameCount = 0;
  size_t headerEnd = 0;  // where the first tag starts
  std::vector<Tag> tags;

  std::vector<uint32_t> Codes() const {
    std::vector<uint32_t> codes;
    for (const auto& t : tags) codes.push_back(t.code);
    return codes;
  }
};

inline std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) throw std::runtime_error("cannot open " + path.string());
  std::vector<uint8_t> out;
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
  std::fclose(f);
  return out;
}

inline std::vector<Tag> ParseTags(const uint8_t* p, size_t size) {
  std::vector<Tag> tags;
  size_t at = 0;
  // A single byte left after the last tag is ignored.
  while (at + 2 <= size) {
    uint16_t head = static_cast<uint16_t>(p[at] | (p[at + 1] << 8));
    at += 2;
    Tag t;
    // The header holds the code in its upper 10 bits and the length in its low 6; bytes 0x3F 0x03
    // make 0x033F, code 12, length 63.
    t.code = head >> 6;
    uint32_t len = head & 63;
    // A length of 63 means the real length follows as a 32-bit little-endian word.
    if (len == 63) {
      if (at + 4 > size) throw std::runtime_error("truncated long header");
      len = p[at] | (p[at + 1] << 8) | (p[at + 2] << 16) | (static_cast<uint32_t>(p[at + 3]) << 24);
      at += 4;
    }
    // A tag that claims more bytes than remain throws, so the body is never read past the data.
    if (at + len > size) throw std::runtime_error("tag runs past the data");
    t.body.assign(p + at, p + at + len);
    at += len;
    tags.push_back(std::move(t));
  }
  return tags;
}

inline SwfFile ReadSwf(const std::filesystem::path& path) {
  SwfFile swf;
  std::vector<uint8_t> raw = ReadAll(path);
  if (raw.size() < 8) throw std::runtime_error("short file");
  swf.signature.assign(raw.begin(), raw.begin() + 3);
  swf.version = raw[3];
  swf.fileLength = raw[4] | (raw[5] << 8) | (raw[6] << 16) | (static_cast<uint32_t>(raw[7]) << 24);
  swf.bytes.assign(raw.begin(), raw.begin() + 8);
  if (swf.signature == "CWS") {
    // fileLength counts the whole uncompressed file with its 8 header bytes, so the inflated body
    // needs 8 fewer; outLen then shrinks it to what was actually inflated.
    std::vector<uint8_t> out(swf.fileLength - 8);
    uLongf outLen = static_cast<uLongf>(out.size());
    if (uncompress(out.data(), &outLen, raw.data() + 8, static_cast<uLong>(raw.size() - 8)) != Z_OK)
      throw std::runtime_error("inflate failed");
    out.resize(outLen);
    swf.bytes.insert(swf.bytes.end(), out.begin(), out.end());
  } else {
    swf.bytes.insert(swf.bytes.end(), raw.begin() + 8, raw.end());
  }
  const uint8_t* p = swf.bytes.data();
  // The stage rectangle's top 5 bits give its field width: with nbits 15 it takes 5 + 4 * 15 = 65
  // bits, rounded up to 9 bytes.
  int nbits = p[8] >> 3;
  size_t rectBytes = (5 + 4 * nbits + 7) / 8;
  // After the rectangle come 2 bytes of frame rate and 2 of frame count, so with a 9-byte
  // rectangle the tags start at 8 + 9 + 4 = 21.
  swf.headerEnd = 8 + rectBytes + 4;
  swf.frameCount = static_cast<uint16_t>(p[8 + rectBytes + 2] | (p[8 + rectBytes + 3] << 8));
  swf.tags = ParseTags(p + swf.headerEnd, swf.bytes.size() - swf.headerEnd);
  return swf;
}

}  // namespace swf_test
