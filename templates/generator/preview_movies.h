#pragma once
// The movies of the template set, made by the editor's own road: the preview movie of a template
// for one orientation is the menu the editor builds when the template is applied (configuration
// into fresh menu data, generated script, template movie from the component files, SWF emitter),
// and invalide_preview.swf is a plain panel the picker and preview page show before a movie loads.
#include <filesystem>
#include <string>

namespace zentrix::templates {

// The menu movie of the template folder for orientation 1 or 2. The classes of the menu are looked
// up on the emitter's class path (the program's Classes/FP7, then the working folder). "" or what
// went wrong, with the compiler's messages.
std::string WritePreviewMovie(const std::filesystem::path& templateFolder, const char* templateName,
                              int orientation, const std::filesystem::path& movie);

// The fallback movie: a light grey 200 x 150 stage with a framed panel.
std::string WriteFallbackMovie(const std::filesystem::path& movie);

// Fallback movie colours, 0xRRGGBB.
inline constexpr unsigned kFallbackBackground = 0xF0F0F0;
inline constexpr unsigned kFallbackPanel = 0xDCDCDC;

}  // namespace zentrix::templates
