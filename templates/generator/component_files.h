#pragma once
// The component files of a template folder, drawn with the authoring model and written with its
// component exporter: base.kqz (the base clip, bound to the class CMenuBase), main.kqz and
// child.kqz (the two menu item symbols, each a clip with the child clips "bg" and "hi").
#include <filesystem>
#include <string>

#include "templates/generator/template_looks.h"

namespace zentrix::templates {

// Each answers "" when the file was written, else what went wrong.
std::string WriteBaseComponent(const std::filesystem::path& path);
std::string WriteItemComponent(const std::filesystem::path& path, const ItemLook& look,
                               const char* symbolName);

}  // namespace zentrix::templates
