#include "editor/ui/qt_platform.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>

namespace zentrix::editor {

namespace {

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
