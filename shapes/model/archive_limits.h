#pragma once
// Limits on what an archive may claim, checked before anything is built from it.
#include <cstdint>

class CArchive;

// The most items a stored list (styles, paths of a shape, edges of a path) may hold.
constexpr int32_t kMaxArchivedListCount = 1 << 20;

// Reads a list count; a negative count or one above kMaxArchivedListCount throws
// CArchiveException::genericException.
int32_t ReadListCount(CArchive& ar);
