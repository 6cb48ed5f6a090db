#pragma once
// A menu project's data: the template it was made from, the item tree and the three property sets.
#include <memory>

#include "menu/data/menu_item.h"
#include "menu/properties/property_sets.h"
#include "platform/mfc/cstring.h"

class CArchive;

class CMenuData {
 public:
  // Style 1, orientation 0, no template name, no items and no property sets.
  CMenuData();
  ~CMenuData();

  CMenuData(const CMenuData&) = delete;
  CMenuData& operator=(const CMenuData&) = delete;

  // A deep copy: the same template identity, a copy of every item and copies of the three sets
  // with their descriptors.
  std::unique_ptr<CMenuData> Clone() const;
  // The same without the top-level items: the template identity, a copy of the root with its own
  // submenu (no next item) and copies of the three sets.
  std::unique_ptr<CMenuData> CloneWithoutItems() const;

  // The number of items in the chain that begins at the root, the root included; 0 without a root.
  int CountItems() const;

  // The lengths of the three descriptor lists; 0 for a set that is missing.
  int GeneralDescriptorCount() const;
  int RootDescriptorCount() const;
  int SubDescriptorCount() const;

  // Builds the descriptor lists of the three sets for the data's style.
  void CreateDescriptors();

  // Whether both data objects hold the very same three property-set objects.
  bool SharesPropertySets(const CMenuData& other) const;

  int style = 1;         // the template's style; the property sets take part only in style 1
  int orientation = 0;   // 1 vertical, 2 horizontal
  CString templateName;  // the template's folder below the program's Templates folder
  // A placeholder; the top-level items are the chain that follows it through `next`.
  std::unique_ptr<CMenuItem> root;
  std::unique_ptr<CGeneralProperties> general;
  std::unique_ptr<CRootProperties> rootMenu;
  std::unique_ptr<CSubProperties> subMenu;
};

// Writes the whole menu data, or reads it into fresh data (see project_file.h for the layout).
// Reading raises a CArchiveException when the file ends early, a count is out of bounds, the item
// count is 0, or the template name would leave the Templates folder.
void SerializeMenuData(CArchive& ar, CMenuData& data, int version);
