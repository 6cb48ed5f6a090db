/*
 * Runs the picture loader inside a work context. Run appends the file's pictures to the caller's
 * list, then converts each appended picture's pixels while moving the progress position. On a
 * cancel it trims the list back to its earlier length before the cancel propagates.
 */
#include "menu/drawing/image_import_context.h"

#include "authoring/image.h"

CImageImportContext::CImageImportContext(PictureList* pictures, FrameDelayTable* delays, const CString& path,
                                         HWND window, HANDLE event, int rangeMin, int rangeMax)
    : CWorkContext(window, event, rangeMin, rangeMax, 1), pictures_(pictures), delays_(delays), path_(path) {}

CImageImportContext::~CImageImportContext() = default;

void CImageImportContext::DropAppended(std::size_t keptPictures) {
  if (pictures_ && pictures_->size() > keptPictures) pictures_->resize(keptPictures);
  if (delays_) delays_->clear();
}

void CImageImportContext::Abandon(std::size_t keptPictures) {
  DropAppended(keptPictures);
  ThrowCancel();
}

int CImageImportContext::Run() {
  if (!pictures_ || !delays_) return 0;
  const std::size_t before = pictures_->size();
  if (IsCancelled()) Abandon(before);
  const int added = LoadImageFrames(path_, *pictures_, *delays_, &fileFrames_);
  if (added == 0) return 0;
  UpdatePos(kImageLoadedPos, true);
  // Example: with the range ending at 10000, the position at 1000 and 3 pictures appended, each
  // picture advances the position by 3000.
  const double step = static_cast<double>(GetRangeMax() - GetPos()) / added;
  double position = GetPos();
  for (std::size_t i = before; i < pictures_->size(); ++i) {
    if (IsCancelled()) Abandon(before);
    try {
      // A cancel is seen after every row of the picture, and the position moves with the rows.
      (*pictures_)[i]->BuildPixelBuffer(this, step);
    } catch (CWorkCancel*) {
      // The trim comes before the rethrow, so none of this run's pictures are left in the list
      // when the cancel reaches the caller.
      DropAppended(before);
      throw;
    }
    position += step;
    UpdatePos(static_cast<int>(position), true);
  }
  Finish();
  return added;
}
