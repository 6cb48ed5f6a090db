#include "platform/win32/temp.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace zentrix::win32 {

namespace {

class TempFolder {
 public:
  TempFolder() {
    const char* env = std::getenv("TMPDIR");
    for (std::string base : {std::string(env ? env : ""), std::string("/tmp")}) {
      if (base.empty()) continue;
      while (base.size() > 1 && base.back() == '/') base.pop_back();
      std::string pattern = base + "/zentrix-XXXXXX";
      if (char* made = mkdtemp(pattern.data())) {
        folder_ = std::string(made) + "/";
        break;
      }
    }
  }
  ~TempFolder() {
    if (folder_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
};

}  // namespace

std::string PrivateTempFolder() {
  static TempFolder folder;
  return folder.folder();
}

}  // namespace zentrix::win32
