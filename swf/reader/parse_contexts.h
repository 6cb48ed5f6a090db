#pragma once
// What the reader keeps of a timeline besides the model: per frame its raw display-list, action
// and closing tags (so that an unchanged timeline can be written through), and the frame records
// and named elements it made, with where they came from.
#include <cstdint>
#include <vector>

#include "swf/model/movie.h"
#include "swf/tags/tag_base.h"

namespace SWFMovieData {

// A tag kept as where its record sits in the movie's data (which the movie owns): no object is
// made for it. Record() gives the record back for any tag class to read.
struct RawTag {
  uint8_t* record = nullptr;  // the header; null = none
  uint32_t length = 0;        // body
  uint16_t code = 0;
  uint8_t headerSize = 0;

  static RawTag Of(const TagRecord& r) {
    return {r.buffer, r.length, static_cast<uint16_t>(r.code), static_cast<uint8_t>(r.headerSize)};
  }
  TagRecord Record() const { return {code, length, record, headerSize}; }
  explicit operator bool() const { return record != nullptr; }
};

}  // namespace SWFMovieData
// A frame's lists of raw tags are charged to the read as records are (a three-byte move makes one).
ZX_RECORD_LIST_OF(SWFMovieData::RawTag);
namespace SWFMovieData {

// The raw tags of one frame, in the order of the file.
class CFrameTagList : public CFrameTagContext {
 public:
  CFrameTagList() = default;
  CFrameTagList(const CFrameTagList&) = delete;
  CFrameTagList& operator=(const CFrameTagList&) = delete;

  bool IsEmpty() const { return !closingTag && displayListTags.empty() && actionTags.empty(); }

  RawTag closingTag;                    // ShowFrame, or End for a last frame without one
  std::vector<RawTag> displayListTags;  // PlaceObject/2/3, RemoveObject/2
  std::vector<RawTag> actionTags;       // DoAction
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
