#pragma once
// Where the web player's files live: the folder "player" of the program folder, or the folder
// named by the environment variable ZENTRIX_PLAYER_DIR.
#include <QString>

namespace zentrix::flashplayer {

// The folder that holds ruffle.js, its wasm modules, host.html, host.js, realm.html and realm.js; empty when
// none is found.
QString PlayerFilesDir();

// A file of that folder by plain name ("ruffle.js"); empty when the name is not a plain file name
// (no folders, no "..") or the file is missing.
QString PlayerFile(const QString& name);

// Resolves a movie path as the control does: a relative path is taken from the program folder.
QString ResolveMoviePath(const QString& path);

}  // namespace zentrix::flashplayer
