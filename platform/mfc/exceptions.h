#pragma once
// The framework's exceptions, thrown by pointer and released by the receiver:
//
//   try { ... } catch (CException* e) { e->ReportError(); e->Delete(); }
//
// Classes have default visibility so that one type is seen on both sides of libravlin.so.
#include "platform/mfc/cstring.h"
#include "platform/ui/message_box.h"
#include "platform/win32/types.h"

class ZX_EXPORT CException {
 public:
  // autoDelete: Delete() frees the object (true for exceptions made with new, as they all are).
  explicit CException(bool autoDelete = true) : autoDelete_(autoDelete) {}
  virtual ~CException();
  CException(const CException&) = delete;
  CException& operator=(const CException&) = delete;

  // Frees an exception made with new; does nothing for one that is not auto-deleted.
  void Delete();
  // The message of the exception; false (and message empty) when it has none.
  virtual bool GetErrorMessage(CString& message, UINT* helpContext = nullptr) const;
  // Shows the message in a box (MB_OK by default) and answers the button pressed; with no message,
  // the text of messageId, or "No error message is available." when that is 0.
  virtual int ReportError(UINT type = MB_OK, UINT messageId = 0);

 private:
  bool autoDelete_;
};

// Allocation failure.
class ZX_EXPORT CMemoryException : public CException {
 public:
  CMemoryException() = default;
  bool GetErrorMessage(CString& message, UINT* helpContext = nullptr) const override;
};

class ZX_EXPORT CNotSupportedException : public CException {
 public:
  CNotSupportedException() = default;
  bool GetErrorMessage(CString& message, UINT* helpContext = nullptr) const override;
};

class ZX_EXPORT CArchiveException : public CException {
 public:
  enum {
    none = 0,
    genericException = 1,
    readOnly = 2,  // a loading archive was written to
    endOfFile = 3,
    writeOnly = 4,  // a storing archive was read from
    badIndex = 5,
    badClass = 6,
    badSchema = 7,
    bufferFull = 8,
    // Not the framework's: a text longer than the archive was told to read or write
    // (CArchive::SetMaxStringBytes).
    textTooLong = 9,
    // Not the framework's: more records than the file's reader takes (a project's items), read or
    // about to be written.
    tooManyItems = 10,
  };
  explicit CArchiveException(int cause = none, const char* fileName = nullptr)
      : m_cause(cause), m_strFileName(fileName) {}
  // "%1 has a bad format." and the like, %1 the file name or "an unnamed file".
  bool GetErrorMessage(CString& message, UINT* helpContext = nullptr) const override;

  int m_cause;
  CString m_strFileName;
};

class ZX_EXPORT CFileException : public CException {
 public:
  enum {
    none = 0,
    genericException = 1,
    fileNotFound = 2,
    badPath = 3,
    tooManyOpenFiles = 4,
    accessDenied = 5,
    invalidFile = 6,
    removeCurrentDir = 7,
    directoryFull = 8,
    badSeek = 9,
    hardIO = 10,
    sharingViolation = 11,
    lockViolation = 12,
    diskFull = 13,
    endOfFile = 14,
  };
  explicit CFileException(int cause = none, LONG osError = -1, const char* fileName = nullptr)
      : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}
  // The cause for an errno value (ENOENT: fileNotFound, EACCES: accessDenied, ENOSPC: diskFull ...).
  static int OsErrorToException(LONG osError);
  bool GetErrorMessage(CString& message, UINT* helpContext = nullptr) const override;

  int m_cause;
  LONG m_lOsError;  // errno, or -1
  CString m_strFileName;
};

// Throw helpers: each throws a new exception by pointer and never returns.
[[noreturn]] ZX_EXPORT void AfxThrowMemoryException();
[[noreturn]] ZX_EXPORT void AfxThrowNotSupportedException();
[[noreturn]] ZX_EXPORT void AfxThrowArchiveException(int cause, const char* fileName = nullptr);
[[noreturn]] ZX_EXPORT void AfxThrowFileException(int cause, LONG osError = -1,
                                                  const char* fileName = nullptr);
