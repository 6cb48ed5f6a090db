/*
 * Holds the linkage of a library definition: its type, identifier, class name, URL and first-frame
 * flag. These are set by the constructors, Set, Copy, ParseExportString or loading.
 */
#include "shapes/model/linkage.h"

#include "platform/mfc/archive.h"

CLinkage::CLinkage(const CString& id, const CString& classNameText, const CString& urlText)
    : type(kLinkageExport), identifier(id), className(classNameText), url(urlText) {}

CLinkage::CLinkage(const CString& id, const CString& urlText)
    : type(kLinkageUrl), identifier(id), url(urlText) {}

void CLinkage::Set(int32_t newType, const CString& id, const CString& urlText, const CString& classNameText,
                   int32_t firstFrameFlag) {
  type = newType;
  identifier = id;
  url = urlText;
  className = classNameText;
  firstFrame = firstFrameFlag;
}

void CLinkage::Copy(const CLinkage& other) {
  // Returns early on self-copy, which can happen because operator= calls Copy.
  if (&other == this) return;
  type = other.type;
  firstFrame = other.firstFrame;
  identifier = other.identifier;  // CString holds its own copy of the text
  className = other.className;
  url = other.url;
}

void CLinkage::ParseExportString(const CString& text) {
  if (text.IsEmpty()) {
    type = kLinkageNone;
    return;
  }
  type = kLinkageExport;
  identifier = text.Mid(1);
  className.Empty();
  url.Empty();
  // For example "1box" gives identifier "box" and flag 1, while "0box" or any other first
  // character gives flag 0.
  firstFrame = text[0] == '1' ? 1 : 0;
}

void CLinkage::Serialize(CArchive& ar, int) {
  // Storing and loading list the fields in the same order, and the archive layout depends on that.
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
