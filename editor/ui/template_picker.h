#pragma once
// The template picker ("Template List", page 0 of the centre sheet): the catalogue's categories and
// templates in a tree, the thumbnails of the selection under the orientation filter, the current
// thumbnail's movie in a player of its own, and the apply button.
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "editor/catalogue/template_catalogue.h"
#include "editor/ui/movie_notices.h"
#include "editor/ui/picker_layout.h"
#include "platform/mfc/cstring.h"

class QTreeWidget;
class QTreeWidgetItem;
class QRadioButton;
class QPushButton;
class QGroupBox;
class QLabel;

namespace zentrix::flashplayer {
class FlashPlayerControl;
}

namespace zentrix::editor {

class CImageListCtr;
class CSlowMovieWatch;
class CSplitterCtrlEx;
class ITemplateApplyHost;

class CSelTemplate : public QWidget {
  Q_OBJECT
 public:
  // Makes the picker's player control (tests give one of their own); none: the player of this build.
  using PlayerMaker = std::function<std::unique_ptr<flashplayer::FlashPlayerControl>(QWidget* parent)>;
  // `programFolder` holds Templates.xml and the folder Templates.
  CSelTemplate(const CString& programFolder, ITemplateApplyHost* host, QWidget* parent = nullptr,
               const PlayerMaker& makePlayer = {});
  ~CSelTemplate() override;

  // Reads the catalogue into the tree and selects its first item; false when it cannot be loaded.
  bool LoadTemplateCatalogue();
  // Refills the thumbnails for the tree's selection and makes the first one current.
  void RefreshPictureList();
  // The orientation filter: 3 all, 2 horizontal, 1 vertical.
  void SetFilter(int filter);
  int Filter() const { return filter_; }
  // Makes an entry current (-1: none) and plays its movie.
  void SetCurrentEntry(int index);
  int CurrentEntry() const { return current_; }
  const std::vector<TemplateEntry>& Entries() const { return entries_; }
  // Applies the current entry through the host.
  bool ApplyTemplate();
  // The start-up mark: the next apply takes the template's own items without asking.
  void SetApplyWithoutAsking(bool on) { applyWithoutAsking_ = on; }
  bool ApplyWithoutAsking() const { return applyWithoutAsking_; }
  // Moves the current entry with an arrow key.
  void MoveCurrentEntry(int key);
  // Selects the tree item of a node (null: none).
  void SelectNode(const CatalogueNode* node);

  QTreeWidget* Tree() const { return tree_; }
  CImageListCtr* List() const { return list_; }
  const CTemplateCatalogue& Catalogue() const { return catalogue_; }
  // The movie path last given to the picker's player.
  const QString& PlayedMovie() const { return playedMovie_; }
  // The sign over the player that says why the current template's movie cannot be played (a pipe,
  // a device, a file that is no movie): it names the file, and goes with the next movie. At
  // start-up with no template to apply, it says that none is applied and to pick one.
  QLabel* MovieNotice() const { return movieNotice_; }
  // The sign at the foot of the thumbnail list that says which pictures of the selection cannot be
  // shown (found only when the selection is shown; the catalogue's are told when it is read).
  QLabel* PictureNotice() const { return pictureNotice_; }
  // The picker's own player. Its page starts only when told (StartPage): the centre view starts it
  // once the first preview is on show, so that its cold start does not delay that preview.
  flashplayer::FlashPlayerControl* Player() const { return player_; }

  // Ids of the two splitter bars, and their thickness.
  static constexpr int kVerticalBarId = 32801;
  static constexpr int kHorizontalBarId = 32802;
  static constexpr int kBarThickness = 4;
  // Places every control from the bar positions and gives the bars their drag ranges.
  void LayoutControls();
  // A bar was dragged by `distance` pixels: its new position becomes its fraction of the page.
  void OnBarMoved(int controlId, int distance);
  double VerticalFraction() const { return verticalFraction_; }
  double HorizontalFraction() const { return horizontalFraction_; }
  CSplitterCtrlEx* VerticalBar() const { return verticalBar_; }
  CSplitterCtrlEx* HorizontalBar() const { return horizontalBar_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The fallback movie, then `path`; `tellFailure`: a movie that cannot be played is told over the
  // player (a template's movie; not the fallback or the empty path).
  void PlayTemplateMovie(const QString& path, bool tellFailure = false);
  void ShowMovieNotice(const QString& problem);
  // Shows `text` over the player until the next movie.
  void ShowNotice(const QString& text);
  // Shows what a refill left out (none: hides the sign).
  void ShowPictureNotice(const QStringList& unreadable);
  void FillTree();
  // Reads Templates.xml of the program folder (else the bundled set's) into `catalogue`; false,
  // told, when it cannot be read.
  bool LoadCatalogueFile(CTemplateCatalogue& catalogue) const;
  // Adds the thumbnails and entries of the selected tree item under the filter to the list.
  void FillPictureList();
  // The three filter buttons and a click on the list (the entry hit becomes current; -1: none).
  void OnShowAll() { SetFilter(kShowAll); }
  void OnShowHorizontal() { SetFilter(kShowHorizontal); }
  void OnShowVertical() { SetFilter(kShowVertical); }
  void OnNMClickPictureList(int index) { SetCurrentEntry(index); }
  const CatalogueNode* SelectedNode() const;

  CString programFolder_;
  ITemplateApplyHost* host_ = nullptr;
  CTemplateCatalogue catalogue_;
  std::vector<TemplateEntry> entries_;
  int filter_ = kShowAll;
  int current_ = -1;
  bool applyWithoutAsking_ = false;
  QString playedMovie_;
  bool tellMovieFailure_ = false;
  // Runs from a template's movie given to the player until it is on show or fails: a movie late
  // to show is told being prepared (slowTold_) until it is on show.
  std::unique_ptr<CSlowMovieWatch> slow_;
  bool slowTold_ = false;

  QTreeWidget* tree_ = nullptr;
  CImageListCtr* list_ = nullptr;
  flashplayer::FlashPlayerControl* player_ = nullptr;
  QRadioButton* showAll_ = nullptr;
  QRadioButton* showHorizontal_ = nullptr;
  QRadioButton* showVertical_ = nullptr;
  QPushButton* apply_ = nullptr;
  QGroupBox* categoryBox_ = nullptr;
  QGroupBox* pictureBox_ = nullptr;
  QGroupBox* previewBox_ = nullptr;
  QLabel* showType_ = nullptr;
  QLabel* movieNotice_ = nullptr;
  QLabel* pictureNotice_ = nullptr;
  // While the catalogue is read: where the first selection's unreadable pictures go, to be told with
  // the catalogue's message.
  QStringList* firstFillPictures_ = nullptr;
  CSplitterCtrlEx* verticalBar_ = nullptr;
  CSplitterCtrlEx* horizontalBar_ = nullptr;
  PickerMeasures measures_;
  // The bars' positions as fractions of the page (as the page's resource places them at first),
  // and their edges at the last layout.
  double verticalFraction_ = 134.0 / 440.0;
  double horizontalFraction_ = 208.0 / 455.0;
  int verticalEdge_ = 0;
  int horizontalEdge_ = 0;
  std::set<std::string> toldMissing_;     // templates whose missing folder has been told
  std::set<std::string> toldUnreadable_;  // thumbnails whose picture could not be read, told
};

}  // namespace zentrix::editor
