/*
 * Keeps a text block as a singly linked chain of characters, each holding a fixed byte array for
 * its font name, its metrics and position, and two lists of outline points with one flag byte per
 * point. Characters are duplicated field by field, and CDText::Clone rebuilds the chain through a
 * tail pointer so the order is kept. Both Serialize methods store and read the same fixed field
 * order, with point counts written among the early fields and the points last, so the storing and
 * reading branches must change together. Layout places the chain on lines that wrap at a width,
 * then sets the block's right and bottom edges.
 */
#include "authoring/text.h"

#include <cstring>
#include <memory>

#include "authoring/archive_counts.h"
#include "platform/mfc/archive.h"
#include "shapes/model/linked_chain.h"

CCharacter::CCharacter(const char* fontNameText, int32_t size) : fontSize(size) {
  SetFontName(fontNameText);
}

// The array is zeroed first and at most kFontNameBytes - 1 bytes are copied, so the last byte
// stays 0 even for a longer name; a null text leaves an empty name.
void CCharacter::SetFontName(const char* text) {
  fontName.fill(0);
  if (text) std::strncpy(fontName.data(), text, kFontNameBytes - 1);
}

// strnlen caps the length at the array size, so a name with no terminator still yields at most
// kFontNameBytes characters.
CString CCharacter::GetFontName() const {
  return CString(fontName.data(), static_cast<int>(strnlen(fontName.data(), kFontNameBytes)));
}

// next is not copied, so copying fields never links this character into the source's chain.
void CCharacter::CopyFields(const CCharacter& other) {
  fontSize = other.fontSize;
  kind = other.kind;
  character = other.character;
  cubicPoints = other.cubicPoints;
  cubicFlags = other.cubicFlags;
  quadraticPoints = other.quadraticPoints;
  quadraticFlags = other.quadraticFlags;
  flagA = other.flagA;
  flagB = other.flagB;
  runSetting = other.runSetting;
  fontName = other.fontName;
  nameSpare = other.nameSpare;
  fontWeight = other.fontWeight;
  italic = other.italic;
  colour = other.colour;
  opacity = other.opacity;
  advance = other.advance;
  lineHeight = other.lineHeight;
  ascent = other.ascent;
  descent = other.descent;
  lineGap = other.lineGap;
  for (int i = 0; i < 4; ++i) {
    spare[i] = other.spare[i];
    paragraph[i] = other.paragraph[i];
  }
  letterSpacing = other.letterSpacing;
  x = other.x;
  y = other.y;
  alignment = other.alignment;
  boxFlag = other.boxFlag;
  spareString = other.spareString;
  linkUrl = other.linkUrl;
  linkTarget = other.linkTarget;
}

CCharacter* CCharacter::Clone() const {
  auto* copy = new CCharacter(nullptr, fontSize);
  copy->CopyFields(*this);
  return copy;
}

// Unlike Clone, assignment also clears next and both flags, so an assigned character is detached
// from any chain. Self-assignment returns before anything is cleared.
CCharacter& CCharacter::operator=(const CCharacter& other) {
  if (this == &other) return *this;
  CopyFields(other);
  next = nullptr;
  flagA = false;
  flagB = false;
  return *this;
}

namespace {
// Points are compared pairwise with CFPoint::IsEqual; lists of different lengths are unequal, and
// two empty lists are equal.
bool SamePoints(const std::vector<CFPoint>& a, const std::vector<CFPoint>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!a[i].IsEqual(b[i])) return false;
  }
  return true;
}
}  // namespace

// opacity is neither compared here nor archived by Serialize. spare and paragraph are compared
// bytewise, and fontName is compared over its whole array, including the bytes after the
// terminator.
bool CCharacter::IsEqual(const CCharacter& o) const {
  return kind == o.kind && character == o.character && fontSize == o.fontSize && flagA == o.flagA &&
         flagB == o.flagB && runSetting == o.runSetting && nameSpare == o.nameSpare &&
         fontWeight == o.fontWeight && italic == o.italic && colour == o.colour && advance == o.advance &&
         lineHeight == o.lineHeight && ascent == o.ascent && descent == o.descent && lineGap == o.lineGap &&
         std::memcmp(spare, o.spare, sizeof spare) == 0 && letterSpacing == o.letterSpacing && x == o.x &&
         y == o.y && std::memcmp(paragraph, o.paragraph, sizeof paragraph) == 0 && alignment == o.alignment &&
         boxFlag == o.boxFlag && spareString == o.spareString && linkUrl == o.linkUrl &&
         linkTarget == o.linkTarget && SamePoints(cubicPoints, o.cubicPoints) && cubicFlags == o.cubicFlags &&
         SamePoints(quadraticPoints, o.quadraticPoints) && quadraticFlags == o.quadraticFlags &&
         fontName == o.fontName;
}

// The character always takes three bytes and the font name its whole array, so the reader can read
// both as fixed-size blocks after the counts.
void CCharacter::Serialize(CArchive& ar, int version) {
  if (ar.IsStoring()) {
    ar << kind << fontSize << static_cast<int32_t>(cubicPoints.size()) << flagA << flagB << runSetting
       << nameSpare;
    ar << fontWeight << italic << colour << advance << lineHeight << spare[0] << spare[1];
    ar << ascent << descent << lineGap << spare[2] << spare[3] << letterSpacing << x << y;
    for (int32_t value : paragraph) ar << value;
    ar << alignment << boxFlag << spareString << static_cast<int32_t>(quadraticPoints.size());
    ar << linkUrl << linkTarget;
    ar.Write(character.data(), 3);
    ar.Write(fontName.data(), kFontNameBytes);
    // A flag list shorter than its points (never made here) stores 0 for the missing flags.
    for (std::size_t i = 0; i < cubicPoints.size(); ++i) {
      ar << (i < cubicFlags.size() ? cubicFlags[i] : uint8_t{0});
      CFPoint(cubicPoints[i]).Serialize(ar, version);
    }
    for (std::size_t i = 0; i < quadraticPoints.size(); ++i) {
      ar << (i < quadraticFlags.size() ? quadraticFlags[i] : uint8_t{0});
      CFPoint(quadraticPoints[i]).Serialize(ar, version);
    }
    return;
  }
  ar >> kind >> fontSize;
  // Reads the cubic count that the storing branch wrote as an int32_t at this position.
  const uint32_t cubicCount = ReadBoundedCount(ar);
  ar >> flagA >> flagB >> runSetting >> nameSpare;
  ar >> fontWeight >> italic >> colour >> advance >> lineHeight >> spare[0] >> spare[1];
  ar >> ascent >> descent >> lineGap >> spare[2] >> spare[3] >> letterSpacing >> x >> y;
  for (int32_t& value : paragraph) ar >> value;
  ar >> alignment >> boxFlag >> spareString;
  const uint32_t quadraticCount = ReadBoundedCount(ar);
  ar >> linkUrl >> linkTarget;
  // A short read of either fixed block throws an end-of-file archive exception, passing the file
  // path when the archive has a file.
  if (ar.Read(character.data(), 3) != 3 || ar.Read(fontName.data(), kFontNameBytes) != kFontNameBytes) {
    CFile* file = ar.GetFile();
    AfxThrowArchiveException(CArchiveException::endOfFile, file ? file->GetFilePath().GetString() : nullptr);
  }
  // Keeps the name terminated when it is read from a file, just as SetFontName does.
  fontName[kFontNameBytes - 1] = 0;
  // Points are appended as they are read, so a count from a damaged file sizes nothing ahead.
  cubicPoints.clear();
  cubicFlags.clear();
  quadraticPoints.clear();
  quadraticFlags.clear();
  // Each point is preceded by its flag byte, so after reading, the flag and point lists are the
  // same length.
  for (uint32_t i = 0; i < cubicCount; ++i) {
    uint8_t flag = 0;
    CFPoint point;
    ar >> flag;
    point.Serialize(ar, version);
    cubicFlags.push_back(flag);
    cubicPoints.push_back(point);
  }
  for (uint32_t i = 0; i < quadraticCount; ++i) {
    uint8_t flag = 0;
    CFPoint point;
    ar >> flag;
    point.Serialize(ar, version);
    quadraticFlags.push_back(flag);
    quadraticPoints.push_back(point);
  }
}

// The text owns the whole chain that starts at characters.
CDText::~CDText() {
  DeleteChain(characters);
}

int CDText::CountCharacters() const {
  int n = 0;
  for (const CCharacter* c = characters; c; c = c->next) ++n;
  return n;
}

// tail always points at the slot to fill next, starting at copy->characters, so each clone is
// appended in source order without walking the chain again.
CDText* CDText::Clone() const {
  auto* copy = new CDText;
  copy->id = id;
  copy->textKind = textKind;
  CCharacter** tail = &copy->characters;
  for (const CCharacter* c = characters; c; c = c->next) {
    *tail = c->Clone();
    tail = &(*tail)->next;
  }
  copy->left = left;
  copy->top = top;
  copy->right = right;
  copy->bottom = bottom;
  copy->selectable = selectable;
  copy->border = border;
  copy->editable = editable;
  copy->lineMode = lineMode;
  copy->maxLength = maxLength;
  copy->variableName = variableName;
  copy->secondName = secondName;
  copy->embeddedCharacters = embeddedCharacters;
  copy->embeddedSets = embeddedSets;
  copy->rangeFlags = rangeFlags;
  copy->spareInteger = spareInteger;
  copy->fontName = fontName;
  copy->fontWeight = fontWeight;
  copy->italic = italic;
  copy->colour = colour;
  copy->fontSize = fontSize;
  copy->alignment = alignment;
  copy->indent = indent;
  copy->leftMargin = leftMargin;
  copy->rightMargin = rightMargin;
  copy->lineSpacing = lineSpacing;
  copy->thirdName = thirdName;
  copy->lastInteger = lastInteger;
  return copy;
}

// Font, colour and paragraph fields of the block are compared only when textKind is 1. id,
// secondName, embeddedCharacters, embeddedSets, rangeFlags, spareInteger and fontName are not
// compared.
bool CDText::IsEqual(const CDText& o) const {
  if (textKind != o.textKind || left != o.left || top != o.top || right != o.right || bottom != o.bottom ||
      selectable != o.selectable || border != o.border || editable != o.editable || lineMode != o.lineMode ||
      maxLength != o.maxLength || variableName != o.variableName)
    return false;
  if (textKind == 1 &&
      (fontWeight != o.fontWeight || italic != o.italic || colour != o.colour || fontSize != o.fontSize ||
       alignment != o.alignment || indent != o.indent || leftMargin != o.leftMargin ||
       rightMargin != o.rightMargin || lineSpacing != o.lineSpacing || thirdName != o.thirdName ||
       lastInteger != o.lastInteger))
    return false;
  // The chains match only when every pair of characters is equal and both chains end together, so
  // a chain that is a prefix of the other is unequal.
  const CCharacter* a = characters;
  const CCharacter* b = o.characters;
  for (; a && b; a = a->next, b = b->next) {
    if (!a->IsEqual(*b)) return false;
  }
  return !a && !b;
}

void CDText::Serialize(CArchive& ar, int version) {
  if (ar.IsStoring()) {
    ar << id << textKind << left << top << right << bottom;
    ar << selectable << border << editable << lineMode << maxLength;
    ar << variableName << secondName << embeddedCharacters << spareInteger << fontName;
    ar << fontWeight << italic << colour << fontSize << alignment << indent << leftMargin << rightMargin
       << lineSpacing;
    ar << thirdName << lastInteger;
    for (bool flag : rangeFlags) ar << flag;
    ar << static_cast<uint32_t>(embeddedSets.size());
    for (const CString& set : embeddedSets) ar << set;
    // The count is taken from the chain at store time, and the characters then write themselves in
    // chain order.
    ar << static_cast<uint32_t>(CountCharacters());
    for (CCharacter* c = characters; c; c = c->next) c->Serialize(ar, version);
    return;
  }
  ar >> id >> textKind >> left >> top >> right >> bottom;
  ar >> selectable >> border >> editable >> lineMode >> maxLength;
  ar >> variableName >> secondName >> embeddedCharacters >> spareInteger >> fontName;
  ar >> fontWeight >> italic >> colour >> fontSize >> alignment >> indent >> leftMargin >> rightMargin >>
      lineSpacing;
  ar >> thirdName >> lastInteger;
  for (bool& flag : rangeFlags) ar >> flag;
  // Sets are appended without clearing embeddedSets, so any sets already held stay ahead of the
  // ones read.
  const uint32_t setCount = ReadBoundedCount(ar);
  for (uint32_t i = 0; i < setCount; ++i) {
    CString set;
    ar >> set;
    embeddedSets.push_back(set);
  }
  const uint32_t characterCount = ReadBoundedCount(ar);
  // tail first moves to the end of any existing chain, so the characters read are appended after
  // those already present.
  CCharacter** tail = &characters;
  while (*tail) tail = &(*tail)->next;
  for (uint32_t i = 0; i < characterCount; ++i) {
    // The name and size given here are overwritten by Serialize. The unique_ptr frees the
    // character if that read throws, before it joins the chain.
    auto character = std::make_unique<CCharacter>("Arial", 31);
    character->Serialize(ar, version);
    *tail = character.release();
    tail = &(*tail)->next;
  }
}

namespace {
// Length of the UTF-8 sequence that starts with this byte (1 for a stray byte).
int Utf8SequenceLength(unsigned char lead) {
  // Continuation bytes 0x80 to 0xBF count as 1, the same as ASCII.
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}
}  // namespace

// Stores only the first UTF-8 sequence of text. For example, C3 A9 has length 2, both bytes are
// copied and the third stays 0. The copy stops at a 0 byte, so a cut-off sequence leaves the rest
// zero. Null or empty text leaves all three bytes 0.
void CCharacter::SetCharacter(const char* text) {
  character.fill(0);
  if (!text || !*text) return;
  const int length = Utf8SequenceLength(static_cast<unsigned char>(text[0]));
  if (length == 4) {
    character = {'\xEF', '\xBF', '\xBD'};  // U+FFFD: the stored form holds three bytes
    return;
  }
  for (int i = 0; i < length && text[i]; ++i) character[i] = text[i];
}

// With wrapWidth above 0, a character whose end would pass wrapWidth starts a new line unless it
// is first on its line. For example, with x 0, wrapWidth 100 and advances of 40, the third
// character would end at 120, so it goes to x 0 on the next line. tallest is the largest
// lineHeight seen so far on any line, and each wrap moves down by it.
void CDText::Layout(int32_t x, int32_t y, int32_t wrapWidth, int32_t minHeight) {
  left = x;
  top = y;
  int32_t runX = x;
  int32_t lineTop = y;
  int32_t tallest = 0;
  for (CCharacter* ch = characters; ch; ch = ch->next) {
    if (ch->lineHeight > tallest) tallest = ch->lineHeight;
    if (wrapWidth > 0 && runX + ch->advance > wrapWidth && runX != x) {
      runX = x;
      lineTop += tallest;
    }
    ch->x = runX;
    ch->y = lineTop;
    runX += ch->advance;
  }
  // Without wrapping, the block is as wide as the run and as tall as the larger of tallest and
  // minHeight.
  if (wrapWidth == 0) {
    right = runX;
    bottom = y + (tallest < minHeight ? minHeight : tallest);
  } else {
    // bottom is the top of the last line, or that top plus minHeight when the line tops span less
    // than minHeight. For example, with y 0, tallest 20, two lines and minHeight 30, lineTop is
    // 20, so bottom is 50.
    right = x + wrapWidth;
    bottom = lineTop - y < minHeight ? lineTop + minHeight : lineTop;
  }
}
