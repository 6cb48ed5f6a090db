#pragma once
// The Qt side of platform/ui: posted messages delivered on the UI thread through queued events,
// and message boxes shown as dialogs.
#include <QObject>

#include "platform/ui/message_box.h"
#include "platform/ui/posted_messages.h"

namespace zentrix::editor {

// Posts each message as a queued event to an object living on the UI thread, which delivers it
// with DeliverMessage. Installs itself; restores the previous sink when destroyed.
class QtMessageSink : public QObject, public ui::MessageSink {
 public:
  QtMessageSink();
  ~QtMessageSink() override;
  void Post(const ui::PostedMessage& message) override;

 protected:
  bool event(QEvent* event) override;

 private:
  ui::MessageSink* previous_ = nullptr;
};

// Shows boxes as modal dialogs with the system's buttons and icon. Installs itself.
class QtMessageBoxResponder : public ui::MessageBoxResponder {
 public:
  QtMessageBoxResponder();
  ~QtMessageBoxResponder() override;
  int Respond(const ui::MessageBoxRequest& request) override;

 private:
  ui::MessageBoxResponder* previous_ = nullptr;
};

}  // namespace zentrix::editor
