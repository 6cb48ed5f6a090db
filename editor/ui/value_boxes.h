#pragma once
// Line edits that hold a user's value (an item's text, link or target, a property's text). A
// QLineEdit cuts what it is given at 32,767 characters unless told otherwise, while the menu keeps
// values of any length its files can carry: a box that cut them would show less than the menu holds
// and store the cut value on the next commit.
#include <QLineEdit>
#include <limits>

#include "platform/mfc/archive.h"

namespace zentrix::editor {

// The longest value a file carries: CArchive::kMaxStringLength bytes of UTF-8, which never make
// more UTF-16 characters than bytes.
inline constexpr int kLongestBoxValue = static_cast<int>(CArchive::kMaxStringLength);
static_assert(CArchive::kMaxStringLength <= static_cast<unsigned long long>(std::numeric_limits<int>::max()));

// Lets the box hold every value the menu can hold.
inline void HoldWholeValues(QLineEdit& box) {
  box.setMaxLength(kLongestBoxValue);
}

}  // namespace zentrix::editor
