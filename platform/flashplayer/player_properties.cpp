/*
 * Turns the control's colour, scale and align properties into the texts of the web player's load
 * options, and BGColor text back into a colour.
 */
#include "platform/flashplayer/player_properties.h"

#include <cstdio>

namespace zentrix::flashplayer {

int ParseBGColor(std::string_view hex) {
  while (!hex.empty() && (hex.front() == ' ' || hex.front() == '\t')) hex.remove_prefix(1);
  while (!hex.empty() && (hex.back() == ' ' || hex.back() == '\t')) hex.remove_suffix(1);
  // More than six digits could pass 0xFFFFFF, so they count as no colour, as an empty text does.
  if (hex.empty() || hex.size() > 6) return kMovieBackground;
  int value = 0;
  for (char c : hex) {
    int digit = 0;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return kMovieBackground;
    // Example: "1f" gives 1*16+15 = 31. Six digits reach at most 16777215, so the int cannot
    // overflow.
    value = value * 16 + digit;
  }
  return value;
}

std::string FormatBGColor(int colour) {
  if (colour < 0) return {};
  char text[8];
  // The mask keeps the low 24 bits, so 0x1234567 prints "234567"; text holds six digits and the
  // terminator.
  std::snprintf(text, sizeof text, "%06X", unsigned(colour) & 0xFFFFFFu);
  return text;
}

std::string ScaleOption(int scale_mode) {
  switch (scale_mode) {
    case kScaleNoBorder:
      return "noBorder";
    case kScaleExactFit:
      return "exactFit";
    case kScaleNoScale:
      return "noScale";
    default:
      return "showAll";
  }
}

std::string AlignOption(int align_mode) {
  std::string text;
  // The vertical letter comes first, so left plus top (5) gives "TL".
  if (align_mode & kAlignTop)
    text += 'T';
  else if (align_mode & kAlignBottom)
    text += 'B';
  if (align_mode & kAlignLeft)
    text += 'L';
  else if (align_mode & kAlignRight)
    text += 'R';
  return text;
}

}  // namespace zentrix::flashplayer
