/*
 * Reads one FreeType face into a FontFaceInfo as GDI would describe it. LegacyFamilyName takes the
 * Microsoft-platform family name from the face's name table, preferring US English, and falls back
 * to FreeType's own family name. ReadFontFaceInfo fails only when both are empty. Style, language
 * code, default character and Windows metrics come from the OS/2 table when it is present, with
 * FreeType's style flags and ascender/descender as the fallbacks. The metrics are scaled down
 * together when one of them does not fit in 16 bits.
 */
#include "swf/fonts/font_face_info.h"

#include <algorithm>
#include <cstdlib>

#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H

#include "swf/fonts/text_encoding.h"

namespace {

constexpr uint32_t kCodePageLatin1 = 1u << 0;
constexpr uint32_t kCodePageJapanese = 1u << 17;
constexpr uint32_t kCodePageSimplifiedChinese = 1u << 18;
constexpr uint32_t kCodePageKoreanWansung = 1u << 19;
constexpr uint32_t kCodePageTraditionalChinese = 1u << 20;
constexpr uint32_t kCodePageKoreanJohab = 1u << 21;

// Family name as Windows shows it: name id 1 on the Microsoft platform, US English preferred.
std::string LegacyFamilyName(FT_Face face) {
  std::string best;
  int bestRank = 0;
  // A face that is not SFNT has no name table, so the count is 0 and only the fallback at the end
  // applies.
  const FT_UInt count = FT_IS_SFNT(face) ? FT_Get_Sfnt_Name_Count(face) : 0;
  for (FT_UInt i = 0; i < count; ++i) {
    FT_SfntName name;
    if (FT_Get_Sfnt_Name(face, i, &name) != 0) continue;
    if (name.name_id != TT_NAME_ID_FONT_FAMILY || name.platform_id != TT_PLATFORM_MICROSOFT) continue;
    if (name.encoding_id != TT_MS_ID_SYMBOL_CS && name.encoding_id != TT_MS_ID_UNICODE_CS &&
        name.encoding_id != TT_MS_ID_UCS_4) {
      continue;
    }
    // US English ranks 2 and any other language 1. Because the test below is strictly greater, the
    // first name of a rank is kept, and only a US English name can replace an earlier one.
    const int rank = name.language_id == TT_MS_LANGID_ENGLISH_UNITED_STATES ? 2 : 1;
    if (rank > bestRank) {
      std::string text = SfntNameToAnsi(name.string, name.string_len);
      // A name that converts to nothing claims no rank, so a later name can still fill the slot.
      if (text.empty()) continue;
      best = std::move(text);
      bestRank = rank;
    }
  }
  if (best.empty() && face->family_name != nullptr) best = face->family_name;
  return best;
}

}  // namespace

// The bits are tested in a fixed order, so a font with both the Japanese and the Korean bits gets
// 2. A font with only bits that are not tested here gets 0.
uint8_t LanguageCodeFromCodePages(bool hasCodePages, uint32_t codePageRange1) {
  if (!hasCodePages) return 1;
  if (codePageRange1 & kCodePageJapanese) return 2;
  if (codePageRange1 & kCodePageSimplifiedChinese) return 4;
  if (codePageRange1 & kCodePageTraditionalChinese) return 5;
  if (codePageRange1 & (kCodePageKoreanWansung | kCodePageKoreanJohab)) return 3;
  if (codePageRange1 & kCodePageLatin1) return 1;
  return 0;
}

bool ReadFontFaceInfo(FT_Face face, FontFaceInfo& info) {
  info = FontFaceInfo{};
  info.family = LegacyFamilyName(face);
  if (info.family.empty()) return false;

  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  // An OS/2 version of 0xFFFF is treated the same as a missing table.
  const bool hasOs2 = os2 != nullptr && os2->version != 0xFFFF;

  bool bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
  bool italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  if (hasOs2) {
    // With OS/2 present, the weight decides bold on its own, overriding FreeType's flag. Italic is
    // set when either source marks it.
    bold = os2->usWeightClass >= 600;
    italic = italic || (os2->fsSelection & 1) != 0;
  }
  info.style = static_cast<uint8_t>((bold ? 1 : 0) | (italic ? 2 : 0));

  // Code-page bits exist only from OS/2 version 1, and usDefaultChar only from version 2.
  info.languageCode =
      LanguageCodeFromCodePages(hasOs2 && os2->version >= 1, hasOs2 ? os2->ulCodePageRange1 : 0);
  info.defaultChar = hasOs2 && os2->version >= 2 ? static_cast<uint8_t>(os2->usDefaultChar) : 0;

  int32_t ascent = 0;
  int32_t descent = 0;
  if (hasOs2) {
    ascent = os2->usWinAscent;
    descent = os2->usWinDescent;
  }
  // Used when there is no OS/2 table, or when both Windows values are 0.
  if (ascent + descent == 0) {
    ascent = face->ascender;
    descent = std::abs(face->descender);
  }
  // Example: an ascent of 1854, a descent of 434 and 2048 units per em give a leading of 2288 -
  // 2048 = 240. A face whose ascent and descent sum below the em gets 0.
  int32_t leading = std::max<int32_t>(0, ascent + descent - face->units_per_EM);
  // The values are kept in 16 bits: scale fonts with huge metrics down, keeping the proportions.
  const int32_t largest = std::max({ascent, descent, leading});
  if (largest > 32767) {
    // Example: ascent 40000, descent 10000 and leading 49000 become 26748, 6687 and 32767. The
    // 64-bit product keeps the multiplication from overflowing.
    ascent = static_cast<int32_t>(int64_t{ascent} * 32767 / largest);
    descent = static_cast<int32_t>(int64_t{descent} * 32767 / largest);
    leading = static_cast<int32_t>(int64_t{leading} * 32767 / largest);
  }
  info.ascent = static_cast<int16_t>(ascent);
  info.descent = static_cast<int16_t>(descent);
  info.internalLeading = static_cast<int16_t>(leading);
  return true;
}
