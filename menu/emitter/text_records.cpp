// Texts into text-field records: static text as paragraphs of runs, plain edit text, and edit
// text whose initial text is HTML.
#include <algorithm>
#include <cstring>

#include "authoring/text.h"
#include "menu/emitter/emit_units.h"
#include "menu/emitter/swf_emitter.h"

using emitter::ToTwips;

namespace {

// Copies the character's bytes up to its first zero byte. strnlen stops at the end of the fixed
// array, so a character that fills the whole array without a terminator still ends inside it.
CString CharacterBytes(const CCharacter& c) {
  return CString(c.character.data(), static_cast<int>(strnlen(c.character.data(), c.character.size())));
}

// 16-bit twips fields take what fits (a damaged size must not wrap round to another value).
uint16_t Twips16(double pixels) {
  // A negative size becomes 0 and anything above 65535 twips becomes 65535; only values in between
  // pass unchanged.
  return static_cast<uint16_t>(std::clamp<int32_t>(ToTwips(pixels), 0, 0xFFFF));
}

// Bit 1 is bold and bit 2 is italic, so bold italic gives 3. Only a weight of exactly 700 counts
// as bold; 600 or 900 does not.
uint8_t CharacterStyle(const CCharacter& c) {
  return static_cast<uint8_t>((c.italic != 0 ? 2 : 0) | (c.fontWeight == 700 ? 1 : 0));
}

// Run setting 1 and 2 exchange places between the two models.
uint8_t RunSetting(int32_t setting, bool keepOthers) {
  // Any other setting passes unchanged at the start of a paragraph (keepOthers true) and becomes 0
  // at a style change inside one. For example, setting 3 stays 3 in the first case and becomes 0
  // in the second.
  if (setting == 1) return 2;
  if (setting == 2) return 1;
  return keepOthers ? static_cast<uint8_t>(setting) : 0;
}

// Fills everything but the text and character count, which the caller adds. The colour keeps red
// in its low byte and blue in its third.
SWFMovieData::TextRun StartRun(const CCharacter& c, bool keepOtherSettings) {
  SWFMovieData::TextRun run;
  run.face = c.GetFontName();
  run.styleFlags = CharacterStyle(c);
  // Opacity is a percentage capped at 100 and scaled to 0..255 with integer division, so 50 gives
  // 127.
  uint32_t opacity = c.opacity > 100 ? 100 : c.opacity;
  run.color = SWFMovieData::RGBA(c.colour & 0xFF, (c.colour >> 8) & 0xFF, (c.colour >> 16) & 0xFF,
                                 static_cast<uint8_t>(opacity * 255 / 100));
  run.size = Twips16(c.fontSize);
  run.secondSize = Twips16(c.lineHeight);
  run.baselineShift = RunSetting(c.runSetting, keepOtherSettings);
  run.letterSpacing = ToTwips(c.letterSpacing);
  return run;
}

// The paragraph array holds line spacing, first-line indent, left margin and right margin, in that
// order. Only the indent is signed and unclamped. Alignment codes 1, 2 and 4 (left, centre, right
// in the HTML path) become 0, 1 and 2.
SWFMovieData::TextParagraph StartParagraph(const CCharacter& c) {
  SWFMovieData::TextParagraph paragraph;
  paragraph.alignment = static_cast<uint8_t>(c.alignment / 2);
  paragraph.firstLineLeft = ToTwips(c.paragraph[1]);
  paragraph.lineSpacing = Twips16(c.paragraph[0]);
  paragraph.leftMargin = Twips16(c.paragraph[2]);
  paragraph.rightMargin = Twips16(c.paragraph[3]);
  return paragraph;
}

// Only these fields start a new run. A character that differs from the one before only in opacity,
// line height or alignment joins the current run, which keeps the values of its first character.
// The font names are compared over their whole arrays, including bytes after the terminator.
bool RunChanges(const CCharacter& a, const CCharacter& b) {
  return std::memcmp(a.fontName.data(), b.fontName.data(), a.fontName.size()) != 0 ||
         a.fontSize != b.fontSize || a.colour != b.colour || a.runSetting != b.runSetting ||
         a.fontWeight != b.fontWeight || a.italic != b.italic || a.letterSpacing != b.letterSpacing;
}

// Walks the character list once. A paragraph and its first run open at the first character and
// after each break. A break character adds no text: it closes the current run and paragraph. For
// example, "ab", a break, then "c" gives two paragraphs, with texts "ab" and "c".
void BuildStaticText(const CDText& text, SWFMovieData::CTextField& field) {
  const CCharacter* previous = nullptr;
  SWFMovieData::TextParagraph paragraph;
  SWFMovieData::TextRun run;
  for (const CCharacter* c = text.characters; c; previous = c, c = c->next) {
    const bool opensParagraph = !previous || previous->kind == kCharacterParagraphBreak;
    if (opensParagraph) {
      paragraph = StartParagraph(*c);
      run = StartRun(*c, true);
    }
    if (c->kind == kCharacterParagraphBreak) {
      paragraph.runs.push_back(run);
      field.paragraphs.push_back(paragraph);
      // Both are reset here, and the next character reopens them from its own settings.
      paragraph = SWFMovieData::TextParagraph();
      run = SWFMovieData::TextRun();
      continue;
    }
    // A style change inside a paragraph closes the run so far and starts a new one holding this
    // character.
    if (!opensParagraph && RunChanges(*previous, *c)) {
      paragraph.runs.push_back(run);
      run = StartRun(*c, false);
      run.text = CharacterBytes(*c);
      run.characterCount = 1;
      continue;
    }
    run.text += CharacterBytes(*c);
    ++run.characterCount;
  }
  // Closes the last paragraph unless the text ended with a break, so a trailing break leaves no
  // empty paragraph. An empty list gives no paragraphs.
  if (previous && previous->kind != kCharacterParagraphBreak) {
    paragraph.runs.push_back(run);
    field.paragraphs.push_back(paragraph);
  }
}

// ---- HTML edit text ----

enum HtmlChange : int { kFace = 1, kSize = 2, kColour = 4, kWeight = 8, kItalic = 16, kLink = 32 };

// Returns a bit mask of HtmlChange values. Faces are compared through GetFontName, and a link
// counts as changed when either its URL or its target differs.
int HtmlChanges(const CCharacter& a, const CCharacter& b) {
  int changes = 0;
  if (a.GetFontName() != b.GetFontName()) changes |= kFace;
  if (a.fontSize != b.fontSize) changes |= kSize;
  if (a.colour != b.colour) changes |= kColour;
  if (a.fontWeight != b.fontWeight) changes |= kWeight;
  if (a.italic != b.italic) changes |= kItalic;
  if (a.linkUrl != b.linkUrl || a.linkTarget != b.linkTarget) changes |= kLink;
  return changes;
}

// Only the first byte decides the escape. A space right after another space becomes &nbsp; so that
// HTML does not merge the pair: "a  b" becomes "a &nbsp;b".
void AppendEscaped(CString& html, const CCharacter& c, const CCharacter* previous) {
  const char first = c.character[0];
  switch (first) {
    case ' ':
      html += previous && previous->character[0] == ' ' ? "&nbsp;" : " ";
      return;
    case '"':
      html += "&quot;";
      return;
    case '&':
      html += "&amp;";
      return;
    case '\'':
      html += "&apos;";
      return;
    case '<':
      html += "&lt;";
      return;
    case '>':
      html += "&gt;";
      return;
    default:
      html += CharacterBytes(c);
  }
}

// Builds the HTML as a run of tags. Each paragraph opens with a <p> and a full <font> tag. Later
// characters add tags only for what changed from the character before. Fonts nest and are counted
// in openFonts, while bold, italic and the link are tracked one flag each. For example, a bold,
// left-aligned "Hi" gives <p align="left"><font face="F" size="12"
// color="#000000"><b>Hi</b></font></p>.
void BuildHtmlText(const CDText& text, SWFMovieData::CTextField& field) {
  CString html;
  const CCharacter* previous = nullptr;
  bool boldOpen = false;
  bool italicOpen = false;
  bool linkOpen = false;
  int openFonts = 0;
  bool firstFont = true;
  // Italic closes before bold because it was opened after it, which keeps the tags nested.
  const auto closeStyles = [&] {
    if (italicOpen) html += "</i>";
    if (boldOpen) html += "</b>";
    italicOpen = boldOpen = false;
  };
  for (const CCharacter* c = text.characters; c; previous = c, c = c->next) {
    const bool bold = c->fontWeight == 700;
    const bool italic = c->italic == 1;
    int changes = 0;
    if (previous && previous->kind != kCharacterParagraphBreak) {
      changes = HtmlChanges(*previous, *c);
    } else {
      switch (c->alignment) {
        case 1:
          html += "<p align=\"left\">";
          break;
        case 2:
          html += "<p align=\"center\">";
          break;
        case 4:
          html += "<p align=\"right\">";
          break;
        default:
          break;
      }
      changes = kFace | kSize | kColour;
    }
    const bool fontChange = (changes & (kFace | kSize | kColour)) != 0;
    if (fontChange) {
      // At the first character nothing is open yet. Later, a new font closes the styles and the
      // link so that they reopen inside it.
      if (previous) closeStyles();
      if (linkOpen) {
        html += "</a>";
        linkOpen = false;
      }
      html += "<font";
      ++openFonts;
    }
    if (changes & kFace) {
      const uint8_t style = static_cast<uint8_t>((bold ? 1 : 0) | (c->italic != 0 ? 2 : 0));
      field.fontList.push_back({c->GetFontName(), style});
      if (firstFont) {
        field.fontFace = c->GetFontName();
        field.fontFlags = style;
        firstFont = false;
      }
      html.AppendFormat(" face=\"%s\"", c->GetFontName().GetString());
    }
    if (changes & kSize) html.AppendFormat(" size=\"%d\"", c->fontSize);
    // Red comes from the low byte and is printed first, so a colour of 0x0000FF gives #FF0000.
    if (changes & kColour)
      html.AppendFormat(" color=\"#%02X%02X%02X\"", c->colour & 0xFF, (c->colour >> 8) & 0xFF,
                        (c->colour >> 16) & 0xFF);
    if (fontChange) html += ">";
    // A changed link while one is open closes the styles and the link. Bold and italic reopen here
    // when no weight or italic change will reopen them further down.
    if ((changes & kLink) && linkOpen) {
      closeStyles();
      html += "</a>";
      linkOpen = false;
      if (!(changes & (kWeight | kItalic))) {
        if (bold) {
          html += "<b>";
          boldOpen = true;
        }
        if (italic) {
          html += "<i>";
          italicOpen = true;
        }
      }
    }
    // Opens a link only when none is open and this character has a URL. A target code outside 0..3
    // gives no target attribute.
    if (!linkOpen && !c->linkUrl.IsEmpty()) {
      html.AppendFormat("<a href=\"%s\"", c->linkUrl.GetString());
      switch (c->linkTarget) {
        case 0:
          html += " target=\"_blank\"";
          break;
        case 1:
          html += " target=\"_parent\"";
          break;
        case 2:
          html += " target=\"_self\"";
          break;
        case 3:
          html += " target=\"_top\"";
          break;
        default:
          break;
      }
      html += ">";
      linkOpen = true;
    }
    if (previous) {
      // A weight or italic change adds a font-list entry and reopens the tags from this character.
      // The tags follow italic equal to 1, while the font-list flags treat any nonzero italic as
      // italic.
      if (changes & (kWeight | kItalic)) {
        const uint8_t style = static_cast<uint8_t>((bold ? 1 : 0) | (c->italic != 0 ? 2 : 0));
        field.fontList.push_back({c->GetFontName(), style});
        closeStyles();
        if (bold) {
          html += "<b>";
          boldOpen = true;
        }
        if (italic) {
          html += "<i>";
          italicOpen = true;
        }
      } else if (fontChange) {
        if (bold && !boldOpen) {
          html += "<b>";
          boldOpen = true;
        }
        if (italic && !italicOpen) {
          html += "<i>";
          italicOpen = true;
        }
      }
    } else {
      if (bold) {
        html += "<b>";
        boldOpen = true;
      }
      if (italic) {
        html += "<i>";
        italicOpen = true;
      }
    }
    const bool isBreak = c->kind == kCharacterParagraphBreak;
    if (!isBreak) AppendEscaped(html, *c, previous);
    // At a break or the last character, everything still open closes, all nested fonts included.
    if (isBreak || !c->next) {
      // Whatever is still open is closed, so that the paragraph is well formed.
      if (italicOpen) html += "</i>";
      if (boldOpen) html += "</b>";
      italicOpen = boldOpen = false;
      if (linkOpen) html += "</a>";
      linkOpen = false;
      for (; openFonts > 0; --openFonts) html += "</font>";
      html += "</p>";
    }
  }
  field.initialText = html;
}

}  // namespace

// The field stays owned by the unique_ptr until release, so the caller owns the result. Kinds 1
// and 2 are edit fields: 1 takes its characters as plain text and 2 as HTML. Any other kind is
// built as static text.
SWFMovieData::CTextField* CSWFEmitter::BuildTextField(const CDText& text) {
  auto field = std::make_unique<SWFMovieData::CTextField>();
  field->textKind = static_cast<uint8_t>(text.textKind);
  field->xmin = ToTwips(text.left);
  field->xmax = ToTwips(text.right);
  field->ymin = ToTwips(text.top);
  field->ymax = ToTwips(text.bottom);
  if (text.textKind == 1 || text.textKind == 2) {
    // Keeps the low 16 bits, so 70000 becomes 4464.
    field->maxLength = static_cast<uint16_t>(text.maxLength & 0xFFFF);
    field->editable = text.editable;
    field->selectable = text.selectable;
    field->border = text.border;
    field->lineMode = text.lineMode;
    field->embedRanges = text.embeddedSets;
    field->embedCharacters = text.embeddedCharacters;
    field->variableName.text = text.variableName;
    field->color =
        SWFMovieData::RGBA(text.colour & 0xFF, (text.colour >> 8) & 0xFF, (text.colour >> 16) & 0xFF, 255);
    field->fontHeight = Twips16(text.fontSize);
    // Uses the same alignment mapping as the static paragraphs: 1, 2 and 4 become 0, 1 and 2.
    field->alignment = static_cast<uint8_t>(text.alignment / 2);
    field->indent = Twips16(text.indent);
    field->leftMargin = Twips16(text.leftMargin);
    field->rightMargin = Twips16(text.rightMargin);
    // Leading may be negative, so it is clamped to the signed 16-bit range instead of Twips16.
    field->leading = static_cast<int16_t>(std::clamp<int32_t>(ToTwips(text.lineSpacing), -0x8000, 0x7FFF));
  }
  if (text.textKind == 1) {
    field->fontFace = text.fontName;
    field->fontFlags = static_cast<uint8_t>((text.fontWeight == 700 ? 1 : 0) | (text.italic != 0 ? 2 : 0));
    CString initial;
    for (const CCharacter* c = text.characters; c; c = c->next) initial += CharacterBytes(*c);
    field->initialText = initial;
  } else if (text.textKind == 2) {
    BuildHtmlText(text, *field);
  } else {
    BuildStaticText(text, *field);
  }
  return field.release();
}
