#pragma once
// The web player beside a published page: the folder kPagePlayerFolder next to the page holds
// page.js, which the page loads before the player's own script, and one build of the player: its
// loader and script chunk, its wasm module carried in a script (pages opened from disk may load
// scripts, never fetch files), its licences. The player then replaces the page's object/embed
// element. The build makes this set in the program's player folder (page_player_files).
#include <set>
#include <string>

#include "editor/publish/publish_set.h"
#include "platform/mfc/cstring.h"

namespace zentrix::editor {

// The folder's name, next to the page; the page's scripts name it.
inline constexpr char kPagePlayerFolder[] = "zentrix-player";

// The folder the editor's own player files come from: ZENTRIX_PLAYER_DIR when set, else "player"
// in the program folder. The page's set is its "page" folder.
CString PlayerFilesFolder();

// Adds the page's player files, from the "page" folder of `from`, to the set as files of
// kPagePlayerFolder beside htmlPath (the folder is made when missing), and answers their names in
// `names`. FALSE with what went wrong in problem when a file cannot be read or written.
bool AddPlayerFiles(CPublishSet& set, const CString& htmlPath, const CString& from,
                    std::set<std::string>& names, CString& problem);

// Removes the player builds and wasm modules of kPagePlayerFolder beside htmlPath that are not
// among `kept` (what an earlier publish of another player build left: megabytes the page no
// longer loads). Other files stay.
void RemoveStalePlayerBuilds(const CString& htmlPath, const std::set<std::string>& kept);

}  // namespace zentrix::editor
