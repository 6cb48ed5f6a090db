// Glyph outlines of text characters through the font library (library zentrix_authoring_fonts).
#include <chrono>
#include <thread>
#include <vector>

#include "authoring/text.h"
#include "shapes/model/linked_chain.h"
#include "swf/fonts/font_face.h"
#include "swf/fonts/outline_builder.h"

namespace {
// Length of the UTF-8 sequence that starts with this byte (1 for a stray byte).
int SequenceLength(unsigned char lead) {
  // Continuation bytes 0x80 to 0xBF fall through to 1, so a stray byte moves the scan on by one.
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// The UTF-16 unit of a character of at most three UTF-8 bytes.
uint16_t ToUtf16(const std::array<char, 3>& bytes) {
  const auto b0 = static_cast<unsigned char>(bytes[0]);
  const auto b1 = static_cast<unsigned char>(bytes[1]);
  const auto b2 = static_cast<unsigned char>(bytes[2]);
  if (b0 < 0x80) return b0;
  if (b0 < 0xE0) return static_cast<uint16_t>(((b0 & 0x1F) << 6) | (b1 & 0x3F));
  // Example: é is C3 A9, which gives (0x03 << 6) | 0x29 = 0xE9.
  return static_cast<uint16_t>(((b0 & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F));
}
}  // namespace

namespace {
// Bold for weight 700, italic for the italic byte 1.
uint8_t StyleRequest(int32_t weight, uint8_t italicByte) {
  // Only exactly 700 asks for bold; 600 and 800 both ask for none.
  return static_cast<uint8_t>((weight == 700 ? kFontBold : 0) | (italicByte == 1 ? kFontItalic : 0));
}
}  // namespace

bool CCharacter::BuildOutline() {
  uint8_t style = StyleRequest(fontWeight, italic);
  FontFace face;
  // The face lives only for this call, so each character opens the font again.
  if (!face.Open(GetFontName().GetString(), style)) return false;
  return BuildOutlineWith(face, style);
}

bool CCharacter::BuildOutlineShared(FontFace& face, CString& rememberedName) {
  const uint8_t request = StyleRequest(fontWeight, italic);
  const CString name = GetFontName();
  // The face stays open across calls. When the name matches and it is still open, it is reused
  // without opening.
  if (name != rememberedName || !face.IsOpen()) {
    // Up to 11 tries with 20 ms pauses between them, at most ten pauses; there is no pause after
    // the last try.
    constexpr int kTries = 11;
    bool opened = false;
    for (int attempt = 1; attempt <= kTries && !opened; ++attempt) {
      uint8_t style = request;
      opened = face.Open(name.GetString(), style) != 0;
      if (!opened && attempt < kTries) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!opened) return false;
    // The name is remembered only after a successful open, so a failed name is tried again on the
    // next call.
    rememberedName = name;
  }
  // What the face lacks of the request is synthesised, as after opening it.
  return BuildOutlineWith(face, face.OwnStyle() == request ? 0 : request);
}

bool CCharacter::BuildOutlineWith(FontFace& face, uint8_t style) {
  std::vector<SWFMovieData::EdgePoint> points;
  OutlineBuilder builder(points);
  const uint16_t code = ToUtf16(character);
  double glyphAdvance = face.GetGlyphOutline(builder, &code, style);
  // A paragraph break keeps its outline but takes no width; after the +1 below, its advance is 1.
  if (kind == kCharacterParagraphBreak) glyphAdvance = 0;

  // Font units are taken on a 1024-unit em. Example: ascent 900 at size 12 gives 10.55.
  ascent = face.Ascent() * static_cast<double>(fontSize) / 1024;
  descent = face.Descent() * static_cast<double>(fontSize) / 1024;
  lineGap = face.Leading() * static_cast<double>(fontSize) / 1024;
  cubicPoints.clear();
  cubicFlags.clear();
  quadraticPoints.clear();
  quadraticFlags.clear();

  auto pixel = [this](const SWFMovieData::EdgePoint& p) {
    // y is shifted by one em, so a point at y = -1024 maps to 0.
    return CFPoint(p.x * static_cast<double>(fontSize) / 1024, (p.y + 1024.0) * fontSize / 1024);
  };
  const std::size_t n = points.size();
  for (std::size_t i = 0; i < n; ++i) {
    const bool starts = points[i].flags == kOutlineMoveTo;
    const bool offCurve = points[i].flags == kOutlineCurveControl;
    uint8_t flag = starts ? kOutlineStart : (offCurve ? kOutlineControl : kOutlineLine);
    uint8_t cubicFlag = flag;
    uint8_t quadraticFlag = flag;
    // The last point closes the final contour in both lists. Before a move-to, the cubic list
    // always closes, but the quadratic list closes only on a control point.
    if (i + 1 == n) {
      cubicFlag |= 1;
      quadraticFlag |= 1;
    } else if (points[i + 1].flags == kOutlineMoveTo) {
      cubicFlag |= 1;
      if (flag == kOutlineControl) quadraticFlag |= 1;
    }
    const CFPoint at = pixel(points[i]);
    quadraticPoints.push_back(at);
    quadraticFlags.push_back(quadraticFlag);
    // Only an unclosed control that has both a point before it and one after it is raised; a
    // closing control is kept as it is.
    if (cubicFlag == kOutlineControl && i + 1 < n && !cubicPoints.empty()) {
      // A quadratic control raised to the two controls of a cubic curve.
      const CFPoint previous = cubicPoints.back();
      const CFPoint following = pixel(points[i + 1]);
      // Example: previous (0,0), control (3,3) and following (6,0) give the controls (2,2) and
      // (4,2).
      cubicPoints.emplace_back((2 * at.x + previous.x) / 3, (2 * at.y + previous.y) / 3);
      cubicFlags.push_back(kOutlineControl);
      cubicPoints.emplace_back((2 * at.x + following.x) / 3, (2 * at.y + following.y) / 3);
      cubicFlags.push_back(kOutlineControl);
    } else {
      cubicPoints.push_back(at);
      cubicFlags.push_back(cubicFlag);
    }
  }
  // Truncated, then 1 is added. Example: 500 units at size 12 is 5.86, which gives 6.
  advance = static_cast<int32_t>(glyphAdvance * fontSize / 1024) + 1;
  lineHeight = static_cast<int32_t>(ascent + descent + lineGap);
  return true;
}

void CDText::SetText(const CString& text, const char* font, int32_t size) {
  // The old characters are freed before the new chain is built in text order through `tail`.
  DeleteChain(characters);
  CCharacter** tail = &characters;
  const char* p = text.GetString();
  const char* end = p + text.GetLength();
  while (p < end) {
    auto* ch = new CCharacter(font, size);
    ch->SetCharacter(p);
    ch->BuildOutline();
    *tail = ch;
    tail = &ch->next;
    const int length = SequenceLength(static_cast<unsigned char>(*p));
    // The step is clipped to the bytes left, so a lead byte such as 0xE2 at the very end steps
    // only 1.
    p += end - p < length ? end - p : length;
  }
}
