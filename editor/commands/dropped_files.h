#pragma once
// Addresses dropped on the main window: the file of the first one is opened, as the document's Open
// opens a file. A drop is one gesture and gets one answer: when any of its addresses is refused, the
// first refused one is told, naming it, and nothing is opened (also not a good address before it),
// so that no address dropped goes without a word.
#include <vector>

#include "platform/mfc/cstring.h"

namespace zentrix::editor {

class CMenuDoc;

struct DroppedAddress {
  CString address;  // as dropped, its control characters encoded where it was a valid address; empty
                    // for an item of the list that holds no address
  CString path;     // the local file it names; empty when it names none (invalid, or not a file's)
};

// Refuses an item that holds no address, an address that names no local file, and one whose file
// name holds a zero character (RefusedDroppedForNul); otherwise opens the first address's file.
// False when nothing was opened; a drop of no address is told as such.
bool OpenDroppedFiles(CMenuDoc& document, const std::vector<DroppedAddress>& dropped);

}  // namespace zentrix::editor
