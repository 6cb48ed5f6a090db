#pragma once
// Shape tags: DefineShape, DefineShape2, DefineShape3 and DefineShape4, converted to and from the
// movie description's CShape (a flat outline of points with style-change references). The writer
// produces DefineShape3 for movies, and DefineShape4 for a shape whose fills need it; all four
// versions are read. The style and record codecs also
// serve the morph shape tags.
#include <cstddef>
#include <cstdint>

#include "swf/model/movie.h"
#include "swf/stream/bit_stream.h"
#include "swf/tags/tag_base.h"

class CDependencyIds;

// The most gradient colours a shape of versions 1 to 3, and of version 4, holds in one fill.
constexpr size_t kMostGradientColoursBefore4 = 8;
constexpr size_t kMostGradientColours = 15;
// The most colours among the shape's gradient fills (0 without one).
size_t MostGradientColours(const SWFMovieData::CShape& shape);
// The version the writer gives the shape: 4 when a fill needs it (a focal gradient, or a gradient
// of more colours than the earlier versions hold), else 3.
int WrittenShapeVersion(const SWFMovieData::CShape& shape);

// SHAPEWITHSTYLE of a shape of version 1..4: style arrays, bit counts, records, EndShapeRecord.
// The reader sets *lost (when given) for a line of version 4 that draws in a way the model does not
// hold (LineStyleHeldWhole).
int WriteShapeWithStyle(CBitStream& s, const SWFMovieData::CShape& shape, int version);
int ReadShapeWithStyle(CBitStream& s, SWFMovieData::CShape& shape, int version, bool* lost = nullptr);
// Single styles and style arrays. ReadFillStyle answers 0 for a type it does not know (the style
// is then not kept); the arrays append what they read, and the bitmaps their fills name to
// `bitmaps` (the shape's dependencies).
int ReadFillStyle(CBitStream& s, SWFMovieData::FillStyle& style, int version);
int ReadLineStyle(CBitStream& s, SWFMovieData::LineStyle& style, int version, bool* lost = nullptr);
int ReadFillStyleArray(CBitStream& s, SWFMovieData::CShape& shape, int version, CDependencyIds& bitmaps);
int ReadLineStyleArray(CBitStream& s, SWFMovieData::CShape& shape, int version, CDependencyIds& bitmaps,
                       bool* lost = nullptr);
// The model's line is a width and a colour with round caps and joins, scaled with the shape, as
// every line before version 4 is. A version 4 line (LINESTYLE2) is held whole when its two flag
// bytes say just that: no other caps or join, no fill, no scaling, hinting or closing flag.
bool LineStyleHeldWhole(uint32_t flags);
// The same of a DefineShape4's flags byte: neither the fill winding rule nor non-scaling strokes
// (the scaling-strokes bit follows from the lines).
bool ShapeFlagsHeldWhole(uint32_t flags);
// Upper bound of the body size of a shape.
uint32_t EstimateShapeSize(const SWFMovieData::CShape& shape);

// One class per version; the shared writer and reader take the version.
class CShapeTagVersion : public CShapeTagBase {
 public:
  using CShapeTagBase::CShapeTagBase;
  CShapeTagVersion() = default;
  // Taken, or taken in part when the shape draws in a way the model does not hold.
  static TagRead ReadRecord(const TagRecord& record, CTimelineReader& reader);
  int ParseDefinition(SWFMovieData::CShape& shape) override;
  // After ParseDefinition: true when the record said more than the shape holds.
  bool Lost() const { return lost_; }
  int WriteDefinition(const SWFMovieData::CShape& shape) override;
  virtual int Version() const = 0;

 private:
  bool lost_ = false;
};

class TagDefineShape : public CShapeTagVersion {
 public:
  using CShapeTagVersion::CShapeTagVersion;
  TagDefineShape() = default;
  const char* GetName() const override;
  int IsDefineShape() const override { return 1; }
  int Version() const override { return 1; }
};

class TagDefineShape2 : public CShapeTagVersion {
 public:
  using CShapeTagVersion::CShapeTagVersion;
  TagDefineShape2() = default;
  const char* GetName() const override;
  int IsDefineShape2() const override { return 1; }
  int Version() const override { return 2; }
};

class TagDefineShape3 : public CShapeTagVersion {
 public:
  using CShapeTagVersion::CShapeTagVersion;
  TagDefineShape3() = default;
  // DefineShape3 of the shape under id. Answers the bytes added to out; 0, with nothing added, for
  // a coordinate beyond SWF fields.
  static uint32_t AppendDefinition(const SWFMovieData::CShape& shape, uint16_t id, BufManager& out);
  const char* GetName() const override;
  int IsDefineShape3() const override { return 1; }
  int Version() const override { return 3; }
};

class TagDefineShape4 : public CShapeTagVersion {
 public:
  using CShapeTagVersion::CShapeTagVersion;
  TagDefineShape4() = default;
  const char* GetName() const override;
  int IsDefineShape4() const override { return 1; }
  int Version() const override { return 4; }
  // DefineShape4 of the shape under id, as DefineShape3's AppendDefinition.
  static uint32_t AppendDefinition(const SWFMovieData::CShape& shape, uint16_t id, BufManager& out);
};
