#pragma once
// Byte streams that pictures are read from and saved into.
#include <cstdint>
#include <vector>

namespace Gdiplus {

enum class SeekOrigin { Begin, Current, End };

class IStream {
 public:
  virtual ~IStream() = default;
  // Copies up to `count` bytes from the position on; *read gets the number copied (0 at the end).
  virtual bool Read(void* buffer, std::size_t count, std::size_t* read) = 0;
  // Writes at the position, growing the stream; false when it cannot be written.
  virtual bool Write(const void* data, std::size_t count) = 0;
  // Moves the position; false (position unchanged) for a target before the start.
  virtual bool Seek(std::int64_t offset, SeekOrigin origin, std::uint64_t* newPosition = nullptr) = 0;
  virtual std::uint64_t Size() const = 0;
};

// A stream over a growing block of memory (what a COM stream on global memory does).
class MemoryStream : public IStream {
 public:
  MemoryStream() = default;
  explicit MemoryStream(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

  bool Read(void* buffer, std::size_t count, std::size_t* read) override;
  bool Write(const void* data, std::size_t count) override;
  bool Seek(std::int64_t offset, SeekOrigin origin, std::uint64_t* newPosition = nullptr) override;
  std::uint64_t Size() const override { return bytes_.size(); }

  std::uint64_t Position() const { return position_; }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::uint64_t position_ = 0;
};

// The bytes from the stream's position to its end; the position moves to the end.
std::vector<std::uint8_t> ReadRest(IStream& stream);

}  // namespace Gdiplus
