#pragma once
// The help window, standing in for the platform's help file: it shows the editor's own help pages
// (HTML kept as resources of the program under ":/help/") and opens at the topic that Help, F1 or
// a pane names. One window serves the program; opening another topic brings it forward at that
// topic.
#include <QUrl>
#include <QWidget>
#include <string>

class QPushButton;
class QTextBrowser;

namespace zentrix::editor {

// Help topics, as the help file names its pages.
inline constexpr const char* kTopicWelcome = "::/welcome.htm";
inline constexpr const char* kTopicSelectStyles = "::/select%20styles.htm";
inline constexpr const char* kTopicWorkingArea = "::/workingarea.htm";
// The item tree and the link panel's Text, Link and Target boxes.
inline constexpr const char* kTopicItems = "::/items.htm";
// The property grid.
inline constexpr const char* kTopicProperties = "::/properties.htm";

// The name of a help topic as the user knows it ("Welcome", "Select Styles", "Working Area", "Menu
// Items", "Menu Properties");
// the topic's page name for any other topic.
std::string HelpTopicName(const char* topic);
// The page of a topic ("::/select%20styles.htm" is qrc:/help/select styles.htm); an empty URL when
// the help has no such page.
QUrl HelpTopicPage(const char* topic);

class CHelpViewer : public QWidget {
  Q_OBJECT
 public:
  explicit CHelpViewer(QWidget* parent = nullptr);

  // Shows a page of the help.
  void ShowPage(const QUrl& page);
  QUrl CurrentPage() const;
  QTextBrowser* Browser() const { return browser_; }

 private:
  QTextBrowser* browser_ = nullptr;
  QPushButton* contents_ = nullptr;
  QPushButton* back_ = nullptr;
  QPushButton* forward_ = nullptr;
};

// Opens the help window at a topic: made the first time (a window of the owner's window, which it
// closes with), shown and raised after. A topic the help has no page for is reported by its name
// and opens nothing: null.
CHelpViewer* OpenHelpTopic(QWidget* owner, const char* topic);

}  // namespace zentrix::editor
