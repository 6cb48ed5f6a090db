/*
 * Holds a private temporary folder made lazily on the first PrivateTempFolder call. TempFolder
 * tries $TMPDIR, then /tmp, keeps the folder's locked descriptor open so other processes see it as
 * live, and then sweeps this user's abandoned folders. At exit the static's destructor removes the
 * folder and then closes the lock.
 */
#include "platform/win32/temp.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/win32/temp_folders.h"

namespace zentrix::win32 {

namespace {

class TempFolder {
 public:
  TempFolder() {
    const char* env = std::getenv("TMPDIR");
    for (std::string base : {std::string(env ? env : ""), std::string("/tmp")}) {
      if (base.empty()) continue;
      while (base.size() > 1 && base.back() == '/') base.pop_back();
      OwnedTempFolder made = MakeOwnedTempFolder(base);
      if (made.path.empty()) continue;
      folder_ = made.path + "/";
      lockFd_ = made.lockFd;
      RemoveAbandonedTempFolders(base, ::getuid());  // left by processes killed before their exit
      break;
    }
  }
  ~TempFolder() {
    if (!folder_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(folder_, ignored);
    }
    if (lockFd_ >= 0) ::close(lockFd_);
  }
  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
  int lockFd_ = -1;
};

}  // namespace

std::string PrivateTempFolder() {
  static TempFolder folder;
  return folder.folder();
}

}  // namespace zentrix::win32
