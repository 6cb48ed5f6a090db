/*
 * Opens installed fonts through the shared FreeType cache and turns glyphs into outlines and
 * advances on a 1024-unit em with y pointing down. Open picks the family file by style, LoadFace
 * finds the face in that file that carries the family name and derives scaled metrics, and
 * OpenFile borrows the cached FT_Face. GetGlyphOutline loads a glyph, applies synthetic bold and
 * italic, and streams the outline through the four callbacks into an OutlineBuilder. Each entry
 * point takes the library mutex, and nested calls take it again on the same thread.
 */
#include "swf/fonts/font_face.h"

#include <algorithm>
#include <cstdlib>

#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

#include "swf/fonts/ft_library.h"
#include "swf/fonts/system_font_list.h"
#include "swf/fonts/text_encoding.h"

namespace {

// Load flags: outlines in font units, unhinted; tricky faces need their hinting to look right.
constexpr FT_Int32 kLoadFontUnits = FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP |
                                    FT_LOAD_IGNORE_GLOBAL_ADVANCE_WIDTH | FT_LOAD_IGNORE_TRANSFORM;
constexpr FT_Int32 kLoadTricky = FT_LOAD_NO_BITMAP | FT_LOAD_FORCE_AUTOHINT |
                                 FT_LOAD_IGNORE_GLOBAL_ADVANCE_WIDTH | FT_LOAD_IGNORE_TRANSFORM;
// The italic shear: x += 0.3046875 y; the diagonal is 0xFFFF, just under one.
constexpr FT_Fixed kItalicDiagonal = 0xFFFF;
constexpr FT_Fixed kItalicShear = 0x4E00;
// Emboldening strength: units per em / 56.
constexpr int kBoldDivisor = 56;

// Matches the FreeType family name first. For SFNT faces it then checks each Microsoft Unicode
// name record converted by SfntNameToAnsi, skipping records that fail to load.
bool FaceHasName(FT_Face face, const std::string& family) {
  if (face->family_name != nullptr && family == face->family_name) return true;
  if (!FT_IS_SFNT(face)) return false;
  const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
  for (FT_UInt i = 0; i < count; ++i) {
    FT_SfntName name;
    if (FT_Get_Sfnt_Name(face, i, &name) != 0) continue;
    if (name.platform_id != TT_PLATFORM_MICROSOFT || name.encoding_id != TT_MS_ID_UNICODE_CS) continue;
    if (SfntNameToAnsi(name.string, name.string_len) == family) return true;
  }
  return false;
}

// Scales and truncates toward zero: 1001 units at scale 0.5 (a 2048 em) become 500.
int32_t ScaleCoordinate(FT_Pos value, double scale) {
  return static_cast<int32_t>(static_cast<double>(value) * scale);
}

// Keeps a charmap that is already selected. Otherwise it prefers the Microsoft Unicode one, so the
// uint16_t codes are looked up as Unicode, and else takes the first.
void SelectCharmap(FT_Face face) {
  if (face->charmap != nullptr) return;
  for (FT_Int i = 0; i < face->num_charmaps; ++i) {
    FT_CharMap map = face->charmaps[i];
    if (map->platform_id == TT_PLATFORM_MICROSOFT && map->encoding_id == TT_MS_ID_UNICODE_CS) {
      FT_Set_Charmap(face, map);
      return;
    }
  }
  if (face->num_charmaps > 0) FT_Set_Charmap(face, face->charmaps[0]);
}

}  // namespace

// Styles match only on equal bits. A bold-italic request therefore skips a bold-only file and
// falls back to file 0.
int FontFace::Open(const std::string& familyName, uint8_t& style) {
  CSystemFontList* list = CSystemFontList::GetInstance();
  std::lock_guard lock(CFTLibrary::GetInstance()->Mutex());
  FontFamilyEntry* family = list->FindFamily(familyName);
  if (family == nullptr || family->files.empty()) return 0;
  for (std::size_t i = 0; i < family->files.size(); ++i) {
    if (family->files[i].style == style) {
      style = 0;
      return LoadFace(*family, i);
    }
  }
  return LoadFace(*family, 0);
}

int FontFace::LoadFace(FontFamilyEntry& family, std::size_t fileIndex) {
  if (fileIndex >= family.files.size()) return 0;
  FontFileEntry& file = family.files[fileIndex];
  std::lock_guard lock(CFTLibrary::GetInstance()->Mutex());
  // -1 marks an unresolved index. The resolved value is stored back so later loads open the right
  // face directly.
  const int32_t known = file.faceIndex.load();
  if (known != -1) {
    if (!OpenFile(file.path, known)) return 0;
  } else {
    int32_t found = 0;
    // Tries faces 0, 1, ... of a collection; num_faces comes from the face just opened. A failed
    // open returns 0 without recording anything.
    for (int32_t index = 0;; ++index) {
      if (!OpenFile(file.path, index)) return 0;
      if (FaceHasName(face_, family.name)) {
        found = index;
        break;
      }
      if (index + 1 >= face_->num_faces) break;
    }
    file.faceIndex = found;
  }

  ownStyle_ = static_cast<uint8_t>(((face_->style_flags & FT_STYLE_FLAG_BOLD) ? kFontBold : 0) |
                                   ((face_->style_flags & FT_STYLE_FLAG_ITALIC) ? kFontItalic : 0));

  // Metrics of the family scaled to the 1024 em. A family without usable metrics takes the face's
  // own (and, lacking those too, a plain em with no descent) rather than dividing by zero.
  int32_t ascent = family.ascent;
  int32_t descent = family.descent;
  int32_t leading = family.internalLeading;
  // Face metrics serve as the fallback. For example, ascender 1900, descender -500 on a 2048 em
  // give leading 1900 + 500 - 2048 = 352.
  if (ascent + descent <= 0) {
    ascent = face_->ascender;
    descent = std::abs(face_->descender);
    leading = std::max<int32_t>(0, ascent + descent - face_->units_per_EM);
  }
  if (ascent + descent <= 0) {
    ascent = 1024;
    descent = 0;
    leading = 0;
  }
  // Example: ascent 1854 and descent 434 give a scale of 1024/2288, so ascent_ is 829 and descent_
  // is 194, which sum to 1023 after truncation.
  const double scale = 1024.0 / (ascent + descent);
  ascent_ = static_cast<int16_t>(ascent * scale);
  descent_ = static_cast<int16_t>(descent * scale);
  leading_ = static_cast<int16_t>(leading * scale);
  family_ = face_->family_name != nullptr ? face_->family_name : "";
  return 1;
}

int FontFace::OpenFile(const std::string& path, int32_t faceIndex) {
  CFTLibrary* library = CFTLibrary::GetInstance();
  std::lock_guard lock(library->Mutex());
  face_ = library->OpenFace(path, faceIndex);
  return face_ != nullptr ? 1 : 0;
}

int FontFace::HasGlyph(uint16_t code) const {
  if (face_ == nullptr) return 0;
  std::lock_guard lock(CFTLibrary::GetInstance()->Mutex());
  SelectCharmap(face_);
  return FT_Get_Char_Index(face_, code) != 0 ? 1 : 0;
}

double FontFace::GetGlyphOutline(OutlineBuilder& builder, const uint16_t* code, uint8_t style) {
  if (face_ == nullptr || code == nullptr) return 0;
  std::lock_guard lock(CFTLibrary::GetInstance()->Mutex());
  SelectCharmap(face_);
  FT_UInt glyph = FT_Get_Char_Index(face_, *code);

  // Glyph 0 means the character is missing. The default font is used only when it opens to a
  // different face that has the glyph; its own Open may clear fallbackStyle bits its file already
  // provides. Otherwise glyph 0 of this face is outlined.
  if (glyph == 0) {
    FontFace fallback;
    uint8_t fallbackStyle = style;
    // Comparing faces stops the recursive call from re-entering this same face.
    if (fallback.Open(CSystemFontList::GetInstance()->DefaultFont(), fallbackStyle) &&
        fallback.face_ != face_ && fallback.HasGlyph(*code)) {
      builder.Clear();
      return fallback.GetGlyphOutline(builder, code, fallbackStyle);
    }
  }

  face_->glyph->outline.flags |= FT_OUTLINE_HIGH_PRECISION;
  // Tricky faces are sized from the face height and loaded autohinted at 72 dpi, rather than kept
  // in raw font units.
  if (face_->face_flags & FT_FACE_FLAG_TRICKY) {
    const double height = face_->height;
    FT_Set_Char_Size(face_, static_cast<FT_F26Dot6>(height * 0.87), static_cast<FT_F26Dot6>(height * 0.895),
                     72, 72);
    FT_Load_Glyph(face_, glyph, kLoadTricky);
  } else {
    FT_Load_Glyph(face_, glyph, kLoadFontUnits);
  }

  // A zero units-per-em is treated as 1024, which keeps every division below defined.
  const FT_UShort unitsPerEm = face_->units_per_EM != 0 ? face_->units_per_EM : 1024;
  FT_Outline* outline = &face_->glyph->outline;
  // The strength is in font units and uses integer division: a 2048 em gives 36 and a 1000 em
  // gives 17. Emboldening runs before the shear, so the thickened outline is what gets slanted.
  if (style & kFontBold) FT_Outline_Embolden(outline, unitsPerEm / kBoldDivisor);
  if (style & kFontItalic) {
    FT_Matrix shear{kItalicDiagonal, kItalicShear, 0, kItalicDiagonal};
    FT_Outline_Transform(outline, &shear);
  }

  static const FT_Outline_Funcs kCallbacks = {
      OutlineMoveTo, OutlineLineTo, OutlineConicTo, OutlineCubicTo, 0, 0};
  OutlineContext context{&builder, 1024.0 / unitsPerEm};
  // On a decompose error the whole builder is cleared, including earlier contents, and the advance
  // is 0.
  if (FT_Outline_Decompose(outline, &kCallbacks, &context) != 0) {
    builder.Clear();
    return 0;
  }
  // Uses integer arithmetic in 64 bits: horiAdvance 1229 on a 2048 em gives 1229 * 1024 / 2048 =
  // 614, truncated from 614.5.
  return static_cast<double>((static_cast<int64_t>(face_->glyph->metrics.horiAdvance) * 1024) / unitsPerEm);
}

int OutlineMoveTo(const FT_Vector* to, void* user) {
  auto* context = static_cast<OutlineContext*>(user);
  // y is negated because the target y axis points down while FreeType's points up.
  context->builder->MoveTo(ScaleCoordinate(to->x, context->scale), -ScaleCoordinate(to->y, context->scale));
  return 0;
}

int OutlineLineTo(const FT_Vector* to, void* user) {
  auto* context = static_cast<OutlineContext*>(user);
  context->builder->LineTo(ScaleCoordinate(to->x, context->scale), -ScaleCoordinate(to->y, context->scale));
  return 0;
}

int OutlineConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
  auto* context = static_cast<OutlineContext*>(user);
  const double s = context->scale;
  context->builder->CurveTo(ScaleCoordinate(control->x, s), -ScaleCoordinate(control->y, s),
                            ScaleCoordinate(to->x, s), -ScaleCoordinate(to->y, s));
  return 0;
}

int OutlineCubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user) {
  auto* context = static_cast<OutlineContext*>(user);
  const double s = context->scale;
  // The midpoint is taken in font units before scaling, with integer division: controls at x 10
  // and 15 give 12.
  const FT_Pos midX = (control1->x + control2->x) / 2;
  const FT_Pos midY = (control1->y + control2->y) / 2;
  context->builder->CurveTo(ScaleCoordinate(control1->x, s), -ScaleCoordinate(control1->y, s),
                            ScaleCoordinate(midX, s), -ScaleCoordinate(midY, s));
  context->builder->CurveTo(ScaleCoordinate(control2->x, s), -ScaleCoordinate(control2->y, s),
                            ScaleCoordinate(to->x, s), -ScaleCoordinate(to->y, s));
  return 0;
}
