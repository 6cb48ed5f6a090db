/*
 * Turns each run's outline path into shape drawing records, one per figure, each holding a chain
 * of straight and cubic edges. Records are built on a private list through a tail pointer. They
 * are appended to the caller's list only when every run parses, so a fault leaves that list as it
 * was.
 */
#include "menu/effects/text_outlines.h"

#include "shapes/draw/draw_record.h"

namespace {

uint8_t Kind(uint8_t type) {
  // Strips the close flag from a point type: type 3 (a line with close) gives 2.
  return static_cast<uint8_t>(type & ~kOutlineCloseFigure);
}

bool Closes(uint8_t type) {
  return (type & kOutlineCloseFigure) != 0;
}

CFPoint At(const CPoint& p) {
  return CFPoint(p.x, p.y);
}

// The figures of one run appended at *tail (which then points past them); false with the fault
// told when the path is malformed.
bool AddRunFigures(const TextOutlineRun& run, CDDrawRecord**& tail, OutlineFault& fault) {
  const std::size_t n = run.points.size();
  if (run.types.size() != n) {
    fault.reason = "the outline has another number of point types than points";
    return false;
  }
  std::size_t i = 0;
  while (i < n) {
    // The fault names the figure's first point until an edge point is being read.
    fault.point = static_cast<int>(i);
    if (Kind(run.types[i]) != kOutlineMoveTo) {
      fault.reason = "a figure does not begin with a move";
      return false;
    }
    const CPoint start = run.points[i];
    CDDrawRecord* record = NewSolidPathRecord(start.x, start.y, kOutlineColour);
    *tail = record;
    tail = &record->next;
    CDEdgeRecord** edgeTail = &record->edges;
    auto add = [&](CDEdgeRecord* edge) {
      *edgeTail = edge;
      edgeTail = &edge->next;
    };
    CPoint previous = start;
    ++i;
    while (i < n && Kind(run.types[i]) != kOutlineMoveTo) {
      fault.point = static_cast<int>(i);
      const uint8_t kind = Kind(run.types[i]);
      bool closes = false;
      if (kind == kOutlineLineTo) {
        add(NewStraightEdge(At(previous), At(run.points[i])));
        previous = run.points[i];
        closes = Closes(run.types[i]);
        ++i;
      } else if (kind == kOutlineBezierTo) {
        // The two following points must exist and also be Bezier points: with n = 5 and a Bezier
        // at index 3, i + 2 is 5, so the figure is rejected.
        if (i + 2 >= n || Kind(run.types[i + 1]) != kOutlineBezierTo ||
            Kind(run.types[i + 2]) != kOutlineBezierTo) {
          fault.reason = "a Bezier has fewer than three points";
          return false;
        }
        add(NewCubicEdge(At(previous), At(run.points[i]), At(run.points[i + 1]), At(run.points[i + 2])));
        previous = run.points[i + 2];
        closes = Closes(run.types[i + 2]);
        i += 3;
      } else {
        fault.reason = "a point type is none of move, line and Bezier";
        return false;
      }
      if (closes) {
        // A figure that closes at its start gets no extra edge. After the break, the next point
        // must be a move, or the outer loop reports a figure that does not begin with one.
        if (!(previous == start)) add(NewStraightEdge(At(previous), At(start)));
        record->closed = 1;
        break;
      }
    }
  }
  return true;
}

}  // namespace

bool BuildTextOutlineRecords(const std::vector<TextOutlineRun>& runs, CDDrawRecord** list,
                             OutlineFault* fault) {
  if (!list) return false;
  // What is built is deleted unless it is handed over whole (a fault, or memory running out).
  CDDrawRecord* first = nullptr;
  struct Built {
    CDDrawRecord*& first;
    bool handedOver = false;
    ~Built() {
      // The destructor runs on every exit, including a thrown allocation failure, and deletes the
      // built records unless they were handed over.
      if (!handedOver) DeleteDrawRecordList(first);
    }
  } built{first};
  CDDrawRecord** tail = &first;
  OutlineFault found;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    found.run = static_cast<int>(r);
    found.point = -1;
    if (!AddRunFigures(runs[r], tail, found)) {
      if (fault) *fault = found;
      return false;
    }
  }
  // The new records go after whatever *list already holds.
  CDDrawRecord** end = list;
  while (*end) end = &(*end)->next;
  *end = first;
  built.handedOver = true;
  return true;
}
