/*
 * Exported reading entry points: each read builds a fresh build context, and packing a SWF into a
 * projector turns any exception from the packer into 0.
 */
#include "ravlin/reading_exports.h"

#include "swf/reader/movie_reader.h"
#include "swf/reader/projector.h"

int ParseSWF(SWFMovieData::CMovie** out, const char* path, CWorkContext* work, int keepRaw) {
  auto* movie = new SWFMovieData::CMovie();
  // Stored before anything is read, so the caller owns the movie whatever the read returns.
  if (out) *out = movie;
  CBuildContext context;
  if (!out) {
    // Nobody would own the movie: read nothing into it.
    delete movie;
    return kReadCannotOpen;
  }
  return ReadMovieFile(context, movie, path, work, keepRaw);
}

int ParseSWFProperty(SWFMovieData::CMovieProperty* properties, const char* path) {
  CBuildContext context;
  return ReadMovieHeader(context, properties, path);
}

int PackSWF2EXE(const char* swfPath, const char* projectorPath) {
  try {
    return PackSWFToProjector(swfPath, projectorPath);
  } catch (...) {
    return 0;
  }
}
