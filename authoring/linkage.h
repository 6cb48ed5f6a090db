#pragma once
// Export linkage of a library definition: whether and how scripts of the movie know it.
#include <cstdint>

#include "platform/mfc/cstring.h"
#include "shapes/model/cg_object.h"

class CLinkage : public CGObject {
 public:
  CLinkage() = default;
  CLinkage(const CLinkage& other) : CGObject() { Copy(other); }
  CLinkage& operator=(const CLinkage& other) {
    Copy(other);
    return *this;
  }

  // Type, first-frame flag and the three strings.
  void Copy(const CLinkage& other);

  // type, identifier, class name, URL, first-frame flag.
  void Serialize(CArchive& ar, int version) override;

  int32_t type = 0;  // 0 none, 1 exported for script, 2 identifier with a URL
  int32_t firstFrame = 0;
  CString identifier;
  CString className;
  CString url;
};
