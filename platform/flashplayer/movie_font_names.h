#pragma once
// The font names a movie may ask the player for as device fonts: the names of its font
// definitions (DefineFont2/3, DefineFontInfo) and every text of its scripts that could be a font
// name (a zero-terminated run of letters, digits, spaces, '-' and '_', or UTF-8 letters: the menu
// classes pass the font of their labels as script texts), in sprites too. The bodies of pictures,
// sounds, video, shapes, glyphs and raw data are not read for texts: their bytes form names only by
// chance. The caller keeps those the system's font list knows.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace zentrix::flashplayer {

// The candidates of the movie bytes (the whole file, "FWS" or "CWS"); empty for anything else,
// for a body that does not inflate, or for a declared length above 64 MiB.
std::set<std::string> MovieFontNameCandidates(const std::vector<std::uint8_t>& file);

// Reads the file and returns its candidates; empty when it cannot be read.
std::set<std::string> MovieFontNameCandidatesOf(const std::string& path);

}  // namespace zentrix::flashplayer
