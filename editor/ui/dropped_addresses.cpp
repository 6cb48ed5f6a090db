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
  std::vector<DroppedAddress> dropped;
  for (const QByteArray& line : carried.data(QStringLiteral("text/uri-list")).split('\n')) {
    const QByteArray address = line.trimmed();
    if (address.isEmpty() || address.startsWith('#')) continue;  // a comment line of the list
    const QUrl url = QUrl::fromEncoded(address);
    if (url.isValid())
      dropped.push_back(Address(url));
    else
      dropped.push_back(
          {CString(std::string(address.constData(), static_cast<std::size_t>(address.size()))), CString()});
  }
  if (!dropped.empty()) return dropped;
  for (const QUrl& url : carried.urls())
    dropped.push_back(url.isValid() ? Address(url) : DroppedAddress{C(url.errorString()), CString()});
  return dropped;
}

}  // namespace zentrix::editor
