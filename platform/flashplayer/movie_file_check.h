#pragma once
// Checks that a file holds a whole SWF movie before the player is given it: the signature
// ("FWS", "CWS" or "ZWS"), and that the body is as long as the header says (for "CWS" the zlib
// stream is inflated, in chunks, to count its bytes). The web player would otherwise play a
// truncated movie silently.
//
// A caller may bound what the movie makes: its header's length, the file's size, and what its
// body (inflated when compressed) holds with what its pictures decode to in the player, four bytes
// a pixel (movie_picture_cost.h). Over the bound the movie is refused at once, on its header, or
// as soon as the body's bytes and its pictures together pass it: the check never inflates more
// than the bound.
#include <cstdint>
#include <limits>
#include <string>

namespace zentrix::flashplayer {

struct MovieFileCheck {
  bool ok = false;
  std::string problem;                // what is wrong, with the path; empty when ok
  bool too_large = false;             // refused for the bound given, not for a fault of the file
  std::uint8_t version = 0;           // the SWF version byte
  std::uint32_t declared_length = 0;  // the header's file length (uncompressed)
};

// No bound beyond what the header's 32-bit length can say.
inline constexpr std::uint64_t kAnyMovieLength = std::numeric_limits<std::uint64_t>::max();

// Reads the file at path; never allocates more than a fixed buffer, whatever the header claims.
// A movie (header and inflated body, with its pictures) or a file longer than `maxLength` bytes is
// refused. What a body inflates to and its pictures decode to is remembered for the file as it is
// (its identity, size and times), so that asking again about an unchanged file reads nothing.
MovieFileCheck CheckMovieFile(const std::string& path, std::uint64_t maxLength = kAnyMovieLength);

}  // namespace zentrix::flashplayer
