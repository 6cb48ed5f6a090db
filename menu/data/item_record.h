#pragma once
// The fields of one item record in a project file: text, link, target and the child count.
#include <cstdint>

class CArchive;
class CMenuItem;

namespace zentrix::menu {

// Writes the item's text, link, target and the number of its children.
void StoreItemFields(CArchive& ar, const CMenuItem& item);

// Reads the item's text, link and target and returns its child count. The count must be between
// 0 and `itemBudget`, which it is then taken from; otherwise a generic CArchiveException is raised.
std::int32_t LoadItemFields(CArchive& ar, CMenuItem& item, std::int64_t& itemBudget);

// Raises the archive exception of a damaged project file (a count or name out of bounds).
[[noreturn]] void ThrowDamagedFile();

}  // namespace zentrix::menu
