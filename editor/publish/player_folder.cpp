/*
 * Copies the web player's files into a publish set beside a page and later deletes old player
 * builds there. AddPlayerFiles checks that ruffle.js and page.js exist in the source's "page"
 * folder, has the set make the target folder, then adds each regular file and records its name.
 * After the set is placed, those names go to RemoveStalePlayerBuilds as the files to keep.
 */
#include "editor/publish/player_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/ui/excerpt.h"
#include "swf/util/file_utils.h"

namespace zentrix::editor {
namespace {

namespace fs = std::filesystem;

// Fails only when the file cannot be opened or a read fails hard; an empty file gives empty bytes
// and succeeds.
bool ReadPlayerFile(const fs::path& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool EndsWith(const std::string& name, const std::string& tail) {
  return name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
}

// Files of a player build: script chunks and wasm modules, plain or carried in scripts.
bool IsPlayerBuildFile(const std::string& name) {
  // rfind at position 0 tests for a prefix. "core.ruffle.x.js" matches, but "page.js" and licence
  // files do not, so these are never removed.
  return name.rfind("core.ruffle.", 0) == 0 || EndsWith(name, ".wasm") || EndsWith(name, ".wasm.js");
}

fs::path PlayerFolderBeside(const CString& htmlPath) {
  return fs::path(htmlPath.str()).parent_path() / kPagePlayerFolder;
}

}  // namespace

CString PlayerFilesFolder() {
  // An empty ZENTRIX_PLAYER_DIR counts as unset.
  if (const char* dir = std::getenv("ZENTRIX_PLAYER_DIR"); dir && *dir) return CString(dir);
  return CombinePath("player", GetModuleFolder().GetString());
}

bool AddPlayerFiles(CPublishSet& set, const CString& htmlPath, const CString& from,
                    std::set<std::string>& names, CString& problem) {
  std::error_code error;
  const fs::path source = fs::path(from.str()) / "page";
  if (!fs::is_regular_file(source / "ruffle.js", error) || !fs::is_regular_file(source / "page.js", error)) {
    problem = CString(("The web player files are missing in " + ui::PathExcerpt(source.string())).c_str());
    return false;
  }
  const fs::path target = PlayerFolderBeside(htmlPath);
  if (!set.MakeFolder(target.string(), problem)) return false;
  // If the folder cannot be listed, the loop does not run and error is set, which is reported
  // below. Subfolders are skipped.
  for (const fs::directory_entry& entry : fs::directory_iterator(source, error)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    std::string bytes;
    if (!ReadPlayerFile(entry.path(), bytes)) {
      problem = CString(("Cannot read " + ui::PathExcerpt(entry.path().string())).c_str());
      return false;
    }
    if (!set.Add((target / name).string(), bytes, problem)) return false;
    names.insert(name);
  }
  if (error) {
    problem = CString(("Cannot list " + ui::PathExcerpt(source.string()) + ": " + error.message()).c_str());
    return false;
  }
  return true;
}

void RemoveStalePlayerBuilds(const CString& htmlPath, const std::set<std::string>& kept) {
  std::error_code error;
  // A missing player folder leaves the loop empty. Failed removals are ignored.
  for (const fs::directory_entry& entry : fs::directory_iterator(PlayerFolderBeside(htmlPath), error)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && IsPlayerBuildFile(name) && !kept.count(name))
      fs::remove(entry.path(), error);
  }
}

}  // namespace zentrix::editor
