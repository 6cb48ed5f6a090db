#pragma once
// Device fonts for the web player: the faces a movie names without embedding them, found in the
// system's font list (fontconfig, with its aliases: "Arial" is played with the metric-compatible
// face installed for it), and handed to the player as one font movie of DefineFont4 tags, each
// carrying the face's font file under the name the movie uses, with its bold and italic flags.
//
// The player's generic device fonts "_sans", "_serif" and "_typewriter" map to the names below.
// The sans face is always given, and the player's lists for its serif and typewriter defaults end
// with it: the player draws a text in a face it is not given in its serif default, which is then
// the sans face, as the system's font list would choose for a name it does not know.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace zentrix::flashplayer {

// Device font names the player's default fonts map to (its "defaultFonts" option).
inline constexpr char kDefaultSansName[] = "sans-serif";
inline constexpr char kDefaultSerifName[] = "serif";
inline constexpr char kDefaultTypewriterName[] = "monospace";
// The face of a text field made without a font; always given, so it draws as it did in the player
// the movies were made for (fontconfig answers with its metric-compatible face or a serif one).
inline constexpr char kTextFieldFontName[] = "Times New Roman";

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
// default), for the generic names and always for the sans default and kTextFieldFontName, the
// regular, bold, italic and bold-italic faces; each name once. Font
// collections (a face index above 0) and files above 16 MiB are left out. Thread-safe; look-ups
// are cached for the process, so each name is looked up once (a look-up takes about 0.2 ms: a
// movie of many texts takes seconds the first time). With `cancelled` set, it stops between two
// names and answers what it has.
std::vector<DeviceFace> DeviceFacesFor(const std::set<std::string>& candidates,
                                       const std::atomic<bool>* cancelled = nullptr);

// How many names not looked up before GatherDeviceFaces's first answer waits for: some 50 ms of
// look-ups. A menu's labels are script texts, so a menu of thousands of items has thousands of
// candidates; its first preview must not wait seconds for them.
inline constexpr std::size_t kFirstAnswerLookups = 256;

// The faces DeviceFacesFor gives, answered in up to two steps so that a movie of many candidates
// starts at once: `answer(faces, false)` with the faces of the names looked up before (in this
// process) and of at most kFirstAnswerLookups new ones; then, when names were left, `answer(faces,
// true)` once all are looked up, only when that finds more faces (the movie is then started again
// with them). One answer (false) when every name was looked up in the first step. With `cancelled`
// set, it stops between two names and answers no more.
void GatherDeviceFaces(const std::set<std::string>& candidates, const std::atomic<bool>* cancelled,
                       const std::function<void(const std::vector<DeviceFace>& faces, bool refresh)>& answer);

// How many names this process has looked up in the system's font list (each name once).
std::size_t DeviceFontNamesLookedUp();

// A face a text asks for: its font name and style.
struct WantedFace {
  std::string name;
  bool bold = false;
  bool italic = false;
  friend bool operator==(const WantedFace&, const WantedFace&) = default;
};

// The faces for exactly these texts: each wanted face in its style, found as DeviceFacesFor finds
// it; for one the system has no face for (a name it does not know) the sans default's face of that
// style, which the player then draws it in. Each face once, in the order first wanted.
// Thread-safe.
std::vector<DeviceFace> DeviceFacesInStyles(const std::vector<WantedFace>& wanted);

// The font movie of those faces (an uncompressed SWF of version 10 with one DefineFont4 tag per
// face); faces whose file cannot be read are left out.
std::vector<std::uint8_t> BuildDeviceFontMovie(const std::vector<DeviceFace>& faces);

}  // namespace zentrix::flashplayer
