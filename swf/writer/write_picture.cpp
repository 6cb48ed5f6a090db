// Picture symbols: JPEG (with an alpha plane when the picture has alpha) or lossless.
#include "platform/mfc/exceptions.h"
#include "swf/tags/bitmap_tags.h"
#include "swf/writer/character_builder.h"
#include "swf/writer/record_output.h"

using namespace SWFMovieData;

namespace {

template <typename Tag, typename Write>
uint32_t WriteBitmap(uint16_t id, const CPicture& picture, BufManager& out, Write write) {
  Tag tag;
  tag.SetCharacterId(id);
  // A picture without a usable bitmap, or one the encoder refuses, would leave its id undefined.
  if (!(tag.*write)(picture)) AfxThrowNotSupportedException();
  return AppendRecord(out, tag);
}

}  // namespace

uint32_t CCharacterBuilder::WritePicture(CPicture* picture, BufManager& out) {
  const uint16_t id = NextCharacterId();
  picture->SetCharacterId(id);
  if (picture->format == 1) {
    if (picture->alpha)
      return WriteBitmap<TagDefBitsJpeg3>(id, *picture, out, &TagDefBitsJpeg3::WriteDefBitsJpeg3);
    return WriteBitmap<TagDefBitsJpeg2>(id, *picture, out, &TagDefBitsJpeg2::WriteDefBitsJpeg2);
  }
  if (picture->alpha)
    return WriteBitmap<TagDefBitsLossLess2>(id, *picture, out, &TagDefBitsLossLess2::WriteDefBitsLossless2);
  return WriteBitmap<TagDefBitsLossless>(id, *picture, out, &TagDefBitsLossless::WriteDefBitsLossless);
}
