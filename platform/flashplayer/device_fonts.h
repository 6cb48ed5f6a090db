#pragma once
// Device fonts for the web player: the faces a movie names without embedding them, found in the
// system's font list (fontconfig, with its aliases: "Arial" is played with the metric-compatible
// face installed for it), and handed to the player as one font movie of DefineFont4 tags, each
// carrying the face's font file under the name the movie uses, with its bold and italic flags.
//
// The player's generic device fonts "_sans", "_serif" and "_typewriter" map to the names below;
// the sans one is always given (the player falls back to it for names nobody knows).
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace zentrix::flashplayer {

// Device font names the player's default fonts map to (its "defaultFonts" option).
inline constexpr char kDefaultSansName[] = "sans-serif";
inline constexpr char kDefaultSerifName[] = "serif";
inline constexpr char kDefaultTypewriterName[] = "monospace";

// One face given to the player.
struct DeviceFace {
  std::string name;  // as the movie names it
  bool bold = false;
  bool italic = false;
  std::string file;  // the font file on disk
  friend bool operator==(const DeviceFace&, const DeviceFace&) = default;
};

// The faces to give for a movie's font name candidates (movie_font_names.h): for each candidate
// the system knows (an installed family, or a name fontconfig substitutes a family for, unlike its
// default), and for the generic names, the regular, bold, italic and bold-italic faces. Font
// collections (a face index above 0) and files above 16 MiB are left out. Thread-safe; look-ups
// are cached for the process.
std::vector<DeviceFace> DeviceFacesFor(const std::set<std::string>& candidates);

// The font movie of those faces (an uncompressed SWF of version 10 with one DefineFont4 tag per
// face); faces whose file cannot be read are left out.
std::vector<std::uint8_t> BuildDeviceFontMovie(const std::vector<DeviceFace>& faces);

}  // namespace zentrix::flashplayer
