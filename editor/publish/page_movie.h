#pragma once
// The movie of a published page as the web player there gets it: "<movie file>.js" beside the
// movie, a script that carries the movie's bytes and a font movie ("<movie file>.fonts.swf") of the
// device faces it names, the same faces the editor's preview plays it with (the player's
// device_fonts.h: "Arial" is the metric-compatible face installed for it). Pages opened from disk
// may load scripts but not fetch files, so the page's page.js takes both from this script, from
// disk and from a server alike. Faces whose file forbids embedding are left out (the player then
// draws their texts in its sans face); the script names each face it carries with its copyright and
// licence.
#include "platform/mfc/cstring.h"
#include "platform/win32/types.h"

namespace zentrix::editor {

// The script's path: the movie's path with ".js" added.
CString PageMovieScriptPath(const CString& swfPath);

// Reads the written movie and writes its script whole (or leaves an earlier one as it was).
// FALSE with what went wrong in problem.
BOOL WritePageMovieScript(const CString& swfPath, CString& problem);

}  // namespace zentrix::editor
