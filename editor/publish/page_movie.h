#pragma once
// The movie of a published page as the web player there gets it: "<movie file>.js" beside the
// movie, a script that carries the movie's bytes and a font movie ("<movie file>.fonts.swf") of the
// device faces its labels draw in, the same faces the editor's preview plays them with (the
// player's device_fonts.h: "Arial" is the metric-compatible face installed for it). Pages opened
// from disk may load scripts but not fetch files, so the page's page.js takes both from this
// script, from disk and from a server alike. Faces whose file forbids embedding are left out (the
// player then draws their texts in its sans face); the script names each face it carries with its
// copyright and licence.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/flashplayer/device_fonts.h"
#include "platform/mfc/cstring.h"

namespace zentrix::editor {

// The script's path: the movie's path with ".js" added.
CString PageMovieScriptPath(const CString& swfPath);

// The script of the movie `movie` (its bytes), published as `swfPath`, with the faces `wanted`
// (flashplayer::DeviceFacesInStyles).
std::string PageMovieScript(const CString& swfPath, const std::vector<std::uint8_t>& movie,
                            const std::vector<flashplayer::WantedFace>& wanted);

}  // namespace zentrix::editor
