#pragma once
// Text records of the movie description: runs, paragraphs and the counted string.
#include <cstdint>
#include <vector>

#include "platform/mfc/cstring.h"
#include "swf/model/records.h"

namespace SWFMovieData {

// A run of text in one font and style.
struct TextRun {
  CString face;
  uint8_t styleFlags = 0;  // bit 0 bold, bit 1 italic
  RGBA color;
  uint16_t size = 0;          // font height, twips
  uint16_t secondSize = 0;    // copied with the run; not written
  uint8_t baselineShift = 0;  // 0 normal, 1 superscript, 2 subscript
  int32_t letterSpacing = 0;  // twips after every glyph
  uint16_t characterCount = 0;
  CString text;
};

}  // namespace SWFMovieData
ZX_RECORD_LIST_OF(SWFMovieData::TextRun);
namespace SWFMovieData {

struct TextParagraph {
  int32_t firstLineLeft = 0;  // twips
  uint8_t alignment = 0;      // 0 left, 1 centre, 2 right
  uint16_t lineSpacing = 0;
  uint16_t leftMargin = 0;
  uint16_t rightMargin = 0;
  std::vector<TextRun> runs;
};

}  // namespace SWFMovieData
ZX_RECORD_LIST_OF(SWFMovieData::TextParagraph);
namespace SWFMovieData {}  // namespace SWFMovieData

// A string with a 16-bit value (edit text variable names, labels and names read from files).
struct SWFString {
  CString text;
  uint16_t value = 0;
};
