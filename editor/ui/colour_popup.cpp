/*
 * Builds the colour drop-down and the colour helpers it shares with the colour line. Colours
 * travel as an unsigned value with red in the high byte; ColourOf and RgbOf convert to and from
 * QColor. ContrastRatio and ReadableTextColour pick black or white text for a background.
 * CColourPopup is a menu holding one panel: a default button, a grid of palette swatches and an
 * Other button, each ending in colourChosen with the picked value.
 */
#include "editor/ui/colour_popup.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <cmath>

#include "editor/logic/logic_strings.h"
#include "platform/ui/string_table.h"

namespace zentrix::editor {

namespace {

constexpr int kSwatchSize = 18;

// The relative luminance of a colour (sRGB channels made linear, weighted).
double Luminance(const QColor& colour) {
  // Each channel is scaled to 0..1 and made linear, and dark values take the straight segment. A
  // channel of 128 gives 0.502, which is above the threshold and becomes about 0.216, so a grey of
  // 128 in all three channels has a luminance near 0.216.
  const auto linear = [](int channel) {
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green()) + 0.0722 * linear(colour.blue());
}

QIcon SwatchIcon(const QColor& colour) {
  // The icon is 4 pixels smaller than a swatch; the grey outline is drawn at width-1 and height-1
  // so it stays inside the pixmap.
  QPixmap pixmap(kSwatchSize - 4, kSwatchSize - 4);
  pixmap.fill(colour);
  QPainter painter(&pixmap);
  painter.setPen(QColor(128, 128, 128));
  painter.drawRect(0, 0, pixmap.width() - 1, pixmap.height() - 1);
  return QIcon(pixmap);
}

}  // namespace

const std::array<unsigned, 20>& StandardPalette() {
  static const std::array<unsigned, 20> kPalette = {
      0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0, 0xC0DCC0, 0xA6CAF0,
      0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
  };
  return kPalette;
}

QColor ColourOf(unsigned rgb) {
  // Only the low three bytes count: 0xFF8000 gives red 255, green 128, blue 0, and any higher byte
  // is dropped.
  return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

unsigned RgbOf(const QColor& colour) {
  return (static_cast<unsigned>(colour.red()) << 16) | (static_cast<unsigned>(colour.green()) << 8) |
         static_cast<unsigned>(colour.blue());
}

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  // Adding 0.05 keeps the ratio finite for black: black on white gives 1.05 / 0.05 = 21, and any
  // colour against itself gives 1.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableTextColour(const QColor& background) {
  const QColor black(Qt::black);
  const QColor white(Qt::white);
  // Ties go to black. For the grey of luminance 0.216, black gives 0.266 / 0.05 ≈ 5.3 and white
  // gives 1.05 / 0.266 ≈ 3.9, so the text is black.
  return ContrastRatio(background, black) >= ContrastRatio(background, white) ? black : white;
}

CColourPopup::CColourPopup(unsigned current, QWidget* parent) : QMenu(parent), current_(current) {
  // The logic strings are registered before the button captions are loaded.
  RegisterEditorLogicStrings();
  setObjectName("colourPopup");
  auto* panel = new QWidget(this);
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(4);
  auto* defaultButton = new QPushButton(QString::fromStdString(ui::LoadString(kIdsColourDefault)));
  defaultButton->setIcon(SwatchIcon(ColourOf(kDefaultColour)));
  // The default button is not checkable, so it is never marked, even when current equals the
  // default colour.
  connect(defaultButton, &QPushButton::clicked, this, [this] { Choose(kDefaultColour); });
  layout->addWidget(defaultButton);
  default_ = defaultButton;

  auto* grid = new QGridLayout;
  grid->setSpacing(2);
  const auto& palette = StandardPalette();
  for (std::size_t i = 0; i < palette.size(); ++i) {
    auto* swatch = new QToolButton;
    swatch->setIcon(SwatchIcon(ColourOf(palette[i])));
    swatch->setFixedSize(kSwatchSize + 4, kSwatchSize + 4);
    swatch->setAutoRaise(true);
    swatch->setCheckable(true);
    // A swatch is marked only when its colour equals current exactly, so a current colour outside
    // the palette leaves every swatch unmarked.
    swatch->setChecked(palette[i] == current);
    swatch->setToolTip(ColourOf(palette[i]).name().toUpper());
    connect(swatch, &QToolButton::clicked, this, [this, rgb = palette[i]] { Choose(rgb); });
    // Row and column come from the index: with 5 columns, index 7 lands in row 1, column 2, and
    // the twenty colours fill four rows.
    grid->addWidget(swatch, static_cast<int>(i) / kPaletteColumns, static_cast<int>(i) % kPaletteColumns);
    swatches_.push_back(swatch);
  }
  layout->addLayout(grid);

  auto* other = new QPushButton(QString::fromStdString(ui::LoadString(kIdsColourOther)));
  connect(other, &QPushButton::clicked, this, [this] {
    // The menu closes before the modal colour dialog opens, and the dialog is parented to the
    // menu's parent widget. A cancelled dialog returns an invalid colour, and then nothing is
    // emitted.
    close();
    const QColor chosen = QColorDialog::getColor(ColourOf(current_), parentWidget());
    if (chosen.isValid()) emit colourChosen(RgbOf(chosen));
  });
  layout->addWidget(other);
  other_ = other;

  // The panel is the menu's only item, hosted through a widget action so that the menu shows the
  // buttons rather than plain entries.
  auto* action = new QWidgetAction(this);
  action->setDefaultWidget(panel);
  addAction(action);
}

void CColourPopup::Choose(unsigned rgb) {
  // The menu closes before the choice is reported, so a handler of colourChosen runs with the
  // popup already hidden.
  close();
  emit colourChosen(rgb);
}

}  // namespace zentrix::editor
