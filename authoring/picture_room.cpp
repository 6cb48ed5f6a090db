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

// A picture as a message names it: by its name, or by its id when it has none.
std::string PictureInMessage(const std::string& name, int32_t id) {
  return name.empty()
             ? zentrix::ui::FormatText("the unnamed picture with id %d", id)
             : zentrix::ui::FormatText("the picture \"%s\"", zentrix::ui::ValueExcerpt(name).c_str());
}

// The file as a message names it: its kind, and its path when it has one.
std::string FileInMessage(const PictureRead& read, const char* path) {
  if (!path || !*path) return read.file;
  return std::string(read.file) + " " + zentrix::ui::PathExcerpt(path);
}

// Pictures named in one warning; the others are counted.
constexpr std::size_t kNamedPictures = 3;
}  // namespace

CPicturesTooLarge::CPicturesTooLarge(const PictureRead& read, const char* path, const CGImage& picture,
                                     uint64_t atLeast)
    : CArchiveException(genericException, path),
      read_(read),
      picture_(picture.name.GetString()),
      pictureId_(picture.id),
      atLeast_(atLeast) {}

bool CPicturesTooLarge::GetErrorMessage(CString& message, UINT*) const {
  const std::string file =
      FileInMessage(read_, m_strFileName.IsEmpty() ? nullptr : m_strFileName.GetString());
  const std::string picture = PictureInMessage(picture_, pictureId_);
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

std::string DecodePicturesWithin(const std::vector<CGImage*>& images, const PictureRead& read,
                                 const char* path) {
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
  return UndecodedPicturesWarning(images, read, path);
}

std::string UndecodedPicturesWarning(const std::vector<CGImage*>& images, const PictureRead& read,
                                     const char* path) {
  std::vector<const CGImage*> undecoded;
  for (const CGImage* image : images)
    if (image->DidNotDecode()) undecoded.push_back(image);
  if (undecoded.empty()) return {};
  std::string named;
  for (std::size_t i = 0; i < undecoded.size() && i < kNamedPictures; ++i) {
    if (i > 0) named += i + 1 == undecoded.size() ? " and " : ", ";
    named += PictureInMessage(undecoded[i]->name.GetString(), undecoded[i]->id);
  }
  if (undecoded.size() > kNamedPictures)
    named += zentrix::ui::FormatText(" and %zu more", undecoded.size() - kNamedPictures);
  const std::string file = FileInMessage(read, path);
  if (undecoded.size() == 1)
    return zentrix::ui::FormatText(
        "In the %s, %s could not be decoded: it is kept as it was stored, but shows nothing.", file.c_str(),
        named.c_str());
  return zentrix::ui::FormatText(
      "In the %s, %zu pictures could not be decoded (%s): they are kept as they were stored, but show "
      "nothing.",
      file.c_str(), undecoded.size(), named.c_str());
}

void ShowPicturesWarning(const std::string& warning) {
  if (!warning.empty()) zentrix::ui::ShowMessageBox(warning, MB_OK | MB_ICONWARNING);
}
