#pragma once
// What an effect plug-in fills: the movie-clip timeline it made (the result), the shapes, styles
// and nested timelines that timeline needs, numbered by the container's own counters, and the
// state a transition carries to its next use. The container deletes nothing it holds unless
// DeleteObjects is called.
#include <cstdint>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "menu/drawing/transition_state.h"
#include "shapes/model/gradient.h"

class CCyObject;
class CFillStyle;
class CGShape;
class CLineStyle;
class CMovie;

class CEffectContainer {
 public:
  explicit CEffectContainer(CCyObject* result = nullptr, CGShape* firstShape = nullptr);
  virtual ~CEffectContainer();
  CEffectContainer(const CEffectContainer&) = delete;
  CEffectContainer& operator=(const CEffectContainer&) = delete;

  CCyObject* GetResult() const { return result_; }
  void SetResult(CCyObject* timeline) { result_ = timeline; }
  const TransitionState& GetTransitionState() const { return state_; }
  void SetTransitionState(const TransitionState& state) { state_ = state; }

  int32_t GetTimelineIdCounter() const { return timelineIdCounter_; }
  void SetTimelineIdCounter(int32_t value) { timelineIdCounter_ = value; }
  int32_t GetShapeIdCounter() const { return shapeIdCounter_; }
  void SetShapeIdCounter(int32_t value) { shapeIdCounter_ = value; }
  void SetLineStyleIdCounter(int32_t value) { lineStyleIdCounter_ = value; }
  void SetFillStyleIdCounter(int32_t value) { fillStyleIdCounter_ = value; }

  // Kind 17 and kind 256 timelines; null for other kinds or an unknown id.
  CCyObject* FindTimeline(int32_t kind, int32_t id) const;
  CGShape* FindShape(int32_t id) const;
  CLineStyle* FindLineStyle(int32_t id) const;
  CFillStyle* FindFillStyle(int32_t id) const;

  // Each takes the object, numbers it with its counter plus one, lists it first and answers the
  // id. A timeline of another kind than 17 or 256 is numbered but not listed (nor owned).
  int32_t AddTimeline(CCyObject* timeline);
  int32_t AddShape(CGShape* shape);
  int32_t AddFillStyle(CFillStyle* style);
  int32_t AdoptLineStyle(CLineStyle* style);

  // A new line style of that width with the opacity in the top byte over the colour's low 24 bits.
  int32_t AddLineStyle(float width, uint32_t colour, uint32_t opacity);
  // The first listed style of the same width in quarter pixels and the same composed colour,
  // else a new one (opacity taken to its low byte).
  int32_t FindOrAddLineStyle(float width, uint32_t colour, uint32_t opacity);
  int32_t AddSolidFill(uint32_t colour, uint32_t opacity);
  // Colour 0x64FFFFFF and the first count stops (at most fifteen).
  int32_t AddLinearFill(int count, const TGradientRecord* stops);
  int32_t AddRadialFill(int count, const TGradientRecord* stops);
  // Type 0 gives 0; a listed fill of the type with the same composed colour (solid) or the same
  // stops (gradients), else a new one; types other than 1, 2, 3 give 0.
  int32_t FindOrAddFillStyle(int32_t type, uint32_t colour, uint32_t opacity, int count,
                             const TGradientRecord* stops);

  // Moves the movie's fill styles, line styles, shapes, kind 256 and kind 17 timelines into the
  // container under new ids, rewriting the style ids of the shapes and the definition ids of the
  // elements of the moved timelines (an id the movie did not have becomes 0). Answers the new id
  // of the kind 17 timeline that had `timelineId`, 0 when there was none.
  int32_t AdoptMovie(CMovie& movie, int32_t timelineId);

  // Deletes the result (when it is not listed), both timeline lists, the shapes and the styles.
  void DeleteObjects();

  CCyObject* MovieClips() const { return movieClips_; }
  CCyObject* Kind256Timelines() const { return timelines256_; }
  CGShape* Shapes() const { return shapes_; }
  CLineStyle* LineStyles() const { return lineStyles_; }
  CFillStyle* FillStyles() const { return fillStyles_; }

 private:
  int32_t AddGradientFill(int32_t type, int count, const TGradientRecord* stops);
  // Indexes a fill as the first listed of its id and of the values a match compares.
  void IndexFill(CFillStyle* fill);

  // A gradient fill as a match compares it: type, stop count, then (ratio, colour) per stop.
  using GradientKey = std::tuple<int32_t, int, std::vector<std::pair<int32_t, uint32_t>>>;

  CCyObject* result_;
  TransitionState state_;
  CCyObject* movieClips_ = nullptr;
  CCyObject* timelines256_ = nullptr;
  int32_t timelineIdCounter_ = 0;
  CGShape* shapes_;
  int32_t shapeIdCounter_ = 0;
  CLineStyle* lineStyles_ = nullptr;
  int32_t lineStyleIdCounter_ = 0;
  CFillStyle* fillStyles_ = nullptr;
  int32_t fillStyleIdCounter_ = 0;

  // The first listed object of each id, and the first listed style of each value a match
  // compares: a new object lists first, so it replaces what its id or value had.
  std::map<int32_t, CCyObject*> movieClipsById_;
  std::map<int32_t, CCyObject*> timelines256ById_;
  std::map<int32_t, CGShape*> shapesById_;
  std::map<int32_t, CLineStyle*> lineStylesById_;
  std::map<int32_t, CFillStyle*> fillStylesById_;
  std::map<std::pair<int, uint32_t>, CLineStyle*> lineStylesByValue_;  // (quarter pixels, colour)
  std::map<uint32_t, CFillStyle*> solidFills_;                         // by composed colour
  std::map<GradientKey, CFillStyle*> gradientFills_;
};
