/*
 * Gives each framework exception its message and supplies the helpers that throw them. ReportError
 * on the base class calls the virtual GetErrorMessage. When that answers false, it falls back to a
 * string-table text or a fixed sentence, then shows the result in a message box. Archive and file
 * messages are templates whose %1 WithFileName fills with the file's name. File messages check a
 * few errno values before the cause code. Each throw helper allocates with new and throws the
 * pointer, so the receiver must call Delete.
 */
#include "platform/mfc/exceptions.h"

#include <cerrno>

#include "platform/ui/excerpt.h"
#include "platform/ui/string_table.h"
#include "platform/win32/regular_file.h"

namespace {

// The format gets exactly one indexed argument: "an unnamed file" when the name is empty,
// otherwise the name passed through PathExcerpt. For example, "%1 was not found." with an empty
// name reads "an unnamed file was not found."
CString WithFileName(const char* format, const CString& fileName) {
  return CString(zentrix::ui::FormatIndexed(
      format,
      {fileName.IsEmpty() ? std::string("an unnamed file") : zentrix::ui::PathExcerpt(fileName.view())}));
}

}  // namespace

CException::~CException() = default;

// Only an auto-deleted exception frees itself here; after this call the pointer must not be used.
void CException::Delete() {
  if (autoDelete_) delete this;
}

// The base class has no message. It empties the text and answers false, which sends ReportError to
// its fallback.
bool CException::GetErrorMessage(CString& message, UINT*) const {
  message.Empty();
  return false;
}

// A subclass message always wins over messageId. With no message and messageId 0, the box shows
// the fixed sentence.
int CException::ReportError(UINT type, UINT messageId) {
  CString message;
  if (!GetErrorMessage(message)) {
    if (messageId != 0)
      message = zentrix::ui::LoadString(messageId);
    else
      message = "No error message is available.";
  }
  // The answer is whatever AfxMessageBox returns for the pressed button.
  return AfxMessageBox(message, type);
}

bool CMemoryException::GetErrorMessage(CString& message, UINT*) const {
  message = "Out of memory.";
  return true;
}

bool CNotSupportedException::GetErrorMessage(CString& message, UINT*) const {
  message = "An unsupported operation was attempted.";
  return true;
}

bool CArchiveException::GetErrorMessage(CString& message, UINT*) const {
  const char* format = nullptr;
  // A cause not listed here, like none and genericException, gets the general read-or-write
  // sentence.
  switch (m_cause) {
    case none:
      format = "An error occurred while reading or writing %1.";
      break;
    case genericException:
      format = "An error occurred while reading or writing %1.";
      break;
    case readOnly:
      format = "%1 is open for reading and cannot be written.";
      break;
    case endOfFile:
      format = "Attempted to access %1 past its end.";
      break;
    case writeOnly:
      format = "%1 is open for writing and cannot be read.";
      break;
    case badIndex:
      format = "%1 has a bad format.";
      break;
    case badClass:
      format = "%1 holds an object of an unexpected kind.";
      break;
    case badSchema:
      format = "%1 holds data of an unsupported version.";
      break;
    case bufferFull:
      format = "The archive buffer of %1 is full.";
      break;
    case textTooLong:
      format = "%1 holds a text longer than this program reads or writes.";
      break;
    case tooManyItems:
      format = "%1 holds more items than this program reads or writes.";
      break;
    default:
      format = "An error occurred while reading or writing %1.";
      break;
  }
  message = WithFileName(format, m_strFileName);
  return true;
}

// Several errno values share one cause; for example, EEXIST and EISDIR both give accessDenied. Any
// value not listed, including the -1 default, gives genericException, and 0 gives none.
int CFileException::OsErrorToException(LONG osError) {
  switch (osError) {
    case 0:
      return none;
    case ENOENT:
      return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
      return badPath;
    case EMFILE:
    case ENFILE:
      return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
      return accessDenied;
    case EBADF:
      return invalidFile;
    case EBUSY:
      return sharingViolation;
    case ESPIPE:
      return badSeek;
    case EIO:
      return hardIO;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return diskFull;
    default:
      return genericException;
  }
}

// The errno checks run before the switch on m_cause. So an exception with cause fileNotFound and
// errno EISDIR still reads "... is a folder, not a file."
bool CFileException::GetErrorMessage(CString& message, UINT*) const {
  const char* format = nullptr;
  // What is not a file at all is told as such, whatever cause its open was given.
  if (m_lOsError == EISDIR) {
    message = WithFileName("%1 is a folder, not a file.", m_strFileName);
    return true;
  }
  if (m_lOsError == zentrix::win32::kNotRegularFileError) {
    message = WithFileName(
        "%1 is not a regular file (it is a pipe, a device or a socket) and cannot be opened.", m_strFileName);
    return true;
  }
  if (m_lOsError == zentrix::win32::kKernelInterfaceFileError) {
    message = WithFileName(
        "%1 is a file of the system's kernel interfaces (such as /proc or /sys), whose reading can wait "
        "for ever, and is not opened.",
        m_strFileName);
    return true;
  }
  if (m_lOsError == ELOOP) {
    message = WithFileName(
        "%1 cannot be reached: it is a symbolic link that leads back to itself, or through too many links.",
        m_strFileName);
    return true;
  }
  // The cause genericException has no case of its own and takes the default sentence.
  switch (m_cause) {
    case none:
      format = "No error occurred.";
      break;
    case fileNotFound:
      format = "%1 was not found.";
      break;
    case badPath:
      format = "The path %1 is not valid.";
      break;
    case tooManyOpenFiles:
      format = "%1 cannot be opened: too many files are open.";
      break;
    case accessDenied:
      format = "Access to %1 was denied.";
      break;
    case invalidFile:
      format = "%1 is not an open file.";
      break;
    case removeCurrentDir:
      format = "%1 is the current folder and cannot be removed.";
      break;
    case directoryFull:
      format = "%1 cannot be created: its folder is full.";
      break;
    case badSeek:
      format = "Cannot move to that position in %1.";
      break;
    case hardIO:
      format = "A device error occurred while reading or writing %1.";
      break;
    case sharingViolation:
      format = "%1 is in use by another program.";
      break;
    case lockViolation:
      format = "%1 is locked.";
      break;
    case diskFull:
      format = "The disk is full while writing %1.";
      break;
    case endOfFile:
      format = "Attempted to access %1 past its end.";
      break;
    default:
      format = "An error occurred while reading or writing %1.";
      break;
  }
  message = WithFileName(format, m_strFileName);
  return true;
}

// The object is allocated with new and thrown by pointer; the catcher receives CException* and
// releases it with Delete.
void AfxThrowMemoryException() {
  throw new CMemoryException();
}

void AfxThrowNotSupportedException() {
  throw new CNotSupportedException();
}

void AfxThrowArchiveException(int cause, const char* fileName) {
  throw new CArchiveException(cause, fileName);
}

void AfxThrowFileException(int cause, LONG osError, const char* fileName) {
  throw new CFileException(cause, osError, fileName);
}
