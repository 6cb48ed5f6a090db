/*
 * Checks each dropped address in turn and opens the file of the first one only when none is
 * refused. The first refusal ends the loop, so its message is the only one shown and nothing is
 * opened.
 */
#include "editor/commands/dropped_files.h"

#include "editor/document/menu_doc.h"
#include "editor/logic/message_boxes.h"
#include "editor/logic/nul_values.h"
#include "platform/ui/excerpt.h"

namespace zentrix::editor {
namespace {

// Tells, and answers true, when the address is refused.
bool Refused(const DroppedAddress& dropped) {
  // The address is checked before the path so that an item without one gets its own message rather
  // than one quoting an empty address.
  if (dropped.address.IsEmpty()) {
    MessageBoxTextFmt(MB_OK | MB_ICONINFORMATION,
                      "A dropped item holds no address: the program it was dragged from did not pass "
                      "it on. Nothing was opened.");
    return true;
  }
  if (dropped.path.IsEmpty()) {
    MessageBoxTextFmt(MB_OK | MB_ICONINFORMATION,
                      "The dropped address \"%s\" cannot be opened: it is not the address of a file on "
                      "this computer. Nothing was opened.",
                      ui::PathExcerpt(dropped.address.view()).c_str());
    return true;
  }
  return RefusedDroppedForNul(dropped.address, dropped.path);
}

}  // namespace

bool OpenDroppedFiles(CMenuDoc& document, const std::vector<DroppedAddress>& dropped) {
  // An empty list gets its own message and returns here, so front() below is never reached on an
  // empty vector.
  if (dropped.empty()) {
    MessageBoxTextFmt(MB_OK | MB_ICONINFORMATION, "The dropped items hold no file this program can open.");
    return false;
  }
  for (const DroppedAddress& each : dropped)
    if (Refused(each)) return false;
  return document.OpenDroppedFile(dropped.front().address, dropped.front().path);
}

}  // namespace zentrix::editor
