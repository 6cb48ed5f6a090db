#pragma once
// The web player beside a published page: the folder kPagePlayerFolder next to the page holds
// page.js, which the page loads before the player's own script, and one build of the player: its
// loader and script chunk, its wasm module carried in a script (pages opened from disk may load
// scripts, never fetch files), its licences. The player then replaces the page's object/embed
// element. The build makes this set in the program's player folder (page_player_files).
#include "platform/mfc/cstring.h"
#include "platform/win32/types.h"

namespace zentrix::editor {

// The folder's name, next to the page; the page's scripts name it.
inline constexpr char kPagePlayerFolder[] = "zentrix-player";

// The folder the editor's own player files come from: ZENTRIX_PLAYER_DIR when set, else "player"
// in the program folder. The page's set is its "page" folder.
CString PlayerFilesFolder();

// Copies the page's player files from the "page" folder of `from` into kPagePlayerFolder beside
// htmlPath, each written privately and renamed over a file of the same name, then removes player
// builds and wasm modules an earlier publish left there that the page no longer loads. FALSE with
// what went wrong in problem when a file cannot be read or written: every file then is either as
// it was or whole.
BOOL CopyPlayerBesidePage(const CString& htmlPath, const CString& from, CString& problem);

}  // namespace zentrix::editor
