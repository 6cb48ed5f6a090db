#include "editor/publish/player_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "editor/publish/whole_file.h"
#include "swf/util/file_utils.h"

namespace zentrix::editor {
namespace {

namespace fs = std::filesystem;

bool ReadAll(const fs::path& path, std::string& bytes) {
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
  return name.rfind("core.ruffle.", 0) == 0 || EndsWith(name, ".wasm") || EndsWith(name, ".wasm.js");
}

}  // namespace

CString PlayerFilesFolder() {
  if (const char* dir = std::getenv("ZENTRIX_PLAYER_DIR"); dir && *dir) return CString(dir);
  return CombinePath("player", GetModuleFolder().GetString());
}

BOOL CopyPlayerBesidePage(const CString& htmlPath, const CString& from, CString& problem) {
  std::error_code error;
  const fs::path source = fs::path(from.str()) / "page";
  if (!fs::is_regular_file(source / "ruffle.js", error) || !fs::is_regular_file(source / "page.js", error)) {
    problem = CString(("The web player files are missing in " + source.string()).c_str());
    return FALSE;
  }
  const fs::path target = fs::path(htmlPath.str()).parent_path() / kPagePlayerFolder;
  fs::create_directories(target, error);
  if (error) {
    problem = CString(("Cannot make the folder " + target.string() + ": " + error.message()).c_str());
    return FALSE;
  }
  std::set<std::string> copied;
  for (const fs::directory_entry& entry : fs::directory_iterator(source, error)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    std::string bytes;
    if (!ReadAll(entry.path(), bytes)) {
      problem = CString(("Cannot read " + entry.path().string()).c_str());
      return FALSE;
    }
    if (!WriteWholeFile(CString((target / name).string()), bytes, problem)) return FALSE;
    copied.insert(name);
  }
  if (error) {
    problem = CString(("Cannot list " + source.string() + ": " + error.message()).c_str());
    return FALSE;
  }
  // What an earlier publish left that the page no longer loads (another player build: megabytes).
  for (const fs::directory_entry& entry : fs::directory_iterator(target, error)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && IsPlayerBuildFile(name) && !copied.count(name))
      fs::remove(entry.path(), error);
  }
  return TRUE;
}

}  // namespace zentrix::editor
