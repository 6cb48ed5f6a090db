#pragma once
// File and path utilities shared by both deliverables. Paths are UTF-8 CStrings; both '/' and '\'
// are taken as separators on input (texts from files may use '\'), and every path made here uses
// '/'. No operation shows a message: failures answer 0, null or "".
#include "platform/mfc/cstring.h"
#include "platform/mfc/file.h"
#include "platform/win32/types.h"

// The folder of the module holding this code (libravlin.so in the library, the program in the
// editor), without a trailing separator; computed once.
CString GetModuleFolder();
// The process's private temporary folder (see platform/win32/temp.h), ending with '/'; computed
// once; "" when none could be made.
CString GetTempFolder();
// folder and name joined ("." and ".." resolved, separators made '/'); an absolute name stands
// alone; a null folder is the module folder.
CString CombinePath(const char* fileName, const char* folder = nullptr);

// The characters between the last separator and the last dot; "" when there is no dot or the last
// dot lies before the last separator.
CString GetFileTitleFromPath(const char* path);
// The characters after the last separator; the whole path when it has none.
CString GetFileNameFromPath(const char* path);
// The characters after the last dot ("" without one), lower-cased (ASCII) when asked.
CString GetFileExtension(const char* path, bool lowerCase);
// With the last dot after the last separator: the characters between them; with a dot before the
// last separator: the characters after it; with no dot at all: the whole path.
CString GetFileTitle(const char* path);
// The characters before the last separator when it is at position 1 or later; else the whole path.
CString GetFolderFromPath(const char* path);
// The path up to and including its last dot (at position 1 or later) followed by the extension;
// without such a dot the extension appended directly.
CString ReplaceFileExtension(const char* path, const char* extension);

// A new, empty file in the temporary folder named from the first three characters of the prefix
// and a number; "" on failure.
CString CreateTempFileName(const char* prefix);
// The first folder + prefix + n + "." + extension (n = 0, 1, ...) that does not exist. Defaults:
// the temporary folder (the module folder without one), "~", "tmp".
CString MakeNumberedFileName(const char* folder, const char* prefix, const char* extension);
// A free name prefix + "_" + random letters/digits (8 characters in all) + "." + extension in the
// folder (empty: the temporary folder). 1 with outPath set; 0 with outPath "".
int MakeRandomFileName(const char* folder, const char* prefix, const char* extension, CString& outPath);

// 0 when the attributes cannot be read; else whether clearing read-only succeeded.
int ClearReadOnly(const char* path);
int RemoveFile(const char* path, bool clearReadOnly);
int RemoveFolder(const char* path, bool clearReadOnly);
// Up to three copies, 1 ms apart; 1 on success, 0 after the third failure.
int CopyFileRetry(const char* source, const char* target, bool failIfExists, bool clearReadOnly);
// Size in bytes; 0 when the file cannot be opened.
ULONGLONG GetFileSizeByPath(const char* path);
// Copies count bytes (negative: all) from source to destination through a buffer of bufferSize
// bytes; answers the number copied. File errors pass as CFileException*.
LONGLONG CopyStreamBytes(CFile* destination, CFile* source, LONGLONG count, UINT bufferSize);

// An absolute path: "/x..." with no empty component, no control character and none of : * ? " < > |
// after its first two characters; "//host/..." needs at least 5 characters.
int IsValidPath(const char* path);
// Not empty and none of \ / : * ? " < > |.
int IsValidFileName(const char* name);
// 1 when every folder of the path exists or was made.
int CreateFolderPath(const char* path);
// 1 when the path is valid and is or becomes a folder.
int EnsureFolder(const char* path);
// 1 when the folder holds only subfolders (or nothing); 0 when it holds a file or cannot be listed.
int FolderHasNoFiles(const char* folder);
// Deletes the files directly in the folder (subfolders stay); 1.
int DeleteFilesInFolder(const char* folder, bool subfolders);
// Deletes a file, or a folder with everything in it except entries whose names begin with '.'
// (a folder holding such an entry stays).
void DeleteTree(const char* path);

// GetShellIcon and RevealInShellFolder need a desktop (an icon theme, the session bus): they live in
// platform/shell (zentrix_shell), which libravlin.so does not link.
