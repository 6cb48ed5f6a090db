/*
 * Reads counts and byte runs from an MFC archive, throwing an archive exception before anything is
 * allocated when a stored count passes its bound. It also writes byte arrays in the framework's
 * count-then-bytes form, which ReadByteArray reads back.
 */
#include "authoring/archive_counts.h"

#include <algorithm>

#include "platform/mfc/archive.h"

namespace {
constexpr std::size_t kPiece = 64 * 1024;

[[noreturn]] void ThrowBadCount(CArchive& ar) {
  CFile* file = ar.GetFile();
  AfxThrowArchiveException(CArchiveException::genericException,
                           file ? file->GetFilePath().GetString() : nullptr);
}
}  // namespace

uint32_t ReadBoundedCount(CArchive& ar, uint32_t limit) {
  uint32_t count = 0;
  ar >> count;
  if (count > limit) ThrowBadCount(ar);
  return count;
}

std::vector<BYTE> ReadBoundedBytes(CArchive& ar, uint64_t count) {
  if (count > kMaxStoredBytes) ThrowBadCount(ar);
  std::vector<BYTE> bytes;
  while (bytes.size() < count) {
    const std::size_t old = bytes.size();
    // Each piece is at most 64 KiB. For example, a count of 200000 grows the vector by 65536 three
    // times and then by 3392, so a file that ends early fails after at most one piece past its
    // real data.
    const std::size_t piece = std::min<std::size_t>(kPiece, static_cast<std::size_t>(count) - old);
    bytes.resize(old + piece);
    if (ar.Read(bytes.data() + old, static_cast<UINT>(piece)) != piece) {
      CFile* file = ar.GetFile();
      AfxThrowArchiveException(CArchiveException::endOfFile,
                               file ? file->GetFilePath().GetString() : nullptr);
    }
  }
  return bytes;
}

void WriteByteArray(CArchive& ar, const std::vector<BYTE>& bytes) {
  ar.WriteCount(bytes.size());
  if (!bytes.empty()) ar.Write(bytes.data(), static_cast<UINT>(bytes.size()));
}

std::vector<BYTE> ReadByteArray(CArchive& ar) {
  return ReadBoundedBytes(ar, ar.ReadCount());
}
