#pragma once
// The library's exported functions that write movies and release them. Plain C names, default
// visibility; everything else in the library is hidden.
#include "swf/model/movie.h"
#include "swf/writer/refused_text.h"

class CWorkContext;

#define RAVLIN_EXPORT extern "C" __attribute__((visibility("default")))

// Writes the movie to path: 1, or -1 when the file cannot be created or written, or when the movie
// holds what a SWF file cannot (a value past its field, more frames, characters or styles than the
// format numbers): then nothing is written, a file already at path stays as it was, and the reason
// is the work context's text (GetText, also appended to its log): kMovieRefusedText and the
// writer's reason. When work carries a system font
// list, it is registered (not owned) in the library's registry as "CSystemFontList". CWorkCancel*
// and the framework's memory and file exceptions pass to the caller.
RAVLIN_EXPORT int BuildSWF(SWFMovieData::CMovie* movie, const char* path, CWorkContext* work, int keepIds);

// Writes one scene of the movie as a movie of its own; the work context only hands over its font
// list. Results as BuildSWF.
RAVLIN_EXPORT int BuildScene(SWFMovieData::CMovie* movie, SWFMovieData::CMovieClip* scene, const char* path,
                             CWorkContext* work);

// Releases a movie description; null is allowed.
RAVLIN_EXPORT void DeleteMovie(SWFMovieData::CMovie* movie);
