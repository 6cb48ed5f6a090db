#include "editor/ui/template_preview_view.h"

#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "editor/ui/help_viewer.h"
#include "editor/ui/preview_page.h"
#include "editor/ui/template_picker.h"
#include "platform/flashplayer/flash_player_control.h"

namespace zentrix::editor {

CSelTemplateAndPreview::CSelTemplateAndPreview(const CString& programFolder, ITemplateApplyHost* host,
                                               QWidget* parent)
    : QTabWidget(parent) {
  setObjectName("templateAndPreviewSheet");
  picker_ = new CSelTemplate(programFolder, host);
  preview_ = new CPreview;
  addTab(picker_, "Template List");
  addTab(preview_, "Preview");
  setCurrentIndex(kPickerPage);
}

CSelTemplateAndPreviewView::CSelTemplateAndPreviewView(const CString& programFolder, ITemplateApplyHost* host,
                                                       QWidget* parent, int pickerLatestStart)
    : QWidget(parent) {
  setObjectName("templateAndPreview");
  sheet_ = new CSelTemplateAndPreview(programFolder, host);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(5, 5, 5, 5);
  layout->addWidget(sheet_);
  // The picker's own player starts once the preview's first movie is on show (or cannot be), when
  // the user turns to the picker's page, or at the latest a while after the view was made: until
  // then its cold start would compete with the first preview's.
  flashplayer::FlashPlayerControl* pickerPlayer = Picker()->Player();
  const auto start = [pickerPlayer] { pickerPlayer->StartPage(); };
  flashplayer::FlashPlayerControl* previewPlayer = Preview()->Player();
  connect(previewPlayer, &flashplayer::FlashPlayerControl::movieShown, pickerPlayer, start);
  connect(previewPlayer, &flashplayer::FlashPlayerControl::movieFailed, pickerPlayer, start);
  connect(previewPlayer, &flashplayer::FlashPlayerControl::playerFailed, pickerPlayer, start);
  connect(sheet_, &QTabWidget::currentChanged, pickerPlayer, [start](int page) {
    if (page == kPickerPage) start();
  });
  if (pickerLatestStart >= 0) QTimer::singleShot(pickerLatestStart, pickerPlayer, start);
}

void CSelTemplateAndPreviewView::SetActivePage(int page) {
  sheet_->setCurrentIndex(page);
}

int CSelTemplateAndPreviewView::ActivePage() const {
  return sheet_->currentIndex();
}

void CSelTemplateAndPreviewView::keyPressEvent(QKeyEvent* event) {
  // Ctrl+Tab, Ctrl+Page Up and Ctrl+Page Down switch between the two pages wherever the focus is.
  if (event->modifiers() & Qt::ControlModifier) {
    const int key = event->key();
    if (key == Qt::Key_Tab || key == Qt::Key_PageDown || key == Qt::Key_Backtab || key == Qt::Key_PageUp) {
      SetActivePage(ActivePage() == kPickerPage ? kPreviewPage : kPickerPage);
      event->accept();
      return;
    }
  }
  if (event->key() == Qt::Key_F1) {
    OpenHelpTopic(this, kTopicWorkingArea);
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace zentrix::editor
