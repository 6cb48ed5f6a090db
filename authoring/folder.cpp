#include "authoring/folder.h"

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
  if (&other != this) firstChild = nextSibling = parent = nullptr;
  return *this;
}

void CGFolder::Serialize(CArchive& ar, int) {
  if (ar.IsStoring()) {
    ar << id << parentId << name << value1 << value2;
  } else {
    ar >> id >> parentId >> name >> value1 >> value2;
  }
}
