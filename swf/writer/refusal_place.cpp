// What a refusal names a symbol by, and where the build needed it.
#include "swf/writer/character_builder.h"
#include "swf/writer/refusal.h"
#include "swf/writer/timeline_state.h"

using namespace SWFMovieData;

namespace {

// Maps the symbol's kind to the noun the reasons use; any other kind keeps "symbol", the
// RefusedSymbol default.
const char* KindNoun(int32_t kind) {
  switch (kind) {
    case kKindShape:
      return "shape";
    case kKindMovieClip:
      return "clip";
    case kKindButton:
      return "button";
    case kKindTextField:
      return "text";
    case kKindSound:
      return "sound";
    case kKindPicture:
      return "picture";
    case kKindVideo:
      return "video";
    case kKindMorphShape:
      return "morph shape";
    case kKindFont:
      return "font";
    default:
      return "symbol";
  }
}

}  // namespace

// Only clips and fonts get a name; a linkage name of one character or none gives no export name,
// because only the text after its first character counts.
RefusedSymbol CCharacterBuilder::Refused(const CSymbol& symbol) const {
  RefusedSymbol refused;
  const int32_t kind = symbol.GetKind();
  refused.kind = KindNoun(kind);
  if (kind == kKindMovieClip) refused.name = static_cast<const CMovieClip&>(symbol).name.GetString();
  if (kind == kKindFont) refused.name = static_cast<const FontRecord&>(symbol).faceName.GetString();
  // The linkage name after its one-character prefix.
  if (symbol.linkageName.GetLength() > 1) refused.exportName = symbol.linkageName.Mid(1).GetString();
  // writing_ is set only while a timeline is being written; without it the frame stays 0 and the
  // reason names no place.
  if (const TimelineState* t = writing_) {
    // A layer index past the clip's layers leaves the layer name empty, which the reason words as
    // "an unnamed layer".
    const Layer* layer = t->layer < t->clip->layers.size() ? t->clip->layers[t->layer] : nullptr;
    refused.timeline = t->clip->name.GetString();
    refused.layer = layer ? layer->name.GetString() : "";
    // t->frame counts from 0 while reasons count frames from 1.
    refused.frame = t->frame + 1;
  }
  return refused;
}
