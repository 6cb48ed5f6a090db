#pragma once
// Writing a file whole or not at all: the bytes go to a new private file in the target's folder,
// which takes the target's name only once it is complete (a rename on one file system). A reader
// never sees a missing or partial file, and a failed write leaves an existing target as it was.
#include <string>

namespace zentrix::win32 {

// A new empty file in the folder of `target`, named ".<target's name>.<random>~", created
// exclusively with the permissions a new file gets (0666 less the umask); an existing target
// lends it its permission bits. "" on failure, errno kept.
std::string CreateSiblingTempFile(const std::string& target);

// Makes the finished file `temp` the file `target`: its data reaches the disk, then it is renamed
// over the target. False on failure, errno kept; `temp` is removed then, the target untouched.
// A file nobody needs after a crash (a preview in the temporary folder) passes `durable` false: it
// is renamed without waiting for the disk, and readers still never see it partial.
bool CommitSiblingTempFile(const std::string& temp, const std::string& target, bool durable = true);

}  // namespace zentrix::win32
