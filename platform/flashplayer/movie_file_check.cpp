#include "platform/flashplayer/movie_file_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/win32/regular_file.h"

namespace zentrix::flashplayer {

namespace {

constexpr size_t kHeaderSize = 8;
constexpr size_t kChunk = 64 * 1024;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Inflates the rest of the file and counts the bytes; false with a reason when the stream is
// damaged or ends early.
bool CountInflated(std::FILE* file, std::uint64_t& count, std::string& reason) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) {
    reason = "zlib cannot start";
    return false;
  }
  std::vector<unsigned char> in(kChunk), out(kChunk);
  int status = Z_OK;
  count = 0;
  while (status != Z_STREAM_END) {
    if (stream.avail_in == 0) {
      const size_t n = std::fread(in.data(), 1, in.size(), file);
      if (n == 0) break;
      stream.next_in = in.data();
      stream.avail_in = unsigned(n);
    }
    stream.next_out = out.data();
    stream.avail_out = unsigned(out.size());
    status = inflate(&stream, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
      reason = std::string("damaged compressed body (") + (stream.msg ? stream.msg : "zlib error") + ")";
      inflateEnd(&stream);
      return false;
    }
    count += out.size() - stream.avail_out;
  }
  inflateEnd(&stream);
  if (status != Z_STREAM_END) {
    reason = "compressed body ends early";
    return false;
  }
  return true;
}

}  // namespace

MovieFileCheck CheckMovieFile(const std::string& path) {
  MovieFileCheck check;
  // Opened without waiting: a pipe, a device or a folder is refused at once, on what was opened.
  const int fd = win32::OpenRegularFile(path, O_RDONLY);
  if (fd < 0) {
    const int osError = errno;
    if (osError == ENOENT || osError == ENOTDIR)
      check.problem = "movie file not found: " + path;
    else if (osError == EISDIR || osError == win32::kNotRegularFileError)
      check.problem = std::string("movie file is ") + win32::NotRegularFileReason(osError) + ": " + path;
    else
      check.problem = "movie file cannot be read: " + path;
    return check;
  }
  std::unique_ptr<std::FILE, FileCloser> file(::fdopen(fd, "rb"));
  if (!file) {
    ::close(fd);
    check.problem = "movie file cannot be read: " + path;
    return check;
  }
  unsigned char header[kHeaderSize];
  if (std::fread(header, 1, kHeaderSize, file.get()) != kHeaderSize) {
    check.problem = "movie file too short for a SWF header: " + path;
    return check;
  }
  const std::string signature(reinterpret_cast<const char*>(header), 3);
  if (signature != "FWS" && signature != "CWS" && signature != "ZWS") {
    check.problem = "not a SWF movie (no FWS, CWS or ZWS signature): " + path;
    return check;
  }
  check.version = header[3];
  check.declared_length = std::uint32_t(header[4]) | std::uint32_t(header[5]) << 8 |
                          std::uint32_t(header[6]) << 16 | std::uint32_t(header[7]) << 24;
  const std::string declared = std::to_string(check.declared_length);
  if (signature == "FWS") {
    struct stat info {};
    const bool known = ::fstat(fd, &info) == 0;
    const std::uintmax_t size = known ? static_cast<std::uintmax_t>(info.st_size) : 0;
    if (!known) {
      check.problem = "movie file size unknown: " + path;
      return check;
    }
    if (size < check.declared_length) {
      check.problem = "movie file truncated: the header says " + declared + " bytes, the file has " +
                      std::to_string(size) + ": " + path;
      return check;
    }
  } else if (signature == "CWS") {
    std::uint64_t inflated = 0;
    std::string reason;
    if (!CountInflated(file.get(), inflated, reason)) {
      check.problem = "movie file truncated or damaged: " + reason + ": " + path;
      return check;
    }
    if (inflated + kHeaderSize < check.declared_length) {
      check.problem = "movie file truncated: the header says " + declared + " bytes, the body inflates to " +
                      std::to_string(inflated + kHeaderSize) + ": " + path;
      return check;
    }
  }
  // "ZWS" (LZMA) is left to the player.
  check.ok = true;
  return check;
}

}  // namespace zentrix::flashplayer
