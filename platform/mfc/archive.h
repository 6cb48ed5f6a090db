#pragma once
// CArchive: the framework's binary archive over a CFile, little-endian.
//
// Primitive                     bytes  stored / read
// BYTE, char, bool              1      bool: 1 or 0; read: any non-zero byte is true
// WORD, short                   2
// int, LONG, DWORD, UINT        4
// LONGLONG, ULONGLONG           8
// float / double                4 / 8  IEEE
// CString                       length prefix, then the bytes without terminator:
//     below 255: BYTE; below 0xFFFE: 0xFF + WORD; below 0xFFFFFFFF: 0xFF, 0xFFFF + DWORD;
//     else 0xFF, 0xFFFF, 0xFFFFFFFF + 64-bit length.
//     Reading, 0xFF + WORD 0xFFFE marks UTF-16: a second prefix of the same form counts 16-bit
//     units, converted to UTF-8. A length above 0x7FFFFFFF is CArchiveException::genericException;
//     a text above the archive's SetMaxStringBytes, read or written, CArchiveException::textTooLong.
// count (WriteCount/ReadCount)  WORD below 0xFFFF, else 0xFFFF + DWORD
// byte array                    count, then the bytes
//
// Errors are thrown by pointer: CArchiveException (endOfFile with the file's path when the data
// ends early; readOnly / writeOnly for the wrong direction) and the file's CFileException.
// `long` has no operator on purpose: its width differs between the platforms (use LONG or int).
#include <cstring>
#include <vector>

#include "platform/mfc/cstring.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/file.h"
#include "platform/win32/types.h"

class CArchive {
 public:
  enum Mode : UINT { store = 0, load = 1, bNoFlushOnDelete = 2 };

  // mode: store or load (| bNoFlushOnDelete); bufferSize: bytes buffered before the file is touched.
  CArchive(CFile* file, UINT mode, int bufferSize = 4096, void* buffer = nullptr);
  // Flushes a storing archive unless bNoFlushOnDelete or Abort; errors at this point are dropped.
  ~CArchive();
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  bool IsLoading() const { return loading_; }
  bool IsStoring() const { return !loading_; }
  CFile* GetFile() const { return file_; }

  // Writes out the buffer of a storing archive; a loading archive gives back the unread bytes
  // by seeking the file back.
  void Flush();
  // Flush, then detach from the file (the file stays open).
  void Close();
  // Detach without writing anything.
  void Abort();

  // Raw bytes. Read answers the bytes read (fewer at the end of the file); Write writes all.
  UINT Read(void* buffer, UINT count);
  void Write(const void* buffer, UINT count);

  // Text in the CString form (what operator<< / >> of CString do).
  void WriteCStringForm(const CString& text);
  CString ReadCStringForm();
  // Counts in the count form. A count above 0xFFFFFFFF cannot be stored: CArchiveException::genericException.
  void WriteCount(DWORD_PTR count);
  DWORD_PTR ReadCount();
  // A byte array: its count in the count form, then the bytes. Reading checks the count against
  // maxCount (CArchiveException::badIndex when above) and reads in pieces, so a damaged count
  // cannot size an allocation beyond the bytes really present (endOfFile).
  void WriteByteArray(const BYTE* bytes, DWORD_PTR count);
  void WriteByteArray(const std::vector<BYTE>& bytes) { WriteByteArray(bytes.data(), bytes.size()); }
  std::vector<BYTE> ReadByteArray(DWORD_PTR maxCount = 0xFFFFFFFFu);

  CArchive& operator<<(BYTE value) { return Put(&value, 1); }
  CArchive& operator<<(char value) { return Put(&value, 1); }
  CArchive& operator<<(signed char value) { return Put(&value, 1); }
  CArchive& operator<<(bool value) {
    BYTE byte = value ? 1 : 0;
    return Put(&byte, 1);
  }
  CArchive& operator<<(WORD value) { return PutLE(value); }
  CArchive& operator<<(short value) { return PutLE(value); }
  CArchive& operator<<(int value) { return PutLE(value); }
  CArchive& operator<<(unsigned value) { return PutLE(value); }
  CArchive& operator<<(LONGLONG value) { return PutLE(value); }
  CArchive& operator<<(ULONGLONG value) { return PutLE(value); }
  CArchive& operator<<(float value) { return PutLE(value); }
  CArchive& operator<<(double value) { return PutLE(value); }
  CArchive& operator<<(const CString& text) {
    WriteCStringForm(text);
    return *this;
  }
  CArchive& operator<<(const char* text) {
    WriteCStringForm(CString(text));
    return *this;
  }

  CArchive& operator>>(BYTE& value) { return Get(&value, 1); }
  CArchive& operator>>(char& value) { return Get(&value, 1); }
  CArchive& operator>>(signed char& value) { return Get(&value, 1); }
  CArchive& operator>>(bool& value) {
    BYTE byte = 0;
    Get(&byte, 1);
    value = byte != 0;
    return *this;
  }
  CArchive& operator>>(WORD& value) { return GetLE(value); }
  CArchive& operator>>(short& value) { return GetLE(value); }
  CArchive& operator>>(int& value) { return GetLE(value); }
  CArchive& operator>>(unsigned& value) { return GetLE(value); }
  CArchive& operator>>(LONGLONG& value) { return GetLE(value); }
  CArchive& operator>>(ULONGLONG& value) { return GetLE(value); }
  CArchive& operator>>(float& value) { return GetLE(value); }
  CArchive& operator>>(double& value) { return GetLE(value); }
  CArchive& operator>>(CString& text) {
    text = ReadCStringForm();
    return *this;
  }

  // The largest string length accepted on reading.
  static constexpr ULONGLONG kMaxStringLength = 0x7FFFFFFF;

  // The most bytes one text may take in the file (UTF-16 texts: two per unit), read or written;
  // kMaxStringLength until set. A longer one is refused from its length prefix, before any of it
  // is read (CArchiveException::textTooLong): what a file declares is not taken on trust.
  void SetMaxStringBytes(ULONGLONG bytes) { maxStringBytes_ = bytes; }
  ULONGLONG GetMaxStringBytes() const { return maxStringBytes_; }

 private:
  template <typename T>
  CArchive& PutLE(T value) {
    static_assert(sizeof(T) <= 8);
    BYTE bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));  // x86-64 is little-endian, as the stored form
    return Put(bytes, sizeof(T));
  }
  template <typename T>
  CArchive& GetLE(T& value) {
    BYTE bytes[sizeof(T)];
    Get(bytes, sizeof(T));
    std::memcpy(&value, bytes, sizeof(T));
    return *this;
  }
  CArchive& Put(const void* bytes, UINT count);
  CArchive& Get(void* bytes, UINT count);  // all count bytes or CArchiveException::endOfFile
  ULONGLONG ReadStringLength(bool& utf16);
  void FillBuffer();
  void FlushBuffer();
  [[noreturn]] void ThrowArchive(int cause) const;

  CFile* file_;
  bool loading_;
  bool flushOnDelete_;
  std::vector<BYTE> buffer_;
  std::size_t capacity_;
  std::size_t begin_ = 0;  // loading: next unread byte
  std::size_t end_ = 0;    // loading: end of valid bytes; storing: bytes pending
  ULONGLONG maxStringBytes_ = kMaxStringLength;
};
