#pragma once
// CFTLibrary: the process-wide FreeType engine and the cache of the faces opened through it.
// Faces are opened once per (path, face index) and stay open until the library object is
// destroyed with the named-singleton registry.
//
// FreeType objects are not safe for concurrent use, and one face serves every build that uses
// its font, so all FreeType work of the font code runs under the library's lock (FontFace takes
// it). The lock is recursive: a glyph look-up may open the default font while it holds it.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "swf/util/named_singleton_registry.h"

struct FaceCacheEntry {
  FT_Face face = nullptr;  // owned by the cache
  int32_t faceIndex = 0;
  std::string path;  // exactly as it was opened
};

class CFTLibrary : public CSingleton {
 public:
  // The registry's instance ("CFTLibrary"), created and registered as owned on first use.
  static CFTLibrary* GetInstance();

  CFTLibrary();
  ~CFTLibrary() override;

  // Null when FreeType could not be initialised (every face then fails to open).
  FT_Library Engine() const { return engine_; }
  std::recursive_mutex& Mutex() { return mutex_; }

  // The cached face for (path, index), opened now when it is not cached yet; null and the
  // FreeType error when it cannot be opened. Call with the lock held.
  FT_Face OpenFace(const std::string& path, int32_t faceIndex, FT_Error* error = nullptr);
  std::size_t CachedFaceCount() const { return faces_.size(); }

 private:
  std::vector<FaceCacheEntry> faces_;
  FT_Library engine_ = nullptr;
  std::recursive_mutex mutex_;
};
