#pragma once
// Checks that a file holds a whole SWF movie before the player is given it: the signature
// ("FWS", "CWS" or "ZWS"), and that the body is as long as the header says (for "CWS" the zlib
// stream is inflated, in chunks, to count its bytes). The web player would otherwise play a
// truncated movie silently.
#include <cstdint>
#include <string>

namespace zentrix::flashplayer {

struct MovieFileCheck {
  bool ok = false;
  std::string problem;                // what is wrong, with the path; empty when ok
  std::uint8_t version = 0;           // the SWF version byte
  std::uint32_t declared_length = 0;  // the header's file length (uncompressed)
};

// Reads the file at path; never allocates more than a fixed buffer, whatever the header claims.
MovieFileCheck CheckMovieFile(const std::string& path);

}  // namespace zentrix::flashplayer
