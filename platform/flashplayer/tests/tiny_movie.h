#pragma once
// Tiny SWF movies written byte by byte for the player tests (independent of the project's own
// writer, so that a fault there cannot hide one here).
#include <cstdint>
#include <string>
#include <vector>

namespace zentrix::flashplayer::testing {

using Bytes = std::vector<std::uint8_t>;

// A text field the movie's script makes at run time, as the menu classes make their labels:
// createTextField, then a TextFormat naming a device font (never embedded) and its style.
struct DeviceLabel {
  std::string font;
  bool bold = false;
  bool italic = false;
  int x = 0;  // stage pixels, top-left corner
  int y = 0;
  std::string text = "WWW";
  int size = 40;  // pixels
};

struct TinyMovie {
  int width = 200;  // stage, pixels
  int height = 100;
  int frame_rate = 12;
  std::uint8_t background[3] = {0x00, 0x80, 0xFF};
  // The red rectangle, in stage pixels.
  int rect_left = 20, rect_top = 20, rect_right = 80, rect_bottom = 60;
  // Traced by a DoAction in frame 1; nothing when empty.
  std::string trace = "hello from frame 1";
  // When not empty, frame 1 then throws this string and traces "not reached".
  std::string throw_value;
  // When true, frame 1 then jumps back to that jump for ever, and traces "not reached" after it.
  bool endless_loop = false;
  // When above 0, frame 1's script first runs a loop for this many milliseconds (by the clock),
  // as the script of a menu of many items holds up the player; the trace then marks its end.
  int busy_milliseconds = 0;
  // When above 0, frame 1's script first makes this many opaque bitmaps of 2880 x 2880 pixels in a
  // loop (new flash.display.BitmapData, 32 MB each), keeping every one, as a movie that eats the
  // player's memory would; the trace then marks its end.
  int bitmaps = 0;
  // When not empty, frame 1 then calls getURL(link_url, link_target).
  std::string link_url;
  std::string link_target;
  // When true the rectangle is a button (DefineButton2) that traces "over" on roll-over and
  // "release" on release, instead of a plain shape.
  bool as_button = false;
  // When not empty (with as_button): the release calls getURL(button_link, "") in place of the trace.
  std::string button_link;
  // When not empty, a second frame whose DoAction traces this: the movie then loops over its two
  // frames, tracing as long as it plays.
  std::string frame2_trace;
  // Labels made by frame 1's script (after the trace).
  std::vector<DeviceLabel> labels;
  // When true, frame 1's script first sets the stage to no scale, top left, as a menu's does.
  bool stage_no_scale = false;
  // When true, frame 1 starts a tenth of a second of tone (uncompressed 16-bit samples), looped
  // for about ten seconds.
  bool sound = false;
};

// An uncompressed ("FWS") SWF of version 10 with one frame.
Bytes WriteTinyMovie(const TinyMovie& movie);

// A one-frame movie (200 x 150 pixels) whose scripts' constant pools hold the texts, as a menu's
// script holds the texts of its items.
Bytes WriteTextsMovie(const std::vector<std::string>& texts);

// The same movie zlib-compressed ("CWS").
Bytes CompressMovie(const Bytes& uncompressed);

}  // namespace zentrix::flashplayer::testing
