#pragma once
// Writing a whole movie description, or one of its scenes, as a SWF file ("FWS" or "CWS").
#include <cstdint>

#include "swf/model/movie.h"
#include "swf/util/buf_manager.h"
#include "swf/writer/character_builder.h"

class CWorkContext;

// The working context of one export call, on the caller's stack.
struct CBuildContext {
  CBuildContext() : body(1) {}
  CBuildContext(const CBuildContext&) = delete;
  CBuildContext& operator=(const CBuildContext&) = delete;
  ~CBuildContext();

  CCharacterBuilder builder;
  BufManager body;              // the tag records of the file body
  uint8_t header[8] = {};       // signature, version, FileLength
  uint8_t* fileData = nullptr;  // the assembled body (AllocTagBuffer)
  uint32_t dataLength = 0;
  SWFMovieData::Rect frameBounds;
  float frameRate = 0;
  uint16_t frameCount = 0;
};

// Results of the writers.
enum : int { kWriteDone = 1, kWriteFailed = -1 };

// Writes the movie to path through a private file beside it that takes the name only when the
// movie is complete. Answers 1, or -1 when the file cannot be created or written (a failed write or
// compression leaves an existing file as it was, and nothing beside it). Exceptions (CWorkCancel*
// from a cancelled work context, the framework's exceptions) pass to the caller; the private file
// is then removed.
int WriteMovieFile(CBuildContext& context, SWFMovieData::CMovie* movie, const char* path, CWorkContext* work,
                   int keepIds);

// Writes one scene of the movie as a movie of its own, with ids kept; results as above.
int WriteSceneFile(CBuildContext& context, SWFMovieData::CMovie* movie, SWFMovieData::CMovieClip* scene,
                   const char* path);
