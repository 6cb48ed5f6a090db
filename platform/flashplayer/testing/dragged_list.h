#pragma once
// What a drag from another program carries: its list of addresses (text/uri-list) as that program
// wrote it, handed over line for line, as the X11 drop's data is. (A QMimeData given the list by
// setData keeps it as URLs, and an invalid one comes back without its text.)
#include <QMimeData>
#include <QVariant>

namespace zentrix::flashplayer::testing {

class DraggedList : public QMimeData {
 public:
  explicit DraggedList(QByteArray list) : list_(std::move(list)) {}
  QStringList formats() const override { return {QStringLiteral("text/uri-list")}; }
  bool hasFormat(const QString& format) const override { return format == QStringLiteral("text/uri-list"); }

 protected:
  QVariant retrieveData(const QString& format, QMetaType) const override {
    return hasFormat(format) ? QVariant(list_) : QVariant();
  }

 private:
  QByteArray list_;
};

}  // namespace zentrix::flashplayer::testing
