#pragma once
// Builds the bundled template set into a program folder:
//   Templates.xml                              the catalogue (copied), where the picker reads it
//   Templates/Templates.xml                    the same, beside the template folders
//   Templates/<category>/<name>/Config_V.xml   configurations (copied)
//                              /Config_H.xml
//                              /base.kqz main.kqz child.kqz     drawn here
//                              /<name> Vertical.png, <name> Horizontal.png   rendered here
//                              /Preview_V.swf Preview_H.swf     built here
//   Classes/FP7/*.as                           the menu's classes (copied)
//   invalide_preview.swf                       built here
// Everything it writes is the same byte for byte from one run to the next.
#include <filesystem>
#include <string>
#include <vector>

namespace zentrix::templates {

// `source` is the templates/ folder of the sources (classes/ and set/), `programFolder` the
// folder that receives the set. Answers what went wrong; empty when all was written. The classes
// are also copied to Classes/FP7 beside the running program, where the emitter's class path looks
// for them while the preview movies are built.
std::vector<std::string> GenerateTemplateSet(const std::filesystem::path& source,
                                             const std::filesystem::path& programFolder);

}  // namespace zentrix::templates
