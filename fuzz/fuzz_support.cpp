/*
 * Gives the fuzz targets a scratch folder, one per process, for their input files, and a fixed
 * answer to every message box. PrivateFolder makes the folder on first use, and a static holder
 * removes it when statics are destroyed; InputFile writes each input there under its name.
 */
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "platform/ui/message_box.h"

namespace zentrix::fuzz {

namespace {

std::filesystem::path MakePrivateFolder() {
  std::string base = "/dev/shm";
  // /dev/shm is used only when it is writable; otherwise a non-empty TMPDIR, else /tmp.
  if (access(base.c_str(), W_OK) != 0) {
    const char* tmp = std::getenv("TMPDIR");
    base = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
  }
  std::string pattern = base + "/zentrix-fuzz-XXXXXX";
  // mkdtemp replaces the XXXXXX in place with a unique name and creates the folder with access for
  // its owner only.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a folder under " + base);
  return pattern;
}

// The folder lives as long as the process's other statics and is removed with them, by the
// object that holds its path.
class PrivateFolderHolder {
 public:
  PrivateFolderHolder() : path_(MakePrivateFolder()) {}
  ~PrivateFolderHolder() {
    std::error_code error;
    // The error_code overload keeps a failed removal from throwing during exit.
    std::filesystem::remove_all(path_, error);
  }
  PrivateFolderHolder(const PrivateFolderHolder&) = delete;
  PrivateFolderHolder& operator=(const PrivateFolderHolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

const std::filesystem::path& PrivateFolder() {
  // Made on the first call, so the folder exists only in processes that write an input.
  static const PrivateFolderHolder folder;
  return folder.path();
}

class FixedAnswer : public ui::MessageBoxResponder {
 public:
  explicit FixedAnswer(int answer) : answer_(answer) {}
  int Respond(const ui::MessageBoxRequest&) override { return answer_; }

 private:
  int answer_;
};

}  // namespace

std::string InputFile(const uint8_t* data, size_t size, const char* name) {
  const std::string path = (PrivateFolder() / name).string();
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) throw std::runtime_error("cannot write " + path);
  // An empty input skips fwrite and leaves an empty file; "wb" truncates whatever the previous
  // input of that name left.
  const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
  // The close is checked as well, since buffered bytes can fail to reach the file only at that
  // point.
  if (std::fclose(file) != 0 || !written) throw std::runtime_error("cannot write " + path);
  return path;
}

void AnswerMessageBoxes(int answer) {
  // The responder is kept in a static so that a later call can delete the previous one.
  static FixedAnswer* responder = nullptr;
  delete responder;
  responder = new FixedAnswer(answer);
  ui::SetMessageBoxResponder(responder);
}

}  // namespace zentrix::fuzz
