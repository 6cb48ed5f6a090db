#pragma once
// Naming the private files a failed write leaves behind (win32::SiblingTempFile): a folder where
// files can be made but not renamed or removed (append-only) keeps each private file written
// there. A save, an export and a publish that fail name each such file after why they failed, in
// one sentence, so that the user can find and remove it.
#include <cstddef>
#include <string>
#include <vector>

namespace zentrix::win32 {
class SiblingTempFile;
}

namespace zentrix::menu {

// A private file that stays, and the errno of its removal.
struct LeftBehindFile {
  std::string path;
  int osError = 0;
};

// Adds the private file `file` could not remove (win32::SiblingTempFile::LeftBehind), when there is
// one, to `left`.
void NoteLeftBehind(const win32::SiblingTempFile& file, std::vector<LeftBehindFile>& left);

// The start of the sentence that names one file left behind.
inline constexpr const char* kLeftBehindFile = "The file written for it stays as ";
// The most files the sentence names; the rest are counted.
inline constexpr std::size_t kLeftBehindListed = 10;

// "The file written for it stays as <path>: it could not be removed (<reason>)."; for more than
// one: "The files written for it stay, as they could not be removed:" and a line "<path>
// (<reason>)" for each of the first kLeftBehindListed, then "... and <n> more." Paths are quoted by
// excerpt. Empty for none.
std::string LeftBehindText(const std::vector<LeftBehindFile>& left);

}  // namespace zentrix::menu
