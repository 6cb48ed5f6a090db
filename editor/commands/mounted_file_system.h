#pragma once
// The file system a folder is on, as the system's table of mounts names it ("ext4", "tmpfs",
// "devtmpfs" ...) and mounts it (read-only or not). Two file systems of one kind (the devices'
// devtmpfs and a tmpfs) cannot be told apart by statfs, which gives both the same magic number;
// the table names them.
#include <string>

namespace zentrix::editor {

// The mount a folder is on.
struct MountedFileSystem {
  std::string type;       // "devtmpfs" ...; empty when not known
  bool readOnly = false;  // mounted read-only: by the mount's own options or the file system's
};

// The mount `folder` is on: among the table's mounts of the folder's device, the one whose mount
// point holds the folder most closely (the last of those, the one on top); the device's last mount
// when no mount point holds it (a table of another root). Empty when the folder is not there or the
// mount table cannot be read or has no entry for its device.
MountedFileSystem FindMountedFileSystem(const std::string& folder);

// FindMountedFileSystem(folder).type.
std::string MountedFileSystemType(const std::string& folder);

// Test hook: the mount table read in place of the system's (/proc/self/mountinfo), a file of the
// same lines; empty (the default): the system's.
void SetMountTableForTesting(std::string path);

}  // namespace zentrix::editor
