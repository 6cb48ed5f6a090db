#pragma once
// Reading a SWF file, or a projector that carries one, back into a movie description.
#include <cstdint>

#include "swf/model/movie.h"
#include "swf/writer/movie_writer.h"

class CWorkContext;

// Results of the readers.
enum : int { kReadDone = 1, kReadDeclined = 0, kReadCannotOpen = -1, kReadNotSwf = -2 };

// The most bytes of file data (the SWF's 8-byte header and its body, inflated for "CWS") a read
// holds; the movie keeps them for as long as it lives. A body past it is cut there and read as a
// damaged file: what comes before is read (the main timeline ends where the data ends, as at End)
// and a read into the model asks its question about content it cannot keep.
inline constexpr uint32_t kMostMovieDataBytes = uint32_t{256} << 20;

// Reads the file into the new, empty movie: its properties, the library and one scene rebuilt
// from the tag stream. keepRaw > 0 keeps every frame move as a keyframe of its own and never
// asks; keepRaw 0 folds regular moves into tweens and asks the question about unsupported tags
// when the parser met any (Cancel: 0, the movie keeps what was parsed). Either way the movie owns
// the file data (rawData), into which its kept tags and action blocks point. 1; 0 declined; -1 the
// file cannot be opened; -2 not a SWF file or projector. CWorkCancel* passes to the caller, and
// memory running out is a CMemoryException*. A picture bigger than its data could fill, or than
// the room the movie's pictures share (kMostPictureBytesPerMovie), reads as 0 x 0.
int ReadMovieFile(CBuildContext& context, SWFMovieData::CMovie* movie, const char* path, CWorkContext* work,
                  int keepRaw);

// Reads the header fields and the first background colour (left as it was when there is none)
// into the caller's properties; the frame count too. 1, -1 or -2 as above.
int ReadMovieHeader(CBuildContext& context, SWFMovieData::CMovieProperty* property, const char* path);
