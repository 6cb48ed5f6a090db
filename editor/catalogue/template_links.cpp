#include "editor/catalogue/template_links.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "menu/builder/menu_builder.h"

namespace zentrix::editor {
namespace {

constexpr char kLeaves[] = "leaves the Templates folder";

// Whether the file or folder at `path` lies outside `folder` once its links are resolved; false
// when it cannot be resolved.
bool LeadsOut(const std::filesystem::path& folder, const CString& path) {
  if (path.IsEmpty()) return false;
  std::error_code error;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(path.str(), error);
  if (error) return false;
  const std::filesystem::path inside = resolved.lexically_relative(folder);
  return inside.empty() || *inside.begin() == "..";
}

// Adds a part of a refusal after those before it.
void AddPart(std::string& refusal, const std::string& part) {
  if (!part.empty()) refusal += (refusal.empty() ? "" : ", and ") + part;
}

// The text an item wrote for a stored path: the path after its template's folder text.
CString Written(const CString& stored, const CString& folder) {
  return CString(stored.str().substr(std::min(stored.str().size(), folder.str().size())));
}

}  // namespace

std::filesystem::path ResolvedTemplatesFolder(const CString& programFolder) {
  const std::string folder = (programFolder + "/Templates").str();
  std::error_code error;
  std::filesystem::path resolved = std::filesystem::weakly_canonical(folder, error);
  return error ? std::filesystem::path(folder).lexically_normal() : resolved;
}

std::string LinkRefusal(const std::filesystem::path& templatesFolder, const CString& programFolder,
                        const TemplateEntry& entry, ComponentLinkRefusals& components) {
  if (LeadsOut(templatesFolder, TemplatesFilePath(programFolder, entry.folder)))
    return std::string("its folder ") + kLeaves;
  std::string refusal;
  const auto check = [&](const char* what, const CString& stored) {
    if (LeadsOut(templatesFolder, TemplatesFilePath(programFolder, stored)))
      AddPart(refusal, ItemPathRefusal(what, Written(stored, entry.folder), kLeaves));
  };
  check("its picture", entry.picturePath);
  if (!entry.moviePath.IsEmpty()) check("its movie", entry.moviePath);
  // The files the template's movie is assembled from, as applying it reads them.
  const CString folder = TemplateFolderOfEntry(programFolder, entry);
  const auto [found, added] = components.try_emplace(folder.str());
  if (added && !folder.IsEmpty()) {
    for (const CString& path : CMenuBuilder::ComponentFilePaths(folder)) {
      if (!LeadsOut(templatesFolder, path)) continue;
      const CString name(std::filesystem::path(path.str()).filename().string());
      AddPart(found->second, ItemPathRefusal("its component file", name, kLeaves));
    }
  }
  AddPart(refusal, found->second);
  return refusal;
}

}  // namespace zentrix::editor
