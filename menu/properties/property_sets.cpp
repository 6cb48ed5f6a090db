#include "menu/properties/property_sets.h"

#include <cstring>

#include "menu/strings/menu_strings.h"
#include "platform/mfc/archive.h"
#include "platform/ui/string_table.h"

using zentrix::menu::PropertyRow;

CPropertySet::CPropertySet(int set, std::span<const PropertyRow> rows, std::span<const std::size_t> fileOrder)
    : set_(set), rows_(rows), fileOrder_(fileOrder) {
  values_.reserve(rows_.size());
  for (const PropertyRow& row : rows_) values_.emplace_back(row.defaultValue);
}

CPropertySet::~CPropertySet() = default;

void CPropertySet::CopyFrom(const CPropertySet& other) {
  values_ = other.values_;
  descriptors_.clear();
  descriptors_.reserve(other.descriptors_.size());
  for (const auto& descriptor : other.descriptors_) descriptors_.push_back(descriptor->Clone());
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

void CPropertySet::CreateDescriptors(int style) {
  if (style != 1) return;
  zentrix::menu::RegisterMenuStrings();
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const PropertyRow& row = rows_[i];
    const int descriptionId = set_ == zentrix::menu::kSubSet ? row.subDescriptionId : row.descriptionId;
    descriptors_.push_back(std::make_unique<CPropertyInf>(
        set_, row.group, CString(row.key), values_[i], row.editorKind, CString(row.choices), nextIndex_++,
        row.rangeType, CString(row.range), zentrix::ui::LoadString(descriptionId), CString(row.dependentKeys),
        CString(row.dependentValues), CString(row.triggerValues)));
  }
}

void CPropertySet::DeleteDescriptors() {
  descriptors_.clear();
}

CPropertyInf* CPropertySet::Descriptor(int position) {
  if (position < 0 || static_cast<std::size_t>(position) >= descriptors_.size()) return nullptr;
  return descriptors_[position].get();
}

const CPropertyInf* CPropertySet::Descriptor(int position) const {
  return const_cast<CPropertySet*>(this)->Descriptor(position);
}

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
