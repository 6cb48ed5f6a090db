/*
 * Expands the tag list's class rows three times: each class's GetName, a switch that wraps a
 * record in its registered class, and a switch that answers that class's static ReadRecord. Codes
 * outside the class rows, record rows included, fall to the default cases.
 */
#include "swf/tags/tag_factory.h"

#include "swf/tags/action_tags.h"
#include "swf/tags/bitmap_tags.h"
#include "swf/tags/button_tags.h"
#include "swf/tags/control_tags.h"
#include "swf/tags/edit_text_tags.h"
#include "swf/tags/font_tags.h"
#include "swf/tags/morph_shape_tags.h"
#include "swf/tags/place_object_tags.h"
#include "swf/tags/shape_tags.h"
#include "swf/tags/sound_tags.h"
#include "swf/tags/tag_codes.h"
#include "swf/tags/text_tags.h"
#include "swf/tags/video_tags.h"

// Each class's name text is its row's name.
#define ZX_SWF_TAG_GET_NAME(code, Name, ...) \
  const char* Tag##Name::GetName() const {   \
    return #Name;                            \
  }
ZX_SWF_TAG_CLASSES(ZX_SWF_TAG_GET_NAME)
#undef ZX_SWF_TAG_GET_NAME

std::unique_ptr<TagBase> CreateTagForRecord(const TagRecord& record) {
  switch (record.code) {
#define ZX_SWF_TAG_MAKE(code, Name, ...) \
  case code:                             \
    return std::make_unique<Tag##Name>(record);
    ZX_SWF_TAG_CLASSES(ZX_SWF_TAG_MAKE)
#undef ZX_SWF_TAG_MAKE
    default:
      // Record rows and unknown codes keep their code and bytes in a plain TagBase, whose GetName
      // answers Unknown.
      return std::make_unique<TagBase>(record);
  }
}

CTimelineReader::ReadFunction TagReaderOf(uint32_t code) {
  switch (code) {
#define ZX_SWF_TAG_READER(code, Name, ...) \
  case code:                               \
    return &Tag##Name::ReadRecord;
    ZX_SWF_TAG_CLASSES(ZX_SWF_TAG_READER)
#undef ZX_SWF_TAG_READER
    default:
      // A null reader tells the caller that the code has no class of its own.
      return nullptr;
  }
}
