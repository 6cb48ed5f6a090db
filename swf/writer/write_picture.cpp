// Picture symbols: JPEG (with an alpha plane when the picture has alpha) or lossless.
#include "swf/tags/bitmap_tags.h"
#include "swf/tags/tag_record.h"
#include "swf/writer/character_builder.h"
#include "swf/writer/refusal.h"

using namespace SWFMovieData;

uint32_t CCharacterBuilder::WritePicture(CPicture* picture, BufManager& out) {
  const uint16_t id = NextCharacterId();
  picture->SetCharacterId(id);
  // A picture without a usable bitmap, or one the encoder refuses, would leave its id undefined.
  const uint32_t bytes = CBitsTagBase::AppendDefinition(*picture, id, out);
  if (!bytes) RefuseMovie(PictureWithoutImageReason(Refused(*picture)));
  return bytes;
}
