#pragma once
// The library's exported functions that read SWF files back and pack projectors.
#include "ravlin/exports.h"
#include "swf/model/movie.h"

class CWorkContext;

// Creates a new, empty movie, stores it through out and reads the file into it. The caller owns
// the movie on every result and releases it with DeleteMovie. 1 read; 0 the user declined at the
// question about unsupported tags; -1 the file cannot be opened; -2 neither a SWF file nor a
// projector. CWorkCancel* and the framework's exceptions pass to the caller.
RAVLIN_EXPORT int ParseSWF(SWFMovieData::CMovie** out, const char* path, CWorkContext* work, int keepRaw);

// Fills the caller's properties from the file's header and its first background colour.
// 1, -1 or -2 as ParseSWF.
RAVLIN_EXPORT int ParseSWFProperty(SWFMovieData::CMovieProperty* properties, const char* path);

// Packs the SWF file into a projector with the player "FlashPlayer.exe" found next to the
// library. 1 packed; 0 failed (every exception is caught).
RAVLIN_EXPORT int PackSWF2EXE(const char* swfPath, const char* projectorPath);
