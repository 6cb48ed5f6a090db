#pragma once
// A movie the SWF format cannot hold: the writer stops with a refusal that says why, and the
// library's write functions hand the reason to their caller (ravlin/exports.h).
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/mfc/exceptions.h"

class CMovieRefusal : public CNotSupportedException {
 public:
  explicit CMovieRefusal(std::string reason) : reason_(std::move(reason)) {}
  const std::string& Reason() const { return reason_; }
  // The reason.
  bool GetErrorMessage(CString& message, UINT* helpContext = nullptr) const override;

 private:
  std::string reason_;
};

// Throws a new refusal with the reason (one sentence for the user).
[[noreturn]] void RefuseMovie(std::string reason);

// What a reason names a refused symbol by: its kind ("shape", "text", ...), its name when the
// model gives it one (a clip's, a font's face), the name it is exported as, and where the build
// needed it: a frame (from 1) of a layer of a timeline, by their names; frame 0 when no timeline
// was being written (a symbol exported in the first frame).
struct RefusedSymbol {
  const char* kind = "symbol";
  std::string name;
  std::string exportName;
  std::string timeline;
  std::string layer;
  unsigned frame = 0;
};

// The reasons of the refusals, each one sentence that names what the user can find.
// More characters than 16-bit ids number (0 is no character).
std::string TooManyCharactersReason();
// A shape (or a morph) whose bitmap fill shows a picture written as the 65535th character, which a
// fill's 16-bit field names as no picture.
std::string BitmapFillBeyondIdsReason(const RefusedSymbol& symbol, uint32_t pictureId);
// A placement whose matrix or colour transform does not fit its fields, on a frame (from 1) of a
// layer of a timeline, by their names.
std::string PlacementBeyondFieldsReason(const char* timeline, const char* layer, unsigned frame);
// A placement on a frame (from 1) of a layer of a timeline whose depth is past the 16-bit depths
// of a SWF timeline.
std::string PlacementBeyondDepthsReason(const char* timeline, const char* layer, unsigned frame,
                                        uint64_t depth);
// More frames in all the scenes together than the 16-bit FrameCount numbers.
std::string MovieFramesReason(uint64_t frames);
// More frames in one timeline than a 16-bit frame count numbers.
std::string TimelineFramesReason(const char* timeline, uint64_t frames);
// A timeline whose records, as one block, pass what a record's 32-bit length holds.
std::string TimelineBlockReason(const char* timeline, uint64_t bytes);
// A definition reached through more nested definitions than the writer follows.
std::string NestedDefinitionsReason(const RefusedSymbol& symbol, int limit);
// A shape (or a morph's shape) with a point, a style or a style count past its fields.
std::string ShapeBeyondFieldsReason(const RefusedSymbol& symbol);
// A morph shape that lacks its start or its end shape.
std::string MorphWithoutShapesReason(const RefusedSymbol& symbol);
// A text whose box is past its fields.
std::string TextBeyondFieldsReason(const RefusedSymbol& symbol);
// A static text with a run of characters in no font face.
std::string TextWithoutFontReason(const RefusedSymbol& symbol);
// A symbol read from a file whose kept record, carried over as it is, is damaged.
std::string DamagedRecordReason(const RefusedSymbol& symbol);
// A picture without an image that can be encoded.
std::string PictureWithoutImageReason(const RefusedSymbol& symbol);
// A sound of more data than a record's 32-bit length carries.
std::string SoundBeyondRecordReason(const RefusedSymbol& symbol, uint64_t bytes);
// A button with a state past its fields, or with records that its 16-bit action offset cannot pass.
std::string ButtonBeyondFieldsReason(const RefusedSymbol& symbol);
// A button that shows a state at a depth past the 16-bit depths of a SWF button.
std::string ButtonBeyondDepthsReason(const RefusedSymbol& symbol, uint64_t depth);
// A frame rate that the header's unsigned 8.8 field cannot hold.
std::string FrameRateBeyondFieldReason(double rate);
// A stage whose width or height (twips) is past the header's frame rectangle.
std::string StageBeyondFieldsReason(int64_t width, int64_t height);
// A gradient of more colours than the shape record that holds it can have (at most `most`).
std::string GradientEntriesReason(const RefusedSymbol& symbol, size_t entries, size_t most);
// A morph shape with a point, a style or a style count past its fields.
std::string MorphBeyondFieldsReason(const RefusedSymbol& symbol);
// A morph shape whose start and end contours do not pair (MorphContoursPair), with the edge and
// contour counts of each end.
std::string MorphEdgeCountsReason(const RefusedSymbol& symbol, size_t startEdges, size_t startContours,
                                  size_t endEdges, size_t endContours);
// A morph shape whose start and end gradients of one fill differ in colour count.
std::string MorphGradientColoursReason(const RefusedSymbol& symbol, size_t startColours, size_t endColours);
// A morph shape whose one fill is of one kind (a fill style type) at its start and another at its end.
std::string MorphFillKindsReason(const RefusedSymbol& symbol, uint8_t startType, uint8_t endType);
// A morph shape whose one gradient fill spreads or interpolates its colours one way at its start
// and another at its end.
std::string MorphGradientModesReason(const RefusedSymbol& symbol);
// A morph shape whose one bitmap fill shows one picture at its start and another at its end.
std::string MorphFillPicturesReason(const RefusedSymbol& symbol);
