#pragma once
// What the editor's logic needs of the main window: the open menu data, the document's modified
// mark, the menu builder and its build jobs. The main frame implements it over its document and its
// CMenuBuilder; tests implement it with a recorder, so every edit runs headless.
#include <memory>

#include "platform/mfc/cstring.h"

class CMenuData;
class CMenuSnapshot;
struct CKeptItems;

namespace zentrix::editor {

class IMenuEditHost {
 public:
  virtual ~IMenuEditHost() = default;

  // The open menu data (never null once the frame exists).
  virtual CMenuData& MenuData() = 0;
  // Puts new menu data in place of the open one.
  virtual void ReplaceMenuData(std::unique_ptr<CMenuData> data) = 0;
  // Marks the open document modified.
  virtual void MarkModified() = 0;
  // An edit has pushed its undo snapshot (and dropped the entries Redo would have brought back):
  // the window's Undo and Redo follow.
  virtual void UndoStateChanged() {}
  // An edit has pushed its snapshot, but the history could not also keep the menu before it: the
  // edit cannot be undone. Heard once until an edit can be undone again.
  virtual void EditNotUndoable() {}
  // Undo or Redo stepped from the snapshot `left` to `restored`; the data is in place and marked.
  virtual void SnapshotRestored(const CMenuSnapshot& left, const CMenuSnapshot& restored) {
    (void)left;
    (void)restored;
  }
  // kCancelPreviews: cancels every preview build (CMenuBuilder::CancelJobsOfKind); exports and publishes go
  // on.
  virtual void CancelBuilds(int flag) = 0;

  // Re-applies the general property set to the builder and its template movie
  // (CMenuBuilder::ApplyGeneralSettings).
  virtual void ApplyGeneralSettings(const CMenuData& data) = 0;
  // Calls the builder setter of a general key (stageWidth, stageHeight, leftMargin, topMargin,
  // bkColor, imgName, imgAlignX, imgAlignY, imgStretchX, imgStretchY) with the value text;
  // any other key is left alone.
  virtual void ApplyBuilderSetting(const CString& key, const CString& value) = 0;
  // The builds started from now on generate the menu's ActionScript from this snapshot on the build
  // worker (CMenuBuilder::SetScriptSource); false when there is no builder to take it.
  virtual bool SetScriptSource(std::shared_ptr<const CMenuSnapshot> snapshot) = 0;
  // Starts a preview build (CMenuBuilder::RefreshPreview).
  virtual void RefreshPreview() = 0;
  // Deletes the preview movie on show, the file of our latest shown preview build; nothing when no
  // preview is shown.
  virtual void DeletePreviewFile() = 0;
};

// Told when the menu data has been replaced as a whole (undo, redo): the views follow it.
class IMenuDataListener {
 public:
  virtual ~IMenuDataListener() = default;
  // `kept`: how many top-level items at the front and at the back of `data` are the very items the
  // replaced data held there (moved over unchanged); the items between may differ in any way.
  virtual void OnMenuDataReplaced(const CMenuData& data, const CKeptItems& kept) = 0;
};

}  // namespace zentrix::editor
