#pragma once
// Export linkage of a library definition: whether and how scripts of the movie know it.
#include <cstdint>

#include "platform/mfc/cstring.h"
#include "shapes/model/cg_object.h"

constexpr int32_t kLinkageNone = 0;
constexpr int32_t kLinkageExport = 1;
constexpr int32_t kLinkageUrl = 2;

class CLinkage : public CGObject {
 public:
  CLinkage() = default;
  // Type 1 with a class name.
  CLinkage(const CString& id, const CString& classNameText, const CString& urlText);
  // Type 2: an identifier with a source URL, no class name.
  CLinkage(const CString& id, const CString& urlText);
  CLinkage(const CLinkage& other) : CGObject() { Copy(other); }
  CLinkage& operator=(const CLinkage& other) {
    Copy(other);
    return *this;
  }

  void Set(int32_t newType, const CString& id, const CString& urlText, const CString& classNameText,
           int32_t firstFrameFlag);
  // Type, first-frame flag and the three strings.
  void Copy(const CLinkage& other);
  int32_t GetType() const { return type; }
  int32_t GetFirstFrameFlag() const { return firstFrame; }
  CString GetIdentifier() const { return identifier; }
  CString GetClassName() const { return className; }
  CString GetUrl() const { return url; }
  bool IsEmpty() const { return type == kLinkageNone; }
  void SetClassName(const CString& text) { className = text; }
  // Reads back the export string the emitter writes: "" sets type 0 and keeps the rest; else
  // type 1, the identifier from the second character on, flag 1 when the text starts with "1".
  void ParseExportString(const CString& text);

  // type, identifier, class name, URL, first-frame flag.
  void Serialize(CArchive& ar, int version) override;

  int32_t type = kLinkageNone;  // 0 none, 1 exported for script, 2 identifier with a URL
  int32_t firstFrame = 0;
  CString identifier;
  CString className;
  CString url;
};
