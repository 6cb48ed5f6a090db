/*
 * Copies, stores and walks the library folder tree, whose folders link through firstChild,
 * nextSibling, parent and lastChild. Copying and assignment carry only the stored fields (id,
 * parent id, name and the two values), so a copy always starts unlinked, and Serialize moves those
 * same five fields in one order for both writing and reading. Every walk keeps its own vector of
 * folders still to visit instead of recursing. Counting, visiting and name search share one helper
 * that stops at the first folder answering true; deletion and copying run their own loops.
 */
#include "authoring/folder.h"

#include <utility>
#include <vector>

#include "platform/mfc/archive.h"

CGFolder::CGFolder(const CGFolder& other) : CGObject() {
  *this = other;
}

CGFolder& CGFolder::operator=(const CGFolder& other) {
  id = other.id;
  parentId = other.parentId;
  name = other.name;
  value1 = other.value1;
  value2 = other.value2;
  // Links are cleared only when assigning from another folder, so self-assignment keeps its place
  // in the tree. A fresh folder assigned from a linked one ends with no children, siblings or
  // parent.
  if (&other != this) firstChild = nextSibling = parent = lastChild = nullptr;
  return *this;
}

void CGFolder::Serialize(CArchive& ar, int) {
  if (ar.IsStoring()) {
    ar << id << parentId << name << value1 << value2;
  } else {
    ar >> id >> parentId >> name >> value1 >> value2;
  }
}

void DeleteFolderChildren(CGFolder& folder) {
  std::vector<CGFolder*> pending;
  for (CGFolder* child = folder.firstChild; child; child = child->nextSibling) pending.push_back(child);
  // Emptied before any child is freed, so `folder` never points at deleted memory, even part way
  // through.
  folder.firstChild = folder.lastChild = nullptr;
  while (!pending.empty()) {
    CGFolder* next = pending.back();
    pending.pop_back();
    // The children of `next` are queued before it is deleted, because its links cannot be read
    // once it is freed.
    for (CGFolder* child = next->firstChild; child; child = child->nextSibling) pending.push_back(child);
    delete next;
  }
}

namespace {
// Calls visit on `folder` and every folder below it, each before its children, until it answers
// true; true when one did.
template <class Visit>
bool AnyFolderInTree(const CGFolder& folder, Visit visit) {
  std::vector<const CGFolder*> pending{&folder};
  while (!pending.empty()) {
    const CGFolder* next = pending.back();
    pending.pop_back();
    // `pending` is a stack, so each folder is visited before its children, but siblings come last
    // to first.
    if (visit(*next)) return true;
    for (const CGFolder* child = next->firstChild; child; child = child->nextSibling)
      pending.push_back(child);
  }
  return false;
}
}  // namespace

int CountFolderChildren(const CGFolder& folder) {
  // Example: a folder with two children is visited three times, so n goes from -1 to 2.
  int n = -1;  // the folder itself is not counted
  AnyFolderInTree(folder, [&n](const CGFolder&) {
    ++n;
    return false;
  });
  return n;
}

void ForEachFolderInTree(const CGFolder& folder, const std::function<void(const CGFolder&)>& visit) {
  AnyFolderInTree(folder, [&visit](const CGFolder& f) {
    visit(f);
    return false;
  });
}

bool FolderTreeHasName(const CGFolder& folder, const CString& text) {
  return AnyFolderInTree(folder, [&text](const CGFolder& f) { return f.name.CompareNoCase(text) == 0; });
}

void CopyFolderChildren(const CGFolder& from, CGFolder& to) {
  std::vector<std::pair<const CGFolder*, CGFolder*>> pending{{&from, &to}};
  while (!pending.empty()) {
    const auto [source, copy] = pending.back();
    pending.pop_back();
    // firstChild is overwritten, not appended to, so `to` must have no children yet; `tail` keeps
    // the copies in source order.
    CGFolder** tail = &copy->firstChild;
    for (const CGFolder* child = source->firstChild; child; child = child->nextSibling) {
      // The clone carries no links, so its null nextSibling ends the list until the next sibling
      // is attached. Its lastChild stays null.
      CGFolder* made = child->Clone();
      made->parent = copy;
      *tail = made;
      tail = &made->nextSibling;
      // Queued so that the grandchildren are copied under this copy, level by level, without
      // recursion.
      pending.emplace_back(child, made);
    }
  }
}
