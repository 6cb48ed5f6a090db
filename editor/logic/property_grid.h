#pragma once
// The property grid without its widget: the lines it holds (plain lines and groups, font lines,
// picture-file lines), the road a changed line takes, and the keys it swallows. The grid belongs
// to a CPropertyView, whose value operations the road runs.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "editor/logic/log_font.h"
#include "editor/logic/property_text.h"
#include "menu/properties/property_inf.h"
#include "menu/properties/property_sets.h"
#include "platform/mfc/cstring.h"

namespace zentrix::editor {

class CPropertyView;

// One line or group of the grid: a plain line (text or choice list), a colour line, or a group.
// Font and picture-file lines are the classes below.
struct PropertyLine {
  enum class Kind { SetGroup, SubGroup, Value };
  virtual ~PropertyLine() = default;

  Kind kind = Kind::Value;
  CString name;                  // the caption, or the group's name
  CPropertyInf descriptor;       // the line's copy (a marker for groups)
  CString text;                  // the shown value (colour lines: the colour's standard text)
  unsigned colour = 0;           // colour lines: red-green-blue, red in the high byte
  std::vector<CString> options;  // choice lines
  bool enabled = true;
  bool expanded = true;
  PropertyLine* parent = nullptr;
  std::vector<std::unique_ptr<PropertyLine>> children;

  bool IsColour() const { return kind == Kind::Value && descriptor.editorKind == menu::kEditorColor; }
  // The line's text as the value handling reads it: for a colour line the colour in decimal.
  CString ValueText() const;
  // Shows a value text: a colour line takes the colour it names (hexadecimal red-green-blue).
  virtual void SetValue(const CString& value);
};

// The grid control: holds the groups with their lines, and hands a line the user changed to the
// view's value handling.
class CPropertyGridCtrlEx {
 public:
  explicit CPropertyGridCtrlEx(CPropertyView& view) : view_(view) {}
  CPropertyGridCtrlEx(const CPropertyGridCtrlEx&) = delete;
  CPropertyGridCtrlEx& operator=(const CPropertyGridCtrlEx&) = delete;

  const std::vector<std::unique_ptr<PropertyLine>>& Groups() const { return groups_; }
  void AddGroup(std::unique_ptr<PropertyLine> group) { groups_.push_back(std::move(group)); }
  // Removes every line and group and deletes them (with their descriptor copies); `detached`, when
  // given, runs once the grid holds none of them and before they are deleted.
  void RemoveAll(const std::function<void()>& detached = nullptr);

  // A line's value was changed by the user (its text or colour set): the range check, the
  // standard form, the dependency rules of its group, and one edit through the editor that stores
  // the value, regenerates the script, starts a preview and records an undo entry. True when the
  // change was recorded; a rejected value is shown as stored again; an unchanged one, a group or a
  // disabled line change nothing.
  bool OnPropertyChanged(PropertyLine& line);
  // How many changed values the grid has refused (and shown as stored again) so far.
  unsigned Refusals() const { return refusals_; }
  // Tells the widget that a line shows another value or state.
  void ShowLine(const PropertyLine& line);
  // Whether a key press is swallowed before the grid sees it: every key without a selected line,
  // and the backslash (0xDC) and grave-accent (0xC0) keys on a choice line.
  bool SwallowsKey(const PropertyLine* selected, int virtualKey) const;

 private:
  CPropertyView& view_;
  unsigned refusals_ = 0;
  std::vector<std::unique_ptr<PropertyLine>> groups_;
};

// A font line: its value is a face name, held in a font record (height 12 as made).
class CPropertyFontGridEx : public PropertyLine {
 public:
  // The font chooser: the chosen record from the line's record, or nothing when cancelled.
  using FontChooser = std::function<std::optional<LogFont>(const LogFont& current)>;

  explicit CPropertyFontGridEx(CPropertyGridCtrlEx& grid);

  const LogFont& Font() const { return font_; }
  void SetValue(const CString& value) override;
  // The text the line shows: the face name of its font, without a size.
  CString FormatProperty() const;
  // The browse button: the chooser opens with the line's font record; a chosen record becomes
  // the line's, its face name the line's value, and when the record changed the grid handles the
  // change. True when the grid recorded a change.
  bool OnClickButton(const FontChooser& choose);

 private:
  CPropertyGridCtrlEx& grid_;
  LogFont font_;
};

// A picture-file line: its value is a picture's path, chosen in the picture dialog or typed.
class CPropertyFileGridEx : public PropertyLine {
 public:
  // The picture chooser: the chosen full path from the current path, or nothing when cancelled.
  using PathChooser = std::function<std::optional<CString>(const CString& currentPath)>;

  explicit CPropertyFileGridEx(CPropertyGridCtrlEx& grid) : grid_(grid) {}

  // The browse button: the chooser opens on the line's current path; a chosen path becomes the
  // line's value and the grid handles the change (the picture check may refuse it). True when the
  // grid recorded a change.
  bool OnClickButton(const PathChooser& choose);

 private:
  CPropertyGridCtrlEx& grid_;
};

}  // namespace zentrix::editor
