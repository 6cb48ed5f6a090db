// Morph shape symbols: the pictures of both shapes' bitmap fills first, then DefineMorphShape.
#include "platform/mfc/exceptions.h"
#include "swf/tags/morph_shape_tags.h"
#include "swf/tags/tag_record.h"
#include "swf/writer/character_builder.h"

using namespace SWFMovieData;

uint32_t CCharacterBuilder::WriteMorphShape(CMorphShape* morph, BufManager& out) {
  uint32_t bytes = 0;
  if (morph->startShape) bytes += WriteBitmapFills(morph->startShape, out);
  if (morph->endShape) bytes += WriteBitmapFills(morph->endShape, out);
  morph->SetCharacterId(NextCharacterId());
  // A morph without both shapes, or with a coordinate beyond SWF fields, has no record.
  const uint32_t record = TagDefineMorphShape::AppendDefinition(*morph, morph->GetCharacterId(), out);
  if (!record) AfxThrowNotSupportedException();
  return bytes + record;
}
