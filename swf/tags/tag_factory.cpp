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

namespace {

template <typename T>
std::unique_ptr<TagBase> Make(const TagRecord& record) {
  return std::make_unique<T>(record);
}

}  // namespace

std::unique_ptr<TagBase> CreateTagForRecord(const TagRecord& record) {
  switch (record.code) {
    case kTagEnd:
      return Make<TagEnd>(record);
    case kTagShowFrame:
      return Make<TagShowFrame>(record);
    case kTagDefineShape:
      return Make<TagDefineShape>(record);
    case kTagPlaceObject:
      return Make<TagPlaceObject>(record);
    case kTagRemoveObject:
      return Make<TagRemoveObject>(record);
    case kTagDefineBits:
      return Make<TagDefBits>(record);
    case kTagDefineButton:
      return Make<TagDefineButton>(record);
    case kTagJpegTables:
      return Make<TagJpegTables>(record);
    case kTagSetBackgroundColor:
      return Make<TagBackGroundColor>(record);
    case kTagDefineFont:
      return Make<TagDefineFont>(record);
    case kTagDefineText:
      return Make<TagDefineText>(record);
    case kTagDoAction:
      return Make<TagDoAction>(record);
    case kTagDefineFontInfo:
      return Make<TagDefineFontInfo>(record);
    case kTagDefineSound:
      return Make<TagDefineSound>(record);
    case kTagStartSound:
      return Make<TagStartSound>(record);
    case kTagDefineButtonSound:
      return Make<TagDefineButtonSound>(record);
    case kTagSoundStreamHead:
      return Make<TagSoundStreamHead>(record);
    case kTagSoundStreamBlock:
      return Make<TagSoundStreamBlock>(record);
    case kTagDefineBitsLossless:
      return Make<TagDefBitsLossless>(record);
    case kTagDefineBitsJpeg2:
      return Make<TagDefBitsJpeg2>(record);
    case kTagDefineShape2:
      return Make<TagDefineShape2>(record);
    case kTagPlaceObject2:
      return Make<TagPlaceObject2>(record);
    case kTagRemoveObject2:
      return Make<TagRemoveObject2>(record);
    case kTagDefineShape3:
      return Make<TagDefineShape3>(record);
    case kTagDefineText2:
      return Make<TagDefineText2>(record);
    case kTagDefineButton2:
      return Make<TagDefineButton2>(record);
    case kTagDefineBitsJpeg3:
      return Make<TagDefBitsJpeg3>(record);
    case kTagDefineBitsLossless2:
      return Make<TagDefBitsLossLess2>(record);
    case kTagDefineEditText:
      return Make<TagDefineEditText>(record);
    case kTagDefineSprite:
      return Make<TagDefineSprite>(record);
    case kTagFrameLabel:
      return Make<TagFrameLabel>(record);
    case kTagSoundStreamHead2:
      return Make<TagSoundStreamHead2>(record);
    case kTagDefineMorphShape:
      return Make<TagDefineMorphShape>(record);
    case kTagDefineFont2:
      return Make<TagDefineFont2>(record);
    case kTagExportAssets:
      return Make<TagExportAssets>(record);
    case kTagDoInitAction:
      return Make<TagDoInitAction>(record);
    case kTagDefineVideoStream:
      return Make<TagDefineVideoStream>(record);
    case kTagVideoFrame:
      return Make<TagVideoFrame>(record);
    case kTagDefineFontInfo2:
      return Make<TagDefineFontInfo2>(record);
    case kTagPlaceObject3:
      return Make<TagPlaceObject3>(record);
    case kTagDefineFont3:
      return Make<TagDefineFont3>(record);
    case kTagDoABC:
      return Make<TagDoABC>(record);
    case kTagDefineShape4:
      return Make<TagDefineShape4>(record);
    case kTagDefineMorphShape2:
      return Make<TagDefineMorphShape2>(record);
    default:
      return std::make_unique<TagBase>(record);
  }
}
