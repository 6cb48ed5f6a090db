#include "editor/publish/player_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "swf/util/file_utils.h"

namespace zentrix::editor {
namespace {

namespace fs = std::filesystem;

// The files a page needs: the player's scripts and modules, their licences, and page.js. The
// control's own page (host.*) and source maps stay behind.
bool IsPageFile(const std::string& name) {
  const auto ends = [&](const std::string& tail) {
    return name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
  };
  if (name.rfind("host.", 0) == 0) return false;
  return ends(".js") || ends(".wasm") || name.rfind("LICENSE", 0) == 0;
}

std::string Base64(const std::vector<char>& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned v = unsigned(static_cast<unsigned char>(bytes[i])) << 16 |
                       unsigned(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                       unsigned(static_cast<unsigned char>(bytes[i + 2]));
    text += kDigits[v >> 18];
    text += kDigits[(v >> 12) & 63];
    text += kDigits[(v >> 6) & 63];
    text += kDigits[v & 63];
  }
  if (i < bytes.size()) {
    const bool two = i + 1 < bytes.size();
    const unsigned v = unsigned(static_cast<unsigned char>(bytes[i])) << 16 |
                       (two ? unsigned(static_cast<unsigned char>(bytes[i + 1])) << 8 : 0u);
    text += kDigits[v >> 18];
    text += kDigits[(v >> 12) & 63];
    text += two ? kDigits[(v >> 6) & 63] : '=';
    text += '=';
  }
  return text;
}

bool ReadAll(const fs::path& path, std::vector<char>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool WriteAll(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), std::streamsize(text.size()));
  out.close();
  return bool(out);
}

}  // namespace

CString PlayerFilesFolder() {
  if (const char* dir = std::getenv("ZENTRIX_PLAYER_DIR"); dir && *dir) return CString(dir);
  return CombinePath("player", GetModuleFolder().GetString());
}

BOOL CopyPlayerBesidePage(const CString& htmlPath, const CString& from, CString& problem) {
  std::error_code error;
  const fs::path source(from.str());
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
  for (const fs::directory_entry& entry : fs::directory_iterator(source, error)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || !IsPageFile(name)) continue;
    std::vector<char> bytes;
    if (!ReadAll(entry.path(), bytes)) {
      problem = CString(("Cannot read " + entry.path().string()).c_str());
      return FALSE;
    }
    bool written = WriteAll(target / name, std::string(bytes.begin(), bytes.end()));
    if (written && name.size() > 5 && name.compare(name.size() - 5, 5, ".wasm") == 0)
      written = WriteAll(target / (name + ".js"),
                         "zentrixPlayerFile(\"" + name + "\", \"" + Base64(bytes) + "\");\n");
    if (!written) {
      problem = CString(("Cannot write into " + target.string()).c_str());
      return FALSE;
    }
  }
  if (error) {
    problem = CString(("Cannot list " + source.string() + ": " + error.message()).c_str());
    return FALSE;
  }
  return TRUE;
}

}  // namespace zentrix::editor
