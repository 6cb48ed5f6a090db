/*
 * Converts a text field between its paragraph form and a single string, either markup of p and
 * font tags or plain text, in both directions. Each conversion checks and switches the field's
 * kind first. The paragraph-to-string direction writes initialText from the paragraphs and leaves
 * them in place. The string-to-paragraph direction cuts initialText into tokens with SplitAt,
 * pushes paragraphs and runs onto the field, and charges each run's face and text bytes to the
 * read allowance.
 */
#include "swf/model/text_conversions.h"
#include "swf/model/read_allowance.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win32/codepage.h"

namespace SWFMovieData {

namespace {

// Values of CTextField::textKind that the conversions check and set.
enum : uint8_t { kTextStatic = 0, kTextPlain = 1, kTextHtml = 2 };

// Pieces between separators (a run of separator characters is one); no empty pieces.
std::vector<std::string> SplitAt(const std::string& text, const char* separators) {
  // Example: "a,,b" with "," gives "a" (ends at 1), then resumes at 3 and gives "b"; text made
  // only of separators, or empty text, gives no pieces.
  std::vector<std::string> pieces;
  size_t at = text.find_first_not_of(separators);
  while (at != std::string::npos) {
    const size_t end = text.find_first_of(separators, at);
    pieces.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    at = end == std::string::npos ? end : text.find_first_not_of(separators, end);
  }
  return pieces;
}

// Text that is all blanks gives an empty string; otherwise the count runs from the first through
// the last non-blank.
std::string Trimmed(const std::string& s) {
  const char* blanks = " \t\r\n\v\f";
  const size_t first = s.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// Only spaces go, so "align =" compares equal to "align=".
std::string WithoutSpaces(std::string s) {
  std::erase(s, ' ');
  return s;
}

// name="value" pairs of a tag's rest; calls take(name, value) for each name found.
template <typename Take>
void ReadAttributes(const std::string& rest, Take take) {
  // Cutting at quotes alternates names and values: ` align="center"` gives "align=", "center".
  // When take uses the value it answers true and the value is stepped over; a name it does not
  // know answers false, and the next token is read as a name.
  const size_t first = rest.find_first_not_of(" \t");
  if (first == std::string::npos) return;
  const std::vector<std::string> tokens = SplitAt(rest.substr(first), "\"");
  for (size_t i = 0; i < tokens.size(); ++i) {
    const std::string name = WithoutSpaces(tokens[i]);
    if (take(name, i + 1 < tokens.size() ? &tokens[i + 1] : nullptr)) ++i;
  }
}

}  // namespace

// Example: alpha 0xFF, red 0x12, green 0x34, blue 0x56 pack to 0xFF123456.
uint32_t PackColorArgb(const RGBA& c) {
  return static_cast<uint32_t>(c.alpha) << 24 | static_cast<uint32_t>(c.red) << 16 |
         static_cast<uint32_t>(c.green) << 8 | c.blue;
}

uint16_t RunCharacterCount(const CString& text) {
  // Counts above 65535 are held at 65535 to fit the run's 16-bit field.
  const std::size_t count = zentrix::win32::CountUtf8Characters(text.GetString());
  return static_cast<uint16_t>(count > 0xFFFF ? 0xFFFF : count);
}

int ParagraphsToHtml(CTextField& field) {
  if (field.textKind != kTextStatic) return -1;
  field.textKind = kTextHtml;
  std::string html;
  static const char* const kStarts[] = {"<p align=\"left\">", "<p align=\"center\">", "<p align=\"right\">",
                                        ""};
  for (TextParagraph& paragraph : field.paragraphs) {
    // Masking keeps the index inside kStarts; alignment 3 opens no p tag.
    paragraph.alignment &= 3;
    html += kStarts[paragraph.alignment];
    for (const TextRun& run : paragraph.runs) {
      CString start;
      // Sizes go from twips to points, 240 becoming size="12"; the colour is the packed ARGB in
      // hex with no leading zeros.
      start.Format("<font face=\"%s\" size=\"%d\" color=\"#%X\">", run.face.GetString(), run.size / 20,
                   PackColorArgb(run.color));
      html += start.GetString();
      html += run.text.GetString();
    }
    // Font tags nest, one per run, and all close at the paragraph's end.
    for (size_t i = 0; i < paragraph.runs.size(); ++i) html += "</font>";
    html += "</p>";
  }
  field.initialText = html.c_str();
  return 1;
}

int HtmlToParagraphs(CTextField& field) {
  if (field.textKind != kTextHtml) return -1;
  field.textKind = kTextStatic;
  bool haveParagraph = false, haveRun = false;
  TextParagraph paragraph;
  TextRun run;
  // Tags and text alternate as tokens because the markup is cut at both angle brackets.
  for (const std::string& token : SplitAt(field.initialText.GetString(), "<>")) {
    const std::string t = Trimmed(token);
    // Only "p " with a space starts a paragraph; alignment values it does not know leave 0.
    if (t.rfind("p ", 0) == 0) {
      paragraph = TextParagraph();
      haveParagraph = true;
      haveRun = false;
      ReadAttributes(t.substr(1), [&](const std::string& name, const std::string* value) {
        if (name != "align=") return false;
        if (value) {
          if (*value == "left") paragraph.alignment = 0;
          if (*value == "center") paragraph.alignment = 1;
          if (*value == "right") paragraph.alignment = 2;
        }
        return true;
      });
    } else if (t.rfind("font", 0) == 0) {
      // A run starts from the face, colour and size of the paragraph's last run, so a font tag
      // naming only a colour keeps the earlier face.
      TextRun next;
      if (haveParagraph && !paragraph.runs.empty()) {
        next.face = paragraph.runs.back().face;
        next.color = paragraph.runs.back().color;
        next.size = paragraph.runs.back().size;
      }
      run = next;
      haveRun = true;
      ReadAttributes(t.substr(4), [&](const std::string& name, const std::string* value) {
        if (name == "face=") {
          if (value) run.face = value->c_str();
        } else if (name == "color=") {
          if (value) {
            std::string hex = *value;
            std::erase(hex, '#');
            // "#FF123456" gives bytes, high to low, of alpha 0xFF, red 0x12, green 0x34, blue
            // 0x56, undoing PackColorArgb; six digits give alpha 0.
            const uint32_t v = static_cast<uint32_t>(std::strtoul(hex.c_str(), nullptr, 16));
            run.color = RGBA((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF, (v >> 24) & 0xFF);
          }
        } else if (name == "size=") {
          // Points back to twips: "12" gives 240, and text that is not a number gives 0.
          if (value) run.size = static_cast<uint16_t>(std::atoi(value->c_str()) * 20);
        } else {
          return false;
        }
        return true;
      });
    } else if (t == "/font" || t == "br" || t.empty()) {
      // nothing
    } else if (t == "/p") {
      // A paragraph is stored only at its closing tag.
      if (haveParagraph) field.paragraphs.push_back(paragraph);
    } else if (haveParagraph && haveRun) {
      // Text outside any paragraph or run start has nowhere to go and is passed over.
      run.text = token.c_str();
      run.characterCount = RunCharacterCount(run.text);
      ChargeRead(uint64_t(run.face.GetLength()) + uint64_t(run.text.GetLength()));
      paragraph.runs.push_back(run);
    }
  }
  return 1;
}

int ParagraphsToPlainText(CTextField& field) {
  if (field.textKind != kTextStatic) return -1;
  field.textKind = kTextPlain;
  // One paragraph gives line mode 0; none or several give 1.
  field.lineMode = field.paragraphs.size() == 1 ? 0 : 1;
  if (!field.paragraphs.empty()) {
    // The field-wide font, colour and spacing come from the first paragraph and its first run
    // only.
    const TextParagraph& first = field.paragraphs.front();
    if (!first.runs.empty()) {
      const TextRun& run = first.runs.front();
      field.fontFace = run.face;
      field.fontHeight = run.size;
      field.fontFlags = run.styleFlags;
      field.color = run.color;
    }
    field.alignment = first.alignment;
    field.leading = static_cast<int16_t>(first.lineSpacing);
    field.indent = static_cast<uint16_t>(first.firstLineLeft & 0xFFFF);
  }
  std::string text;
  for (const TextParagraph& paragraph : field.paragraphs) {
    for (const TextRun& run : paragraph.runs) text += run.text.GetString();
    // Every paragraph, the last included, ends with CRLF.
    text += "\r\n";
  }
  field.initialText = text.c_str();
  return 1;
}

int PlainTextToParagraphs(CTextField& field) {
  if (field.textKind != kTextPlain) return -1;
  field.textKind = kTextStatic;
  field.paragraphs.clear();
  // Only "\n" cuts, so each line keeps its "\r": "a\r\nb\r\n" gives "a\r" and "b\r". Empty lines
  // give no paragraph.
  for (const std::string& line : SplitAt(field.initialText.GetString(), "\n")) {
    TextParagraph paragraph;
    // Every paragraph and run takes the field's single format.
    paragraph.alignment = field.alignment;
    paragraph.firstLineLeft = field.indent;
    paragraph.lineSpacing = static_cast<uint16_t>(field.leading);
    TextRun run;
    run.size = field.fontHeight;
    run.face = field.fontFace;
    run.color = field.color;
    run.styleFlags = field.fontFlags;
    run.secondSize = 0;
    run.text = line.c_str();
    run.characterCount = RunCharacterCount(run.text);
    ChargeRead(uint64_t(run.face.GetLength()) + uint64_t(run.text.GetLength()));
    paragraph.runs.push_back(run);
    field.paragraphs.push_back(paragraph);
  }
  return 1;
}

}  // namespace SWFMovieData
