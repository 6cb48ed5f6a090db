/*
 * Detects NUL characters in values and refuses such values with an information box. The caller
 * learns from the boolean answer whether to reject the value.
 */
#include "editor/logic/nul_values.h"

#include <string_view>

#include "editor/logic/message_boxes.h"
#include "platform/ui/excerpt.h"

namespace zentrix::editor {

bool HoldsNul(const CString& value) {
  // Searches the whole view, so a NUL in the middle counts, not only one at the end.
  return value.view().find('\0') != std::string_view::npos;
}

bool RefusedForNul(const std::string& name, const CString& value) {
  if (!HoldsNul(value)) return false;
  // Worded as the other refusals of a typed value.
  MessageBoxTextFmt(MB_OK | MB_ICONINFORMATION,
                    "%s: \"%s\" cannot be used: it holds %s. Take the character out of it.", name.c_str(),
                    ui::ValueExcerpt(value.view()).c_str(), kNulCharacterClause);
  // True tells the caller to refuse the value; the user has already been told.
  return true;
}

bool RefusedDroppedForNul(const CString& address, const CString& path) {
  if (!HoldsNul(path)) return false;
  // Quotes an excerpt of the dropped address, not of the decoded path that holds the NUL.
  MessageBoxTextFmt(MB_OK | MB_ICONINFORMATION,
                    "The dropped address \"%s\" cannot be opened: the file name it gives holds a zero "
                    "character (NUL), which no file name can hold. Nothing was opened.",
                    ui::PathExcerpt(address.view()).c_str());
  return true;
}

}  // namespace zentrix::editor
