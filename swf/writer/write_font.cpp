// Font symbols: DefineFont2 built from the font record and the installed face of its name.
#include "platform/mfc/exceptions.h"
#include "swf/tags/font_tags.h"
#include "swf/tags/tag_record.h"
#include "swf/writer/character_builder.h"
#include "swf/writer/refusal.h"

using namespace SWFMovieData;

// A font whose face cannot be opened is an error of the build: texts would otherwise name a
// character that the movie never defines.
uint32_t CCharacterBuilder::WriteFont(FontRecord* font, BufManager& out) {
  if (font->CodeCount() == 0 && font->GetKeptTag()) return WriteFontWithoutCodes(font, out);
  font->SetCharacterId(NextCharacterId());
  const uint32_t bytes = TagDefineFont2::AppendDefinition(*font, font->GetCharacterId(), out);
  FontChanged(font);  // its advances are the face's now
  if (!bytes) AfxThrowFileException(CFileException::invalidFile, -1, font->faceName);
  return bytes;
}

// A font without codes has no face to build from: its glyphs, which its texts name by index, travel
// as its own record under the new id.
uint32_t CCharacterBuilder::WriteFontWithoutCodes(FontRecord* font, BufManager& out) {
  font->SetCharacterId(NextCharacterId());
  const uint32_t bytes = AppendFontWithId(*font->GetKeptTag(), font->GetCharacterId(), out);
  if (!bytes) RefuseMovie(DamagedRecordReason(Refused(*font)));
  return bytes;
}
