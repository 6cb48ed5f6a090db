#include "menu/data/item_record.h"

#include "menu/data/menu_item.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/exceptions.h"

namespace zentrix::menu {

void ThrowDamagedFile() {
  AfxThrowArchiveException(CArchiveException::genericException, nullptr);
}

void StoreItemFields(CArchive& ar, const CMenuItem& item) {
  ar << item.text << item.link << item.target;
  ar << static_cast<LONG>(item.CountChildren());
}

std::int32_t LoadItemFields(CArchive& ar, CMenuItem& item, std::int64_t& itemBudget) {
  ar >> item.text >> item.link >> item.target;
  LONG count = 0;
  ar >> count;
  if (count < 0 || count > itemBudget) ThrowDamagedFile();
  itemBudget -= count;
  return count;
}

}  // namespace zentrix::menu
