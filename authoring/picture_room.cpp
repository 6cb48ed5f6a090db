#include "authoring/picture_room.h"

#include "authoring/image.h"
#include "platform/gdiplus/bitmap.h"
#include "platform/ui/excerpt.h"
#include "platform/ui/message_box.h"

namespace {
// The room the decoded pictures of one read share: each decode asks it for the bytes of what it
// will make, once its header has told their size and before it makes them. A refusal notes what
// the pictures were then found to need.
class PictureRoom : public Gdiplus::PictureAllowance {
 public:
  explicit PictureRoom(uint64_t most) : most_(most), left_(most) {}
  bool Allow(uint64_t bytes) override {
    if (bytes > left_) {
      if (!needed_) needed_ = most_ - left_ + bytes;
      return false;
    }
    left_ -= bytes;
    return true;
  }
  // 0 while nothing was refused.
  uint64_t Needed() const { return needed_; }

 private:
  uint64_t most_;
  uint64_t left_;
  uint64_t needed_ = 0;
};

// Notes the first thing a decode asks for (the picture itself, sized by its header) and refuses
// it, so that the decode stops there, having decoded nothing.
class FirstAsk : public Gdiplus::PictureAllowance {
 public:
  bool Allow(uint64_t bytes) override {
    if (!asked_) asked_ = bytes;
    return false;
  }
  uint64_t Asked() const { return asked_; }

 private:
  uint64_t asked_ = 0;
};
}  // namespace

CPicturesTooLarge::CPicturesTooLarge(const PictureRead& read, const char* path, const CGImage& picture,
                                     uint64_t atLeast)
    : CArchiveException(genericException, path),
      read_(read),
      picture_(picture.name.GetString()),
      pictureId_(picture.id),
      atLeast_(atLeast) {}

bool CPicturesTooLarge::GetErrorMessage(CString& message, UINT*) const {
  const std::string file = m_strFileName.IsEmpty() ? std::string(read_.file)
                                                   : std::string(read_.file) + " " +
                                                         zentrix::ui::PathExcerpt(m_strFileName.view());
  const std::string picture =
      picture_.empty()
          ? zentrix::ui::FormatText("the unnamed picture with id %d", pictureId_)
          : zentrix::ui::FormatText("the picture \"%s\"", zentrix::ui::ValueExcerpt(picture_).c_str());
  // What the pictures need, when it shows in whole megabytes.
  const std::string need =
      (atLeast_ >> 20) > (read_.mostBytes >> 20)
          ? zentrix::ui::FormatText("%llu MB or more, ", static_cast<unsigned long long>(atLeast_ >> 20))
          : std::string();
  message =
      CString(zentrix::ui::FormatText(
                  "The %s could not be read: decoded, its pictures would take %smore than the %llu MB the "
                  "pictures of %s may take (%s among them).",
                  file.c_str(), need.c_str(), static_cast<unsigned long long>(read_.mostBytes >> 20),
                  read_.ofOne, picture.c_str())
                  .c_str());
  return true;
}

void DecodePicturesWithin(const std::vector<CGImage*>& images, const PictureRead& read, const char* path) {
  uint64_t weighed = 0;
  for (const CGImage* image : images) {
    if (!image->stream) continue;
    FirstAsk ask;
    Gdiplus::Bitmap probe(image->stream->Bytes().data(), image->stream->Bytes().size(), ask);
    weighed += ask.Asked();
    if (weighed > read.mostBytes) throw new CPicturesTooLarge(read, path, *image, weighed);
  }
  PictureRoom room(read.mostBytes);
  for (CGImage* image : images) {
    image->DecodeWithin(room);
    if (room.Needed()) throw new CPicturesTooLarge(read, path, *image, room.Needed());
  }
}
