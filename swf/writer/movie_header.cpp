/*
 * Refuses a movie whose stage width, height or frame rate falls outside what the header's fields
 * can encode.
 */
#include "swf/writer/movie_header.h"

#include "swf/stream/record_codecs.h"
#include "swf/writer/refusal.h"

void RefuseHeaderBeyondFields(const SWFMovieData::CMovieProperty& p) {
  if (p.width < 0 || p.width > kMostStageTwips || p.height < 0 || p.height > kMostStageTwips)
    RefuseMovie(StageBeyondFieldsReason(p.width, p.height));
  if (!UFixed8Holds(p.frameRate)) RefuseMovie(FrameRateBeyondFieldReason(p.frameRate));
}
