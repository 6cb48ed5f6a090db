#include "editor/ui/dropped_addresses.h"

#include <QMimeData>
#include <QUrl>

#include "editor/ui/qt_text.h"

namespace zentrix::editor {

namespace {

DroppedAddress Address(const QUrl& url) {
  return {C(url.toString()), url.isLocalFile() ? C(url.toLocalFile()) : CString()};
}

}  // namespace

std::vector<DroppedAddress> DroppedAddresses(const QMimeData& carried) {
  // The list's lines as another program wrote it, one an address: the drop's own reading of them
  // (QMimeData::urls, and under X11 the drop's conversion before it) leaves out an address that is
  // no valid URL, which then has no text of its own; the line keeps it, to be told.
  const QByteArray list = carried.data(QStringLiteral("text/uri-list"));
  const QList<QByteArray> lines = list.split('\n');
  std::vector<DroppedAddress> dropped;
  for (qsizetype at = 0; at < lines.size(); ++at) {
    const QByteArray address = lines[at].trimmed();
    if (address.startsWith('#')) continue;  // a comment line of the list
    if (address.isEmpty()) {
      // What follows the list's last line break is no line. An empty line is an address the
      // dragging program could not write: a Qt program sends an invalid URL of its own list so.
      if (at + 1 < lines.size()) dropped.push_back({});
      continue;
    }
    const QUrl url = QUrl::fromEncoded(address);
    if (url.isValid())
      dropped.push_back(Address(url));
    else
      dropped.push_back(
          {CString(std::string(address.constData(), static_cast<std::size_t>(address.size()))), CString()});
  }
  if (!list.isEmpty()) return dropped;
  for (const QUrl& url : carried.urls())
    dropped.push_back(url.isValid() ? Address(url) : DroppedAddress{C(url.errorString()), CString()});
  return dropped;
}

}  // namespace zentrix::editor
