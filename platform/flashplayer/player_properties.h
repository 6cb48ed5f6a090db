#pragma once
// The control's property values and how they become the web player's load options (no Qt, so
// the tests check them without a player).
#include <string>
#include <string_view>

namespace zentrix::flashplayer {

// BGColor text to a colour: 1 to 6 hexadecimal digits (surrounding blanks allowed) give 0xRRGGBB;
// anything else (empty, a sign, a "0x" or "#" prefix, other characters, more digits) gives -1, the
// movie's own colour.
int ParseBGColor(std::string_view hex);

// A colour as BGColor text: "RRGGBB" in capitals, or empty for -1 (or any negative value).
std::string FormatBGColor(int colour);

// ScaleMode 0 show all, 1 no border, 2 exact fit, 3 no scale as the web player's "scale" option;
// other values count as show all.
std::string ScaleOption(int scale_mode);

// AlignMode bits (1 left, 2 right, 4 top, 8 bottom) as the web player's "salign" option ("TL",
// "B", "" for centred). Left wins over right and top over bottom when both are set.
std::string AlignOption(int align_mode);

}  // namespace zentrix::flashplayer
