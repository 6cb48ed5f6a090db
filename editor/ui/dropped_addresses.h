#pragma once
// The addresses a drag carries (its text/uri-list), as the window's drop hands them to
// OpenDroppedFiles.
#include <vector>

#include "editor/commands/dropped_files.h"

class QMimeData;

namespace zentrix::editor {

// Each address of the list (QMimeData::urls) but its comment lines, in order. A valid address is
// named as Qt writes it (control characters encoded), with the local file it names if any; an invalid
// one (a host holding a space or %00, an IPv6 host left open) by its line as dropped, with no file;
// an empty line by no address at all. QMimeData::urls only when the list has no bytes.
std::vector<DroppedAddress> DroppedAddresses(const QMimeData& carried);

}  // namespace zentrix::editor
