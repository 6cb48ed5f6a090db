/*
 * Buffers the bytes of a CArchive between its callers and its CFile, in one direction fixed at
 * construction. A storing archive fills buffer_ up to capacity_, and FlushBuffer writes it out. A
 * loading archive refills the buffer with FillBuffer and hands out the bytes from begin_ to end_.
 * The string form, the count form and byte arrays are all built on Put and Get, so every read uses
 * the same buffer and every short read becomes endOfFile. Call Flush or Close before touching the
 * file directly; otherwise written bytes may still be pending, or the file position may lie past
 * bytes not yet handed out.
 */
#include "platform/mfc/archive.h"

#include <algorithm>

#include "platform/win32/codepage.h"

namespace {

// Strings are read in pieces of this size so that a length taken from a damaged file cannot
// size an allocation beyond the bytes that are really there.
constexpr std::size_t kStringPiece = 64 * 1024;

}  // namespace

// A bufferSize below 128 is raised to 128. The caller's buffer pointer is ignored: the archive
// always owns its vector.
CArchive::CArchive(CFile* file, UINT mode, int bufferSize, void*)
    : file_(file),
      loading_((mode & load) != 0),
      flushOnDelete_((mode & bNoFlushOnDelete) == 0),
      capacity_(static_cast<std::size_t>(std::max(bufferSize, 128))) {
  buffer_.resize(capacity_);
}

// Close runs only while file_ is set, since Close and Abort clear it. Exceptions are thrown by
// pointer and deleted here, because one leaving a destructor would end the program.
CArchive::~CArchive() {
  if (file_ && flushOnDelete_) {
    try {
      Close();
    } catch (CException* e) {
      e->Delete();
    }
  }
}

void CArchive::ThrowArchive(int cause) const {
  AfxThrowArchiveException(cause, file_ ? file_->GetFilePath().GetString() : nullptr);
}

void CArchive::FlushBuffer() {
  // end_ is cleared before the write, so a throwing Write drops the pending bytes instead of
  // leaving them to be written again later.
  if (loading_ || !file_ || end_ == 0) return;
  std::size_t pending = end_;
  end_ = 0;
  file_->Write(buffer_.data(), static_cast<UINT>(pending));
}

void CArchive::Flush() {
  if (!file_) return;
  if (loading_) {
    std::size_t unread = end_ - begin_;
    // Gives back the bytes buffered but not handed out. For example, after a 4096-byte fill of
    // which 100 were taken, this seeks back 3996, so the file sits right after the 100.
    if (unread) file_->Seek(-static_cast<LONGLONG>(unread), CFile::current);
    begin_ = end_ = 0;
  } else {
    FlushBuffer();
  }
}

void CArchive::Close() {
  Flush();
  file_ = nullptr;
}

void CArchive::Abort() {
  file_ = nullptr;
  begin_ = end_ = 0;
}

void CArchive::FillBuffer() {
  begin_ = 0;
  end_ = file_->Read(buffer_.data(), static_cast<UINT>(capacity_));
}

CArchive& CArchive::Put(const void* bytes, UINT count) {
  if (loading_) ThrowArchive(CArchiveException::readOnly);
  if (!file_) AfxThrowFileException(CFileException::invalidFile);
  const BYTE* in = static_cast<const BYTE*>(bytes);
  while (count > 0) {
    // Copies as much as fits, then flushes and goes on. With capacity 128, end_ 120 and count 20:
    // 8 bytes fill the buffer, it is flushed, then 12 follow.
    if (end_ == capacity_) FlushBuffer();
    std::size_t take = std::min<std::size_t>(count, capacity_ - end_);
    std::memcpy(buffer_.data() + end_, in, take);
    end_ += take;
    in += take;
    count -= static_cast<UINT>(take);
  }
  return *this;
}

UINT CArchive::Read(void* bytes, UINT count) {
  if (!loading_) ThrowArchive(CArchiveException::writeOnly);
  if (!file_) AfxThrowFileException(CFileException::invalidFile);
  BYTE* out = static_cast<BYTE*>(bytes);
  UINT done = 0;
  while (done < count) {
    if (begin_ == end_) {
      // A fill that returns 0 bytes means the file has ended. The loop stops, and Read returns
      // fewer than count bytes.
      FillBuffer();
      if (end_ == 0) break;
    }
    std::size_t take = std::min<std::size_t>(count - done, end_ - begin_);
    std::memcpy(out + done, buffer_.data() + begin_, take);
    begin_ += take;
    done += static_cast<UINT>(take);
  }
  return done;
}

void CArchive::Write(const void* bytes, UINT count) {
  Put(bytes, count);
}

CArchive& CArchive::Get(void* bytes, UINT count) {
  // Turns a short Read into endOfFile, so operator>> never leaves a value half-filled without
  // throwing.
  if (Read(bytes, count) != count) ThrowArchive(CArchiveException::endOfFile);
  return *this;
}

void CArchive::WriteCStringForm(const CString& text) {
  const ULONGLONG length = static_cast<ULONGLONG>(text.GetLength());
  // What could not be read back is not written.
  if (length > maxStringBytes_) ThrowArchive(CArchiveException::textTooLong);
  // The limits keep 0xFFFE out of the WORD field, because a reader takes that value as the UTF-16
  // marker. A length of 254 is one byte; 255 is 0xFF plus WORD 255; 0xFFFE becomes 0xFF, 0xFFFF
  // plus DWORD 0xFFFE.
  if (length < 0xFF) {
    *this << static_cast<BYTE>(length);
  } else if (length < 0xFFFE) {
    *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(length);
  } else if (length < 0xFFFFFFFF) {
    *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(length);
  } else {
    *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(0xFFFFFFFF) << length;
  }
  Put(text.GetString(), static_cast<UINT>(length));
}

ULONGLONG CArchive::ReadStringLength(bool& utf16) {
  utf16 = false;
  BYTE byteLength = 0;
  *this >> byteLength;
  if (byteLength < 0xFF) return byteLength;
  WORD wordLength = 0;
  *this >> wordLength;
  // After the marker, the length that follows counts 16-bit units and has the same byte / WORD /
  // DWORD / 64-bit escapes.
  if (wordLength == 0xFFFE) {
    // UTF-16 marker: the real length follows in the same form, counting 16-bit units.
    utf16 = true;
    *this >> byteLength;
    if (byteLength < 0xFF) return byteLength;
    *this >> wordLength;
  }
  if (wordLength < 0xFFFF) return wordLength;
  DWORD dwordLength = 0;
  *this >> dwordLength;
  if (dwordLength < 0xFFFFFFFF) return dwordLength;
  ULONGLONG longLength = 0;
  *this >> longLength;
  return longLength;
}

CString CArchive::ReadCStringForm() {
  bool utf16 = false;
  const ULONGLONG length = ReadStringLength(utf16);
  if (length > kMaxStringLength) ThrowArchive(CArchiveException::genericException);
  // Converts units to bytes before the size check; 10 UTF-16 units are 20 bytes.
  const std::size_t bytes = static_cast<std::size_t>(length) * (utf16 ? 2 : 1);
  if (bytes > maxStringBytes_) ThrowArchive(CArchiveException::textTooLong);
  std::string raw;
  // Grows the string one piece at a time. A declared 1,000,000 bytes with only 10 present
  // allocates at most 65536 before Get throws endOfFile.
  while (raw.size() < bytes) {
    const std::size_t piece = std::min(kStringPiece, bytes - raw.size());
    const std::size_t old = raw.size();
    raw.resize(old + piece);
    Get(raw.data() + old, static_cast<UINT>(piece));
  }
  if (!utf16) return CString(std::move(raw));
  std::u16string units(raw.size() / 2, u'\0');
  // Each unit is two stored bytes, low byte first.
  for (std::size_t i = 0; i < units.size(); ++i)
    units[i] =
        static_cast<char16_t>(static_cast<BYTE>(raw[2 * i]) | (static_cast<BYTE>(raw[2 * i + 1]) << 8));
  return CString(std::u16string_view(units));
}

void CArchive::WriteCount(DWORD_PTR count) {
  if (count > 0xFFFFFFFFu) ThrowArchive(CArchiveException::genericException);
  if (count < 0xFFFF) {
    *this << static_cast<WORD>(count);
  } else {
    *this << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(count);
  }
}

DWORD_PTR CArchive::ReadCount() {
  WORD wordCount = 0;
  *this >> wordCount;
  // 0xFFFF is the escape value, so a count of exactly 0xFFFF is stored as 0xFFFF followed by a
  // DWORD.
  if (wordCount != 0xFFFF) return wordCount;
  DWORD dwordCount = 0;
  *this >> dwordCount;
  return dwordCount;
}

void CArchive::WriteByteArray(const BYTE* bytes, DWORD_PTR count) {
  WriteCount(count);
  if (count) Put(bytes, static_cast<UINT>(count));
}

std::vector<BYTE> CArchive::ReadByteArray(DWORD_PTR maxCount) {
  const DWORD_PTR count = ReadCount();
  // The limit is checked before anything is allocated. The bytes are then read in pieces, as for
  // strings.
  if (count > maxCount) ThrowArchive(CArchiveException::badIndex);
  std::vector<BYTE> bytes;
  while (bytes.size() < count) {
    const std::size_t piece = std::min<std::size_t>(kStringPiece, count - bytes.size());
    const std::size_t old = bytes.size();
    bytes.resize(old + piece);
    Get(bytes.data() + old, static_cast<UINT>(piece));
  }
  return bytes;
}
