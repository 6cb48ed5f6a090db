#pragma once
// FontFace: one installed face opened by family name and style, and the glyph outlines and
// advances taken from it, in a 1024-unit em square with y pointing down.
//
// A FontFace is a short-lived value (one tag build or one glyph run); its FreeType face is
// borrowed from the CFTLibrary cache and stays open after it. Every operation takes the
// library's lock, so faces may be used from concurrent builds.
#include <cstdint>
#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include "swf/fonts/outline_builder.h"

struct FontFamilyEntry;

// Style bits of a request and of a face: bit 0 bold, bit 1 italic.
enum : uint8_t { kFontBold = 1, kFontItalic = 2 };

class FontFace {
 public:
  FontFace() = default;

  // Opens the family's file whose style equals the request (the request becomes 0: nothing is
  // left to synthesise), else its first file (the request stays: bold and italic are then
  // synthesised). 1 on success, 0 when the family is unknown or its file cannot be opened.
  int Open(const std::string& familyName, uint8_t& style);
  // Loads one file of a family: resolves an unknown face index by family name, sets own style,
  // family and the metrics in the 1024 em. 1 or 0.
  int LoadFace(FontFamilyEntry& family, std::size_t fileIndex);
  // Borrows the cached face for (path, index). 1 or 0.
  int OpenFile(const std::string& path, int32_t faceIndex);

  // Nonzero when the face maps the code to a glyph other than glyph 0.
  int HasGlyph(uint16_t code) const;
  // Appends the outline of *code to the builder and answers its advance in the 1024 em; 0 when
  // there is no face or the outline cannot be decomposed (the points are then emptied). A
  // character the face lacks comes from the default font when that has it, else glyph 0 is used.
  double GetGlyphOutline(OutlineBuilder& builder, const uint16_t* code, uint8_t style);

  bool IsOpen() const { return face_ != nullptr; }
  const std::string& Family() const { return family_; }
  uint8_t OwnStyle() const { return ownStyle_; }
  int16_t Ascent() const { return ascent_; }
  int16_t Descent() const { return descent_; }
  int16_t Leading() const { return leading_; }
  FT_Face Face() const { return face_; }

 private:
  std::string family_;
  uint8_t ownStyle_ = 0;
  int16_t ascent_ = 0;
  int16_t descent_ = 0;
  int16_t leading_ = 0;
  FT_Face face_ = nullptr;
};

// The FreeType outline callbacks (one table: move, line, conic, cubic, shift 0, delta 0). The
// user pointer is an OutlineContext. Each answers 0.
struct OutlineContext {
  OutlineBuilder* builder;
  double scale;  // 1024 / units per em
};
int OutlineMoveTo(const FT_Vector* to, void* user);
int OutlineLineTo(const FT_Vector* to, void* user);
int OutlineConicTo(const FT_Vector* control, const FT_Vector* to, void* user);
// A cubic becomes two quadratics meeting at the midpoint of its control points (in font units,
// truncated): (c1, m) and (c2, end).
int OutlineCubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user);
