#pragma once
// Text definitions of a movie: a text box with field settings and one record per character,
// each with its font, size, colour, style, paragraph layout, link and glyph outline.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/mfc/cstring.h"
#include "shapes/model/def_object.h"
#include "shapes/model/fpoint.h"

class CDDrawRecord;
class CDC;
struct CRect;

// Outline point flags: bit 1 added marks the last point of a contour.
constexpr uint8_t kOutlineStart = 6;
constexpr uint8_t kOutlineLine = 2;
constexpr uint8_t kOutlineControl = 4;

constexpr int kFontNameBytes = 32;
constexpr int kTextRangeFlags = 25;

// Character kinds.
constexpr uint8_t kCharacterGlyph = 0;
constexpr uint8_t kCharacterParagraphBreak = 2;

class FontFace;

class CCharacter : public CGObject {
 public:
  CCharacter(const char* fontNameText = "Arial", int32_t size = 31);
  ~CCharacter() override = default;
  CCharacter(const CCharacter&) = delete;
  // Every field and both outlines of the other; then no next and flags A and B cleared.
  CCharacter& operator=(const CCharacter& other);

  // One closed drawing record per contour of the cubic outline, at the character's position.
  // False when the open drawing's budget (shapes/draw/drawing_budget.h) stopped it short.
  bool BuildDrawRecords(CDDrawRecord** list) const;
  // Outlines, metrics and advance of the character in its font, size, weight and italic setting;
  // false (the character unchanged) when the font cannot be opened. In zentrix_authoring_fonts.
  bool BuildOutline();
  // The same through a face shared by several characters: the face is opened (up to 11 tries, 20 ms
  // apart) only when the character's font name differs from the remembered one, which then becomes
  // it; a face that cannot be opened answers false and leaves the remembered name as it was.
  bool BuildOutlineShared(FontFace& face, CString& rememberedName);
  // Fills the glyph outline (contours closed back to their starts, at the character's position)
  // on the device context, inside the clip rectangle only, in the character's colour at full
  // opacity, or in 0x3399 when the colour is white. False when nothing was filled.
  bool DrawOutline(CDC* dc, const CRect& clip) const;
  // The advance and the line height.
  void GetSize(int32_t& advanceOut, int32_t& lineHeightOut) const {
    advanceOut = advance;
    lineHeightOut = lineHeight;
  }
  // The first character of a UTF-8 text (a character that needs four bytes becomes U+FFFD).
  void SetCharacter(const char* text);
  // Every field and both outlines; no next.
  CCharacter* Clone() const;
  bool IsEqual(const CCharacter& other) const;
  void SetFontName(const char* text);
  CString GetFontName() const;

  void Serialize(CArchive& ar, int version) override;

  uint8_t kind = kCharacterGlyph;
  std::array<char, 3> character{};
  int32_t fontSize = 0;
  std::vector<CFPoint> cubicPoints;
  std::vector<uint8_t> cubicFlags;
  std::vector<CFPoint> quadraticPoints;
  std::vector<uint8_t> quadraticFlags;
  CCharacter* next = nullptr;
  bool flagA = false;
  bool flagB = false;
  int32_t runSetting = 0;
  std::array<char, kFontNameBytes> fontName{};
  uint8_t nameSpare = 0;
  int32_t fontWeight = 0;
  uint8_t italic = 1;
  int32_t colour = 0;
  uint8_t opacity = 100;
  int32_t advance = 0;
  int32_t lineHeight = 0;
  double ascent = 0;
  double descent = 0;
  double lineGap = 0;
  int32_t spare[4] = {};
  int32_t letterSpacing = 0;
  double x = 0;
  double y = 0;
  int32_t paragraph[4] = {};
  uint8_t alignment = 1;
  uint8_t boxFlag = 0;
  CString spareString;
  CString linkUrl;
  int32_t linkTarget = -1;

 private:
  // Outlines, metrics and advance through an open face, synthesising the style bits given.
  bool BuildOutlineWith(FontFace& face, uint8_t style);

 private:
  // Every field but next.
  void CopyFields(const CCharacter& other);
};

class CDText : public CGDefObject {
 public:
  CDText() = default;
  ~CDText() override;
  CDText(const CDText&) = delete;
  CDText& operator=(const CDText&) = delete;

  bool IsText() const override { return true; }
  CDText* Clone() const;
  // The records of every character that is neither a paragraph break nor a space, each record
  // carrying its character's number (from 1) as definition id.
  void BuildDrawRecords(CDDrawRecord** list) const;
  bool IsEqual(const CDText& other) const;
  int CountCharacters() const;
  // One character per character of the UTF-8 text, in the font and size, with its outline. In
  // zentrix_authoring_fonts.
  void SetText(const CString& text, const char* font, int32_t size);
  // Places the characters from (x, y): on one line (wrapWidth 0) or wrapped at wrapWidth; sets the
  // box, at least minHeight high.
  void Layout(int32_t x, int32_t y, int32_t wrapWidth, int32_t minHeight);
  void SetTextAndLayout(const CString& text, const char* font, int32_t size, int32_t x, int32_t y,
                        int32_t wrapWidth, int32_t minHeight) {
    SetText(text, font, size);
    Layout(x, y, wrapWidth, minHeight);
  }

  void Serialize(CArchive& ar, int version) override;

  int32_t id = -1;
  int32_t textKind = 0;              // 0 static, 1 edit text, 2 edit text with HTML
  CCharacter* characters = nullptr;  // owned
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  uint8_t selectable = 0;
  uint8_t border = 0;
  uint8_t editable = 0;
  uint8_t lineMode = 1;
  int32_t maxLength = 0;
  CString variableName;
  CString secondName;
  CString embeddedCharacters;
  std::vector<CString> embeddedSets;
  std::array<bool, kTextRangeFlags> rangeFlags{};
  int32_t spareInteger = 0;
  CString fontName;
  int32_t fontWeight = 0;
  int32_t italic = 0;
  int32_t colour = 0;
  int32_t fontSize = 0;
  int32_t alignment = 0;
  int32_t indent = 0;
  int32_t leftMargin = 0;
  int32_t rightMargin = 0;
  int32_t lineSpacing = 0;
  CString thirdName;
  int32_t lastInteger = 0;
  CDText* next = nullptr;
};
