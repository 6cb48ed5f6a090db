#pragma once
// The colour line's drop-down: "Default" (white), the standard palette in 5 columns and "Other..."
// (the full colour dialog). A choice is reported as red-green-blue, red in the high byte.
#include <QColor>
#include <QMenu>
#include <array>
#include <vector>

class QAbstractButton;

namespace zentrix::editor {

inline constexpr int kPaletteColumns = 5;
inline constexpr unsigned kDefaultColour = 0xFFFFFF;

// The standard palette: the twenty colours of the system's static palette, in its order.
const std::array<unsigned, 20>& StandardPalette();
// A colour line's value as a QColor, and back.
QColor ColourOf(unsigned rgb);
unsigned RgbOf(const QColor& colour);
// Black or white, whichever reads better on the background (the larger contrast ratio).
QColor ReadableTextColour(const QColor& background);
// The contrast ratio of two colours (1 to 21), from their relative luminances.
double ContrastRatio(const QColor& a, const QColor& b);

class CColourPopup : public QMenu {
  Q_OBJECT
 public:
  // `current` is marked in the palette when it is one of its colours.
  explicit CColourPopup(unsigned current, QWidget* parent = nullptr);

  QAbstractButton* DefaultButton() const { return default_; }
  QAbstractButton* OtherButton() const { return other_; }
  const std::vector<QAbstractButton*>& Swatches() const { return swatches_; }

 signals:
  void colourChosen(unsigned rgb);

 private:
  void Choose(unsigned rgb);

  unsigned current_;
  QAbstractButton* default_ = nullptr;
  QAbstractButton* other_ = nullptr;
  std::vector<QAbstractButton*> swatches_;
};

}  // namespace zentrix::editor
