#pragma once
// What the reader keeps of a timeline besides the model: per frame its raw display-list, action
// and closing tags (so that an unchanged timeline can be written through), and the frame records
// and named elements it made, with where they came from.
#include <cstdint>
#include <vector>

#include "swf/model/movie.h"

class TagBase;

namespace SWFMovieData {

// The raw tags of one frame. Owns every tag it holds.
class CFrameTagList : public CFrameTagContext {
 public:
  CFrameTagList() = default;
  CFrameTagList(const CFrameTagList&) = delete;
  CFrameTagList& operator=(const CFrameTagList&) = delete;
  ~CFrameTagList() override;

  bool IsEmpty() const { return !closingTag && displayListTags.empty() && actionTags.empty(); }

  TagBase* closingTag = nullptr;          // ShowFrame, or End for a last frame without one
  std::vector<TagBase*> displayListTags;  // PlaceObject/2/3, RemoveObject/2, in file order
  std::vector<TagBase*> actionTags;       // DoAction, in file order
};

// A labelled frame record and where it sits.
class CLabelFrameContext : public CFrameContext {
 public:
  CLabelFrameContext(Frame* frame, CMovieClip* timeline, uint32_t labelLayer, uint32_t frameNumber)
      : frame(frame), timeline(timeline), labelLayer(labelLayer), frameNumber(frameNumber) {}
  Frame* frame;  // not owned
  CMovieClip* timeline;
  uint32_t labelLayer;  // 1-based among the label layers
  uint32_t frameNumber;
};

// A named element and where it was placed.
class CNamedElementContext : public CElementContext {
 public:
  CNamedElementContext(Element* element, CMovieClip* timeline, uint32_t depth, uint32_t frameNumber)
      : element(element), timeline(timeline), depth(depth), frameNumber(frameNumber) {}
  Element* element;  // not owned
  CMovieClip* timeline;
  uint32_t depth;
  uint32_t frameNumber;
};

}  // namespace SWFMovieData
