/*
 * Copies a linkage member by member and moves it through an archive in a fixed order: type, then
 * the three strings, then the first-frame flag.
 */
#include "authoring/linkage.h"

#include "platform/mfc/archive.h"

void CLinkage::Copy(const CLinkage& other) {
  if (&other == this) return;
  type = other.type;
  firstFrame = other.firstFrame;
  identifier = other.identifier;
  className = other.className;
  url = other.url;
}

void CLinkage::Serialize(CArchive& ar, int) {
  if (ar.IsStoring()) {
    ar << type;
    ar << identifier << className << url;
    ar << firstFrame;
  } else {
    ar >> type;
    ar >> identifier >> className >> url;
    ar >> firstFrame;
  }
}
