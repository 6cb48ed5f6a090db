#pragma once
// CFile: a binary file through POSIX calls; CMemFile: the same interface over a growing memory block.
// Errors are CFileException thrown by pointer (Open answers FALSE and fills the exception instead).
// Paths may use '\' as the separator; it is converted once here (see platform/win32/path.h).
#include <string>
#include <vector>

#include "platform/mfc/cstring.h"
#include "platform/mfc/exceptions.h"
#include "platform/win32/replace_file.h"
#include "platform/win32/types.h"

class CFile {
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,      // create, or empty an existing file
    modeNoTruncate = 0x2000,  // with modeCreate: keep an existing file's contents
    typeText = 0x4000,
    typeBinary = 0x8000,
  };
  enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

  CFile() = default;
  // Opens or throws CFileException*.
  CFile(const char* path, UINT openFlags);
  virtual ~CFile();  // closes without throwing
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  // FALSE on failure, with the cause, errno and path in *error when given. Never waits: for reading
  // only a regular file opens (a pipe, a device or a socket fails with errno ENODEV, a folder with
  // EISDIR); for writing a folder fails, and a pipe with no reader fails at once.
  virtual BOOL Open(const char* path, UINT openFlags, CFileException* error = nullptr);
  // Up to count bytes; fewer only at the end of the file; 0 at the end. Throws on a read error.
  virtual UINT Read(void* buffer, UINT count);
  // All count bytes or throws (diskFull, accessDenied ...).
  virtual void Write(const void* buffer, UINT count);
  virtual ULONGLONG Seek(LONGLONG offset, UINT from);
  void SeekToBegin() { Seek(0, begin); }
  ULONGLONG SeekToEnd() { return Seek(0, end); }
  virtual ULONGLONG GetPosition() const;
  virtual ULONGLONG GetLength() const;
  virtual void SetLength(ULONGLONG length);
  virtual void Flush();
  virtual void Close();  // throws when closing fails
  virtual void Abort();  // closes, ignoring errors
  virtual bool IsOpen() const { return fd_ >= 0; }

  // The path as given to Open, and its last component.
  CString GetFilePath() const { return path_; }
  CString GetFileName() const;

  // Throw CFileException* on failure.
  static void Rename(const char* oldPath, const char* newPath);
  static void Remove(const char* path);

 protected:
  [[noreturn]] void ThrowErrno(int osError) const;
  // The path that GetFilePath answers and errors name, for a file opened under another name.
  void SetFilePath(const CString& path) { path_ = path; }

 private:
  int fd_ = -1;
  CString path_;
};

// A file that replaces `path` only when it is committed: it writes a new private file beside the
// file the path leads to (through its symbolic links, which stay), and Commit closes that file
// and renames it over that file. A file that other hard links share is not parted from them:
// Commit writes the complete private file over it in place, then removes the private file.
// Destroyed or aborted without a Commit, it removes its file and the path keeps its old contents.
// Errors are CFileException* naming the path (a link loop: badPath, errno ELOOP).
class CReplacingFile : public CFile {
 public:
  // Creates the private file or throws.
  explicit CReplacingFile(const char* path);
  ~CReplacingFile() override;

  // The written bytes on disk, then the private file put in the path's place; throws on failure.
  // The path's file is then untouched, but for a failure while a shared file was written over:
  // then the private file is kept under a name of its own (KeptCopyPath) before the throw.
  void Commit();
  void Abort() override;
  // Where the complete new contents are when Commit failed while writing over a shared file;
  // empty otherwise (or when not even they could be kept).
  const CString& KeptCopyPath() const { return keptCopy_; }
  // The private file that a failed Commit (or an Abort) could not remove, its folder letting files
  // be made but not renamed or removed, and the errno of that removal; empty when none stays.
  const std::string& LeftBehindPath() const { return temp_.LeftBehind(); }
  int LeftBehindError() const { return temp_.LeftBehindError(); }
  // Whether Commit failed at putting the complete private file in the path's place (the rename over
  // the file, or writing over a shared one, refused and nothing changed), rather than at making or
  // writing it: the file the path leads to, or its folder's hold on its name, refused.
  bool PlacingFailed() const { return placingFailed_; }
  // Whether that refusal was the folder's: it lets files be made but neither renamed over the
  // file nor removed (win32::SiblingTempFile::FolderRefusedRename).
  bool FolderRefusedPlacing() const { return temp_.FolderRefusedRename(); }

 private:
  // Gives the private file a name that no later writer takes for abandoned, beside the path's file.
  void KeepPrivateCopy();

  zentrix::win32::SiblingTempFile temp_;
  std::string target_;  // the file the path leads to
  CString keptCopy_;
  bool placingFailed_ = false;
};

// A file in memory: grows on write, reads back what was written; GetFilePath is empty
// (archive errors name "an unnamed file").
class CMemFile : public CFile {
 public:
  CMemFile() = default;
  // A file over a copy of these bytes, positioned at the start.
  CMemFile(const void* bytes, UINT length);
  ~CMemFile() override = default;

  BOOL Open(const char* path, UINT openFlags, CFileException* error = nullptr) override;
  UINT Read(void* buffer, UINT count) override;
  void Write(const void* buffer, UINT count) override;
  ULONGLONG Seek(LONGLONG offset, UINT from) override;
  ULONGLONG GetPosition() const override { return position_; }
  ULONGLONG GetLength() const override { return bytes_.size(); }
  void SetLength(ULONGLONG length) override;
  void Flush() override {}
  void Close() override;
  void Abort() override { Close(); }
  bool IsOpen() const override { return true; }

  const std::vector<BYTE>& Bytes() const { return bytes_; }
  // Takes the contents out and empties the file.
  std::vector<BYTE> Detach();

 private:
  std::vector<BYTE> bytes_;
  std::size_t position_ = 0;
};
