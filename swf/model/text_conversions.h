#pragma once
// Conversions of a text symbol between its paragraph form (text kind 0) and its plain-text
// (kind 1) or markup (kind 2) form. Each answers 1, or -1 when the field is not of the kind it
// starts from (the field is then left as it is).
#include <cstdint>

#include "swf/model/movie.h"

namespace SWFMovieData {

int ParagraphsToHtml(CTextField& field);
int HtmlToParagraphs(CTextField& field);
int ParagraphsToPlainText(CTextField& field);
int PlainTextToParagraphs(CTextField& field);

// alpha << 24 | red << 16 | green << 8 | blue.
uint32_t PackColorArgb(const RGBA& color);
// Characters of a run text, which is UTF-8 (the system code page): one per UTF-8 sequence, a
// malformed byte one by itself; at most 65535.
uint16_t RunCharacterCount(const CString& text);

}  // namespace SWFMovieData
