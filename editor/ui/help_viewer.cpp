/*
 * Shows help pages kept in the program's resources. A topic of the form "::/page" is decoded to a
 * page under :/help/ and shown in a single help window, which is made on first use and reused
 * until it is closed. A topic with no such page gets a message naming it instead of a window.
 */
#include "editor/ui/help_viewer.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <string_view>

#include "platform/ui/excerpt.h"
#include "platform/ui/message_box.h"

namespace zentrix::editor {

namespace {

constexpr const char* kTopicPrefix = "::/";
constexpr const char* kHelpFolder = ":/help/";

// The one help window of the program; null until it is first opened and after it closed.
QPointer<CHelpViewer>& OpenViewer() {
  // The QPointer turns null by itself when the window, deleted on close, goes away, so the next
  // request builds a new one.
  static QPointer<CHelpViewer> viewer;
  return viewer;
}

}  // namespace

std::string HelpTopicName(const char* topic) {
  struct Named {
    const char* topic;
    const char* name;
  };
  static constexpr Named kNames[] = {{kTopicWelcome, "Welcome"},
                                     {kTopicSelectStyles, "Select Styles"},
                                     {kTopicWorkingArea, "Working Area"},
                                     {kTopicItems, "Menu Items"},
                                     {kTopicProperties, "Menu Properties"}};
  // Known topics get their readable names; any other is shown as its page name. Example:
  // "::/intro.htm" gives "intro".
  for (const Named& named : kNames)
    if (std::string_view(named.topic) == topic) return named.name;
  std::string name = topic;
  if (name.starts_with(kTopicPrefix)) name.erase(0, 3);
  if (name.ends_with(".htm")) name.erase(name.size() - 4);
  return name;
}

QUrl HelpTopicPage(const char* topic) {
  // Decoding comes before the checks, so an encoded slash such as %2F is refused like a plain one.
  // Example: "::/a%20b.htm" becomes the resource page "a b.htm".
  QString page = QUrl::fromPercentEncoding(QByteArray(topic));
  if (!page.startsWith(kTopicPrefix)) return {};
  page.remove(0, 3);
  // A topic names a page of the help, never a folder above it.
  if (page.isEmpty() || page.contains('/') || page.contains('\\') || !QFile::exists(kHelpFolder + page))
    return {};
  QUrl url;
  url.setScheme("qrc");
  url.setPath("/help/" + page);
  return url;
}

CHelpViewer::CHelpViewer(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("helpViewer");
  // Closing deletes the window, which nulls the shared pointer; Qt::Window keeps it a separate
  // top-level window even though it has a parent.
  setAttribute(Qt::WA_DeleteOnClose);
  resize(720, 560);
  contents_ = new QPushButton("Contents");
  back_ = new QPushButton("Back");
  forward_ = new QPushButton("Forward");
  browser_ = new QTextBrowser;
  browser_->setObjectName("helpPage");
  browser_->setOpenLinks(true);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(contents_);
  buttons->addWidget(back_);
  buttons->addWidget(forward_);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(browser_, 1);
  // Back and Forward stay disabled until the browser reports history in that direction.
  back_->setEnabled(false);
  forward_->setEnabled(false);
  connect(contents_, &QPushButton::clicked, this, [this] { ShowPage(HelpTopicPage(kTopicWelcome)); });
  connect(back_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
  connect(forward_, &QPushButton::clicked, browser_, &QTextBrowser::forward);
  connect(browser_, &QTextBrowser::backwardAvailable, back_, &QPushButton::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QPushButton::setEnabled);
  connect(browser_, &QTextBrowser::sourceChanged, this,
          [this] { setWindowTitle("Zentrix Help - " + browser_->documentTitle()); });
}

void CHelpViewer::ShowPage(const QUrl& page) {
  browser_->setSource(page);
}

QUrl CHelpViewer::CurrentPage() const {
  return browser_->source();
}

CHelpViewer* OpenHelpTopic(QWidget* owner, const char* topic) {
  const QUrl page = HelpTopicPage(topic);
  if (page.isEmpty()) {
    ui::ShowMessageBox(
        ui::FormatText("The help has no page on \"%s\".", ui::ValueExcerpt(HelpTopicName(topic)).c_str()),
        MB_OK | MB_ICONINFORMATION);
    return nullptr;
  }
  QPointer<CHelpViewer>& viewer = OpenViewer();
  // The new window's parent is the owner's top-level window, not the owner widget itself.
  if (viewer.isNull()) viewer = new CHelpViewer(owner != nullptr ? owner->window() : nullptr);
  viewer->ShowPage(page);
  // A viewer the user minimised comes back as it was before, not left in the task bar.
  if (viewer->isMinimized()) viewer->setWindowState(viewer->windowState() & ~Qt::WindowMinimized);
  viewer->show();
  viewer->raise();
  viewer->activateWindow();
  // The pointer is valid only until the user closes the window, which deletes it.
  return viewer.data();
}

}  // namespace zentrix::editor
