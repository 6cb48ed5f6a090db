/*
 * Writes and reads the bodies of static text definitions (DefineText, DefineText2).
 * WriteDefinition derives the glyph and advance field widths from the fonts and runs, then
 * TextLayout breaks each paragraph of a CTextField into lines and emits text records, finding
 * glyphs and rounded advances through a TextFontList. ReadTextRecords turns the records back into
 * paragraphs and runs, finds fonts among the symbols read so far, and infers superscript and
 * subscript runs from baseline offsets. AppendStaticTextWithIds copies a kept record and rewrites
 * its character id and each font id in place, without decoding the glyphs.
 */
#include "swf/tags/text_tags.h"
#include "swf/model/read_allowance.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "swf/fonts/text_encoding.h"
#include "swf/model/movie.h"
#include "swf/stream/bit_stream.h"
#include "swf/stream/record_codecs.h"
#include "swf/stream/tag_buffer.h"
#include "swf/tags/dependency_ids.h"
#include "swf/tags/tag_codes.h"
#include "swf/tags/tag_factory.h"
#include "swf/tags/tag_record.h"
#include "swf/tags/timeline_reader.h"

using SWFMovieData::CTextField;
using SWFMovieData::FontRecord;
using SWFMovieData::Rect;
using SWFMovieData::TextParagraph;
using SWFMovieData::TextRun;

namespace {

// Text record flags.
constexpr uint8_t kTextRecordType = 0x80;
// The fields these bits announce follow the flags byte in this order: font id, color, x offset, y
// offset, font height.
constexpr uint8_t kHasFont = 0x08;
constexpr uint8_t kHasColor = 0x04;
constexpr uint8_t kHasYOffset = 0x02;
constexpr uint8_t kHasXOffset = 0x01;
// A run of 600 glyphs is written as records of 255, 255 and 90 glyphs.
constexpr std::size_t kMaxGlyphsPerRecord = 255;

// The body bounds differ from the description's by these.
constexpr int32_t kBoundsRightInset = 120;
// Writing subtracts these from the bounds' right and top, and reading adds them back, so a written
// and reread text keeps the description's bounds.
constexpr int32_t kBoundsTopInset = 40;
// Lines start this far inside the bounds; the layout reserves it on both sides.
constexpr int32_t kGutter = 60;

// A shifted run is laid out, and its height written, at half its size.
enum : uint8_t { kShiftNone = 0, kShiftSuperscript = 1, kShiftSubscript = 2 };

// A superscript or subscript run of size 240 lays out at 120.
uint16_t LayoutSize(const TextRun& run) {
  return run.baselineShift != kShiftNone ? static_cast<uint16_t>(run.size >> 1) : run.size;
}

// A position in a paragraph's runs: run index and character index (UTF-16 units).
struct Pos {
  std::size_t run = 0;
  // An index into that run's glyphs, which match its UTF-16 units one to one.
  std::size_t ch = 0;
};

// The font found for the run's face and flags, and one glyph per UTF-16 unit of its text; a unit
// with no glyph in the font becomes glyph 0.
struct RunGlyphs {
  const TextRun* run = nullptr;
  FontRecord* font = nullptr;
  std::vector<uint16_t> glyphs;
};

// The largest metrics of the runs on a line so far.
struct LineMetrics {
  int32_t ascent = 0, descent = 0, leading = 0, height = 0, size = 0;
  // Scales the font's 1024-unit metrics to the run's size: an ascent of 800 at size 240 gives 187
  // by integer division. height is the largest per-run sum of ascent, descent and leading, not the
  // sum of the separate maxima; size is the run's full size, even for shifted runs.
  void Take(const TextRun& run, const FontRecord& font) {
    const int32_t a = font.ascent * run.size / 1024;
    const int32_t d = font.descent * run.size / 1024;
    const int32_t l = font.leading * run.size / 1024;
    ascent = std::max(ascent, a);
    descent = std::max(descent, d);
    leading = std::max(leading, l);
    height = std::max(height, a + d + l);
    size = std::max<int32_t>(size, run.size);
  }
};

// The layout of a text's paragraphs into lines, each written as text records.
class TextLayout {
 public:
  // The baseline starts at the top of the bounds, and each line first adds its step to it. left_
  // and right_ start at the horizontal bounds, and right_ can widen while lines are broken.
  TextLayout(CBitStream& s, const TextFontList& fonts, const Rect& bounds, int glyphBits, int advanceBits,
             int version)
      : s_(s),
        fonts_(fonts),
        bounds_(bounds),
        glyphBits_(glyphBits),
        advanceBits_(advanceBits),
        version_(version),
        baseline_(bounds.ymin),
        left_(bounds.xmin),
        right_(bounds.xmax) {}

  // Paragraphs are written in order and share the layout's baseline, gap and last-run state. The
  // records end with a zero byte. The answer is false when a font is missing or the stream
  // overran.
  bool WriteTextRecords(const CTextField& text) {
    for (const TextParagraph& paragraph : text.paragraphs) {
      if (!WriteParagraph(paragraph)) return false;
    }
    // The end byte, like every flags byte, must start on a byte boundary after the bit-packed
    // glyph entries.
    BitStreamAlignWrite(s_);
    BitStreamWriteU8(s_, 0);  // end of records
    return !BitStreamOverrun(s_);
  }

 private:
  bool WriteParagraph(const TextParagraph& p) {
    // Only the first run is checked: when it is empty, or there are no runs, nothing is written
    // and the baseline only moves down by that run's size (0 without runs) plus the line spacing.
    if (p.runs.empty() || p.runs.front().text.IsEmpty()) {
      baseline_ += (p.runs.empty() ? 0 : p.runs.front().size) + p.lineSpacing;
      return true;
    }
    std::vector<RunGlyphs> runs;
    for (const TextRun& run : p.runs) {
      RunGlyphs r;
      r.run = &run;
      // A run whose face and flags match no font in the list fails the whole text.
      r.font = fonts_.Find(run.face, run.styleFlags);
      if (r.font == nullptr) return false;
      // One glyph per UTF-16 unit, so a character that is not in the font is kept as glyph 0
      // rather than dropped.
      for (char16_t unit : AnsiToUtf16(run.text.view()))
        r.glyphs.push_back(fonts_.GlyphOf(*r.font, static_cast<uint16_t>(unit)));
      runs.push_back(std::move(r));
    }

    // The first line is measured from the first-line indent plus both gutters and both margins;
    // after a break, later lines are measured from left_ instead of the indent.
    int32_t x0 = p.firstLineLeft + 2 * kGutter + p.leftMargin + p.rightMargin;
    int32_t w = 0;
    LineMetrics metrics;
    Pos start;
    for (std::size_t r = 0; r < runs.size(); ++r) {
      const TextRun& run = *runs[r].run;
      const std::size_t count = runs[r].glyphs.size();
      for (std::size_t k = 0; k < count;) {
        // Width at the run's full size, halved for shifted runs: an advance of 500 at size 240
        // scales to 117, rounds to 120, and takes 60 when shifted.
        int32_t adv = RoundedAdvance(*runs[r].font, runs[r].glyphs[k], run.size);
        if (run.baselineShift != kShiftNone) adv /= 2;
        // When the first glyph of a line would pass the right edge, right_ is widened to fit it.
        // The wider edge holds for the rest of the text, across paragraphs too.
        if (w == 0 && x0 + adv > right_) right_ = x0 + adv;
        w += adv + run.letterSpacing;
        // A glyph that alone overflows an empty line is kept on it, so the loop cannot retry it
        // forever.
        const bool lineHoldsGlyphs = start.run != r || start.ch != k;
        // On overflow the glyph's width is taken back, the line so far is written, and the same
        // glyph is tried again on a fresh line.
        if (x0 + w > right_ && lineHoldsGlyphs) {
          w -= adv + run.letterSpacing;
          // The current run's metrics count only when part of it is already on the line (k > 0);
          // earlier runs were taken when their loops finished.
          if (k > 0) metrics.Take(run, *runs[r].font);
          // NextStep must run once per line, in order, because it also sets the gap for the
          // following line.
          if (!WriteTextLine(p, runs, start, Pos{r, k}, NextStep(metrics), w)) return false;
          x0 = p.leftMargin + left_ + 2 * kGutter + p.rightMargin;
          w = 0;
          metrics = LineMetrics{};
          start = Pos{r, k};
          continue;  // the same character again, on the new line
        }
        ++k;
      }
      metrics.Take(run, *runs[r].font);
    }
    // The last line runs to the end of the last run; w is its measured width.
    return WriteTextLine(p, runs, start, Pos{runs.size() - 1, runs.back().glyphs.size()}, NextStep(metrics),
                         w);
  }

  // The step from the previous baseline is the line's largest size plus the gap left by the line
  // before, and the next gap is this line's height minus its size plus 20. A first line of size
  // 240 and height 280 steps 220 (gap -20) and leaves a gap of 60.
  int32_t NextStep(const LineMetrics& m) {
    const int32_t step = m.size + gap_;
    gap_ = m.height - m.size + 20;
    return step;
  }

  // One line from start up to end (exclusive).
  bool WriteTextLine(const TextParagraph& p, const std::vector<RunGlyphs>& runs, Pos start, Pos end,
                     int32_t step, int32_t w) {
    const int32_t width = bounds_.xmax - bounds_.xmin;
    // Only the line that starts at the paragraph's first glyph gets the first-line indent; later
    // lines start from the bounds' left edge. Both start after the gutter and the left margin.
    const bool firstLine = start.run == 0 && start.ch == 0;
    const int32_t indent = firstLine ? p.firstLineLeft : 0;
    int32_t x = kGutter + (firstLine ? p.firstLineLeft : bounds_.xmin) + p.leftMargin;
    // The baseline moves down before the records are written, so y is this line's baseline.
    baseline_ += step;
    const int32_t y = baseline_;
    const int32_t margins = p.leftMargin + p.rightMargin;
    // Alignment 1 centres and 2 right-aligns the measured width inside the bounds, less the
    // gutters, margins and indent; other values keep the left start. For width 2000 and w 800,
    // with no indent or margins, centring adds (2000 - 800 - 120) / 2 = 540.
    if (p.alignment == 1) {
      if (w >= 0) {
        x += (width - w - indent - 2 * kGutter - margins) / 2;
      } else {
        // For a negative width the position comes from the margins alone, and is never left of the
        // gutter.
        x = std::max(kGutter, (width - margins - indent) / 2 + indent + p.leftMargin);
      }
    } else if (p.alignment == 2) {
      if (w >= 0) {
        x += width - w - indent - 2 * kGutter - margins;
      } else {
        x = std::max(kGutter, width - kGutter - p.rightMargin);
      }
    }

    // Only the line's first record carries an x offset; later records go on from where the
    // previous advances left x.
    bool firstRecord = true;
    // Walks the runs from start.run to end.run, cutting the first at start.ch and the last at
    // end.ch.
    for (std::size_t r = start.run; r <= end.run && r < runs.size(); ++r) {
      const std::size_t from = r == start.run ? start.ch : 0;
      const std::size_t to = r == end.run ? end.ch : runs[r].glyphs.size();
      if (r == end.run && to == 0 && r != start.run) break;  // the line ended with the run before
      const TextRun& run = *runs[r].run;
      const FontRecord& font = *runs[r].font;
      const uint16_t s = LayoutSize(run);
      // A superscript record is raised by its layout size; a subscript record stays on the
      // baseline.
      const int32_t yOffset = run.baselineShift == kShiftSuperscript ? -s : 0;

      uint8_t flags = kTextRecordType;
      // previous_ lasts across lines and paragraphs, so the font fields are repeated only when the
      // layout size, face or style differ from the last run written with text.
      if (previous_ == nullptr || LayoutSize(*previous_) != s || previous_->face != run.face ||
          previous_->styleFlags != run.styleFlags) {
        flags |= kHasFont;
      }
      // Alpha is compared, and written, only from version 2 on.
      if (previous_ == nullptr || previous_->color.red != run.color.red ||
          previous_->color.green != run.color.green || previous_->color.blue != run.color.blue ||
          (version_ >= 2 && previous_->color.alpha != run.color.alpha)) {
        flags |= kHasColor;
      }
      // The y offset appears on each line's first record, and wherever the baseline shift changes,
      // because a shifted run's y differs.
      if (r == start.run || (previous_ != nullptr && previous_->baselineShift != run.baselineShift)) {
        flags |= kHasYOffset;
      }
      if (firstRecord) flags |= kHasXOffset;
      firstRecord = false;

      BitStreamAlignWrite(s_);
      BitStreamWriteU8(s_, flags);
      // The reader depends on this order of fields: font id, color, x, y, height.
      if (flags & kHasFont) BitStreamWriteU16(s_, font.GetCharacterId());
      if (flags & kHasColor) {
        BitStreamWriteU8(s_, run.color.red);
        BitStreamWriteU8(s_, run.color.green);
        BitStreamWriteU8(s_, run.color.blue);
        if (version_ >= 2) BitStreamWriteU8(s_, run.color.alpha);
      }
      // x and y go out as 16-bit values; the reader reads them back as int16.
      if (flags & kHasXOffset) BitStreamWriteU16(s_, static_cast<uint16_t>(x));
      if (flags & kHasYOffset) BitStreamWriteU16(s_, static_cast<uint16_t>(y + yOffset));
      // The height written is the layout size, which is half the run's size for shifted runs.
      if (flags & kHasFont) BitStreamWriteU16(s_, s);

      // GlyphCount is one byte: a longer run continues in records without fields of their own.
      std::size_t k = from;
      // Continuation records hold only the type byte and a count; font, color and offsets carry
      // over. A range with no glyphs still writes one record with count 0.
      do {
        const std::size_t n = std::min(to - k, kMaxGlyphsPerRecord);
        if (k != from) {
          BitStreamAlignWrite(s_);
          BitStreamWriteU8(s_, kTextRecordType);
        }
        BitStreamWriteU8(s_, static_cast<uint8_t>(n));
        for (std::size_t g = k; g < k + n; ++g) {
          const uint16_t glyph = runs[r].glyphs[g];
          // Each entry is the glyph index in glyphBits bits, then the signed advance in
          // advanceBits bits.
          BitStreamWriteBits(s_, glyph, glyphBits_);
          // The advance is the rounded advance at the layout size plus letter spacing. A negative
          // sum is written as 0 and does not move x.
          const int32_t advance = RoundedAdvance(font, glyph, s) + run.letterSpacing;
          if (advance >= 0) {
            x += advance;
            BitStreamWriteSignedBits(s_, advance, advanceBits_);
          } else {
            BitStreamWriteSignedBits(s_, 0, advanceBits_);
          }
        }
        k += n;
      } while (k < to);
      // Runs with empty text are not remembered, so they never decide which fields the next record
      // repeats.
      if (!run.text.IsEmpty()) previous_ = &run;
    }
    // Line spacing is added after every line, not only after the paragraph's last.
    baseline_ += p.lineSpacing;
    return !BitStreamOverrun(s_);
  }

  CBitStream& s_;
  const TextFontList& fonts_;
  Rect bounds_;
  int glyphBits_;
  int advanceBits_;
  int version_;
  // The baseline of the last line written, in twips, carried across paragraphs.
  int32_t baseline_;
  int32_t left_;
  // The right edge where lines break; it can grow past the bounds for a glyph that alone
  // overflows.
  int32_t right_;
  // Starts at -20, so the first line's step is its size less 20.
  int32_t gap_ = -20;
  // The last run written with text; it points into the CTextField, which must outlive the layout.
  const TextRun* previous_ = nullptr;
};

// Upper bound of the records' size: every character may open a line (one record per run and
// line, at most 14 bytes, plus continuation records) and takes at most 8 bytes of entries.
uint32_t EstimateRecordsSize(const CTextField& text) {
  uint64_t units = 0, runs = 0;
  for (const TextParagraph& p : text.paragraphs) {
    for (const TextRun& run : p.runs) {
      // Counts UTF-16 units, because the layout makes one glyph per unit.
      units += AnsiToUtf16(run.text.view()).size();
      ++runs;
    }
  }
  const uint64_t records = units + runs + text.paragraphs.size() + 1;
  // One paragraph with one 10-unit run gives 10 + 1 + 1 + 1 = 13 records and 64 + 13 * 16 + 10 *
  // 10 = 372 bytes.
  const uint64_t size = 64 + records * 16 + units * 10;
  // The clamp keeps the 88 header bytes WriteDefinition adds within 32 bits.
  return size > 0x7FFFFFF0 ? 0x7FFFFFF0 : static_cast<uint32_t>(size);
}

}  // namespace

// A fresh layout per call, so baseline, line gap and repeated-field state start anew for each
// text.
bool WriteTextRecords(const CTextField& text, const TextFontList& fonts, CBitStream& s, const Rect& bounds,
                      int glyphBits, int advanceBits, int version) {
  TextLayout layout(s, fonts, bounds, glyphBits, advanceBits, version);
  return layout.WriteTextRecords(text);
}

// A glyph beyond the font's advances counts as advance 0, which still rounds to 20 twips.
uint16_t RoundedAdvance(const FontRecord& font, uint32_t glyph, uint16_t size) {
  return RoundedAdvanceAt(glyph < font.advances.size() ? font.advances[glyph] : 0, size);
}

int CStaticTextTagVersion::WriteDefinition(CTextField& text, const TextFontList& fonts) {
  const int version = Version();
  const Rect bounds{text.xmin, text.xmax, text.ymin, text.ymax};
  textBounds_ = bounds;

  // Field widths from the fonts and the text's runs.
  const int32_t maxGlyphs = fonts.MostGlyphs();
  uint16_t maxSize = 0;
  int32_t maxSpacing = 0;
  for (const TextParagraph& p : text.paragraphs) {
    for (const TextRun& run : p.runs) {
      // The largest full run size; shifted runs lay out at half of it.
      maxSize = std::max(maxSize, run.size);
      // Starting from 0, negative letter spacing never widens the advance field.
      maxSpacing = std::max(maxSpacing, run.letterSpacing);
    }
  }
  // The widest advance any glyph of any font can round to at maxSize.
  const int32_t maxAdvance = fonts.MostRoundedAdvance(maxSize);
  glyphBits_ = static_cast<uint8_t>(MagnitudeBitCount(maxGlyphs));
  // One bit above the magnitude for the sign, because advances are written signed.
  advanceBits_ = static_cast<uint8_t>(MagnitudeBitCount(maxAdvance + maxSpacing) + 1);

  textBounds_ = bounds;
  textBounds_.xmax -= kBoundsRightInset;
  textBounds_.ymin -= kBoundsTopInset;
  // Room for the id, bounds and matrix, then the text records.
  const uint32_t room = 88 + EstimateRecordsSize(text);
  // Version 1 writes DefineText and any other version DefineText2. The encoder fails, leaving no
  // record, when the rect, matrix or records do not fit.
  return WriteTagRecord(*this, version == 1 ? kTagDefineText : kTagDefineText2, room, [&](CBitStream& s) {
    BitStreamWriteU16(s, characterId_);
    if (!WriteRect(s, textBounds_) || !WriteMatrix(s, textMatrix_)) return false;
    BitStreamAlignWrite(s);
    BitStreamWriteU8(s, glyphBits_);
    BitStreamWriteU8(s, advanceBits_);
    // The layout uses the bounds as described, while the body stores the inset ones.
    return WriteTextRecords(text, fonts, s, bounds, glyphBits_, advanceBits_, version);
  });
}

// ---- reading ----

namespace {

// The first font read so far with that id and glyphs.
FontRecord* FindReadFont(const CSymbolList& symbols, uint16_t id) {
  // A font with no codes is passed over, because its glyph indices could not be turned back into
  // characters.
  return static_cast<FontRecord*>(symbols.Find(id, [](const SWFMovieData::CSymbol& symbol) {
    return symbol.GetKind() == SWFMovieData::kKindFont &&
           static_cast<const FontRecord&>(symbol).CodeCount() > 0;
  }));
}

// Clamps to 65535, then rounds to nearest: 184.6 becomes 185.
uint16_t RoundedSize(double size) {
  return static_cast<uint16_t>(std::lround(std::min(size, 65535.0)));
}

}  // namespace

int ReadTextRecords(CBitStream& s, const CSymbolList& symbols, CTextField& text,
                    const SWFMovieData::Matrix& matrix, int glyphBits, int advanceBits, int version) {
  FontRecord* font = nullptr;
  // Each font id met is recorded as a dependency of the text, even when no readable font has that
  // id.
  CDependencyIds fonts(text.Dependencies());
  TextRun state;
  // A first byte without the type bit means there are no records, and no paragraph is added.
  uint8_t flags = BitStreamReadU8(s);
  bool ended = false;
  while ((flags & kTextRecordType) && !ended && !BitStreamOverrun(s)) {
    TextParagraph paragraph;
    std::vector<int32_t> baselines;
    bool firstX = true;
    bool firstRecord = true;
    while ((flags & kTextRecordType) && !BitStreamOverrun(s)) {
      // The record that breaks the loop is not consumed: flags still holds it, so the next
      // paragraph begins with it.
      if (!firstRecord && (flags & kHasXOffset) && (flags & kHasYOffset)) break;  // a new paragraph
      firstRecord = false;
      if (flags & kHasFont) {
        const uint16_t id = BitStreamReadU16(s);
        fonts.Add(id);
        font = FindReadFont(symbols, id);
        // An id with no readable font stops all reading; this paragraph is dropped, and the
        // paragraphs already finished are kept.
        if (font == nullptr) {
          ended = true;
          break;
        }
        state.face = font->faceName;
        state.styleFlags = font->styleFlags;
      }
      if (flags & kHasColor) {
        state.color.red = BitStreamReadU8(s);
        state.color.green = BitStreamReadU8(s);
        state.color.blue = BitStreamReadU8(s);
        // DefineText records carry only RGB and are read as opaque (alpha 255).
        state.color.alpha = version >= 2 ? BitStreamReadU8(s) : 255;
      }
      if (flags & kHasXOffset) {
        const int16_t xOffset = static_cast<int16_t>(BitStreamReadU16(s));
        // Only the paragraph's first x offset is kept, as the first-line indent measured from the
        // text's left edge moved by the matrix's x translation.
        if (firstX) {
          paragraph.firstLineLeft = xOffset - (text.xmin - static_cast<int32_t>(matrix.translateX));
          firstX = false;
        }
      }
      // Each record gets a baseline: its own y, or else the one before it (0 when there is none),
      // so baselines stay parallel to the runs.
      if (flags & kHasYOffset) {
        baselines.push_back(static_cast<int16_t>(BitStreamReadU16(s)));
      } else {
        baselines.push_back(baselines.empty() ? 0 : baselines.back());
      }
      if (flags & kHasFont) state.size = BitStreamReadU16(s);
      if (font == nullptr) {  // glyphs before any font: the record cannot be read
        ended = true;
        break;
      }
      const uint8_t count = BitStreamReadU8(s);
      std::u16string units;
      bool valid = true;
      for (uint8_t g = 0; g < count; ++g) {
        // Advances are read and dropped, so letter spacing is not recovered; runs get 0.
        const uint32_t index = BitStreamReadBits(s, glyphBits);
        BitStreamReadBits(s, advanceBits);
        // An index past the font's code table spoils the whole record; its run is dropped along
        // with its baseline.
        if (index >= font->codeTable.size()) {
          valid = false;
        } else {
          units.push_back(static_cast<char16_t>(font->codeTable[index]));
        }
      }
      if (BitStreamOverrun(s)) {
        ended = true;
        break;
      }
      if (valid) {
        TextRun run = state;
        run.text = CString(Utf16ToAnsi(units));
        run.letterSpacing = 0;
        run.characterCount = count;
        // A record of two bytes can name 255 glyphs: the run's copies are charged to the read.
        SWFMovieData::ChargeRead(uint64_t(run.face.GetLength()) + uint64_t(run.text.GetLength()));
        paragraph.runs.push_back(run);
      } else {
        // Keeps baselines and runs the same length for the shift pass below.
        baselines.pop_back();
      }
      BitStreamAlignRead(s);
      flags = BitStreamReadU8(s);
    }
    if (ended) break;

    // The paragraph's baseline, and the shifted runs around it.
    if (!paragraph.runs.empty()) {
      // Starts from the lowest baseline (largest y), then moves up to any baseline less than a
      // tenth of its run's size above it. With baselines 1000 and 980 at size 240, 20 / 240 < 0.1,
      // so the base becomes 980.
      int32_t base = *std::max_element(baselines.begin(), baselines.end());
      for (std::size_t i = 0; i < paragraph.runs.size(); ++i) {
        const int32_t y = baselines[i];
        const uint16_t size = paragraph.runs[i].size;
        if (base - y > 0 && size > 0 && static_cast<double>(base - y) / size < 0.1) base = y;
      }
      for (std::size_t i = 0; i < paragraph.runs.size(); ++i) {
        TextRun& run = paragraph.runs[i];
        // Runs above the base become superscript and runs below it subscript, and their sizes are
        // scaled back up from the reduced size they were written at.
        const int32_t d = baselines[i] - base;
        if (d < 0) {
          run.baselineShift = kShiftSuperscript;
          // Size 120 raised by 120 gives 400 - 184.6 >= 20 and doubles to 240; raised by only 60,
          // it gives 15.4 and becomes 185.
          if (std::abs(d) * 10.0 / 3.0 - run.size / 0.65 >= 20) {
            run.size = static_cast<uint16_t>(std::min(run.size * 2, 65535));
          } else {
            run.size = RoundedSize(run.size / 0.65);
          }
        } else if (d > 0) {
          run.baselineShift = kShiftSubscript;
          run.size = RoundedSize(run.size / 0.65);
        }
      }
    }
    // A paragraph is added even when every run in it was dropped.
    text.paragraphs.push_back(std::move(paragraph));
  }
  // The fonts in ascending order of id.
  std::sort(text.Dependencies().begin(), text.Dependencies().end());
  // Answers 1 even when reading stopped early; the damage shows only as missing paragraphs or
  // runs.
  return 1;
}

int CStaticTextTagVersion::ParseDefinition(CTextField& text, const CSymbolList& symbols,
                                           int /*movieVersion*/) {
  const int version = Version();
  // Without a body nothing is read and the answer is 0.
  if (GetTagData() == nullptr) return 0;
  CBitStream s = BodyStream();
  characterId_ = BitStreamReadU16(s);
  if (!ReadRect(s, textBounds_)) return 0;
  // Undoes the insets the writer applied, so the text's bounds match its description again.
  textBounds_.xmax += kBoundsRightInset;
  textBounds_.ymin += kBoundsTopInset;
  text.xmin = textBounds_.xmin;
  text.xmax = textBounds_.xmax;
  text.ymin = textBounds_.ymin;
  text.ymax = textBounds_.ymax;
  if (!ReadMatrix(s, textMatrix_)) return 0;
  BitStreamAlignRead(s);
  glyphBits_ = BitStreamReadU8(s);
  advanceBits_ = BitStreamReadU8(s);
  // Field widths above 32 are refused before any glyph is read.
  if (BitStreamOverrun(s) || glyphBits_ > 32 || advanceBits_ > 32) return 0;

  ReadTextRecords(s, symbols, text, textMatrix_, glyphBits_, advanceBits_, version);
  // Whatever records were read, the text is bound to this tag and takes its character id.
  BindSymbol(&text);
  return 1;
}

TagRead CStaticTextTagVersion::ReadRecord(const TagRecord& record, CTimelineReader& reader) {
  // Wraps the record in the class the factory registers for its code.
  std::unique_ptr<CStaticTextTagVersion> tag = CreateTagAs<CStaticTextTagVersion>(record);
  auto text = std::make_unique<SWFMovieData::CTextField>();
  tag->ParseDefinition(*text, CSymbolList::Library(reader.Library()), reader.Version());
  // The text is stored with its tag after parsing, with whatever paragraphs were read.
  return reader.StoreWithTag(std::move(text), std::move(tag));
}

uint32_t TagDefineText2::AppendDefinition(SWFMovieData::CTextField& text, uint16_t id,
                                          const TextFontList& fonts, BufManager& out) {
  // Builds a DefineText2 under id with a default-constructed matrix and appends it; answers 0
  // bytes when the write made no record.
  return AppendDefinitionRecord<TagDefineText2>(id, out, [&](TagDefineText2& tag) {
    tag.SetTextMatrix(SWFMovieData::Matrix());
    return tag.WriteDefinition(text, fonts);
  });
}

// ---- a kept record under new ids ----

uint32_t AppendStaticTextWithIds(const TagBase& kept, uint16_t id,
                                 const std::function<uint16_t(uint16_t)>& fontId, BufManager& out) {
  const uint32_t size = kept.GetTotalSize();
  // The body must hold at least the two id bytes.
  if (!kept.GetRecord() || kept.GetBodyLength() < 2) return 0;
  // The copy goes to out as an owned chunk on success and is freed on failure.
  uint8_t* copy = AllocTagBuffer(size);
  std::memcpy(copy, kept.GetRecord(), size);
  // The body starts after the header, whichever form it has: size minus body length.
  uint8_t* body = copy + (size - kept.GetBodyLength());
  // Stores v low byte first, as SWF stores its 16-bit fields.
  const auto put = [](uint8_t* at, uint16_t v) {
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
  };
  put(body, id);
  CBitStream s;
  BitStreamOpen(s, body, kept.GetBodyLength());
  // Skips the id just written, then reads the bounds and matrix only to find where the records
  // begin.
  BitStreamSkipBits(s, 16);
  Rect bounds;
  SWFMovieData::Matrix matrix;
  ReadRect(s, bounds);
  ReadMatrix(s, matrix);
  BitStreamAlignRead(s);
  const int glyphBits = BitStreamReadU8(s);
  const int advanceBits = BitStreamReadU8(s);
  // DefineText2 colors carry alpha, 4 bytes; DefineText colors 3.
  const int colorBytes = kept.GetCode() == kTagDefineText2 ? 4 : 3;
  for (uint8_t flags = BitStreamReadU8(s); (flags & kTextRecordType) && !BitStreamOverrun(s);
       flags = BitStreamReadU8(s)) {
    if (flags & kHasFont) {
      // The font id is read first so the old id can be mapped, then its two bytes are overwritten
      // in the copy through the stream's byte pointer.
      uint8_t* at = BitStreamBytePointer(s);
      const uint16_t old = BitStreamReadU16(s);
      if (at && !BitStreamOverrun(s)) put(at, fontId(old));
    }
    if (flags & kHasColor) BitStreamSkipBits(s, 8 * colorBytes);
    if (flags & kHasXOffset) BitStreamSkipBits(s, 16);
    if (flags & kHasYOffset) BitStreamSkipBits(s, 16);
    // The font height follows x and y, so it is skipped after them.
    if (flags & kHasFont) BitStreamSkipBits(s, 16);
    const uint32_t count = BitStreamReadU8(s);
    // Glyph entries are skipped whole: 10 glyphs at 8 + 10 bits skip 180 bits.
    BitStreamSkipBits(s, count * static_cast<uint32_t>(glyphBits + advanceBits));
    BitStreamAlignRead(s);
  }
  // A damaged record, or a field width above 32, discards the copy and adds nothing.
  if (BitStreamOverrun(s) || glyphBits > 32 || advanceBits > 32) {
    FreeTagBuffer(copy);
    return 0;
  }
  return out.AddChunk(copy, size, 1);
}
