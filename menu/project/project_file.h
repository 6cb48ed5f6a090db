#pragma once
// The project file (.vqz): a 16-byte header, then the menu data.
//
//   0  3  "VQZ"
//   3  1  major version (1)      4  1  minor version (0)      5  1  build number (8)
//   6  2  reserved word (0)      8  8  reserved bytes (0)
//  16     the menu data (SerializeMenuData): template name, style, orientation; for each of the
//         general, root-menu and submenu sets its descriptor-list length and, in style 1 only, its
//         values (13, 25, 29 strings); the item count N (root included), then N item records (text,
//         link, target, child count, child records).
//
// Numbers are little-endian; strings are archive strings (length prefix, UTF-8 bytes).
#include <cstdint>
#include <filesystem>
#include <memory>

#include "menu/data/menu_data.h"
#include "platform/mfc/cstring.h"
#include "platform/win32/types.h"

class CArchive;

namespace zentrix::menu {

inline constexpr char kProjectMagic[] = "VQZ";
inline constexpr BYTE kProjectMajor = 1;
inline constexpr BYTE kProjectMinor = 0;
inline constexpr BYTE kProjectBuild = 8;
inline constexpr std::size_t kProjectHeaderSize = 16;
// The menu data is written with version 0; no field depends on it.
inline constexpr int kMenuDataVersion = 0;

// The most bytes one text of a project (an item's text, link or target, a value, the template's
// name) may take in the file, read or written: 16 MB. No menu can use more than one megabyte in an
// item's text (the movie's script refuses an item's statement beyond that), so this leaves sixteen
// times that for texts kept while they are worked on. A longer length is refused as soon
// as it is read: a file declaring a text of 2 GB (in a sparse file that holds it) would otherwise
// be read whole, and its text then copied for the widgets.
inline constexpr ULONGLONG kMaxProjectTextBytes = 16 * 1024 * 1024;

struct ProjectHeader {
  char magic[3] = {'V', 'Q', 'Z'};
  BYTE major = kProjectMajor;
  BYTE minor = kProjectMinor;
  BYTE build = kProjectBuild;
  WORD reservedWord = 0;
  BYTE reserved[8] = {};
};

// Writes and reads the 16 header bytes; reading a short file raises the end-of-file archive exception.
void StoreProjectHeader(CArchive& ar, const ProjectHeader& header = {});
ProjectHeader LoadProjectHeader(CArchive& ar);

// Writes the header and the menu data. What could not be read back raises a CArchiveException:
// textTooLong for a text above kMaxProjectTextBytes, tooManyItems for a menu of more than
// CMenuItem::kMaxItemsInFile items.
void WriteProjectFile(CArchive& ar, const CMenuData& data);

// Reads and checks the header (CheckProjectHeader), then reads the menu data into new data, which
// the caller puts in place of the open menu only once the whole file has been read: a damaged file
// raises a CArchiveException and leaves nothing behind (textTooLong for a text above
// kMaxProjectTextBytes, tooManyItems for more than CMenuItem::kMaxItemsInFile items).
std::unique_ptr<CMenuData> ReadProjectFile(CArchive& ar);

// Whether a template name stays inside the Templates folder: no absolute path, no drive, no ".."
// component, no zero byte. Backslashes and slashes both separate components.
bool IsSafeTemplateName(const CString& templateName);

// The template's folder: <program folder>/Templates/<template name>, the name's backslashes taken
// as separators. An unsafe name (IsSafeTemplateName) gives an empty path.
std::filesystem::path TemplateFolderPath(const std::filesystem::path& programFolder,
                                         const CString& templateName);

// File/New: whether the menu is still as its template made it, so that there is nothing to reset
// (fewer than two undo snapshots and the same item tree as the template's default tree, compared
// from the root items).
bool IsAtTemplateDefaults(std::size_t undoSnapshotCount, const CMenuData& data, const CMenuItem& defaultRoot);

}  // namespace zentrix::menu

// TRUE when major.minor.build is at most the limit, compared as unsigned 16-bit numbers, major first.
BOOL IsVersionAtMost(WORD major, WORD minor, WORD build, WORD limitMajor, WORD limitMinor, WORD limitBuild);

// TRUE for an accepted header (any version from 0.0.1 to 1.0.8 with the magic "VQZ"). Otherwise
// raises a CArchiveException: badIndex for a wrong magic; badSchema for a version above 1.0.8
// (after message 34) or the version 0.0.0 (after message 185), each message with the error icon.
BOOL CheckProjectHeader(const CString& magic, BYTE major, BYTE minor, BYTE build);
