/*
 * Writes and reads one item record's fields, charging each record's child count against an item
 * budget that the caller carries across a whole file.
 */
#include "menu/data/item_record.h"

#include "menu/data/menu_item.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/exceptions.h"

namespace zentrix::menu {

void ThrowDamagedFile() {
  AfxThrowArchiveException(CArchiveException::genericException, nullptr);
}

void ChargeItems(std::int64_t count, std::int64_t& itemBudget) {
  if (count > itemBudget) AfxThrowArchiveException(CArchiveException::tooManyItems, nullptr);
  itemBudget -= count;
}

void StoreItemFields(CArchive& ar, const CMenuItem& item, std::int64_t& itemBudget) {
  const int count = item.CountChildren();
  ChargeItems(count, itemBudget);
  ar << item.text << item.link << item.target;
  // The count goes out as a LONG, the type LoadItemFields reads back.
  ar << static_cast<LONG>(count);
}

std::int32_t LoadItemFields(CArchive& ar, CMenuItem& item, std::int64_t& itemBudget) {
  ar >> item.text >> item.link >> item.target;
  LONG count = 0;
  ar >> count;
  // This is checked before charging, because subtracting a negative count would raise the budget.
  if (count < 0) ThrowDamagedFile();
  ChargeItems(count, itemBudget);
  return count;
}

}  // namespace zentrix::menu
