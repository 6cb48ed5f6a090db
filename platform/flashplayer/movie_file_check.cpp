#include "platform/flashplayer/movie_file_check.h"

#include <fcntl.h>
#include <lzma.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "platform/flashplayer/inflated_length_memo.h"
#include "platform/flashplayer/movie_picture_cost.h"
#include "platform/win32/regular_file.h"

namespace zentrix::flashplayer {

namespace {

constexpr size_t kHeaderSize = 8;
constexpr size_t kChunk = 64 * 1024;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Counts a body's bytes as they come, and what the pictures among them decode to: together they
// may not pass the cap.
class BodyCount {
 public:
  explicit BodyCount(std::uint64_t cap) : cap_(cap) {}

  // Takes the next bytes of the body; false once the count has passed the cap.
  bool Add(const unsigned char* data, std::size_t size) {
    bytes_ += size;
    if (bytes_ > cap_) return false;
    pictures_.Take(data, size);
    return pictures_.bytes() <= cap_ - bytes_;
  }
  InflatedLength Counted(InflatedLength::End end = InflatedLength::End::whole,
                         std::string reason = {}) const {
    return {end, bytes_, std::move(reason), pictures_.bytes()};
  }
  InflatedLength PastCap() const {
    return {InflatedLength::End::pastCap, cap_, {}, bytes_ > cap_ ? 0 : pictures_.bytes()};
  }

 private:
  std::uint64_t cap_;
  std::uint64_t bytes_ = 0;
  MoviePictureCost pictures_;
};

// Reads the rest of the file, an uncompressed body, and counts it, stopping as soon as the count
// passes `cap`.
InflatedLength CountPlain(std::FILE* file, std::uint64_t cap) {
  BodyCount count(cap);
  std::vector<unsigned char> in(kChunk);
  while (const size_t n = std::fread(in.data(), 1, in.size(), file))
    if (!count.Add(in.data(), n)) return count.PastCap();
  return count.Counted();
}

// Inflates the rest of the file and counts the bytes, stopping as soon as the count passes `cap`.
InflatedLength CountInflated(std::FILE* file, std::uint64_t cap) {
  BodyCount count(cap);
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return {InflatedLength::End::damaged, 0, "zlib cannot start"};
  std::vector<unsigned char> in(kChunk), out(kChunk);
  int status = Z_OK;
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
      const InflatedLength damaged =
          count.Counted(InflatedLength::End::damaged, std::string("damaged compressed body (") +
                                                          (stream.msg ? stream.msg : "zlib error") + ")");
      inflateEnd(&stream);
      return damaged;
    }
    if (!count.Add(out.data(), out.size() - stream.avail_out)) {
      inflateEnd(&stream);
      return count.PastCap();
    }
  }
  inflateEnd(&stream);
  if (status != Z_STREAM_END)
    return count.Counted(InflatedLength::End::damaged, "compressed body ends early");
  return count.Counted();
}

// What an LZMA decoder may take to decode a bounded movie's body: its dictionary, which the body's
// properties choose (up to 4 GB), and the decoder's own tables.
constexpr std::uint64_t kLzmaMemoryLimit = 256u << 20;

// Decodes the rest of an LZMA movie (after its header: the compressed length, the five property
// bytes, the stream) and counts the bytes, stopping as soon as they pass `cap`. The decoder is told
// no size: a player decodes what the stream holds, whatever the header says. A stream that ends
// without its end marker, as movies' streams do, ends where its bytes end.
InflatedLength CountLzmaDecoded(std::FILE* file, std::uint64_t cap) {
  constexpr size_t kLengthAndProperties = 9;
  constexpr size_t kAloneHeader = 13;  // the properties, then a size of all ones: unknown
  std::vector<unsigned char> in(kChunk), out(kChunk);
  if (std::fread(in.data(), 1, kLengthAndProperties, file) != kLengthAndProperties)
    return {InflatedLength::End::damaged, 0, "LZMA body too short"};
  std::memmove(in.data(), in.data() + 4, 5);
  std::memset(in.data() + 5, 0xFF, kAloneHeader - 5);
  lzma_stream stream = LZMA_STREAM_INIT;
  if (lzma_alone_decoder(&stream, kLzmaMemoryLimit) != LZMA_OK)
    return {InflatedLength::End::damaged, 0, "the LZMA decoder cannot start"};
  stream.next_in = in.data();
  stream.avail_in = kAloneHeader;
  lzma_action action = LZMA_RUN;
  BodyCount count(cap);
  for (;;) {
    if (stream.avail_in == 0 && action == LZMA_RUN) {
      const size_t n = std::fread(in.data(), 1, in.size(), file);
      stream.next_in = in.data();
      stream.avail_in = n;
      if (n == 0) action = LZMA_FINISH;
    }
    stream.next_out = out.data();
    stream.avail_out = out.size();
    const lzma_ret status = lzma_code(&stream, action);
    if (!count.Add(out.data(), out.size() - stream.avail_out)) {
      lzma_end(&stream);
      return count.PastCap();
    }
    if (status == LZMA_OK) continue;
    lzma_end(&stream);
    if (status == LZMA_STREAM_END || (status == LZMA_BUF_ERROR && action == LZMA_FINISH))
      return count.Counted();
    if (status == LZMA_MEMLIMIT_ERROR)
      return count.Counted(
          InflatedLength::End::pastMemoryLimit,
          "its LZMA body asks more than " + std::to_string(kLzmaMemoryLimit >> 20) + " MB to decode");
    return count.Counted(InflatedLength::End::damaged, "damaged LZMA body");
  }
}

// What the body inflates to and its pictures decode to, counted once per file as it is.
InflatedLength InflatedBodyLength(const std::string& path, std::FILE* file, const struct stat& info,
                                  std::uint64_t cap, InflatedLength (*count)(std::FILE*, std::uint64_t)) {
  if (const std::optional<InflatedLength> known = RecallInflatedLength(path, info, cap)) return *known;
  const InflatedLength counted = count(file, cap);
  RememberInflatedLength(path, info, counted);
  return counted;
}

// "64 MB" for a whole number of megabytes, else the bytes.
std::string SizeText(std::uint64_t bytes) {
  if (bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
  return std::to_string(bytes) + " bytes";
}

// Why a body counted past the cap is refused: its bytes (`makes` says how the body makes them),
// or, when they alone were within it, its pictures with them.
std::string TooLargeReason(const InflatedLength& body, const std::string& makes, const std::string& allowed) {
  if (body.pictures == 0)
    return "movie too large: " + makes + " to more than the " + allowed + " a movie may have here";
  const std::string pictures = body.pictures >= (1u << 20) ? std::to_string(body.pictures >> 20) + " MB"
                                                           : std::to_string(body.pictures) + " bytes";
  return "movie too large: its pictures decode to at least " + pictures +
         ", which with its bytes is more than the " + allowed + " a movie may have here";
}

}  // namespace

MovieFileCheck CheckMovieFile(const std::string& path, std::uint64_t maxLength) {
  MovieFileCheck check;
  // Opened without waiting: a pipe, a device or a folder is refused at once, on what was opened.
  const int fd = win32::OpenRegularFile(path, O_RDONLY);
  if (fd < 0) {
    const int osError = errno;
    if (osError == ENOENT || osError == ENOTDIR)
      check.problem = "movie file not found: " + path;
    else if (win32::IsNotAFileError(osError))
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
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    check.problem = "movie file size unknown: " + path;
    return check;
  }
  const std::uintmax_t size = static_cast<std::uintmax_t>(info.st_size);
  const std::string allowed = SizeText(maxLength);
  if (check.declared_length > maxLength) {
    check.too_large = true;
    check.problem = "movie too large: the header says " + declared + " bytes, more than the " + allowed +
                    " a movie may have here: " + path;
    return check;
  }
  if (size > maxLength) {
    check.too_large = true;
    check.problem = "movie file too large: " + std::to_string(size) + " bytes, more than the " + allowed +
                    " a movie may have here: " + path;
    return check;
  }
  const std::uint64_t cap = maxLength > kHeaderSize ? maxLength - kHeaderSize : 0;
  if (signature == "FWS") {
    if (size < check.declared_length) {
      check.problem = "movie file truncated: the header says " + declared + " bytes, the file has " +
                      std::to_string(size) + ": " + path;
      return check;
    }
    // Only a bound asks what its pictures decode to.
    if (maxLength != kAnyMovieLength) {
      const InflatedLength body = InflatedBodyLength(path, file.get(), info, cap, CountPlain);
      if (body.end == InflatedLength::End::pastCap) {
        check.too_large = true;
        check.problem = TooLargeReason(body, "its body runs", allowed) + ": " + path;
        return check;
      }
    }
  } else if (signature == "CWS") {
    const InflatedLength body = InflatedBodyLength(path, file.get(), info, cap, CountInflated);
    if (body.end == InflatedLength::End::damaged) {
      check.problem = "movie file truncated or damaged: " + body.reason + ": " + path;
      return check;
    }
    if (body.end == InflatedLength::End::pastCap) {
      check.too_large = true;
      check.problem = TooLargeReason(body, "its compressed body inflates", allowed) + ": " + path;
      return check;
    }
    if (body.bytes + kHeaderSize < check.declared_length) {
      check.problem = "movie file truncated: the header says " + declared + " bytes, the body inflates to " +
                      std::to_string(body.bytes + kHeaderSize) + ": " + path;
      return check;
    }
  } else if (maxLength != kAnyMovieLength) {
    // "ZWS" (LZMA): only a bound asks what its body decodes to; its truncation is left to the player.
    const InflatedLength body = InflatedBodyLength(path, file.get(), info, cap, CountLzmaDecoded);
    if (body.end == InflatedLength::End::pastCap) {
      check.too_large = true;
      check.problem = TooLargeReason(body, "its compressed body decodes", allowed) + ": " + path;
      return check;
    }
    if (body.end == InflatedLength::End::pastMemoryLimit) {
      check.too_large = true;
      check.problem = "movie too large: " + body.reason + ": " + path;
      return check;
    }
  }
  check.ok = true;
  return check;
}

}  // namespace zentrix::flashplayer
