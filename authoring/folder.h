#pragma once
// A folder of a movie's library folder tree.
#include <cstdint>
#include <functional>

#include "platform/mfc/cstring.h"
#include "shapes/model/cg_object.h"

class CGFolder : public CGObject {
 public:
  CGFolder(const CString& folderName = CString(), int32_t folderId = 0) : id(folderId), name(folderName) {}
  // id, parent id, name and the two values; no links.
  CGFolder(const CGFolder& other);
  CGFolder& operator=(const CGFolder& other);
  ~CGFolder() override = default;

  CGFolder* Clone() const { return new CGFolder(*this); }
  // id, parent id, name, the two values.
  void Serialize(CArchive& ar, int version) override;

  int32_t id = 0;
  int32_t parentId = 0;
  CString name;
  CGFolder* firstChild = nullptr;  // links: not owned here, not stored
  CGFolder* nextSibling = nullptr;
  CGFolder* parent = nullptr;
  // The last child when the movie's folder calls last linked or unlinked one (null: not known), so
  // that a child is attached at the end without a walk over its siblings. Only a folder whose
  // parent is this one is taken as a place to walk on from.
  CGFolder* lastChild = nullptr;
  int32_t value1 = 0;
  int32_t value2 = 0;
};

// The folder tree's walks. A stored tree can be a chain as deep as the folders a file holds, so
// none of them recurses: each keeps its own list of the folders still to visit.

// Deletes every folder below `folder`, which keeps no children.
void DeleteFolderChildren(CGFolder& folder);
// The folders below `folder`.
int CountFolderChildren(const CGFolder& folder);
// Whether `folder` or a folder below it has this name, letter case ignored.
bool FolderTreeHasName(const CGFolder& folder, const CString& text);
// Calls visit on `folder` and every folder below it.
void ForEachFolderInTree(const CGFolder& folder, const std::function<void(const CGFolder&)>& visit);
// Copies of the folders below `from`, in their order, as the children of `to`, which has none.
void CopyFolderChildren(const CGFolder& from, CGFolder& to);
