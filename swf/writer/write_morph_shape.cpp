// Morph shape symbols: the pictures of both shapes' bitmap fills first, then DefineMorphShape.
#include "platform/mfc/exceptions.h"
#include "swf/writer/character_builder.h"

using namespace SWFMovieData;

uint32_t CCharacterBuilder::WriteMorphShape(CMorphShape* morph, BufManager& out) {
  if (morph->startShape) WriteBitmapFills(morph->startShape, out);
  if (morph->endShape) WriteBitmapFills(morph->endShape, out);
  // The morph shape tags are not in this build yet.
  AfxThrowNotSupportedException();
}
