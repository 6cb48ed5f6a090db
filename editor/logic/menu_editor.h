#pragma once
// The one road of every change to the menu data. An edit runs a change over the open menu data;
// when it reports a change, the document is marked modified, the running preview builds are marked
// cancelled, one undo snapshot is pushed (the host hears that Undo and Redo may have changed) and
// becomes the source of the script, and a new preview build starts. A change that reports none, or that
// throws, leaves no undo entry and no trace in the data (the data is restored from the current snapshot).
//
// Undo and Redo put a copy of a snapshot in place (the items it shares with the data it replaces are
// moved over, not copied), re-apply the general settings, give the snapshot to the builder as the
// script's source, tell the views (with the items kept) and start a preview build; they push nothing.
//
// The snapshots (menu/data/menu_snapshot.h) are shared, never copied: the history holds them, and a
// preview build generates its script from the one it was started with, on the build worker.
#include <functional>
#include <memory>
#include <vector>

#include "editor/logic/edit_host.h"
#include "editor/logic/undo_history.h"

namespace zentrix::editor {

class CMenuEditor {
 public:
  // `undoItems`: the history's item bound (CUndoHistory::kMaxUndoItems but in tests).
  explicit CMenuEditor(IMenuEditHost& host, std::size_t undoItems = CUndoHistory::kMaxUndoItems);

  // The views that refill themselves after Undo and Redo (not owned).
  void AddListener(IMenuDataListener* listener);
  void RemoveListener(IMenuDataListener* listener);

  // A change over the open menu data: true when it changed the data.
  using Change = std::function<bool(CMenuData& data)>;
  // Runs one user gesture. Refused (false, nothing run) while no menu is loaded (empty history).
  // `kept`, when given, is filled by the change as it runs: the top-level items it left alone,
  // which the undo snapshot then shares without comparing them.
  bool Edit(const Change& change, const CKeptItems* kept = nullptr);

  // After a template or a project has loaded: the history starts again with the loaded data.
  void StartHistory();
  // A template applied over the open menu: the loaded data becomes the entry after the current
  // one, so that one Undo goes back to the earlier menu.
  void PushLoaded() { PushUndoSnapshot(true, nullptr); }
  // Empties the history (CMainFrame::ResetBuilder).
  void ResetHistory() {
    history_.Clear();
    toldNotUndoable_ = false;
  }

  // The builds started from now on make the menu's script from the open menu data (a snapshot of
  // it, sharing the items that equal the current entry's); false when there is no menu or no
  // builder to take it.
  bool RegenerateScript();

  bool CanUndo() const { return history_.CanUndo(); }
  bool CanRedo() const { return history_.CanRedo(); }
  // False when there was nothing to undo (redo).
  bool Undo();
  bool Redo();

  // Whether a menu is loaded: Export and Publish need one.
  bool HasMenu() const { return !history_.IsEmpty(); }
  const CUndoHistory& History() const { return history_; }
  IMenuEditHost& Host() { return host_; }

 private:
  // Drops the redo entries and appends a snapshot of the open data as the current entry; the host
  // hears that Undo and Redo may have changed.
  // False when the edit it follows cannot be undone (CUndoHistory::Push).
  bool PushUndoSnapshot(bool loaded, const CKeptItems* kept);
  // Puts `snapshot` in place of the open data, which equals the snapshot `left`.
  void RestoreSnapshot(const CMenuSnapshot& left, const std::shared_ptr<const CMenuSnapshot>& snapshot);

  IMenuEditHost& host_;
  CUndoHistory history_;
  // The host has heard that the latest edits cannot be undone (EditNotUndoable).
  bool toldNotUndoable_ = false;
  std::vector<IMenuDataListener*> listeners_;
};

}  // namespace zentrix::editor
