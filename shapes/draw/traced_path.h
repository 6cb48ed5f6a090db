#pragma once
// An outline traced in integer screen coordinates: what a device context's path would receive.
#include <vector>

class CDC;

struct TracedPoint {
  int x = 0;
  int y = 0;
  bool operator==(const TracedPoint&) const = default;
};

struct TracedCommand {
  enum Kind { kMove, kLine, kBezier };
  Kind kind = kMove;
  TracedPoint points[3];  // kMove, kLine: points[0]; kBezier: control 1, control 2, end
};

struct TracedPath {
  std::vector<TracedCommand> commands;

  void MoveTo(int x, int y) { commands.push_back({TracedCommand::kMove, {{x, y}, {}, {}}}); }
  void LineTo(int x, int y) { commands.push_back({TracedCommand::kLine, {{x, y}, {}, {}}}); }
  void BezierTo(TracedPoint c1, TracedPoint c2, TracedPoint end) {
    commands.push_back({TracedCommand::kBezier, {c1, c2, end}});
  }
};

// Replays the path on a device context: moves, lines and cubic Beziers (inside a path bracket they
// make up its figures).
void DrawTracedPath(const TracedPath& path, CDC& dc);
