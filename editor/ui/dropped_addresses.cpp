#include "editor/ui/dropped_addresses.h"

#include <QMimeData>
#include <QUrl>

#include "editor/ui/qt_text.h"

namespace zentrix::editor {

std::vector<DroppedAddress> DroppedAddresses(const QMimeData& carried) {
  const QList<QUrl> urls = carried.urls();
  // The list's lines as another program wrote it, one an address, as QMimeData::urls reads them: an
  // invalid address has no text of its own once made a QUrl. (A list made in this program holds no
  // invalid address's text: its lines do not match the addresses then.)
  QList<QByteArray> lines;
  for (const QByteArray& line : carried.data(QStringLiteral("text/uri-list")).split('\n'))
    if (!line.trimmed().isEmpty()) lines.append(line.trimmed());
  const bool linesMatch = lines.size() == urls.size();
  std::vector<DroppedAddress> dropped;
  for (qsizetype i = 0; i < urls.size(); ++i) {
    const QUrl& url = urls[i];
    if (linesMatch && lines[i].startsWith('#')) continue;  // a comment line of the list
    if (url.isValid())
      dropped.push_back({C(url.toString()), url.isLocalFile() ? C(url.toLocalFile()) : CString()});
    else if (linesMatch)
      dropped.push_back(
          {CString(std::string(lines[i].constData(), static_cast<std::size_t>(lines[i].size()))), CString()});
    else
      dropped.push_back({C(url.errorString()), CString()});
  }
  return dropped;
}

}  // namespace zentrix::editor
