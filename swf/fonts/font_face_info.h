#pragma once
// What the font list needs to know of one face of a font file, read with FreeType: the family
// name GDI would show for it, its style bits and the metrics and language GDI would report.
#include <cstdint>
#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H

struct FontFaceInfo {
  std::string family;           // legacy family name (name id 1), as GDI names the family
  uint8_t style = 0;            // bit 0 bold (weight 600 or more), bit 1 italic
  uint8_t languageCode = 0;     // SWF language code, from the OS/2 code-page bits
  uint8_t defaultChar = 0;      // OS/2 default character (low byte)
  int16_t ascent = 0;           // Windows ascent, font units
  int16_t descent = 0;          // Windows descent, font units (positive)
  int16_t internalLeading = 0;  // ascent + descent - units per em, never below 0
};

// SWF language code from OS/2 ulCodePageRange1: a CJK code page wins over Latin 1 (the font's
// native character set is what GDI enumerates first for such fonts); Latin 1 alone, or no
// code-page information at all, is Latin (1); a symbol or other single code page is none (0).
uint8_t LanguageCodeFromCodePages(bool hasCodePages, uint32_t codePageRange1);

// Fills info from an open face; false when the face has no family name at all.
bool ReadFontFaceInfo(FT_Face face, FontFaceInfo& info);
