#pragma once
// The text a refused movie is told by, before the writer's own reason (refusal.h): shared by the
// library's write functions, which hand it to their callers, and by those callers, which tell a
// refusal apart from a failure to write.
#include <string_view>

// The work context's text after BuildSWF or BuildScene refused a movie the format cannot hold,
// followed, on a line of its own, by the writer's reason: what in the movie the format cannot
// hold, naming the timeline, frame and layer, or the symbol, and the count or limit of the format.
inline constexpr const char* kMovieRefusedText =
    "The movie holds what a SWF file cannot: a value past its field, or more frames, "
    "characters or styles than the format numbers. Nothing was written.";

// Whether a work context's text is that of a refusal.
inline bool IsMovieRefusedText(std::string_view text) {
  return text.starts_with(kMovieRefusedText);
}
