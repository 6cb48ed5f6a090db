#pragma once
// The font dialog of the property grid's font items: an always-open list of the installed
// typefaces, each drawn with a glyph for TrueType (and signed TrueType) fonts and the sample text
// in its own face; typing selects the first face that begins with the typed text.
#include <QDialog>
#include <QListWidget>
#include <QString>
#include <string>
#include <vector>

#include "editor/logic/log_font.h"

class QLineEdit;

namespace zentrix::editor {

inline constexpr const char* kFontSample = "abcdeABCDE";
inline constexpr int kFontItemHeight = 16;
// Font-type bits of an item: TrueType 4, plus 0x10 when the file carries a signature table.
inline constexpr int kTrueTypeFont = 4;
inline constexpr int kSignedFont = 0x10;

// 1 when the file is a TrueType font file (00 01 00 00) whose table directory has a "dsig" table
// (any case) before a table tag that starts with a zero byte; else 0. Reads only the header and
// the table records, and stops quietly at the end of the file.
int HasSignatureTable(const char* path);

// Finds the installed font file of a face: the first family of the system font list whose name
// begins with `faceName` (ignoring case, over its length). 1 with the family's name and its first
// file, cut to capacity - 1 characters; 0 for an empty name, missing outputs or no match.
int FindFontFile(const char* faceName, char* displayName, int displayCapacity, char* fileName,
                 int fileCapacity);

// The system's version as the font lookup knew it: here always "unknown Windows version", code 0.
int GetWindowsVersionName(char* name, int capacity, int* code);

// The typing search: the first of `names` (in list order) that begins with `typed` ignoring case,
// starting after the first item and wrapping round to it; -1 when none does.
int FindTypedFace(const std::vector<std::string>& names, const std::string& typed);

class CFontPreviewCombo : public QListWidget {
  Q_OBJECT
 public:
  explicit CFontPreviewCombo(QWidget* parent = nullptr);
  void SetInitialFont(const LogFont& font) { initial_ = font; }
  // Fills the list with the installed typefaces (sorted) and selects the initial face: its own name,
  // else the installed family that stands in for it (fontconfig's alias), in any letter case.
  void FillFonts();
  // Fills the list with the given faces (sorted); the font types per face.
  void FillFaces(const std::vector<std::pair<std::string, int>>& faces);
  // 1 and the selected face; 0 with an empty face name when nothing is selected.
  int GetSelectedFont(LogFont& font) const;
  // Selects the first face that begins with the text (see FindTypedFace); none when nothing does.
  void SelectTyped(const QString& typed);
  int FontType(int row) const;

 private:
  void SelectInitial();
  LogFont initial_;
};

class CFontDialogEx : public QDialog {
  Q_OBJECT
 public:
  explicit CFontDialogEx(QWidget* parent = nullptr);
  CFontDialogEx(const LogFont& initial, QWidget* parent = nullptr);
  // Fills the list (when it is still empty) and runs the dialog.
  int exec() override;
  void accept() override;
  void GetChosenFont(LogFont& font) const { font = chosen_; }
  CFontPreviewCombo* Combo() const { return combo_; }
  QLineEdit* Edit() const { return edit_; }

 private:
  void Build();
  CFontPreviewCombo* combo_ = nullptr;
  QLineEdit* edit_ = nullptr;
  LogFont chosen_;
};

}  // namespace zentrix::editor
