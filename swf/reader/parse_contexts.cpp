/*
 * Destructor of a frame's tag list: deletes its closing, display-list and action tags.
 */
#include "swf/reader/parse_contexts.h"

#include "swf/tags/tag_base.h"

namespace SWFMovieData {

CFrameTagList::~CFrameTagList() {
  delete closingTag;
  for (TagBase* tag : displayListTags) delete tag;
  for (TagBase* tag : actionTags) delete tag;
}

}  // namespace SWFMovieData
