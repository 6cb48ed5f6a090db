#pragma once
// The work context of reading a picture file into image definitions: the loader's inputs and
// outputs beside the progress and cancel state of its base.
//
//   PictureList pictures;
//   FrameDelayTable delays;
//   CImageImportContext context(&pictures, &delays, path, nullptr, event, 0, 10000);
//   int count = context.Run();   // 0: the file yields no picture
#include "menu/drawing/picture_frames.h"
#include "platform/mfc/cstring.h"
#include "platform/win32/types.h"
#include "swf/util/work_context.h"

// Position reached once the file has been read; the pixel buffers fill the rest of the range.
constexpr int kImageLoadedPos = 1000;

class CImageImportContext : public CWorkContext {
 public:
  // Running, with that window (none: no progress messages), event and range. The list and the
  // delay table stay the caller's.
  CImageImportContext(PictureList* pictures, FrameDelayTable* delays, const CString& path, HWND window,
                      HANDLE event, int rangeMin, int rangeMax);
  ~CImageImportContext() override;
  CImageImportContext(const CImageImportContext&) = delete;
  CImageImportContext& operator=(const CImageImportContext&) = delete;

  // LoadImageFrames into the list and the delay table; when pictures came, the position moves to
  // kImageLoadedPos, each picture gets its pixel buffer (the rest of the range shared out among
  // them) and the context finishes. Answers the number of pictures appended, 0 when the file
  // yields none. Cancelled before the file is read or between two pictures, it removes what it
  // appended and ends with CWorkCancel (ThrowCancel); so it does when cancelled while a picture's
  // rows are converted.
  int Run();

  PictureList* GetPictures() const { return pictures_; }
  FrameDelayTable* GetDelays() const { return delays_; }
  const CString& GetPath() const { return path_; }
  // The number of frames the file holds (more than were appended when it has more than
  // kMaxPictureFrames); 0 before Run or when the file yields no picture.
  int GetFileFrames() const { return fileFrames_; }

 private:
  // Removes the pictures appended after the first keptPictures and the delays.
  void DropAppended(std::size_t keptPictures);
  [[noreturn]] void Abandon(std::size_t keptPictures);

  PictureList* pictures_;
  FrameDelayTable* delays_;
  CString path_;
  int fileFrames_ = 0;
};
