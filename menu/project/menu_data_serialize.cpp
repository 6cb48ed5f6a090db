// The menu data's part of the project file, and the item records.
#include <cstdint>

#include "menu/data/item_record.h"
#include "menu/data/menu_data.h"
#include "menu/project/project_file.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/exceptions.h"

namespace zentrix::menu {

bool IsStoring(const CArchive& ar) {
  return ar.IsStoring();
}

namespace {

// Stores a set's descriptor-list length and its values; a missing set stores as an empty list.
template <typename Set>
void StoreSet(CArchive& ar, const std::unique_ptr<Set>& set, int version, int style) {
  ar << static_cast<LONG>(set ? set->DescriptorCount() : 0);
  if (style != 1) return;
  if (set) {
    set->Serialize(ar, version, style);
  } else {
    Set defaults;  // a set that was never filled stores its defaults
    defaults.Serialize(ar, version, style);
  }
}

// Reads a set: the stored descriptor-list length is read and not used; the values (style 1 only)
// are read over a fresh set's defaults.
template <typename Set>
std::unique_ptr<Set> LoadSet(CArchive& ar, int version, int style) {
  LONG ignoredLength = 0;
  ar >> ignoredLength;
  auto set = std::make_unique<Set>();
  set->Serialize(ar, version, style);
  return set;
}

void StoreMenuData(CArchive& ar, const CMenuData& data, int version) {
  ar << data.templateName << static_cast<LONG>(data.style) << static_cast<LONG>(data.orientation);
  StoreSet(ar, data.general, version, data.style);
  StoreSet(ar, data.rootMenu, version, data.style);
  StoreSet(ar, data.subMenu, version, data.style);
  // Every item, at any depth, is counted against the budget the reader counts it against.
  std::int64_t budget = CMenuItem::kMaxItemsInFile;
  if (!data.root) {
    // Data that was never filled is stored as a menu without items: the root item alone.
    ChargeItems(1, budget);
    ar << static_cast<LONG>(1);
    CMenuItem().StoreRecord(ar, budget);
    return;
  }
  const int count = data.CountItems();
  ChargeItems(count, budget);
  ar << static_cast<LONG>(count);
  for (const CMenuItem* item = data.root.get(); item; item = item->next.get()) item->StoreRecord(ar, budget);
}

void LoadMenuData(CArchive& ar, CMenuData& data, int version) {
  CString templateName;
  LONG style = 0;
  LONG orientation = 0;
  ar >> templateName >> style >> orientation;
  if (!IsSafeTemplateName(templateName)) ThrowDamagedFile();

  auto general = LoadSet<CGeneralProperties>(ar, version, style);
  auto rootMenu = LoadSet<CRootProperties>(ar, version, style);
  auto subMenu = LoadSet<CSubProperties>(ar, version, style);

  LONG count = 0;
  ar >> count;
  // The root item must be there; every item, at any depth, is counted against one budget.
  std::int64_t budget = CMenuItem::kMaxItemsInFile;
  if (count < 1) ThrowDamagedFile();
  ChargeItems(count, budget);
  auto root = std::make_unique<CMenuItem>();
  root->LoadRecord(ar, budget);
  CMenuItem* last = root.get();
  for (LONG i = 1; i < count; ++i) {
    last->next = std::make_unique<CMenuItem>();
    last = last->next.get();
    last->LoadRecord(ar, budget);
  }

  // Only a complete read reaches the data.
  data.templateName = templateName;
  data.style = style;
  data.orientation = orientation;
  data.general = std::move(general);
  data.rootMenu = std::move(rootMenu);
  data.subMenu = std::move(subMenu);
  data.root = std::move(root);
}

}  // namespace
}  // namespace zentrix::menu

void SerializeMenuData(CArchive& ar, CMenuData& data, int version) {
  if (ar.IsStoring()) {
    zentrix::menu::StoreMenuData(ar, data, version);
  } else {
    zentrix::menu::LoadMenuData(ar, data, version);
  }
}
