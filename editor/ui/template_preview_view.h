#pragma once
// The centre pane: a tab sheet with the template picker ("Template List", page 0) and the preview
// ("Preview", page 1). Ctrl+Tab, Ctrl+Page Up and Ctrl+Page Down switch pages; the pane reports its
// share of the main frame's width so that the frame can keep the columns in proportion.
#include <QTabWidget>
#include <QWidget>

#include "platform/mfc/cstring.h"

namespace zentrix::editor {

class CSelTemplate;
class CPreview;
class ITemplateApplyHost;

inline constexpr int kPickerPage = 0;
inline constexpr int kPreviewPage = 1;
// The latest the picker's own player starts after the view was made, in milliseconds, when neither
// a first preview nor the user's turn to the picker has started it before.
inline constexpr int kPickerPlayerLatestStart = 10000;

// The sheet: the picker's page ("Template List") and the preview page ("Preview"), added in that
// order, the picker shown first.
class CSelTemplateAndPreview : public QTabWidget {
  Q_OBJECT
 public:
  CSelTemplateAndPreview(const CString& programFolder, ITemplateApplyHost* host, QWidget* parent = nullptr);

  CSelTemplate* Picker() const { return picker_; }
  CPreview* Preview() const { return preview_; }

 private:
  CSelTemplate* picker_ = nullptr;
  CPreview* preview_ = nullptr;
};

class CSelTemplateAndPreviewView : public QWidget {
  Q_OBJECT
 public:
  // pickerLatestStart: the latest the picker's own player starts, in milliseconds after the view
  // was made (negative: only the first preview or the user's turn to the picker starts it).
  CSelTemplateAndPreviewView(const CString& programFolder, ITemplateApplyHost* host,
                             QWidget* parent = nullptr, int pickerLatestStart = kPickerPlayerLatestStart);

  CSelTemplate* Picker() const { return sheet_->Picker(); }
  CPreview* Preview() const { return sheet_->Preview(); }
  CSelTemplateAndPreview* Sheet() const { return sheet_; }
  void SetActivePage(int page);
  int ActivePage() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  CSelTemplateAndPreview* sheet_ = nullptr;
};

}  // namespace zentrix::editor
