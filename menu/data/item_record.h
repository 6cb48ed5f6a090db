#pragma once
// The fields of one item record in a project file: text, link, target and the child count.
#include <cstdint>

class CArchive;
class CMenuItem;

namespace zentrix::menu {

// Takes `count` items from `itemBudget`, the items a project file may still hold; a count above it
// raises CArchiveException::tooManyItems. The writer charges what it writes exactly as the reader
// charges what it reads, so a file that could not be read back is never written.
void ChargeItems(std::int64_t count, std::int64_t& itemBudget);

// Writes the item's text, link, target and the number of its children, which are taken from
// `itemBudget` (ChargeItems) before anything is written.
void StoreItemFields(CArchive& ar, const CMenuItem& item, std::int64_t& itemBudget);

// Reads the item's text, link and target and returns its child count, taken from `itemBudget`
// (ChargeItems). A negative count raises a generic CArchiveException.
std::int32_t LoadItemFields(CArchive& ar, CMenuItem& item, std::int64_t& itemBudget);

// Raises the archive exception of a damaged project file (a count or name out of bounds).
[[noreturn]] void ThrowDamagedFile();

}  // namespace zentrix::menu
