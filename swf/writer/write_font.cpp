// Font symbols: DefineFont2 built from the font record and the installed face of its name.
#include "platform/mfc/exceptions.h"
#include "swf/tags/font_tags.h"
#include "swf/writer/character_builder.h"
#include "swf/writer/record_output.h"

using namespace SWFMovieData;

// A font whose face cannot be opened is an error of the build: texts would otherwise name a
// character that the movie never defines.
uint32_t CCharacterBuilder::WriteFont(FontRecord* font, BufManager& out) {
  font->SetCharacterId(NextCharacterId());
  TagDefineFont2 tag;
  tag.SetCharacterId(font->GetCharacterId());
  if (!tag.BuildFromFont(*font)) AfxThrowFileException(CFileException::invalidFile, -1, font->faceName);
  return AppendRecord(out, tag);
}
