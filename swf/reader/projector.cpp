/*
 * Builds a projector: the standalone player is copied, the SWF's bytes are appended in 64 KiB
 * chunks, then the magic and the length as little-endian 32-bit words. Any failure returns 0, and
 * a guard closes each stream on early returns.
 */
#include "swf/reader/projector.h"

#include <cstdio>
#include <vector>

#include "platform/win32/files.h"
#include "platform/win32/regular_file.h"
#include "swf/util/file_utils.h"

namespace {

// Closes its stream at scope exit; setting f to null hands the close back to the caller.
struct ProjectorFileCloser {
  FILE* f;
  ~ProjectorFileCloser() {
    if (f) std::fclose(f);
  }
};

// Writes v little-endian on any host: 0xFA123456 goes out as 56 34 12 FA.
bool PutU32(FILE* f, uint32_t v) {
  const uint8_t bytes[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                            static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
  return std::fwrite(bytes, 1, 4, f) == 4;
}

}  // namespace

int PackProjector(const char* playerPath, const char* swfPath, const char* projectorPath) {
  if (!playerPath || !swfPath || !projectorPath) return 0;
  if (!CopyFileA(playerPath, projectorPath, FALSE)) return 0;
  const DWORD attributes = GetFileAttributesA(projectorPath);
  // The copy keeps a read-only player's attribute, which would make the r+b open below fail.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    ClearReadOnly(projectorPath);

  FILE* out = zentrix::win32::OpenRegularStream(projectorPath, "r+b");
  if (!out) return 0;
  ProjectorFileCloser outCloser{out};
  if (std::fseek(out, 0, SEEK_END) != 0) return 0;
  FILE* in = zentrix::win32::OpenRegularStream(swfPath, "rb");
  if (!in) return 0;
  ProjectorFileCloser inCloser{in};
  if (fseeko(in, 0, SEEK_END) != 0) return 0;
  const off_t size = ftello(in);
  // The trailer holds the length in 32 bits: a longer file cannot be carried.
  if (size < 0 || static_cast<uint64_t>(size) > UINT32_MAX || fseeko(in, 0, SEEK_SET) != 0) return 0;
  const uint32_t length = static_cast<uint32_t>(size);
  std::vector<uint8_t> buffer(65536);
  uint32_t left = length;
  while (left > 0) {
    const size_t want = left < buffer.size() ? left : buffer.size();
    const size_t got = std::fread(buffer.data(), 1, want, in);
    // A short read fails the pack, since the trailer would otherwise state a wrong length.
    if (got != want) return 0;
    if (std::fwrite(buffer.data(), 1, got, out) != got) return 0;
    left -= static_cast<uint32_t>(got);
  }
  if (!PutU32(out, kProjectorTrailerMagic) || !PutU32(out, length)) return 0;
  if (std::fflush(out) != 0) return 0;
  // Closed here rather than by the guard so that a failing close, which can lose buffered bytes,
  // returns 0.
  outCloser.f = nullptr;
  return std::fclose(out) == 0 ? 1 : 0;
}

int PackSWFToProjector(const char* swfPath, const char* projectorPath) {
  const CString player = CombinePath(kProjectorPlayerName, GetModuleFolder());
  return PackProjector(player, swfPath, projectorPath);
}
