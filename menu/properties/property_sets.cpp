/*
 * Implements the three property sets on one base that keeps a value text per row of a static
 * table, each starting from its row's default. Values are reached by key through a linear scan, or
 * by table position. The descriptor list stores only table positions and panel indices, and
 * Descriptor builds a fresh CPropertyInf from the row, the value and a string-table text on each
 * call. The subclasses differ only in the set number, table span and file order they pass to the
 * base.
 */
#include "menu/properties/property_sets.h"

#include <cstring>

#include "menu/strings/menu_strings.h"
#include "platform/mfc/archive.h"
#include "platform/ui/string_table.h"

using zentrix::menu::PropertyRow;

// The spans are kept, not copied, so the tables must outlive the set; values_[i] belongs to
// rows_[i].
CPropertySet::CPropertySet(int set, std::span<const PropertyRow> rows, std::span<const std::size_t> fileOrder)
    : set_(set), rows_(rows), fileOrder_(fileOrder) {
  values_.reserve(rows_.size());
  for (const PropertyRow& row : rows_) values_.emplace_back(row.defaultValue);
}

CPropertySet::~CPropertySet() = default;

// Descriptor entries hold table positions, which mean the same in another set of the same
// subclass; resetting nextIndex_ makes a later CreateDescriptors on the copy number from 0.
void CPropertySet::CopyFrom(const CPropertySet& other) {
  values_ = other.values_;
  descriptors_ = other.descriptors_;
  nextIndex_ = 0;
}

CString CPropertySet::GetValue(const char* key) const {
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (std::strcmp(rows_[i].key, key) == 0) return values_[i];
  }
  return CString();
}

bool CPropertySet::SetValue(const char* key, const CString& value) {
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (std::strcmp(rows_[i].key, key) == 0) {
      values_[i] = value;
      return true;
    }
  }
  return false;
}

// A kNotCompared row is skipped, so two general sets that differ only in transparent compare
// equal.
bool CPropertySet::SameValuesAs(const CPropertySet& other) const {
  if (other.values_.size() != values_.size()) return false;
  for (std::size_t i = 0; i < values_.size(); ++i) {
    switch (rows_[i].compare) {
      case zentrix::menu::ValueCompare::kWithCase:
        if (values_[i] != other.values_[i]) return false;
        break;
      case zentrix::menu::ValueCompare::kIgnoringCase:
        if (values_[i].CompareNoCase(other.values_[i]) != 0) return false;
        break;
      case zentrix::menu::ValueCompare::kNotCompared:
        break;
    }
  }
  return true;
}

// Indices continue from nextIndex_: for the 13 general rows a first call gives 0 to 12, and after
// DeleteDescriptors a second call gives 13 to 25.
void CPropertySet::CreateDescriptors(int style) {
  if (style != 1) return;
  for (std::size_t i = 0; i < rows_.size(); ++i) descriptors_.push_back({i, nextIndex_++});
}

void CPropertySet::DeleteDescriptors() {
  descriptors_.clear();
}

std::unique_ptr<const CPropertyInf> CPropertySet::Descriptor(int position) const {
  if (position < 0 || static_cast<std::size_t>(position) >= descriptors_.size()) return nullptr;
  zentrix::menu::RegisterMenuStrings();
  const DescriptorEntry& entry = descriptors_[static_cast<std::size_t>(position)];
  const PropertyRow& row = rows_[entry.position];
  // Root and submenu sets share the item rows but show their own help texts, so the submenu set
  // takes subDescriptionId.
  const int descriptionId = set_ == zentrix::menu::kSubSet ? row.subDescriptionId : row.descriptionId;
  return std::make_unique<const CPropertyInf>(
      set_, row.group, CString(row.key), values_[entry.position], row.editorKind, CString(row.choices),
      entry.index, row.rangeType, CString(row.range), zentrix::ui::LoadString(descriptionId),
      CString(row.dependentKeys), CString(row.dependentValues), CString(row.triggerValues));
}

// Each descriptor is built anew, so the list is a snapshot that later value changes do not reach.
CPropertySet::DescriptorList CPropertySet::Descriptors() const {
  DescriptorList list;
  list.reserve(descriptors_.size());
  for (int i = 0; i < DescriptorCount(); ++i) list.push_back(Descriptor(i));
  return list;
}

bool CPropertySet::SetDescriptorValue(int position, const CString& value) {
  if (position < 0 || static_cast<std::size_t>(position) >= descriptors_.size()) return false;
  values_[descriptors_[static_cast<std::size_t>(position)].position] = value;
  return true;
}

// The n-th value in the archive is table position fileOrder_[n]; for example, the eighth general
// value (n = 7) is imgAlignX at position 9. Storing and loading use the same mapping, and a file
// order needs one entry per value.
void CPropertySet::Serialize(CArchive& ar, int /*version*/, int style) {
  if (style != 1) return;
  for (std::size_t n = 0; n < values_.size(); ++n) {
    const std::size_t position = fileOrder_.empty() ? n : fileOrder_[n];
    if (ar.IsStoring()) {
      ar << values_[position];
    } else {
      ar >> values_[position];
    }
  }
}

CGeneralProperties::CGeneralProperties()
    : CPropertySet(zentrix::menu::kGeneralSet, zentrix::menu::GeneralPropertyRows(),
                   zentrix::menu::GeneralSerializationOrder()) {}

std::unique_ptr<CGeneralProperties> CGeneralProperties::Clone() const {
  auto copy = std::make_unique<CGeneralProperties>();
  copy->CopyFrom(*this);
  return copy;
}

bool CGeneralProperties::IsSameValues(const CGeneralProperties& other) const {
  return SameValuesAs(other);
}

// The root-menu set sees only the leading 25 item rows, so its value positions match the submenu
// set's for the shared properties.
CRootProperties::CRootProperties()
    : CPropertySet(zentrix::menu::kRootSet, zentrix::menu::RootPropertyRows(), {}) {}

std::unique_ptr<CRootProperties> CRootProperties::Clone() const {
  auto copy = std::make_unique<CRootProperties>();
  copy->CopyFrom(*this);
  return copy;
}

bool CRootProperties::IsSameValues(const CRootProperties& other) const {
  return SameValuesAs(other);
}

CSubProperties::CSubProperties()
    : CPropertySet(zentrix::menu::kSubSet, zentrix::menu::SubPropertyRows(), {}) {}

std::unique_ptr<CSubProperties> CSubProperties::Clone() const {
  auto copy = std::make_unique<CSubProperties>();
  copy->CopyFrom(*this);
  return copy;
}

bool CSubProperties::IsSameValues(const CSubProperties& other) const {
  return SameValuesAs(other);
}
