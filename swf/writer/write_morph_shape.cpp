// Morph shape symbols: the pictures of both shapes' bitmap fills first, then DefineMorphShape (or
// DefineMorphShape2 for a focal gradient).
#include <algorithm>
#include <vector>

#include "swf/tags/morph_shape_tags.h"
#include "swf/tags/shape_tags.h"
#include "swf/tags/tag_record.h"
#include "swf/writer/character_builder.h"
#include "swf/writer/refusal.h"

using namespace SWFMovieData;

// Writes the bitmap-fill pictures of both shapes first, as WriteSymbol's needs, then the morph's
// record.
uint32_t CCharacterBuilder::WriteMorphShape(CMorphShape* morph, BufManager& out) {
  return WriteSymbol(morph, out);
}

// Every refusal check runs before the character id is taken, in this order: gradient colours, fill
// pairing, gradient colour counts, then contour edges.
uint32_t CCharacterBuilder::DefineMorphShape(CMorphShape* morph, BufManager& out) {
  size_t colours = 0;
  // The larger colour count of the two shapes is held to the morph limit.
  for (const CShape* shape : {morph->startShape, morph->endShape})
    if (shape) colours = std::max(colours, MostGradientColours(*shape));
  if (colours > kMostMorphGradientColours)
    RefuseMovie(GradientEntriesReason(Refused(*morph), colours, kMostMorphGradientColours));
  const FillStyle* startFill = nullptr;
  const FillStyle* endFill = nullptr;
  // startFill and endFill are set to the fills that the kinds refusal names.
  switch (UnpairedMorphFill(*morph, startFill, endFill)) {
    case MorphFillPairing::kKindsDiffer:
      RefuseMovie(MorphFillKindsReason(Refused(*morph), startFill->type, endFill->type));
    case MorphFillPairing::kModesDiffer:
      RefuseMovie(MorphGradientModesReason(Refused(*morph)));
    case MorphFillPairing::kPicturesDiffer:
      RefuseMovie(MorphFillPicturesReason(Refused(*morph)));
    case MorphFillPairing::kPaired:
      break;
  }
  size_t startColours = 0, endColours = 0;
  if (UnpairedGradientColours(*morph, startColours, endColours))
    RefuseMovie(MorphGradientColoursReason(Refused(*morph), startColours, endColours));
  if (morph->startShape && morph->endShape) {
    const std::vector<size_t> start = MorphContourEdges(*morph->startShape);
    const std::vector<size_t> end = MorphContourEdges(*morph->endShape);
    if (!MorphContoursPair(start, end)) {
      // Sums a shape's edges over its contours: contours of 4, 4 and 3 edges give 11 edges over 3
      // contours.
      auto edges = [](const std::vector<size_t>& contours) {
        size_t n = 0;
        for (size_t c : contours) n += c;
        return n;
      };
      RefuseMovie(MorphEdgeCountsReason(Refused(*morph), edges(start), start.size(), edges(end), end.size()));
    }
  }
  // Library numbers become character ids before the record reads them. Both shapes pass the morph
  // as owner, so a refusal names the morph.
  if (morph->startShape) SetBitmapFillIds(morph->startShape, *morph);
  if (morph->endShape) SetBitmapFillIds(morph->endShape, *morph);
  morph->SetCharacterId(NextCharacterId());
  // A morph without both shapes, or with a coordinate or a focal point beyond SWF fields, has no
  // record.
  const uint32_t record = TagDefineMorphShape::AppendDefinition(*morph, morph->GetCharacterId(), out);
  // A zero record is reported as missing shapes when either shape is absent, and otherwise as a
  // field out of range.
  if (!record && (!morph->startShape || !morph->endShape))
    RefuseMovie(MorphWithoutShapesReason(Refused(*morph)));
  if (!record) RefuseMovie(MorphBeyondFieldsReason(Refused(*morph)));
  return record;
}
