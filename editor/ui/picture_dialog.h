#pragma once
// The open-file dialog for pictures: a preview panel beside the file list shows the selected
// picture fitted into it, with its width and height in pixels; "Not show image" hides the preview.
// The file chosen is ChosenFile(): the name typed, as typed (file_dialog.h).
#include <QRect>
#include <QString>

#include "editor/ui/file_dialog.h"

class QLabel;
class QCheckBox;

namespace zentrix::editor {

inline constexpr const char* kPictureDialogTitle = "Picture preview dialog";
inline constexpr const char* kPictureDialogFilter = "Picture(*.jpg;*.jpeg;*.png;*.bmp;*gif)";
inline constexpr const char* kPicturePatterns = "*.jpg;*.jpeg;*.png;*.bmp;*gif";
// The longest path the dialog takes as its current file.
inline constexpr int kMaxPicturePath = 260;

// Where a w x h picture is drawn in a W x H panel: unscaled and centred when smaller in both
// directions, else fitted keeping its proportions across the full width or height.
QRect PicturePreviewRect(int width, int height, int panelWidth, int panelHeight);

// The file last selected in any picture dialog; emptied when a dialog closes.
QString& CurrentPictureFile();

class CFileDlgEx : public CSingleFileDialog {
  Q_OBJECT
 public:
  // The caller's initial file; the filter is always the picture filter.
  explicit CFileDlgEx(const QString& initialFile = QString(), QWidget* parent = nullptr);
  ~CFileDlgEx() override;

  // Draws the preview of a file into the panel; false when it is no picture (the panel then says
  // the preview is unavailable, with sizes of 0).
  bool PicturePreviewDraw(const QString& path);
  // A selection in the file list: files of at most 260 characters become the current file.
  void OnSelectionChanged(const QString& path);
  void OnNotShowToggled(bool checked);

  QLabel* PreviewArea() const { return preview_; }
  QLabel* WidthValue() const { return width_; }
  QLabel* HeightValue() const { return height_; }
  QCheckBox* NotShow() const { return notShow_; }
  // Where the last picture was drawn in the panel.
  QRect DrawnRect() const { return drawn_; }

 private:
  QLabel* preview_ = nullptr;
  QLabel* width_ = nullptr;
  QLabel* height_ = nullptr;
  QCheckBox* notShow_ = nullptr;
  QRect drawn_;
};

}  // namespace zentrix::editor
