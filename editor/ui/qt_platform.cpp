#include "editor/ui/qt_platform.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>
#include <cmath>

namespace zentrix::editor {

namespace {

// Room a box needs on the screen beside its text: title bar, margins, icon and buttons.
constexpr int kBoxFrameHeight = 160;
constexpr int kBoxFrameWidth = 120;
// The widest text a box shows before it wraps (the toolkit's own box widens to 500 pixels).
constexpr int kBoxTextWidth = 500;

// A box shows its text in its label, which wraps only at blanks and grows with every line: a list
// of a hundred lines made a box taller than the screen, with its buttons off it, and a quoted
// excerpt of 60 characters without a blank was cut at the box's edge. A text that would not fit
// goes into a read-only view in the label's place instead, which wraps at blanks or, for a run
// too wide, anywhere, and scrolls within the screen's height. The label keeps the text (the box's
// text(), and what Ctrl+C copies).
void FitTextToScreen(QMessageBox& box, const QString& text) {
  auto* label = box.findChild<QLabel*>("qt_msgbox_label");
  const QScreen* screen = box.screen() != nullptr ? box.screen() : QGuiApplication::primaryScreen();
  if (label == nullptr || box.layout() == nullptr || screen == nullptr) return;
  const QRect room = screen->availableGeometry();
  const int width = std::max(std::min(kBoxTextWidth, room.width() - kBoxFrameWidth), 100);
  const int highest = std::max(room.height() - kBoxFrameHeight, 60);
  QTextDocument layout;
  layout.setDefaultFont(label->font());
  QTextOption wrap;
  wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setDefaultTextOption(wrap);
  layout.setPlainText(text);
  layout.setTextWidth(width);
  const QFontMetrics metrics(label->font());
  int widestRun = 0;
  for (const QString& run : text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
    widestRun = std::max(widestRun, metrics.horizontalAdvance(run));
  const int height = static_cast<int>(std::ceil(layout.size().height()));
  if (widestRun <= width && height <= highest) return;

  auto* view = new QTextEdit(&box);
  view->setObjectName("messageText");
  view->setReadOnly(true);
  view->setFont(label->font());
  view->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  view->setPlainText(text);
  view->setFrameShape(QFrame::NoFrame);
  view->viewport()->setAutoFillBackground(false);
  view->setStyleSheet("QTextEdit { background: transparent; }");
  view->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // The buttons keep the keyboard: Enter and Escape answer the box.
  view->setFocusPolicy(Qt::NoFocus);
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  const bool scrolls = height > highest;
  view->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  const int bar = scrolls ? view->verticalScrollBar()->sizeHint().width() : 0;
  view->setFixedSize(width + bar, std::min(height, highest));
  delete box.layout()->replaceWidget(label, view);
  label->hide();
}

const QEvent::Type kPostedMessageEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class PostedMessageEvent : public QEvent {
 public:
  explicit PostedMessageEvent(const ui::PostedMessage& message)
      : QEvent(kPostedMessageEvent), message(message) {}
  ui::PostedMessage message;
};

}  // namespace

QtMessageSink::QtMessageSink() {
  previous_ = ui::SetMessageSink(this);
}

QtMessageSink::~QtMessageSink() {
  ui::SetMessageSink(previous_);
}

void QtMessageSink::Post(const ui::PostedMessage& message) {
  // postEvent is safe from any thread; the event is handled on this object's (the UI) thread.
  QCoreApplication::postEvent(this, new PostedMessageEvent(message));
}

bool QtMessageSink::event(QEvent* event) {
  if (event->type() != kPostedMessageEvent) return QObject::event(event);
  ui::DeliverMessage(static_cast<PostedMessageEvent*>(event)->message);
  return true;
}

QtMessageBoxResponder::QtMessageBoxResponder() {
  previous_ = ui::SetMessageBoxResponder(this);
}

QtMessageBoxResponder::~QtMessageBoxResponder() {
  ui::SetMessageBoxResponder(previous_);
}

int QtMessageBoxResponder::Respond(const ui::MessageBoxRequest& request) {
  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle(
      QString::fromStdString(request.caption.empty() ? ui::ApplicationTitle() : request.caption));
  // The system's messages are plain text; a path or a name quoted in one ("<b>", "<script>") must
  // show as typed, not be taken for markup.
  box.setTextFormat(Qt::PlainText);
  box.setText(QString::fromStdString(request.text));
  switch (request.type & MB_ICONMASK) {
    case MB_ICONERROR:
      box.setIcon(QMessageBox::Critical);
      break;
    case MB_ICONQUESTION:
      box.setIcon(QMessageBox::Question);
      break;
    case MB_ICONWARNING:
      box.setIcon(QMessageBox::Warning);
      break;
    case MB_ICONINFORMATION:
      box.setIcon(QMessageBox::Information);
      break;
    default:
      break;
  }
  const int defaultAnswer = ui::DefaultAnswer(request.type);
  std::vector<std::pair<QAbstractButton*, int>> buttons;
  for (int id : ui::ButtonsOf(request.type)) {
    QString text;
    QMessageBox::ButtonRole role = QMessageBox::AcceptRole;
    switch (id) {
      case IDOK:
        text = "OK";
        break;
      case IDCANCEL:
        text = "Cancel";
        role = QMessageBox::RejectRole;
        break;
      case IDABORT:
        text = "Abort";
        role = QMessageBox::RejectRole;
        break;
      case IDRETRY:
        text = "Retry";
        break;
      case IDIGNORE:
        text = "Ignore";
        break;
      case IDYES:
        text = "Yes";
        role = QMessageBox::YesRole;
        break;
      case IDNO:
        text = "No";
        role = QMessageBox::NoRole;
        break;
      default:
        text = QString::number(id);
        break;
    }
    QPushButton* button = box.addButton(text, role);
    if (id == defaultAnswer) box.setDefaultButton(button);
    buttons.emplace_back(button, id);
  }
  // A Yes/No box has no button for "no answer": closed with Escape or its close button it answers
  // IDCANCEL (through a Cancel button it does not show), never No, so that the caller changes nothing.
  QPushButton* unanswered = nullptr;
  if ((request.type & MB_TYPEMASK) == MB_YESNO) {
    unanswered = box.addButton(QMessageBox::Cancel);
    unanswered->hide();
    box.setEscapeButton(unanswered);
  }
  FitTextToScreen(box, QString::fromStdString(request.text));
  box.exec();
  if (unanswered != nullptr && box.clickedButton() == unanswered) return IDCANCEL;
  for (const auto& [button, id] : buttons)
    if (box.clickedButton() == button) return id;
  // Closed without a button: Cancel when the box has one, else its default.
  for (const auto& entry : buttons)
    if (entry.second == IDCANCEL) return IDCANCEL;
  return defaultAnswer;
}

}  // namespace zentrix::editor
