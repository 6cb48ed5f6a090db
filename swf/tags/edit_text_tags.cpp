/*
 * Converts between a movie-model text field and a DefineEditText record, in both directions.
 * WriteFromField derives the flag word from the field, then writes each optional part only when
 * its flag is set, in the order the flags require; ParseToField reads the same parts back in that
 * order and maps them onto the field. FieldFont picks the font to name on write, and
 * EmbeddedCodeText caches a font's characters on its FontRecord for every field read against it.
 * ReadRecord and AppendDefinition are the entry points the timeline reader and writer call.
 */
#include "swf/tags/edit_text_tags.h"

#include <algorithm>

#include "swf/fonts/text_encoding.h"
#include "swf/model/movie.h"
#include "swf/stream/bit_stream.h"
#include "swf/stream/record_codecs.h"
#include "swf/tags/font_tags.h"
#include "swf/tags/tag_codes.h"
#include "swf/tags/tag_record.h"
#include "swf/tags/tag_strings.h"
#include "swf/tags/timeline_reader.h"

using SWFMovieData::CTextField;
using SWFMovieData::FontRecord;

// Face bytes the header describes, given to a field by ParseToField when its font id finds no font
// symbol.
const char kEditTextDefaultFace[] = "\xE5\xAE\x8B\xE4\xBD\x93";

namespace {

// Alignment: the model's 1 (centre) and 2 (right) are SWF's 2 and 1.
uint8_t AlignToSwf(uint8_t alignment) {
  // Swaps only 1 and 2; 0 and 3 pass through unchanged, so a model alignment of 3 is written as 3.
  switch (alignment) {
    case 1:
      return 2;
    case 2:
      return 1;
    default:
      return alignment;
  }
}
// A swap of 1 and 2 is its own inverse, so the same mapping turns SWF alignment back into model
// alignment.
uint8_t AlignFromSwf(uint8_t align) {
  return AlignToSwf(align);
}

const FontRecord* FieldFont(const CTextField& field, const TextFontList& fonts) {
  // Text kind 2 takes its font from the first entry of its font list rather than from fontFace.
  if (field.textKind == 2 && !field.fontList.empty()) {
    return fonts.Find(field.fontList.front().face, field.fontList.front().flags);
  }
  // An empty face gives no font, so WriteFromField leaves HasFont clear.
  if (field.fontFace.IsEmpty()) return nullptr;
  return fonts.Find(field.fontFace, field.fontFlags);
}

// The font's codes as text, up to the first code 0: made once per font and shared by every edit
// text that names it, so a font of n codes named by n texts costs n, not n squared.
const SWFMovieData::SharedText& EmbeddedCodeText(FontRecord& font) {
  // Built only on the first call; later calls for the same font return the cached text.
  if (!font.codeText) {
    std::u16string units(font.codeTable.begin(), font.codeTable.end());
    const std::size_t nul = units.find(u'\0');
    // Codes after the first 0 are dropped.
    if (nul != std::u16string::npos) units.resize(nul);
    font.codeText = SWFMovieData::SharedText(CString(Utf16ToAnsi(units)));
  }
  return *font.codeText;
}

}  // namespace

int TagDefineEditText::WriteFromField(CTextField& field, const TextFontList& fonts) {
  const FontRecord* font = FieldFont(field, fonts);

  uint16_t flags = 0;
  // UseOutlines is set when the field embeds any ranges or characters.
  if (!field.embedRanges.empty() || !field.embedCharacters.IsEmpty()) flags |= kEditUseOutlines;
  if (!field.initialText.IsEmpty()) flags |= kEditHasText;
  if (field.maxLength != 0) flags |= kEditHasMaxLength;
  // NoSelect is only considered for read-only fields, so an editable field is always written as
  // selectable.
  if (field.editable == 0) {
    flags |= kEditReadOnly;
    if (field.selectable == 0) flags |= kEditNoSelect;
  }
  if (field.border != 0) flags |= kEditBorder;
  // Masking stores the reduced mode back into the field: a line mode of 5 becomes 1 and is written
  // as multiline with word wrap.
  field.lineMode &= 3;
  switch (field.lineMode) {
    case 1:
      flags |= kEditMultiline | kEditWordWrap;
      break;
    case 2:
      flags |= kEditMultiline;
      break;
    case 3:
      flags |= kEditPassword;
      break;
    default:
      break;
  }
  if (font != nullptr) flags |= kEditHasFont;
  // Any one nonzero layout value writes all five layout fields.
  const bool layout = field.alignment != 0 || field.leftMargin != 0 || field.rightMargin != 0 ||
                      field.indent != 0 || field.leading != 0;
  if (layout) flags |= kEditHasLayout;
  // Opaque black is the one color written without HasTextColor.
  if (!(field.color == SWFMovieData::RGBA(0, 0, 0, 255))) flags |= kEditHasTextColor;
  if (field.textKind == 2) flags |= kEditHtml;
  flags_ = flags;

  const CString variable(AnsiToUtf8(field.variableName.text.view()));
  const CString initial(AnsiToUtf8(field.initialText.view()));
  textBounds_ = SWFMovieData::Rect{field.xmin, field.xmax, field.ymin, field.ymax};

  // 64 bytes cover the id, bounds, flags and the fixed-size optional fields; the two strings add
  // their encoded sizes.
  const uint32_t room = 64 + Utf8StringSize(variable) + Utf8StringSize(initial);
  return WriteTagRecord(*this, kTagDefineEditText, room, [&](CBitStream& s) {
    BitStreamWriteU16(s, characterId_);
    // Returning false makes the write fail when the bounds cannot be encoded.
    if (!WriteRect(s, textBounds_)) return false;
    // The bounds end on a bit boundary; the flag bytes start on the next byte.
    BitStreamAlignWrite(s);
    // The high byte goes first, matching how ParseToField rebuilds the flag word.
    BitStreamWriteU8(s, static_cast<uint8_t>(flags >> 8));
    BitStreamWriteU8(s, static_cast<uint8_t>(flags & 0xFF));
    if (flags & kEditHasFont) {
      // HasFont is set only when FieldFont found a font, so font is not null here.
      fontId_ = font->GetCharacterId();
      fontHeight_ = field.fontHeight;
      BitStreamWriteU16(s, fontId_);
      BitStreamWriteU16(s, fontHeight_);
    }
    if (flags & kEditHasTextColor) {
      color_ = field.color;
      BitStreamWriteU8(s, field.color.red);
      BitStreamWriteU8(s, field.color.green);
      BitStreamWriteU8(s, field.color.blue);
      BitStreamWriteU8(s, field.color.alpha);
    }
    if (flags & kEditHasMaxLength) BitStreamWriteU16(s, maxLength_ = field.maxLength);
    if (flags & kEditHasLayout) {
      // Converted from model to SWF alignment, and the SWF value is kept in align_.
      BitStreamWriteU8(s, align_ = AlignToSwf(field.alignment));
      BitStreamWriteU16(s, leftMargin_ = field.leftMargin);
      BitStreamWriteU16(s, rightMargin_ = field.rightMargin);
      BitStreamWriteU16(s, field.indent);
      BitStreamWriteU16(s, static_cast<uint16_t>(field.leading));
    }
    // The variable name is always written; the initial text follows only with HasText.
    WriteUtf8String(s, variable);
    if (flags & kEditHasText) WriteUtf8String(s, initial);
    return true;
  });
}

int TagDefineEditText::ParseToField(CTextField& field, const CSymbolList& symbols, int movieVersion) {
  // A tag without data reads as damaged.
  if (GetTagData() == nullptr) return 0;
  CBitStream s = BodyStream();
  characterId_ = BitStreamReadU16(s);
  if (!ReadRect(s, textBounds_)) return 0;
  field.xmin = textBounds_.xmin;
  field.xmax = textBounds_.xmax;
  field.ymin = textBounds_.ymin;
  field.ymax = textBounds_.ymax;
  BitStreamAlignRead(s);
  // The two flag bytes are combined high byte first, giving the kEdit bit values of the header.
  flags_ = static_cast<uint16_t>(BitStreamReadU8(s) << 8);
  flags_ |= BitStreamReadU8(s);
  // The overrun check comes after the fixed part is read; a short record answers 0 before any
  // field is changed except the bounds.
  if (BitStreamOverrun(s)) return 0;

  // HTML gives text kind 2, anything else kind 1.
  field.textKind = (flags_ & kEditHtml) ? 2 : 1;
  field.editable = (flags_ & kEditReadOnly) ? 0 : 1;
  field.selectable = (flags_ & kEditNoSelect) ? 0 : 1;
  field.border = (flags_ & kEditBorder) ? 1 : 0;
  // Password takes precedence over Multiline, reversing the line mode mapping of WriteFromField: 3
  // password, 1 multiline with wrap, 2 multiline, 0 single line.
  if (flags_ & kEditPassword) {
    field.lineMode = 3;
  } else if (flags_ & kEditMultiline) {
    field.lineMode = (flags_ & kEditWordWrap) ? 1 : 2;
  } else {
    field.lineMode = 0;
  }

  FontRecord* font = nullptr;
  if (flags_ & kEditHasFont) {
    fontId_ = BitStreamReadU16(s);
    // The dependency list is kept sorted: the font id is added once, at its upper_bound position.
    auto& refs = field.Dependencies();
    if (std::find(refs.begin(), refs.end(), fontId_) == refs.end()) {  // a new field: one font at most
      refs.insert(std::upper_bound(refs.begin(), refs.end(), fontId_), fontId_);
    }
    // Only a symbol of font kind with this id is accepted; any other kind leaves font null.
    font = static_cast<FontRecord*>(symbols.Find(fontId_, [](const SWFMovieData::CSymbol& symbol) {
      return symbol.GetKind() == SWFMovieData::kKindFont;
    }));
  }
  if (font != nullptr) {
    field.fontFace = font->faceName;
    field.fontFlags = font->styleFlags;
    // The embedded characters are the font's code text, shared with every other field that names
    // the same font.
    field.embedCharacters = EmbeddedCodeText(*font);
  } else {
    field.fontFace = kEditTextDefaultFace;
    field.fontFlags = 0;
  }
  // The font class name sits between the font id and the font height, so it must be read before
  // the height.
  if (flags_ & kEditHasFontClass) {
    if (!ReadTagString(s, fontClass_)) return 0;
  }
  if (flags_ & kEditHasFont) field.fontHeight = fontHeight_ = BitStreamReadU16(s);
  if (flags_ & kEditHasTextColor) {
    color_.red = BitStreamReadU8(s);
    color_.green = BitStreamReadU8(s);
    color_.blue = BitStreamReadU8(s);
    color_.alpha = BitStreamReadU8(s);
    field.color = color_;
  }
  if (flags_ & kEditHasMaxLength) field.maxLength = maxLength_ = BitStreamReadU16(s);
  if (flags_ & kEditHasLayout) {
    align_ = BitStreamReadU8(s);
    field.alignment = AlignFromSwf(align_);
    field.leftMargin = leftMargin_ = BitStreamReadU16(s);
    field.rightMargin = rightMargin_ = BitStreamReadU16(s);
    // Indent and leading are signed 16-bit values in the record.
    indent_ = static_cast<int16_t>(BitStreamReadU16(s));
    leading_ = static_cast<int16_t>(BitStreamReadU16(s));
    field.indent = static_cast<uint16_t>(indent_);
    field.leading = leading_;
  }
  // Checked before the strings, so a record cut short inside the optional fields answers 0.
  if (BitStreamOverrun(s)) return 0;
  CString raw;
  if (!ReadTagString(s, raw)) return 0;
  // From movie version 6 the strings are UTF-8 and are converted to the system code page; older
  // movies keep the raw bytes.
  variableName_ = movieVersion >= 6 ? CString(Utf8ToAnsi(raw.view())) : raw;
  field.variableName.text = variableName_;
  if (flags_ & kEditHasText) {
    if (!ReadTagString(s, raw)) return 0;
    initialText_ = movieVersion >= 6 ? CString(Utf8ToAnsi(raw.view())) : raw;
    field.initialText = initialText_;
  }
  // The field is bound to this tag only after every part was read.
  BindSymbol(&field);
  return 1;
}

// Parses against the library of symbols read so far and the movie's version, then hands the field
// and the tag together to the reader to store.
TagRead TagDefineEditText::ReadRecord(const TagRecord& record, CTimelineReader& reader) {
  auto tag = std::make_unique<TagDefineEditText>(record);
  auto text = std::make_unique<SWFMovieData::CTextField>();
  tag->ParseToField(*text, CSymbolList::Library(reader.Library()), reader.Version());
  return reader.StoreWithTag(std::move(text), std::move(tag));
}

// The record is built by WriteFromField on a tag that already carries the id.
uint32_t TagDefineEditText::AppendDefinition(SWFMovieData::CTextField& field, uint16_t id,
                                             const TextFontList& fonts, BufManager& out) {
  return AppendDefinitionRecord<TagDefineEditText>(
      id, out, [&](TagDefineEditText& tag) { return tag.WriteFromField(field, fonts); });
}
