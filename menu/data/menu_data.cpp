/*
 * Copies, counts and inspects a menu project's data. Clone builds on CloneWithoutItems, which
 * copies the template identity, the root and the three property sets. Clone then appends a copy of
 * each top-level item after the copied root. The counting and descriptor methods skip any property
 * set that is null.
 */
#include "menu/data/menu_data.h"

CMenuData::CMenuData() = default;

// The members go in reverse order: the property sets, then the items (destroyed iteratively).
CMenuData::~CMenuData() = default;

std::unique_ptr<CMenuData> CMenuData::Clone() const {
  auto copy = CloneWithoutItems();
  if (root) {
    CMenuItem* last = copy->root.get();
    // Each item is cloned alone, since Clone gives it no next item, so the chain is rebuilt link
    // by link after the copied root.
    for (const CMenuItem* item = root->next.get(); item; item = item->next.get()) {
      last->next = item->Clone();
      last = last->next.get();
    }
  }
  return copy;
}

std::unique_ptr<CMenuData> CMenuData::CloneWithoutItems() const {
  auto copy = std::make_unique<CMenuData>();
  copy->style = style;
  copy->orientation = orientation;
  copy->templateName = templateName;
  if (root) copy->root = root->Clone();
  if (general) copy->general = general->Clone();
  if (rootMenu) copy->rootMenu = rootMenu->Clone();
  if (subMenu) copy->subMenu = subMenu->Clone();
  return copy;
}

int CMenuData::CountItems() const {
  int count = 0;
  for (const CMenuItem* item = root.get(); item; item = item->next.get()) ++count;
  return count;
}

int CMenuData::GeneralDescriptorCount() const {
  return general ? general->DescriptorCount() : 0;
}
int CMenuData::RootDescriptorCount() const {
  return rootMenu ? rootMenu->DescriptorCount() : 0;
}
int CMenuData::SubDescriptorCount() const {
  return subMenu ? subMenu->DescriptorCount() : 0;
}

void CMenuData::CreateDescriptors() {
  if (general) general->CreateDescriptors(style);
  if (rootMenu) rootMenu->CreateDescriptors(style);
  if (subMenu) subMenu->CreateDescriptors(style);
}

bool CMenuData::SharesPropertySets(const CMenuData& other) const {
  // This compares addresses, not contents: equal but separately cloned sets differ, and two
  // missing sets match.
  return general == other.general && rootMenu == other.rootMenu && subMenu == other.subMenu;
}
