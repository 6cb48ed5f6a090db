#include "editor/catalogue/template_links.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "menu/builder/menu_builder.h"
#include "platform/ui/excerpt.h"

namespace zentrix::editor {
namespace {

constexpr char kLeaves[] = "leaves the Templates folder";

// At most this many links are followed for one path, as the system's own lookup allows; a longer
// chain (a loop) cannot be resolved.
constexpr int kLinkHops = 40;

// Where `path` leads once every link on the way is followed, the last one too whether or not its
// target exists: the components are taken one by one and a link's target takes the place of the
// link, so that a link whose target is not there yet is judged by where it points. Empty when the
// path cannot be resolved (a loop, a folder that cannot be read).
std::filesystem::path LinkTarget(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path start = fs::absolute(path, error).lexically_normal();
  if (error) return {};
  // The components still to look at, the next one last.
  const fs::path relative = start.relative_path();
  std::vector<fs::path> pending(relative.begin(), relative.end());
  std::reverse(pending.begin(), pending.end());
  fs::path resolved = start.root_path();
  int hops = 0;
  while (!pending.empty()) {
    const fs::path part = std::move(pending.back());
    pending.pop_back();
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      resolved = resolved.parent_path();
      continue;
    }
    fs::path next = resolved / part;
    const fs::file_status status = fs::symlink_status(next, error);
    if (error && status.type() != fs::file_type::not_found) return {};
    error.clear();
    if (!fs::is_symlink(status)) {
      resolved = std::move(next);
      continue;
    }
    if (++hops > kLinkHops) return {};
    const fs::path target = fs::read_symlink(next, error);
    if (error) return {};
    if (target.is_absolute()) resolved = target.root_path();
    const fs::path rest = target.relative_path();
    std::vector<fs::path> parts(rest.begin(), rest.end());
    pending.insert(pending.end(), parts.rbegin(), parts.rend());
  }
  return resolved;
}

// Whether the file or folder at `path` lies outside `folder` once its links are resolved, whether
// or not what they lead to exists; false when they cannot be resolved.
bool LeadsOut(const std::filesystem::path& folder, const CString& path) {
  if (path.IsEmpty()) return false;
  const std::filesystem::path resolved = LinkTarget(path.str());
  if (resolved.empty()) return false;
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

std::string TemplateLeavesText(const CString& programFolder, const TemplateEntry& entry) {
  ComponentLinkRefusals components;
  const std::string refusal =
      LinkRefusal(ResolvedTemplatesFolder(programFolder), programFolder, entry, components);
  if (refusal.empty()) return std::string();
  return "The template \"" + ui::ValueExcerpt(entry.folder.view()) + "\" cannot be used: " + refusal + ".";
}

}  // namespace zentrix::editor
