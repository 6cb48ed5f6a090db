/*
 * Reads and writes the font definition tags DefineFont, DefineFont2/3 and DefineFontInfo/Info2,
 * keeping each tag's view of its record as pointers into the record's bytes. Writing opens a
 * system face, encodes each glyph outline into a separate buffer, sizes the body from those
 * buffers, then writes it and points the tag's tables into the written record. Reading fills a
 * FontRecord and binds it to the tag. A DefineFontInfo tag read later attaches itself to its
 * font's tag; from then on the CFontTagBase accessors answer from the info tag, and for DefineFont
 * it also supplies the glyph count that locates the glyph data. ReadGlyphShapes turns the glyph
 * offsets of either form into shapes.
 */
#include "swf/tags/font_tags.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "swf/fonts/font_face.h"
#include "swf/fonts/glyph_shape.h"
#include "swf/fonts/system_font_list.h"
#include "swf/fonts/text_encoding.h"
#include "swf/model/movie.h"
#include "swf/stream/bit_stream.h"
#include "swf/stream/record_codecs.h"
#include "swf/stream/tag_buffer.h"
#include "swf/tags/tag_codes.h"
#include "swf/tags/tag_factory.h"
#include "swf/tags/tag_record.h"
#include "swf/tags/timeline_reader.h"

using SWFMovieData::CShape;
using SWFMovieData::FontRecord;

namespace {

// Every glyph of a laid-out font carries the same bounds.
const SWFMovieData::Rect kGlyphBounds{10, 100, 20, 200};
constexpr uint32_t kMaxFontNameBytes = 255;

// Bytes of one glyph bounds RECT.
uint32_t GlyphBoundsSize() {
  // The stream is opened on 24 bytes of a 32-byte buffer, enough for one RECT of these small
  // bounds.
  uint8_t scratch[32] = {};
  CBitStream s;
  BitStreamOpen(s, scratch, 24);
  WriteRect(s, kGlyphBounds);
  // The byte count of one written RECT; BuildFromFont aligns after each one, so this is the size
  // of each bounds entry in the layout.
  return BitStreamByteCount(s);
}

uint16_t ReadU16At(const uint8_t* p) {
  // Little-endian, low byte first.
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t ReadU32At(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The UTF-8 name cut to what FontNameLen can count, at a character boundary.
std::string FontNameBytes(const CString& face) {
  std::string name = AnsiToUtf8(face.view());
  // 255 is the most the one-byte name length can hold.
  if (name.size() > kMaxFontNameBytes) {
    std::size_t cut = kMaxFontNameBytes;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    // name[cut] is the first byte dropped; if it is a UTF-8 continuation byte, cut moves back to
    // its lead byte so the whole character goes. Example: a 3-byte character at bytes 254 to 256
    // gives cut 254.
    name.resize(cut);
  }
  return name;
}

// A name read from a tag: UTF-8 from version 6 on, system code page bytes before.
CString DecodeName(const uint8_t* bytes, uint32_t length, bool utf8) {
  // The length comes from the tag, so the view never reads past the declared name.
  std::string_view raw(reinterpret_cast<const char*>(bytes), length);
  const std::size_t nul = raw.find('\0');
  // A name ends at its first NUL byte, if any.
  if (nul != std::string_view::npos) raw = raw.substr(0, nul);
  return utf8 ? CString(Utf8ToAnsi(raw)) : CString(raw);
}

// Unicode code units of a code table. 8-bit codes are widened and 16-bit codes copied: texts of
// movies before version 6 use single-byte codes of a Latin code page, which widening keeps.
std::vector<uint16_t> DecodeCodeTable(const uint8_t* table, uint16_t count, bool wide) {
  std::vector<uint16_t> codes(count);
  // Wide codes are little-endian 16-bit pairs; narrow codes are single bytes, each widened.
  for (uint16_t i = 0; i < count; ++i) codes[i] = wide ? ReadU16At(table + 2 * i) : table[i];
  return codes;
}

// A glyph shape in a buffer of its own.
struct GlyphBytes {
  std::vector<uint8_t> bytes;
};

GlyphBytes EncodeGlyph(const std::vector<SWFMovieData::EdgePoint>& points) {
  // A point takes at most a 6-bit head, a 5-bit width and two or four 32-bit fields.
  const uint32_t room = static_cast<uint32_t>(points.size()) * 18 + 16;
  // The buffer is 8 bytes longer than the length the stream is opened on.
  GlyphBytes glyph;
  glyph.bytes.assign(room + 8, 0);
  CBitStream s;
  BitStreamOpen(s, glyph.bytes.data(), room);
  WriteGlyphShape(s, points);
  // Trimmed to the bytes the glyph actually took.
  glyph.bytes.resize(BitStreamByteCount(s));
  return glyph;
}

}  // namespace

// ---- accessors ----

int CFontTagBase::ShiftJIS() const {
  // Each accessor answers from the attached info tag when there is one, and from this tag's own
  // fields otherwise; the info flags use their own bit values.
  return info_ ? (info_->GetFlags() & kFontInfoShiftJis) != 0 : (flags_ & kFontFlagShiftJis) != 0;
}
int CFontTagBase::SmallText() const {
  return info_ ? (info_->GetFlags() & kFontInfoSmallText) != 0 : (flags_ & kFontFlagSmallText) != 0;
}
int CFontTagBase::ANSI() const {
  return info_ ? (info_->GetFlags() & kFontInfoAnsi) != 0 : (flags_ & kFontFlagAnsi) != 0;
}
int CFontTagBase::WideCodes() const {
  return info_ ? (info_->GetFlags() & kFontInfoWideCodes) != 0 : (flags_ & kFontFlagWideCodes) != 0;
}
int CFontTagBase::Italic() const {
  return info_ ? (info_->GetFlags() & kFontInfoItalic) != 0 : (flags_ & kFontFlagItalic) != 0;
}
int CFontTagBase::Bold() const {
  return info_ ? (info_->GetFlags() & kFontInfoBold) != 0 : (flags_ & kFontFlagBold) != 0;
}
uint8_t CFontTagBase::GetLanguageCode() const {
  return info_ ? info_->GetLanguageCode() : languageCode_;
}
int16_t CFontTagBase::GetAscent() const {
  // Ascent, descent and leading are answered as 0 while an info tag is attached.
  return info_ ? 0 : ascent_;
}
int16_t CFontTagBase::GetDescent() const {
  return info_ ? 0 : descent_;
}
int16_t CFontTagBase::GetLeading() const {
  return info_ ? 0 : leading_;
}
uint16_t CFontTagBase::GetGlyphCount() const {
  return info_ ? info_->GetGlyphCount() : glyphCount_;
}
const uint8_t* CFontTagBase::GetCodeTable() const {
  return info_ ? info_->GetCodeTable() : codeTable_;
}
const uint8_t* CFontTagBase::GetAdvanceTable() const {
  // No advance table is answered while an info tag is attached.
  return info_ ? nullptr : advanceTable_;
}
CString CFontTagBase::GetFontName() const {
  return info_ ? info_->GetFontName() : name_;
}

std::vector<uint16_t> CFontTagBase::GetCodes() const {
  const uint8_t* table = GetCodeTable();
  // No code table gives an empty vector.
  return table ? DecodeCodeTable(table, GetGlyphCount(), WideCodes()) : std::vector<uint16_t>{};
}

CString CFontTagBase::GetCharactersAsText() const {
  const std::vector<uint16_t> codes = GetCodes();
  // No codes give an empty string.
  if (codes.empty()) return CString();
  std::u16string units(codes.begin(), codes.end());
  const std::size_t nul = units.find(u'\0');
  // Codes after the first 0 are left out of the text.
  if (nul != std::u16string::npos) units.resize(nul);
  return CString(Utf16ToAnsi(units));
}

// ---- DefineFont2: building ----

bool DefineFont2NeedsWideOffsets(std::size_t glyphCount, uint64_t glyphBytes) {
  // The last offset, to the code table, is 2 * (glyphCount + 1) + glyphBytes and must fit 16 bits.
  // Example: 1000 glyphs with 63000 bytes of shapes give 2002 + 63000 = 65002, so offsets stay
  // narrow; 2600 more bytes would need wide ones.
  return 2 * glyphCount + 2 + glyphBytes >= 65536;
}

int TagDefineFont2::BuildFromFont(FontRecord& font) {
  FontFace face;
  uint8_t request = font.styleFlags;
  // No face opens, no tag: 0, with nothing written.
  if (!face.Open(font.faceName.str(), request)) return 0;

  ascent_ = font.ascent = face.Ascent();
  descent_ = font.descent = face.Descent();
  leading_ = font.leading = face.Leading();
  languageCode_ = CSystemFontList::GetInstance()->GetLanguageCode(font.faceName.str());
  // Style bit 2 of the font record sets Italic and bit 1 sets Bold.
  flags_ = static_cast<uint8_t>((font.withLayout ? kFontFlagHasLayout : 0) |
                                ((font.styleFlags & 2) ? kFontFlagItalic : 0) |
                                ((font.styleFlags & 1) ? kFontFlagBold : 0));

  // The glyph count is 16-bit, so at most 0xFFFF codes are used; advances covers every code, and
  // those past the cap stay 0.
  const std::size_t n = std::min<std::size_t>(font.codeTable.size(), 0xFFFF);
  font.advances.assign(font.codeTable.size(), 0);
  std::vector<GlyphBytes> glyphs;
  glyphs.reserve(n);
  uint64_t glyphBytes = 0;
  for (std::size_t i = 0; i < n; ++i) {
    std::vector<SWFMovieData::EdgePoint> points;
    OutlineBuilder builder(points);
    const double advance = face.GetGlyphOutline(builder, &font.codeTable[i], request);
    // The outline's advance is truncated to an integer, then stored as 16 bits.
    font.advances[i] = static_cast<uint16_t>(static_cast<int32_t>(advance));
    glyphs.push_back(EncodeGlyph(points));
    glyphBytes += glyphs.back().bytes.size();
  }

  const bool wideOffsets = DefineFont2NeedsWideOffsets(n, glyphBytes);
  const uint16_t largest = n > 0 ? *std::max_element(font.codeTable.begin(), font.codeTable.begin() + n) : 0;
  // Any code above 127 among the written ones makes every code 16-bit. Example: code 0x4E2D forces
  // wide codes.
  const bool wideCodes = largest > 127;
  if (wideOffsets) flags_ |= kFontFlagWideOffsets;
  if (wideCodes) flags_ |= kFontFlagWideCodes;
  glyphCount_ = static_cast<uint16_t>(n);
  name_ = font.faceName;

  const std::string name = FontNameBytes(font.faceName);
  const uint32_t offsetSize = wideOffsets ? 4 : 2;
  const uint64_t tableSize = offsetSize * (n + 1);
  // Ascent, descent and leading take 6 bytes, advances 2 per glyph, bounds one RECT per glyph, and
  // the kerning count 2.
  const uint64_t layoutSize = font.withLayout ? 6 + 2 * n + GlyphBoundsSize() * n + 2 : 0;
  const uint64_t bodySize =
      2 + 1 + 1 + 1 + name.size() + 2 + tableSize + glyphBytes + (wideCodes ? 2 : 1) * n + layoutSize;
  // A body too large for the record's 32-bit length is refused before anything is written.
  if (bodySize > 0x7FFFFFFF) return 0;
  // Where the tables sit in the body: the tag points at them in its record.
  uint32_t offsetTableAt = 0, glyphDataAt = 0, codeTableAt = 0, advanceTableAt = 0;
  const int written =
      WriteTagRecord(*this, kTagDefineFont2, static_cast<uint32_t>(bodySize), [&](CBitStream& s) {
        BitStreamWriteU16(s, characterId_);
        BitStreamWriteU8(s, flags_);
        BitStreamWriteU8(s, languageCode_);
        BitStreamWriteU8(s, static_cast<uint8_t>(name.size()));
        BitStreamWriteBytes(s, name.data(), static_cast<uint32_t>(name.size()));
        BitStreamWriteU16(s, glyphCount_);
        offsetTableAt = BitStreamByteCount(s);
        // Offsets count from the start of the offset table, so the first glyph sits at tableSize;
        // the extra entry for i == n is the offset of the code table.
        uint64_t offset = tableSize;
        for (std::size_t i = 0; i <= n; ++i) {
          if (wideOffsets) {
            BitStreamWriteU32(s, static_cast<uint32_t>(offset));
          } else {
            BitStreamWriteU16(s, static_cast<uint16_t>(offset));
          }
          if (i < n) offset += glyphs[i].bytes.size();
        }
        glyphDataAt = BitStreamByteCount(s);
        for (const GlyphBytes& glyph : glyphs) {
          BitStreamWriteBytes(s, glyph.bytes.data(), static_cast<uint32_t>(glyph.bytes.size()));
        }
        codeTableAt = BitStreamByteCount(s);
        for (std::size_t i = 0; i < n; ++i) {
          if (wideCodes) {
            BitStreamWriteU16(s, font.codeTable[i]);
          } else {
            BitStreamWriteU8(s, static_cast<uint8_t>(font.codeTable[i]));
          }
        }
        if (font.withLayout) {
          BitStreamWriteU16(s, static_cast<uint16_t>(ascent_));
          BitStreamWriteU16(s, static_cast<uint16_t>(descent_));
          BitStreamWriteU16(s, static_cast<uint16_t>(leading_));
          advanceTableAt = BitStreamByteCount(s);
          for (std::size_t i = 0; i < n; ++i) BitStreamWriteU16(s, font.advances[i]);
          for (std::size_t i = 0; i < n; ++i) {
            WriteRect(s, kGlyphBounds);
            BitStreamAlignWrite(s);
          }
          BitStreamWriteU16(s, 0);  // no kerning records
        }
        // The lambda answers true only when the bytes written match the size computed beforehand.
        return BitStreamByteCount(s) == bodySize;
      });
  if (!written) return 0;
  // The table pointers are set only after a successful write, since they point into the record the
  // tag now holds.
  offsetTable_ = GetTagData() + offsetTableAt;
  glyphData_ = GetTagData() + glyphDataAt;
  glyphDataSize_ = static_cast<uint32_t>(glyphBytes);
  codeTable_ = GetTagData() + codeTableAt;
  if (font.withLayout) advanceTable_ = GetTagData() + advanceTableAt;
  return 1;
}

// ---- DefineFont2 and DefineFont3: reading ----

int CFontTag23::ParseDefinition(FontRecord& font, int movieVersion) {
  const uint8_t* body = GetTagData();
  if (body == nullptr) return 0;
  CBitStream s;
  // The stream covers only the body, so every overrun check below is against the body length.
  BitStreamOpen(s, const_cast<uint8_t*>(body), GetBodyLength());
  characterId_ = BitStreamReadU16(s);
  font.SetCharacterId(characterId_);
  flags_ = BitStreamReadU8(s);
  languageCode_ = BitStreamReadU8(s);
  const uint8_t nameLength = BitStreamReadU8(s);
  const uint8_t* nameBytes = BitStreamBytePointer(s);
  // A name length beyond the remaining body makes the record damaged.
  if (BitStreamOverrun(s) || nameLength > BitStreamBytesLeft(s)) return 0;
  // DefineFont3 names are always UTF-8; DefineFont2 names are UTF-8 from movie version 6.
  name_ = DecodeName(nameBytes, nameLength, IsDefineFont3() || movieVersion >= 6);
  BitStreamSkipBytes(s, nameLength);
  font.faceName = name_;
  font.styleFlags = flags_ & 3;
  glyphCount_ = BitStreamReadU16(s);
  if (BitStreamOverrun(s)) return 0;

  const bool wideOffsets = WideOffsets();
  const uint32_t offsetSize = wideOffsets ? 4 : 2;
  // glyphCount_ + 1 entries, the last being the code table offset; computed in 32 bits, so 0xFFFF
  // glyphs do not overflow.
  const uint32_t tableSize = offsetSize * (glyphCount_ + 1u);
  offsetTable_ = BitStreamBytePointer(s);
  // The whole offset table must be present before it is skipped.
  if (BitStreamBytesLeft(s) < tableSize) return 0;
  BitStreamSkipBytes(s, offsetSize * glyphCount_);
  // After skipping the glyph offsets, this reads the extra entry: the code table's offset from the
  // table start.
  const uint32_t codeTableOffset = wideOffsets ? BitStreamReadU32(s) : BitStreamReadU16(s);
  // The position in the body where the offset table ends.
  const uint32_t tableEnd = static_cast<uint32_t>(offsetTable_ - body) + tableSize;
  // The code table offset must be at least tableSize, and the glyph data between them must fit the
  // body after the table. Example: 3 narrow glyphs give tableSize 8; a code table offset of 40
  // means 32 bytes of glyph data.
  if (codeTableOffset < tableSize || codeTableOffset - tableSize > GetBodyLength() - tableEnd) return 0;
  glyphData_ = BitStreamBytePointer(s);
  glyphDataSize_ = codeTableOffset - tableSize;
  BitStreamSkipBytes(s, glyphDataSize_);

  const bool wideCodes = (flags_ & kFontFlagWideCodes) != 0;
  const uint32_t codeSize = (wideCodes ? 2u : 1u) * glyphCount_;
  if (BitStreamBytesLeft(s) < codeSize) return 0;
  // No glyphs leave no code table pointer.
  codeTable_ = glyphCount_ > 0 ? BitStreamBytePointer(s) : nullptr;
  font.SetCodeTable(glyphCount_ > 0 ? DecodeCodeTable(codeTable_, glyphCount_, wideCodes)
                                    : std::vector<uint16_t>{});
  // Cleared first, so a font without layout ends with no advances.
  font.advances.clear();
  BitStreamSkipBytes(s, codeSize);

  if (HasLayout()) {
    ascent_ = static_cast<int16_t>(BitStreamReadU16(s));
    descent_ = static_cast<int16_t>(BitStreamReadU16(s));
    leading_ = static_cast<int16_t>(BitStreamReadU16(s));
    // The advance table must be whole before it is read.
    if (BitStreamOverrun(s) || BitStreamBytesLeft(s) < 2u * glyphCount_) return 0;
    font.ascent = ascent_;
    font.descent = descent_;
    font.leading = leading_;
    advanceTable_ = BitStreamBytePointer(s);
    font.advances.resize(glyphCount_);
    for (uint16_t i = 0; i < glyphCount_; ++i) font.advances[i] = BitStreamReadU16(s);
  }
  BindSymbol(&font);
  return 1;
}

int CFontTag23::GlyphShapesToModel(std::vector<CShape*>& shapes) {
  // Answers 0 when no definition was read or built.
  if (offsetTable_ == nullptr) return 0;
  const bool wide = WideOffsets();
  const uint32_t tableSize = (wide ? 4u : 2u) * (glyphCount_ + 1u);
  std::vector<uint32_t> offsets;
  offsets.reserve(glyphCount_ + 1u);
  for (uint16_t i = 0; i < glyphCount_; ++i) {
    const uint32_t raw = wide ? ReadU32At(offsetTable_ + 4 * i) : ReadU16At(offsetTable_ + 2 * i);
    // Offsets become relative to the glyph data; one pointing into the table becomes UINT32_MAX,
    // which fails the range check of ReadGlyphShapes for that glyph.
    offsets.push_back(raw >= tableSize ? raw - tableSize : UINT32_MAX);
  }
  // The glyph data size closes the last glyph, replacing the code table offset.
  offsets.push_back(glyphDataSize_);
  ReadGlyphShapes(glyphData_, glyphDataSize_, offsets, shapes);
  return 1;
}

// ---- DefineFont ----

int TagDefineFont::ParseDefinition(FontRecord& font, int /*movieVersion*/) {
  const uint8_t* body = GetTagData();
  // Only the 2-byte id is required here; the glyph count comes later from the font's info tag.
  if (body == nullptr || GetBodyLength() < 2) return 0;
  characterId_ = ReadU16At(body);
  font.SetCharacterId(characterId_);
  offsetTable_ = body + 2;
  // The offset table cannot be measured until an info tag gives the glyph count.
  glyphCount_ = 0;
  BindSymbol(&font);
  return 1;
}

int TagDefineFont::GlyphShapesToModel(std::vector<CShape*>& shapes) {
  // Needs both an attached info tag and the glyph data it located.
  if (offsetTable_ == nullptr || info_ == nullptr || glyphData_ == nullptr) return 0;
  const uint16_t count = info_->GetGlyphCount();
  // The DefineFont table has one entry per glyph with no closing entry, so it is 2 * count bytes.
  const uint32_t tableSize = 2u * count;
  std::vector<uint32_t> offsets;
  for (uint16_t i = 0; i < count; ++i) {
    const uint32_t raw = ReadU16At(offsetTable_ + 2 * i);
    offsets.push_back(raw >= tableSize ? raw - tableSize : UINT32_MAX);
  }
  offsets.push_back(glyphDataSize_);
  ReadGlyphShapes(glyphData_, glyphDataSize_, offsets, shapes);
  return 1;
}

int TagDefineFont::WriteDefinition(FontRecord& font) {
  FontFace face;
  uint8_t request = font.styleFlags;
  // No face opens, no tag: 0, with nothing written.
  if (!face.Open(font.faceName.str(), request)) return 0;
  font.ascent = ascent_ = face.Ascent();
  font.descent = descent_ = face.Descent();
  // At most 0x7FFF glyphs are written.
  const std::size_t n = std::min<std::size_t>(font.codeTable.size(), 0x7FFF);
  font.advances.assign(font.codeTable.size(), 0);
  std::vector<GlyphBytes> glyphs;
  uint64_t glyphBytes = 0;
  for (std::size_t i = 0; i < n; ++i) {
    std::vector<SWFMovieData::EdgePoint> points;
    OutlineBuilder builder(points);
    font.advances[i] = static_cast<uint16_t>(
        static_cast<int32_t>(face.GetGlyphOutline(builder, &font.codeTable[i], request)));
    glyphs.push_back(EncodeGlyph(points));
    glyphBytes += glyphs.back().bytes.size();
  }
  // Offsets are 16-bit only: the glyphs must end within 64 KB of the table.
  if (2 * n + glyphBytes > 0xFFFF) return 0;
  // The id, then 2 bytes of offset per glyph, then the shapes.
  const uint32_t bodySize = static_cast<uint32_t>(2 + 2 * n + glyphBytes);
  const int written = WriteTagRecord(*this, kTagDefineFont, bodySize, [&](CBitStream& s) {
    BitStreamWriteU16(s, characterId_);
    // The first glyph sits just after the table, so its offset equals the table size.
    uint32_t offset = static_cast<uint32_t>(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
      BitStreamWriteU16(s, static_cast<uint16_t>(offset));
      offset += static_cast<uint32_t>(glyphs[i].bytes.size());
    }
    for (const GlyphBytes& glyph : glyphs)
      BitStreamWriteBytes(s, glyph.bytes.data(), static_cast<uint32_t>(glyph.bytes.size()));
    return true;
  });
  if (!written) return 0;
  // The tables the tag points at in its record: offsets after the id, glyphs after the offsets.
  offsetTable_ = GetTagData() + 2;
  // The glyph data starts right after the n offsets.
  glyphData_ = offsetTable_ + 2 * n;
  glyphDataSize_ = static_cast<uint32_t>(glyphBytes);
  return 1;
}

// ---- DefineFontInfo and DefineFontInfo2 ----

int CFontInfTagBase::WriteDefinition(const FontRecord& font) {
  const bool info2 = IsDefineFontInfo2() != 0;
  FontFace face;
  uint8_t request = font.styleFlags;
  // Its result is not checked; the face's own style, or 0, goes into the flags.
  face.Open(font.faceName.str(), request);  // the face's own style, 0 when none opens
  std::string name = FontNameBytes(font.faceName);
  // For DefineFontInfo2 a 255-byte name loses a byte so that, with its trailing zero, the length
  // still fits one byte.
  if (info2 && name.size() == kMaxFontNameBytes) name.pop_back();
  // The DefineFontInfo2 length counts the zero byte written after the name.
  const uint32_t nameLength = static_cast<uint32_t>(name.size()) + (info2 ? 1 : 0);
  const std::size_t n = std::min<std::size_t>(font.codeTable.size(), 0xFFFF);
  name_ = font.faceName;
  // The face's own style sits above bit 0, and WideCodes is always set, since every code is
  // written as 16 bits.
  flags_ = static_cast<uint8_t>((face.OwnStyle() << 1) | kFontInfoWideCodes);
  glyphCount_ = static_cast<uint16_t>(n);
  // Font id 2, name length 1, the name with its zero, flags 1, language 1 for DefineFontInfo2,
  // then 2 bytes per code.
  const uint32_t bodySize = static_cast<uint32_t>(2 + 1 + nameLength + 1 + (info2 ? 1 : 0) + 2 * n);
  uint32_t codeTableAt = 0;
  const int written =
      WriteTagRecord(*this, info2 ? kTagDefineFontInfo2 : kTagDefineFontInfo, bodySize, [&](CBitStream& s) {
        BitStreamWriteU16(s, fontId_);
        BitStreamWriteU8(s, static_cast<uint8_t>(nameLength));
        BitStreamWriteBytes(s, name.data(), static_cast<uint32_t>(name.size()));
        if (info2) BitStreamWriteU8(s, 0);
        BitStreamWriteU8(s, flags_);
        if (info2) BitStreamWriteU8(s, languageCode_);
        codeTableAt = BitStreamByteCount(s);
        for (std::size_t i = 0; i < n; ++i) BitStreamWriteU16(s, font.codeTable[i]);
        return true;
      });
  if (!written) return 0;
  codeTable_ = GetTagData() + codeTableAt;
  return 1;
}

int CFontInfTagBase::ParseDefinition(const CSymbolList& symbols, int movieVersion) {
  const uint8_t* body = GetTagData();
  if (body == nullptr) return 0;
  const bool info2 = IsDefineFontInfo2() != 0;
  CBitStream s;
  BitStreamOpen(s, const_cast<uint8_t*>(body), GetBodyLength());
  fontId_ = BitStreamReadU16(s);
  // Any symbol with the id is found; only one of font kind whose kept tag is a font tag is used.
  SWFMovieData::CSymbol* symbol = symbols.Find(fontId_, [](const SWFMovieData::CSymbol&) { return true; });
  FontRecord* font =
      symbol && symbol->GetKind() == SWFMovieData::kKindFont ? static_cast<FontRecord*>(symbol) : nullptr;
  auto* fontTag = font != nullptr ? dynamic_cast<CFontTagBase*>(font->GetKeptTag()) : nullptr;
  // Without a font tag to attach to, the record is not read further and answers 0.
  if (fontTag == nullptr || BitStreamOverrun(s)) return 0;

  const uint8_t nameLength = BitStreamReadU8(s);
  const uint8_t* nameBytes = BitStreamBytePointer(s);
  if (BitStreamOverrun(s) || nameLength > BitStreamBytesLeft(s)) return 0;
  name_ = DecodeName(nameBytes, nameLength, info2 || movieVersion >= 6);
  BitStreamSkipBytes(s, nameLength);
  flags_ = BitStreamReadU8(s);
  if (info2) languageCode_ = BitStreamReadU8(s);
  if (BitStreamOverrun(s)) return 0;
  // From here on the font tag's accessors answer from this tag.
  fontTag->AttachInfo(this);
  font->faceName = name_;
  // The style bits sit one above bit 0 in the info flags.
  font->styleFlags = (flags_ >> 1) & 3;

  // DefineFontInfo2 codes are always wide; DefineFontInfo uses its WideCodes flag.
  const bool wide = info2 || (flags_ & kFontInfoWideCodes) != 0;
  const uint32_t left = BitStreamBytesLeft(s);
  // The glyph count is taken from the bytes left: 10 bytes of wide codes give 5 glyphs. It is
  // capped at 0xFFFF.
  glyphCount_ = static_cast<uint16_t>(std::min<uint32_t>(wide ? left / 2 : left, 0xFFFF));
  codeTable_ = glyphCount_ > 0 ? BitStreamBytePointer(s) : nullptr;
  font->SetCodeTable(glyphCount_ > 0 ? DecodeCodeTable(codeTable_, glyphCount_, wide)
                                     : std::vector<uint16_t>{});

  // For DefineFont, the glyph data follows the id and an offset table of glyphCount_ entries.
  if (fontTag->IsDefineFont()) {
    const uint32_t fontBody = fontTag->GetBodyLength();
    // Example: 5 glyphs put the glyph data at byte 12; a 112-byte font body leaves 100 bytes of
    // glyph data.
    const uint32_t before = 2 + 2u * glyphCount_;
    if (fontBody >= before) {
      fontTag->SetGlyphData(fontTag->GetOffsetTable() + 2u * glyphCount_, fontBody - before);
    } else {
      // A font body shorter than its offset table leaves no glyph data.
      fontTag->SetGlyphData(nullptr, 0);
    }
  }
  return 1;
}

// ---- glyph streams ----

int ReadGlyphShapes(const uint8_t* glyphData, uint32_t glyphDataSize, const std::vector<uint32_t>& offsets,
                    std::vector<CShape*>& shapes) {
  // Stays 1 only if every glyph's range was valid and its shape read.
  int all = 1;
  // Each consecutive pair of offsets bounds one glyph, so n + 1 offsets give n shapes.
  for (std::size_t i = 0; i + 1 < offsets.size(); ++i) {
    auto shape = std::make_unique<CShape>();
    const uint32_t begin = offsets[i];
    const uint32_t end = offsets[i + 1];
    // Offsets out of order or past the data, and missing data, skip the read and leave that shape
    // empty.
    if (glyphData != nullptr && begin <= end && end <= glyphDataSize) {
      CBitStream s;
      BitStreamOpen(s, const_cast<uint8_t*>(glyphData + begin), end - begin);
      if (!ReadGlyphShape(
              s, GlyphShapeTarget{shape->outline, shape->styleChanges, shape->fillStyles, shape->lineStyles},
              1)) {
        all = 0;
      }
    } else {
      all = 0;
    }
    // A shape is added for every glyph, readable or not, so shape i always matches glyph i; the
    // caller owns the pointers.
    shapes.push_back(shape.release());
  }
  return all;
}

void MeasureGlyphAdvances(const uint8_t* glyphData, uint32_t glyphDataSize,
                          const std::vector<uint32_t>& offsets, FontRecord& font) {
  std::vector<CShape*> shapes;
  ReadGlyphShapes(glyphData, glyphDataSize, offsets, shapes);
  font.advances.assign(shapes.size(), 0);
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    const SWFMovieData::Rect bounds = SWFMovieData::ComputeShapeBounds(*shapes[i]);
    // The advance is the width of the shape's bounds.
    font.advances[i] = static_cast<uint16_t>(std::abs(bounds.xmax - bounds.xmin));
    // The shapes are only measured, so each is freed here.
    delete shapes[i];
  }
}

TagRead CFontTagBase::ReadRecord(const TagRecord& record, CTimelineReader& reader) {
  // The factory makes the tag class that matches the record's code.
  std::unique_ptr<CFontTagBase> tag = CreateTagAs<CFontTagBase>(record);
  auto font = std::make_unique<SWFMovieData::FontRecord>();
  tag->ParseDefinition(*font, reader.Version());
  return reader.StoreWithTag(std::move(font), std::move(tag));
}

TagRead CFontInfTagBase::ReadRecord(const TagRecord& record, CTimelineReader& reader) {
  std::unique_ptr<CFontInfTagBase> tag = CreateTagAs<CFontInfTagBase>(record);
  tag->ParseDefinition(CSymbolList::Library(reader.Library()), reader.Version());
  // The font's tag may point at it: kept as long as the movie.
  reader.Movie().attachedTags.push_back(tag.release());
  // The tag is moved to the movie, so the reader is told it was taken.
  return TagRead::kTaken;
}

// The record is built by BuildFromFont on a tag that already carries the id.
uint32_t TagDefineFont2::AppendDefinition(SWFMovieData::FontRecord& font, uint16_t id, BufManager& out) {
  return AppendDefinitionRecord<TagDefineFont2>(id, out,
                                                [&](TagDefineFont2& tag) { return tag.BuildFromFont(font); });
}

uint32_t AppendFontWithId(const TagBase& kept, uint16_t id, BufManager& out) {
  const uint32_t size = kept.GetTotalSize();
  // A tag without a record, or with a body too short to hold an id, adds nothing.
  if (!kept.GetRecord() || kept.GetBodyLength() < 2) return 0;
  uint8_t* copy = AllocTagBuffer(size);
  std::memcpy(copy, kept.GetRecord(), size);
  // The body starts after the header: the total size minus the body length.
  uint8_t* body = copy + (size - kept.GetBodyLength());
  // The copied record's character id is replaced, low byte first: id 0x0102 gives bytes 0x02,
  // 0x01.
  body[0] = static_cast<uint8_t>(id);
  body[1] = static_cast<uint8_t>(id >> 8);
  return out.AddChunk(copy, size, 1);
}
