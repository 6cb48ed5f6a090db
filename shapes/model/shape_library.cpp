/*
 * Holds the function that answers CurrentShapeLibrary; with none installed, there is no current
 * library.
 */
#include "shapes/model/shape_library.h"

namespace {
CShapeLibrary* (*g_currentLibrarySource)() = nullptr;
}  // namespace

CShapeLibrary* CurrentShapeLibrary() {
  return g_currentLibrarySource ? g_currentLibrarySource() : nullptr;
}

void SetCurrentShapeLibrarySource(CShapeLibrary* (*source)()) {
  g_currentLibrarySource = source;
}
