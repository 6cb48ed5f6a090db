#pragma once
// The web player beside a published page: the folder kPagePlayerFolder next to the page holds the
// player's scripts and wasm modules, each module also as a script ("<module>.wasm.js", for pages
// opened from disk, where browsers refuse to fetch files), and page.js, which the page loads
// before the player's own script. The player then replaces the page's object/embed element.
#include "platform/mfc/cstring.h"
#include "platform/win32/types.h"

namespace zentrix::editor {

// The folder's name, next to the page; the page's scripts name it.
inline constexpr char kPagePlayerFolder[] = "zentrix-player";

// The folder the editor's own player files come from: ZENTRIX_PLAYER_DIR when set, else "player"
// in the program folder.
CString PlayerFilesFolder();

// Copies the player files from `from` into kPagePlayerFolder beside htmlPath (replacing files of
// the same names). FALSE with what went wrong in problem when a file cannot be read or written.
BOOL CopyPlayerBesidePage(const CString& htmlPath, const CString& from, CString& problem);

}  // namespace zentrix::editor
