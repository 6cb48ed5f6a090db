/*
 * Adds a picture preview panel to the single-file open dialog. Each usable selection is stored in
 * the process-wide CurrentPictureFile. Unless the check box is set, PicturePreviewDraw then reads
 * the picture with ReadPictureForDisplay and paints it into a panel-sized pixmap, at the rectangle
 * PicturePreviewRect computes. Toggling the check box clears the panel or redraws it from that
 * shared path, and the destructor empties the path.
 */
#include "editor/ui/picture_dialog.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "editor/resources/editor_strings.h"
#include "editor/ui/picture_reader.h"

namespace zentrix::editor {

namespace {
QString PictureText(UINT id) {
  return QString::fromStdString(ui::LoadString(id));
}
constexpr int kPanelWidth = 180;
constexpr int kPanelHeight = 240;
}  // namespace

QRect PicturePreviewRect(int width, int height, int panelWidth, int panelHeight) {
  if (width <= 0 || height <= 0 || panelWidth <= 0 || panelHeight <= 0) return {};
  // Only a picture smaller than the panel in both directions is centred unscaled. One that equals
  // the panel in either direction goes on to be scaled.
  if (width < panelWidth && height < panelHeight)
    return QRect((panelWidth - width) / 2, (panelHeight - height) / 2, width, height);
  const double rx = static_cast<double>(width) / panelWidth;
  const double ry = static_cast<double>(height) / panelHeight;
  // The larger ratio decides the fit. A 360 x 240 picture in a 180 x 240 panel gives rx 2 and ry
  // 1, so it spans the full width at 180 x 120, from top 60 to bottom 180.
  if (ry <= rx) {
    const int top = static_cast<int>((panelHeight - height / rx) / 2);
    const int bottom = static_cast<int>(top + height / rx);
    return QRect(QPoint(0, top), QPoint(panelWidth - 1, bottom - 1));
  }
  // Here the height ratio is larger, so the picture spans the full height and is centred across
  // the width.
  const int left = static_cast<int>((panelWidth - width / ry) / 2);
  const int right = static_cast<int>(left + width / ry);
  return QRect(QPoint(left, 0), QPoint(right - 1, panelHeight - 1));
}

QString& CurrentPictureFile() {
  // A single string shared by every dialog in the process, made on first use.
  static QString current;
  return current;
}

CFileDlgEx::CFileDlgEx(const QString& initialFile, QWidget* parent) : CSingleFileDialog(Use::kOpen, parent) {
  RegisterEditorShellStrings();
  setObjectName("pictureDialog");
  setWindowTitle(kPictureDialogTitle);
  setOption(QFileDialog::ReadOnly, true);
  // The pattern list is separated by semicolons, but a Qt name filter separates its patterns with
  // blanks, so each semicolon becomes a space.
  setNameFilter(QString("%1 (%2)").arg(kPictureDialogFilter, QString(kPicturePatterns).replace(';', ' ')));
  if (!initialFile.isEmpty()) selectFile(initialFile);

  auto* group = new QGroupBox(PictureText(kIdsImagePreview));
  preview_ = new QLabel;
  preview_->setObjectName("picturePreview");
  preview_->setFixedSize(kPanelWidth, kPanelHeight);
  preview_->setFrameShape(QFrame::StyledPanel);
  preview_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  notShow_ = new QCheckBox(PictureText(kIdsNotShowImage));
  width_ = new QLabel("0");
  height_ = new QLabel("0");
  auto* sizes = new QGridLayout;
  sizes->addWidget(new QLabel(PictureText(kIdsWidthLabel)), 0, 0);
  sizes->addWidget(width_, 0, 1);
  sizes->addWidget(new QLabel(PictureText(kIdsPixel)), 0, 2);
  sizes->addWidget(new QLabel(PictureText(kIdsHeightLabel)), 1, 0);
  sizes->addWidget(height_, 1, 1);
  sizes->addWidget(new QLabel(PictureText(kIdsPixel)), 1, 2);
  auto* panel = new QVBoxLayout(group);
  panel->addWidget(preview_);
  panel->addWidget(notShow_);
  panel->addLayout(sizes);
  panel->addStretch(1);
  // The panel sits to the right of the dialog's own controls.
  if (auto* grid = qobject_cast<QGridLayout*>(layout()))
    grid->addWidget(group, 0, grid->columnCount(), grid->rowCount(), 1);

  preview_->setText(PictureText(kIdsPreviewHint));
  // Every change of the dialog's current item, directories included, reaches OnSelectionChanged,
  // which sorts them out.
  connect(this, &QFileDialog::currentChanged, this, &CFileDlgEx::OnSelectionChanged);
  connect(notShow_, &QCheckBox::toggled, this, &CFileDlgEx::OnNotShowToggled);
}

CFileDlgEx::~CFileDlgEx() {
  // Emptied here so that the next dialog does not start with this dialog's file.
  CurrentPictureFile().clear();
}

void CFileDlgEx::OnSelectionChanged(const QString& path) {
  // A path longer than kMaxPicturePath, or a directory, leaves both the current file and the panel
  // as they were.
  if (path.size() > kMaxPicturePath || QFileInfo(path).isDir()) return;
  CurrentPictureFile() = path;
  if (!notShow_->isChecked()) PicturePreviewDraw(path);
}

void CFileDlgEx::OnNotShowToggled(bool checked) {
  // Checking the box clears the picture and the sizes but keeps CurrentPictureFile, so that
  // unchecking it can draw the same file again.
  if (checked) {
    preview_->setPixmap(QPixmap());
    width_->setText("0");
    height_->setText("0");
    preview_->setText(PictureText(kIdsPreviewUnavailable));
    return;
  }
  // With no file selected yet, the hint text comes back.
  if (CurrentPictureFile().isEmpty())
    preview_->setText(PictureText(kIdsPreviewHint));
  else
    PicturePreviewDraw(CurrentPictureFile());
}

bool CFileDlgEx::PicturePreviewDraw(const QString& path) {
  const QImage picture = ReadPictureForDisplay(path);
  if (picture.isNull()) {
    // The panel never shows another file's picture or size as this one's.
    drawn_ = QRect();
    preview_->setPixmap(QPixmap());
    width_->setText("0");
    height_->setText("0");
    preview_->setText(PictureText(kIdsPreviewUnavailable));
    return false;
  }
  width_->setText(QString::number(picture.width()));
  height_->setText(QString::number(picture.height()));
  // Fits the picture to the label's own size, which the constructor fixes at kPanelWidth x
  // kPanelHeight.
  drawn_ = PicturePreviewRect(picture.width(), picture.height(), preview_->width(), preview_->height());
  QPixmap canvas(preview_->size());
  // The transparent fill lets the label's background show through the margins around a fitted
  // picture.
  canvas.fill(Qt::transparent);
  QPainter painter(&canvas);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(drawn_, picture);
  painter.end();
  preview_->setText(QString());
  preview_->setPixmap(canvas);
  return true;
}

}  // namespace zentrix::editor
