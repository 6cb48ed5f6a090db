#pragma once
// The line and fill styles one drawing resolves its records' styles in. A drawing that places many
// shapes asks the movie's style lists for an id once per path of every placement: the first few
// are searched along the lists, as a small drawing needs no more; past those, a list is indexed by
// id once for the rest of the drawing (nothing changes the styles while an item is drawn), so a
// file that lists many styles and places its shapes many times costs no walk of a list per
// placement. The index is charged to the drawing's budget where it is made.
//
// Opened by whichever drawing starts first on the calling thread (a shape's records, or the
// drawing of an item, which holds one for all its shapes); a drawing started inside it joins it,
// and the outermost scope's end drops the indexes.
#include <cstdint>

class CFillStyle;
class CFillStyleArray;
class CLineStyle;
class CLineStyleArray;

class DrawingStylesScope {
 public:
  // Look-ups of a list answered by walking it before the list is indexed.
  static constexpr int kLinearLookups = 8;

  DrawingStylesScope();
  ~DrawingStylesScope();
  DrawingStylesScope(const DrawingStylesScope&) = delete;
  DrawingStylesScope& operator=(const DrawingStylesScope&) = delete;

  // The first style of the list with that id, as the list's Find answers it; null when none.
  // Without an open scope, the list's Find.
  static const CLineStyle* Line(const CLineStyleArray& list, int32_t id);
  static const CFillStyle* Fill(const CFillStyleArray& list, int32_t id);
};
