#pragma once
// Symbolic links below the Templates folder: a template's folder, picture or movie that the
// catalogue names inside the folder, or a component file its movie is assembled from, that a link
// takes elsewhere is refused as leaving it, as a stored path with ".." is (template_catalogue.h).
#include <filesystem>
#include <string>
#include <unordered_map>

#include "editor/catalogue/template_catalogue.h"

namespace zentrix::editor {

// The Templates folder of the program folder, its links resolved.
std::filesystem::path ResolvedTemplatesFolder(const CString& programFolder);

// What LinkRefusal found of the component files of each template folder it looked at, by folder:
// the entries of one template share them, and their folder is looked at once.
using ComponentLinkRefusals = std::unordered_map<std::string, std::string>;

// Why an entry the catalogue reader kept leads out of `templatesFolder` (ResolvedTemplatesFolder)
// once its links are resolved: "its folder leaves the Templates folder", or its picture, its movie
// by their texts as written ("its picture "\v.jpg" leaves the Templates folder") and the component
// files of its template folder by their names there ("its component file "main.kqz" leaves the
// Templates folder"). Empty when everything stays inside, and for a path that cannot be resolved
// (it is told as missing, or as unreadable when the template is applied).
std::string LinkRefusal(const std::filesystem::path& templatesFolder, const CString& programFolder,
                        const TemplateEntry& entry, ComponentLinkRefusals& components);

// The message about an entry whose files lead out of the Templates folder as they are now, looked
// at afresh where they are opened (a link made or changed since the catalogue was checked): "The
// template "<folder text>" cannot be used: <LinkRefusal>."; empty when everything stays inside.
std::string TemplateLeavesText(const CString& programFolder, const TemplateEntry& entry);

}  // namespace zentrix::editor
