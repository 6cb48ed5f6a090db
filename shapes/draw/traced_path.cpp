/*
 * Replays a recorded outline on a device context, one call per command in stored order, so the
 * context ends where the last command left it.
 */
#include "shapes/draw/traced_path.h"

#include "platform/gdi/dc.h"

void DrawTracedPath(const TracedPath& path, CDC& dc) {
  for (const TracedCommand& command : path.commands) {
    const TracedPoint* p = command.points;
    switch (command.kind) {
      case TracedCommand::kMove:
        dc.MoveTo(p[0].x, p[0].y);
        break;
      case TracedCommand::kLine:
        dc.LineTo(p[0].x, p[0].y);
        break;
      case TracedCommand::kBezier: {
        // The three stored points go out as one cubic from the current position: two controls,
        // then the end.
        const CPoint curve[3] = {{p[0].x, p[0].y}, {p[1].x, p[1].y}, {p[2].x, p[2].y}};
        dc.PolyBezierTo(curve, 3);
        break;
      }
    }
  }
}
