#pragma once
// A place in an authoring movie named by ids (movie, timeline kind and id, layer id, frame
// number, element id), resolvable back to the objects while lists are rebuilt.
#include <cstdint>

class CMovie;
class CCyObject;
class CLayer;
class CFrame;
class CSymbol;

class CGContext {
 public:
  CGContext() = default;
  CGContext(CMovie* m, const CCyObject* timeline, const CLayer* layer, const CFrame* frame,
            const CSymbol* element);
  CGContext(const CGContext&) = default;
  CGContext& operator=(const CGContext&) = default;
  virtual ~CGContext() = default;

  void Assign(const CGContext& other) { *this = other; }
  virtual void SetLocation(CMovie* m, const CCyObject* timeline, const CLayer* layer, const CFrame* frame,
                           const CSymbol* element);
  virtual void Reserved() {}

  void SetMovie(CMovie* m) { movie = m; }
  // Id and kind; unchanged when no timeline is given.
  void SetTimeline(const CCyObject* timeline);
  void SetLayer(const CLayer* layer);
  void SetFrame(const CFrame* frame);
  void SetElement(const CSymbol* element);

  CMovie* GetMovie() const { return movie; }
  int32_t GetTimelineKind() const { return timelineKind; }
  int32_t GetTimelineId() const { return timelineId; }
  int32_t GetLayerId() const { return layerId; }
  int32_t GetFrameNumber() const { return frameNumber; }
  int32_t GetElementId() const { return elementId; }

  // Each resolves on the previous one; null when a step fails or its id is not above 0.
  CCyObject* GetTimeline() const;
  CLayer* GetLayer() const;
  CFrame* GetFrame() const;
  CSymbol* GetElement() const;
  int32_t GetElementKind() const;

  CMovie* movie = nullptr;
  int32_t timelineId = 0;
  int32_t timelineKind = 0;
  int32_t layerId = 0;
  int32_t frameNumber = 0;
  int32_t elementId = 0;
};

// The location a script is compiled at.
class CMovieContext : public CGContext {
 public:
  using CGContext::CGContext;
};
