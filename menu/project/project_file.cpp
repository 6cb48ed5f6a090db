/*
 * Reads and writes the project file's fixed 16-byte header and hands the rest to
 * SerializeMenuData, checking the magic and version on read. Both directions set the archive's
 * string limit first, so texts are bounded the same way in and out. Template names are screened by
 * IsSafeTemplateName and then turned into a folder below Templates by walking the same '/'
 * components.
 */
#include "menu/project/project_file.h"

#include "menu/strings/menu_strings.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/exceptions.h"
#include "platform/ui/message_box.h"
#include "platform/win32/path.h"

// Compares part by part: 1.0.9 against 1.0.8 has equal majors and minors, so 9 <= 8 decides and
// gives FALSE.
BOOL IsVersionAtMost(WORD major, WORD minor, WORD build, WORD limitMajor, WORD limitMinor, WORD limitBuild) {
  if (major != limitMajor) return major < limitMajor;
  if (minor != limitMinor) return minor < limitMinor;
  return build <= limitBuild;
}

BOOL CheckProjectHeader(const CString& magic, BYTE major, BYTE minor, BYTE build) {
  using namespace zentrix::menu;
  if (magic != kProjectMagic) AfxThrowArchiveException(CArchiveException::badIndex, nullptr);
  if (!IsVersionAtMost(major, minor, build, kProjectMajor, kProjectMinor, kProjectBuild)) {
    RegisterMenuStrings();
    zentrix::ui::ShowFormatted(MB_ICONERROR, kIdsFileVersionTooNew, int(major), int(minor), int(build));
    AfxThrowArchiveException(CArchiveException::badSchema, nullptr);
  }
  // Only 0.0.0 is at most 0.0.0, so 0.0.1 and above pass this check.
  if (IsVersionAtMost(major, minor, build, 0, 0, 0)) {
    RegisterMenuStrings();
    zentrix::ui::ShowFormatted(MB_ICONERROR, kIdsFileVersionTooOld, int(major), int(minor), int(build));
    AfxThrowArchiveException(CArchiveException::badSchema, nullptr);
  }
  return TRUE;
}

namespace zentrix::menu {

void StoreProjectHeader(CArchive& ar, const ProjectHeader& header) {
  ar.Write(header.magic, sizeof header.magic);
  ar << header.major << header.minor << header.build << header.reservedWord;
  ar.Write(header.reserved, sizeof header.reserved);
}

ProjectHeader LoadProjectHeader(CArchive& ar) {
  ProjectHeader header;
  // The magic is three bytes without a terminating zero, which is why the header check builds its
  // CString with an explicit length of 3.
  for (char& ch : header.magic) {
    BYTE byte = 0;
    ar >> byte;
    ch = static_cast<char>(byte);
  }
  ar >> header.major >> header.minor >> header.build >> header.reservedWord;
  for (BYTE& byte : header.reserved) ar >> byte;
  return header;
}

void WriteProjectFile(CArchive& ar, const CMenuData& data) {
  ar.SetMaxStringBytes(kMaxProjectTextBytes);
  StoreProjectHeader(ar);
  // Storing leaves the data as it is.
  SerializeMenuData(ar, const_cast<CMenuData&>(data), kMenuDataVersion);
}

std::unique_ptr<CMenuData> ReadProjectFile(CArchive& ar) {
  ar.SetMaxStringBytes(kMaxProjectTextBytes);
  const ProjectHeader header = LoadProjectHeader(ar);
  CheckProjectHeader(CString(header.magic, 3), header.major, header.minor, header.build);
  auto data = std::make_unique<CMenuData>();
  // If reading throws, the unique_ptr frees the partial data and the caller never receives it.
  SerializeMenuData(ar, *data, kMenuDataVersion);
  return data;
}

bool IsAtTemplateDefaults(std::size_t undoSnapshotCount, const CMenuData& data,
                          const CMenuItem& defaultRoot) {
  // The tree comparison starts at the root items, so a null root never counts as defaults.
  return undoSnapshotCount < 2 && data.root != nullptr && data.root->IsSameTree(defaultRoot);
}

namespace {

// Calls `visit` with each component of a name whose separators are '/' (after ToNativePath);
// stops when it returns false.
template <typename Visit>
bool EveryComponent(std::string_view name, Visit visit) {
  std::size_t start = 0;
  // Using <= lets an empty name, or one ending in '/', still visit a final empty component: "a/"
  // visits "a" then "".
  while (start <= name.size()) {
    const std::size_t end = name.find('/', start);
    const std::size_t stop = end == std::string_view::npos ? name.size() : end;
    if (!visit(name.substr(start, stop - start))) return false;
    start = stop + 1;
  }
  return true;
}

}  // namespace

bool IsSafeTemplateName(const CString& templateName) {
  const std::string name = zentrix::win32::ToNativePath(templateName.view());
  if (name.find('\0') != std::string::npos) return false;
  if (!name.empty() && name.front() == '/') return false;
  // A drive ("C:", "C:\\...") or any other colon form is not a folder name below Templates.
  if (name.find(':') != std::string::npos) return false;
  // Only an exact ".." component is refused; "..a" and "." pass.
  return EveryComponent(name, [](std::string_view component) { return component != ".."; });
}

std::filesystem::path TemplateFolderPath(const std::filesystem::path& programFolder,
                                         const CString& templateName) {
  if (!IsSafeTemplateName(templateName)) return {};
  std::filesystem::path folder = programFolder / "Templates";
  EveryComponent(zentrix::win32::ToNativePath(templateName.view()), [&folder](std::string_view component) {
    // Empty and "." components, as in "a//./b", add nothing, giving Templates/a/b.
    if (!component.empty() && component != ".") folder /= std::filesystem::path(std::string(component));
    return true;
  });
  return folder;
}

}  // namespace zentrix::menu
