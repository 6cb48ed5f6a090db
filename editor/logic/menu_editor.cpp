#include "editor/logic/menu_editor.h"

#include <algorithm>

#include "menu/builder/menu_builder.h"
#include "menu/data/menu_data.h"

namespace zentrix::editor {

CMenuEditor::CMenuEditor(IMenuEditHost& host) : host_(host) {}

void CMenuEditor::AddListener(IMenuDataListener* listener) {
  if (listener != nullptr && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
    listeners_.push_back(listener);
}

void CMenuEditor::RemoveListener(IMenuDataListener* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

bool CMenuEditor::Edit(const Change& change) {
  const CMenuData* current = history_.Current();
  if (current == nullptr || !change) return false;
  bool changed = false;
  try {
    changed = change(host_.MenuData());
  } catch (...) {
    // A failed change leaves the data as the last snapshot had it.
    host_.ReplaceMenuData(current->Clone());
    throw;
  }
  if (!changed) return false;
  host_.MarkModified();
  host_.CancelBuilds(kCancelPreviews);
  CMenuData& data = host_.MenuData();
  // The preview on show stays until the new one replaces it (the main frame deletes it then).
  if (host_.RegenerateScript(data)) host_.RefreshPreview();
  history_.Push(data);
  return true;
}

void CMenuEditor::StartHistory() {
  history_.Clear();
  history_.Push(host_.MenuData(), true);
}

bool CMenuEditor::Undo() {
  const CMenuData* snapshot = history_.StepBack();
  if (snapshot == nullptr) return false;
  RestoreSnapshot(*snapshot);
  return true;
}

bool CMenuEditor::Redo() {
  const CMenuData* snapshot = history_.StepForward();
  if (snapshot == nullptr) return false;
  RestoreSnapshot(*snapshot);
  return true;
}

void CMenuEditor::RestoreSnapshot(const CMenuData& snapshot) {
  host_.ReplaceMenuData(snapshot.Clone());
  CMenuData& data = host_.MenuData();
  // The restored state differs from what was last saved as much as the edit did.
  host_.MarkModified();
  host_.ApplyGeneralSettings(data);
  const bool scriptStored = host_.RegenerateScript(data);
  // The views always follow the data, also when the script could not be regenerated.
  const std::vector<IMenuDataListener*> listeners = listeners_;
  for (IMenuDataListener* listener : listeners) listener->OnMenuDataReplaced(data);
  if (scriptStored) host_.RefreshPreview();
}

}  // namespace zentrix::editor
