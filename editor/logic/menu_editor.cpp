#include "editor/logic/menu_editor.h"

#include <algorithm>

#include "menu/builder/menu_builder.h"
#include "menu/data/menu_data.h"
#include "menu/data/menu_snapshot.h"

namespace zentrix::editor {

CMenuEditor::CMenuEditor(IMenuEditHost& host, std::size_t undoItems) : host_(host), history_(undoItems) {}

void CMenuEditor::AddListener(IMenuDataListener* listener) {
  if (listener != nullptr && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
    listeners_.push_back(listener);
}

void CMenuEditor::RemoveListener(IMenuDataListener* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

bool CMenuEditor::Edit(const Change& change, const CKeptItems* kept) {
  const CMenuSnapshot* current = history_.Current();
  if (current == nullptr || !change) return false;
  bool changed = false;
  try {
    changed = change(host_.MenuData());
  } catch (...) {
    // A failed change leaves the data as the last snapshot had it.
    host_.ReplaceMenuData(current->ToData());
    throw;
  }
  if (!changed) return false;
  host_.MarkModified();
  host_.CancelBuilds(kCancelPreviews);
  // The new snapshot shares what the change left alone with the one before; the preview build
  // makes its script from it on the build worker. The preview on show stays until the new one
  // replaces it (the main frame deletes it then).
  const bool undoable = PushUndoSnapshot(false, kept);
  if (host_.SetScriptSource(history_.CurrentShared())) host_.RefreshPreview();
  // Told once, when it happens, not at the next Undo; again only after an edit that can be undone.
  if (!undoable && !toldNotUndoable_) host_.EditNotUndoable();
  toldNotUndoable_ = !undoable;
  return true;
}

bool CMenuEditor::PushUndoSnapshot(bool loaded, const CKeptItems* kept) {
  const bool undoable = history_.Push(host_.MenuData(), loaded, kept);
  host_.UndoStateChanged();
  return undoable;
}

void CMenuEditor::StartHistory() {
  toldNotUndoable_ = false;
  history_.Clear();
  history_.Push(host_.MenuData(), true);
}

bool CMenuEditor::RegenerateScript() {
  if (history_.IsEmpty()) return false;
  return host_.SetScriptSource(CMenuSnapshot::Take(host_.MenuData(), history_.Current()));
}

bool CMenuEditor::Undo() {
  const std::shared_ptr<const CMenuSnapshot> left = history_.CurrentShared();
  if (history_.StepBack() == nullptr) return false;
  RestoreSnapshot(*left, history_.CurrentShared());
  return true;
}

bool CMenuEditor::Redo() {
  const std::shared_ptr<const CMenuSnapshot> left = history_.CurrentShared();
  if (history_.StepForward() == nullptr) return false;
  RestoreSnapshot(*left, history_.CurrentShared());
  return true;
}

void CMenuEditor::RestoreSnapshot(const CMenuSnapshot& left,
                                  const std::shared_ptr<const CMenuSnapshot>& snapshot) {
  // The open data equals the snapshot left: the items it shares with the one restored stay where
  // they are, moved into the restored data; only the others are copied from the snapshot.
  CKeptItems kept;
  if (left.CountItems() == host_.MenuData().CountItems()) kept = CMenuSnapshot::SharedEnds(left, *snapshot);
  host_.ReplaceMenuData(snapshot->ToData(host_.MenuData(), kept));
  CMenuData& data = host_.MenuData();
  // The restored state differs from what was last saved as much as the edit did.
  host_.MarkModified();
  host_.SnapshotRestored(left, *snapshot);
  host_.ApplyGeneralSettings(data);
  const bool scriptStored = host_.SetScriptSource(snapshot);
  // The views always follow the data, also when the script could not be regenerated.
  const std::vector<IMenuDataListener*> listeners = listeners_;
  for (IMenuDataListener* listener : listeners) listener->OnMenuDataReplaced(data, kept);
  if (scriptStored) host_.RefreshPreview();
}

}  // namespace zentrix::editor
