#pragma once
// The control's property values and how they become the web player's load options (no Qt, so
// the tests check them without a player).
#include <string>
#include <string_view>

namespace zentrix::flashplayer {

// ScaleMode values.
inline constexpr int kScaleShowAll = 0;
inline constexpr int kScaleNoBorder = 1;
inline constexpr int kScaleExactFit = 2;
inline constexpr int kScaleNoScale = 3;

// AlignMode bits; none set centres the movie.
inline constexpr int kAlignLeft = 1;
inline constexpr int kAlignRight = 2;
inline constexpr int kAlignTop = 4;
inline constexpr int kAlignBottom = 8;
inline constexpr int kAlignTopLeft = kAlignLeft | kAlignTop;
inline constexpr int kAlignBits = kAlignLeft | kAlignRight | kAlignTop | kAlignBottom;

// Where a user gets the player the control hosts (offered when it cannot load).
inline constexpr char kPlayerDownloadPage[] = "https://ruffle.rs/#downloads";

// BackgroundColor that lets the movie's own background colour show.
inline constexpr int kMovieBackground = -1;

// BGColor text to a colour: 1 to 6 hexadecimal digits (surrounding blanks allowed) give 0xRRGGBB;
// anything else (empty, a sign, a "0x" or "#" prefix, other characters, more digits) gives
// kMovieBackground.
int ParseBGColor(std::string_view hex);

// A colour as BGColor text: "RRGGBB" in capitals, or empty for kMovieBackground (or any negative value).
std::string FormatBGColor(int colour);

// ScaleMode as the web player's "scale" option; other values count as show all.
std::string ScaleOption(int scale_mode);

// AlignMode bits as the web player's "salign" option ("TL",
// "B", "" for centred). Left wins over right and top over bottom when both are set.
std::string AlignOption(int align_mode);

}  // namespace zentrix::flashplayer
