#pragma once
// Text outlines offered to effect plug-ins: runs of text, each with a font description and the
// outline a graphics path gives for the text, and the drawing records (shapes/draw) that a list of
// runs makes. Nothing in the editor makes runs; a plug-in fills them and has them drawn.
#include <cstdint>
#include <vector>

#include "platform/mfc/cstring.h"
#include "platform/mfc/geometry.h"

class CDDrawRecord;

// Point types of an outline path: a move begins a figure, a line ends at its point, a Bezier takes
// three points (two controls and its end); the close flag added to a figure's last point closes it.
constexpr uint8_t kOutlineCloseFigure = 1;
constexpr uint8_t kOutlineLineTo = 2;
constexpr uint8_t kOutlineBezierTo = 4;
constexpr uint8_t kOutlineMoveTo = 6;

// The colour of every outline record's fill and line: opacity 100 over 0xFF0000 (red lowest).
constexpr uint32_t kOutlineColour = 0x64FF0000;

// A logical font description; everything zero when made.
struct OutlineFontDescription {
  int32_t height = 0;
  int32_t width = 0;
  int32_t escapement = 0;
  int32_t orientation = 0;
  int32_t weight = 0;
  uint8_t italic = 0;
  uint8_t underline = 0;
  uint8_t strikeOut = 0;
  uint8_t charSet = 0;
  uint8_t outPrecision = 0;
  uint8_t clipPrecision = 0;
  uint8_t quality = 0;
  uint8_t pitchAndFamily = 0;
  char faceName[32] = {};
};

// One run of text and its outline: points[i] has the type types[i].
struct TextOutlineRun {
  CString text;
  OutlineFontDescription font;
  int32_t weight = 700;
  std::vector<CPoint> points;
  std::vector<uint8_t> types;

  int PointCount() const { return static_cast<int>(points.size()); }
};

// Where an outline cannot be drawn: the run and point (0-based) and why.
struct OutlineFault {
  int run = -1;
  int point = -1;
  const char* reason = "";
};

// Appends to *list, for every run with points, one shape drawing record per figure: starting at the
// figure's first point, solid-filled and stroked in kOutlineColour, with one edge per line and one
// per Bezier (its three points), and a straight edge back to the start when the figure is closed
// away from it; closed = 1 for a closed figure. false, with nothing appended and the fault told,
// when a run's path is malformed: point and type counts that differ, a figure that does not begin
// with a move, a Bezier short of three points, or a type of none of the four kinds.
bool BuildTextOutlineRecords(const std::vector<TextOutlineRun>& runs, CDDrawRecord** list,
                             OutlineFault* fault = nullptr);
