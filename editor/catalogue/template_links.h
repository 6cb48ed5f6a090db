#pragma once
// Symbolic links below the Templates folder: a template's folder, picture or movie that the
// catalogue names inside the folder but that a link takes elsewhere is refused as leaving it, as a
// stored path with ".." is (template_catalogue.h).
#include <filesystem>
#include <string>

#include "editor/catalogue/template_catalogue.h"

namespace zentrix::editor {

// The Templates folder of the program folder, its links resolved.
std::filesystem::path ResolvedTemplatesFolder(const CString& programFolder);

// Why an entry the catalogue reader kept leads out of `templatesFolder` (ResolvedTemplatesFolder)
// once its links are resolved: "its folder leaves the Templates folder", or its picture, its movie
// or both by their texts as written ("its picture "\v.jpg" leaves the Templates folder"). Empty
// when everything stays inside, and for a path that cannot be resolved (it is told as missing).
std::string LinkRefusal(const std::filesystem::path& templatesFolder, const CString& programFolder,
                        const TemplateEntry& entry);

}  // namespace zentrix::editor
