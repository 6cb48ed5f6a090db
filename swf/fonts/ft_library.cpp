/*
 * Runs CFTLibrary's engine and face cache. The constructor starts FreeType, OpenFace hands out a
 * cached face or opens a new one and caches it, and the destructor closes every cached face before
 * it releases the engine.
 */
#include "swf/fonts/ft_library.h"

CFTLibrary* CFTLibrary::GetInstance() {
  return NamedSingletonRegistry::Instance().GetOrCreate<CFTLibrary>("CFTLibrary");
}

CFTLibrary::CFTLibrary() {
  // A failed init leaves the engine null, so every later OpenFace reports
  // FT_Err_Invalid_Library_Handle.
  if (FT_Init_FreeType(&engine_) != 0) engine_ = nullptr;
}

CFTLibrary::~CFTLibrary() {
  while (!faces_.empty()) {
    FT_Done_Face(faces_.back().face);
    faces_.pop_back();
  }
  if (engine_ != nullptr) FT_Done_FreeType(engine_);
}

FT_Face CFTLibrary::OpenFace(const std::string& path, int32_t faceIndex, FT_Error* error) {
  if (error != nullptr) *error = 0;
  // A linear search over the cache. A hit needs the same path string and the same index, and it
  // returns the shared face with the error left at 0.
  for (const FaceCacheEntry& entry : faces_) {
    if (entry.faceIndex == faceIndex && entry.path == path) return entry.face;
  }
  FT_Face face = nullptr;
  const FT_Error status = engine_ != nullptr ? FT_New_Face(engine_, path.c_str(), faceIndex, &face)
                                             : FT_Err_Invalid_Library_Handle;
  if (error != nullptr) *error = status;
  if (status != 0) {
    // A failed open caches nothing, so the next call for the same face tries the file again.
    if (face != nullptr) FT_Done_Face(face);
    return nullptr;
  }
  faces_.push_back({face, faceIndex, path});
  return face;
}
