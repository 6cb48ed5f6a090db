#pragma once
// Counts and byte runs read from archives, bounded before anything is sized from them.
#include <cstdint>
#include <vector>

#include "platform/win32/types.h"

class CArchive;

// The most items a stored list of the authoring model may claim (layers, frames, elements,
// characters, envelope points, records of a component section).
constexpr uint32_t kMaxStoredItems = 1u << 20;
// The most bytes a stored byte run may claim (an encoded image, sound data).
constexpr uint32_t kMaxStoredBytes = 256u << 20;

// A 32-bit count; above `limit` (taken unsigned, so negative counts too) it throws
// CArchiveException::genericException.
uint32_t ReadBoundedCount(CArchive& ar, uint32_t limit = kMaxStoredItems);
// `count` bytes read in pieces, so that a count from a damaged file only ever allocates what the
// file really holds; count above kMaxStoredBytes throws CArchiveException::genericException.
std::vector<BYTE> ReadBoundedBytes(CArchive& ar, uint64_t count);
// The framework's byte-array form: a count (WORD below 0xFFFF, else 0xFFFF and a DWORD), the bytes.
void WriteByteArray(CArchive& ar, const std::vector<BYTE>& bytes);
std::vector<BYTE> ReadByteArray(CArchive& ar);
