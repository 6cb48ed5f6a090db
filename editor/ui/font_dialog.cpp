/*
 * Builds the font dialog's list of installed families from the system font list. Each family is
 * tagged with TrueType and signature bits taken from its first file, and a delegate draws the tag
 * glyph, the name and a sample in that face. The dialog fills the list only in exec, so an initial
 * font given to the constructor is already set when SelectInitial looks for it. Typing moves the
 * selection through FindTypedFace, and accept reads the selection back into a LogFont.
 */
#include "editor/ui/font_dialog.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <fstream>

#include "swf/fonts/system_font_list.h"

namespace zentrix::editor {

namespace {

// Item data roles beside the display text: the type bits read by the delegate and FontType, and
// the face name the delegate builds its sample font from.
constexpr int kTypeRole = Qt::UserRole;
constexpr int kFaceRole = Qt::UserRole + 1;

// Byte-wise case folding; an empty prefix matches any text, and a prefix longer than the text
// never matches.
bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  if (prefix.size() > text.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) !=
        std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

// Copies at most capacity - 1 bytes and always terminates, so capacity must be at least 1, which
// every caller checks first. Example: "Courier New" with capacity 8 gives "Courier".
void CopyCut(const std::string& text, char* out, int capacity) {
  const std::size_t length = std::min(text.size(), static_cast<std::size_t>(capacity - 1));
  std::memcpy(out, text.data(), length);
  out[length] = '\0';
}

// Draws each face's glyph, name and sample in its own face.
class FacePreviewDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // A row is the face's own line height at 16 pixels plus 2, so a face with tall glyphs gets a
  // taller row.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QFont face(index.data(kFaceRole).toString());
    face.setPixelSize(kFontItemHeight);
    return QSize(option.rect.width(), QFontMetrics(face).height() + 2);
  }
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
    const QColor text = selected ? option.palette.highlightedText().color() : option.palette.text().color();
    const QColor sample = selected ? text : QColor(60, 0, 0);
    const int type = index.data(kTypeRole).toInt();
    // Only TrueType or signed items get a glyph; a face that is both shows "S", because the signed
    // bit is tested first.
    if (type & (kSignedFont | kTrueTypeFont)) {
      painter->setPen(type & kSignedFont ? QColor(0, 128, 0) : QColor(0, 0, 160));
      painter->drawText(QRect(option.rect.left() + 5, option.rect.top() + 1, 15, option.rect.height() - 2),
                        Qt::AlignVCenter, type & kSignedFont ? "S" : "T");
    }
    const QString name = index.data(Qt::DisplayRole).toString();
    painter->setPen(text);
    painter->setFont(option.font);
    painter->drawText(option.rect.adjusted(25, 0, 0, 0), Qt::AlignVCenter, name);
    // Keeps samples in one column for short names: a name 100 pixels wide still counts as 160, so
    // its sample starts at 15 + 160 + 20 = 195 pixels; a longer name pushes the sample right.
    const int nameWidth = std::max(QFontMetrics(option.font).horizontalAdvance(name), 160);
    QFont face(index.data(kFaceRole).toString());
    face.setPixelSize(kFontItemHeight);
    painter->setFont(face);
    painter->setPen(sample);
    painter->drawText(option.rect.adjusted(15 + nameWidth + 20, 0, 0, 0), Qt::AlignVCenter, kFontSample);
    painter->restore();
  }
};

}  // namespace

// Reads a 12-byte header whose first four bytes must be 00 01 00 00 and whose bytes 4 and 5 hold
// the big-endian table count (00 0E gives 14). One 16-byte record per table follows, with its
// four-byte tag first. A short read returns 0, and so does a record whose tag starts with a zero
// byte.
int HasSignatureTable(const char* path) {
  if (path == nullptr) return 0;
  std::ifstream file(path, std::ios::binary);
  if (!file) return 0;
  std::array<unsigned char, 12> header{};
  if (!file.read(reinterpret_cast<char*>(header.data()), header.size())) return 0;
  if (header[0] != 0 || header[1] != 1 || header[2] != 0 || header[3] != 0) return 0;
  const int tables = (header[4] << 8) | header[5];
  for (int i = 0; i < tables; ++i) {
    std::array<unsigned char, 16> record{};
    if (!file.read(reinterpret_cast<char*>(record.data()), record.size())) return 0;
    if (record[0] == 0) return 0;
    const std::string tag(reinterpret_cast<const char*>(record.data()), 4);
    if (StartsWithNoCase(tag, "dsig")) return 1;
  }
  return 0;
}

// Fills the buffer only when one is given with a positive capacity, yet returns 1 in every case.
int GetWindowsVersionName(char* name, int capacity, int* code) {
  if (name != nullptr && capacity > 0) CopyCut("unknown Windows version", name, capacity);
  if (code != nullptr) *code = 0;
  return 1;
}

int FindFontFile(const char* faceName, char* displayName, int displayCapacity, char* fileName,
                 int fileCapacity) {
  if (faceName == nullptr || *faceName == '\0' || displayName == nullptr || fileName == nullptr ||
      displayCapacity <= 0 || fileCapacity <= 0)
    return 0;
  // Both outputs are emptied once the arguments pass, so a failed search leaves empty strings.
  displayName[0] = '\0';
  fileName[0] = '\0';
  CSystemFontList* fonts = CSystemFontList::GetInstance();
  if (fonts == nullptr) return 0;
  // Families are taken in the font list's own order, and those with no files are skipped. The
  // result is the first family with a file whose name begins with the text, not the closest name.
  for (const FontFamilyEntry& family : fonts->Families()) {
    if (family.files.empty() || !StartsWithNoCase(family.name, faceName)) continue;
    CopyCut(family.name, displayName, displayCapacity);
    CopyCut(family.files.front().path, fileName, fileCapacity);
    return 1;
  }
  return 0;
}

int FindTypedFace(const std::vector<std::string>& names, const std::string& typed) {
  const int count = static_cast<int>(names.size());
  // Visits indexes 1 to count - 1 and then 0; with no names the loop never runs, so the modulo
  // never divides by zero. Example: {"Arial", "Arial Black", "Courier"} with "ar" gives 1, and
  // with "c" gives 2.
  for (int step = 1; step <= count; ++step) {
    const int i = step % count;
    if (StartsWithNoCase(names[static_cast<std::size_t>(i)], typed)) return i;
  }
  return -1;
}

CFontPreviewCombo::CFontPreviewCombo(QWidget* parent) : QListWidget(parent) {
  setObjectName("fontPreviewCombo");
  setItemDelegate(new FacePreviewDelegate(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSortingEnabled(true);
}

void CFontPreviewCombo::FillFonts() {
  std::vector<std::pair<std::string, int>> faces;
  if (CSystemFontList* fonts = CSystemFontList::GetInstance()) {
    for (const FontFamilyEntry& family : fonts->Families()) {
      int type = 0;
      if (!family.files.empty()) {
        const std::string& path = family.files.front().path;
        const std::string lower = [&] {
          std::string text = path;
          std::transform(text.begin(), text.end(), text.begin(),
                         [](unsigned char c) { return std::tolower(c); });
          return text;
        }();
        if (lower.ends_with(".ttf") || lower.ends_with(".ttc") || lower.ends_with(".otf"))
          type |= kTrueTypeFont;
        // A .fon file is never opened for the signature test, while any other file is, TrueType or
        // not.
        if (!lower.ends_with(".fon") && HasSignatureTable(path.c_str())) type |= kSignedFont;
      }
      faces.emplace_back(family.name, type);
    }
  }
  FillFaces(faces);
}

void CFontPreviewCombo::FillFaces(const std::vector<std::pair<std::string, int>>& faces) {
  clear();
  for (const auto& [name, type] : faces) {
    auto* item = new QListWidgetItem(QString::fromStdString(name));
    item->setData(kTypeRole, type);
    item->setData(kFaceRole, QString::fromStdString(name));
    addItem(item);
  }
  // The list is sorted before the initial face is looked for, so SelectInitial works on the final
  // row order.
  sortItems();
  SelectInitial();
}

void CFontPreviewCombo::SelectInitial() {
  clearSelection();
  setCurrentRow(-1);
  if (initial_.faceName.empty()) return;
  // The face itself, else the same name in other letter case, else the installed family that
  // stands in for it ("Arial" is drawn with its metric-compatible alias).
  const QString face = QString::fromStdString(initial_.faceName);
  QString standIn;
  if (CSystemFontList* fonts = CSystemFontList::GetInstance())
    if (const FontFamilyEntry* family = fonts->FindFamily(initial_.faceName))
      standIn = QString::fromStdString(family->name);
  for (const Qt::CaseSensitivity sensitivity : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
    for (const QString& wanted : {face, standIn}) {
      if (wanted.isEmpty()) continue;
      for (int row = 0; row < count(); ++row) {
        if (item(row)->text().compare(wanted, sensitivity) != 0) continue;
        setCurrentRow(row);
        scrollToItem(item(row));
        return;
      }
    }
  }
}

int CFontPreviewCombo::FontType(int row) const {
  return row >= 0 && row < count() ? item(row)->data(kTypeRole).toInt() : 0;
}

int CFontPreviewCombo::GetSelectedFont(LogFont& font) const {
  const QList<QListWidgetItem*> selected = selectedItems();
  if (selected.isEmpty()) {
    font.faceName.clear();
    return 0;
  }
  // Starts from the initial font so that its other fields carry through; only the face name comes
  // from the selection.
  font = initial_;
  font.faceName = selected.front()->text().toStdString();
  return 1;
}

void CFontPreviewCombo::SelectTyped(const QString& typed) {
  std::vector<std::string> names;
  for (int row = 0; row < count(); ++row) names.push_back(item(row)->text().toStdString());
  const int found = FindTypedFace(names, typed.toStdString());
  clearSelection();
  setCurrentRow(found);
  if (found >= 0) scrollToItem(item(found));
}

CFontDialogEx::CFontDialogEx(QWidget* parent) : QDialog(parent) {
  Build();
}

CFontDialogEx::CFontDialogEx(const LogFont& initial, QWidget* parent) : QDialog(parent) {
  Build();
  combo_->SetInitialFont(initial);
}

void CFontDialogEx::Build() {
  setWindowTitle("Font");
  setObjectName("fontDialog");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Font Name:"));
  edit_ = new QLineEdit;
  combo_ = new CFontPreviewCombo;
  layout->addWidget(edit_);
  layout->addWidget(combo_, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &CFontDialogEx::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CFontDialogEx::reject);
  // Typing keeps the typed text and selects the first face that begins with it.
  connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) { combo_->SelectTyped(text); });
  // The name box follows the list only while it lacks focus, so a selection made by typing never
  // overwrites the text being typed.
  connect(combo_, &QListWidget::currentTextChanged, this, [this](const QString& text) {
    if (!edit_->hasFocus()) edit_->setText(text);
  });
  resize(560, 420);
}

int CFontDialogEx::exec() {
  // Fills only while the list is empty, so the font files are scanned on the first run and not on
  // later ones.
  if (combo_->count() == 0) combo_->FillFonts();
  return QDialog::exec();
}

// OK with nothing selected closes as a cancel and clears the chosen face, so callers see an empty
// name either way.
void CFontDialogEx::accept() {
  LogFont font;
  if (combo_->GetSelectedFont(font)) {
    chosen_ = font;
    QDialog::accept();
  } else {
    chosen_.faceName.clear();
    QDialog::reject();
  }
}

}  // namespace zentrix::editor
