// Text symbols: their fonts are defined first, then DefineText2 or DefineEditText.
#include "platform/mfc/exceptions.h"
#include "swf/writer/character_builder.h"

using namespace SWFMovieData;

uint32_t CCharacterBuilder::WriteText(CTextField* text, BufManager& out) {
  WriteTextFonts(text, out);
  // DefineText2 and DefineEditText come from the text tags, which this build does not have yet.
  AfxThrowNotSupportedException();
}
