#pragma once
// The file system a folder is on, as the system's table of mounts names it ("ext4", "tmpfs",
// "devtmpfs" ...). Two file systems of one kind (the devices' devtmpfs and a tmpfs) cannot be told
// apart by statfs, which gives both the same magic number; the table names them.
#include <string>

namespace zentrix::editor {

// The type of the file system `folder` is on ("devtmpfs" ...); empty when the folder is not there
// or the mount table cannot be read or has no entry for it.
std::string MountedFileSystemType(const std::string& folder);

}  // namespace zentrix::editor
