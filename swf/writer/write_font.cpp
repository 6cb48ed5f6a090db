// Font symbols: DefineFont2 built from the font record.
#include "platform/mfc/exceptions.h"
#include "swf/writer/character_builder.h"

using namespace SWFMovieData;

uint32_t CCharacterBuilder::WriteFont(FontRecord*, BufManager&) {
  // The DefineFont2 writer is not in this build yet: fail rather than leave texts without fonts.
  AfxThrowNotSupportedException();
}
