#pragma once
// The three property sets of a menu: general (stage and background), root menu (top-level items)
// and submenu (deeper items). Each holds one value text per property and, for style 1, the
// descriptor list that the property panel and the script generator read. A value is stored once,
// in the set: the list records which properties it shows under which index, and a descriptor is
// made from the property table and the current value whenever it is asked for, so the list and the
// values cannot disagree.
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "menu/properties/property_inf.h"
#include "menu/properties/property_table.h"
#include "platform/mfc/cstring.h"

class CArchive;

// What the three sets share; not used on its own.
class CPropertySet {
 public:
  // Descriptors made for a reader: changing one changes nothing in the set (SetDescriptorValue does).
  using DescriptorList = std::vector<std::unique_ptr<const CPropertyInf>>;

  virtual ~CPropertySet();

  // The set number (1 general, 2 root menu, 3 submenu).
  int SetNumber() const { return set_; }
  // The rows of this set's properties, in descriptor order.
  std::span<const zentrix::menu::PropertyRow> Rows() const { return rows_; }

  // The value of a key (compared with case); empty for a key the set does not have.
  CString GetValue(const char* key) const;
  // Stores the value of a key (compared with case); false for a key the set does not have.
  bool SetValue(const char* key, const CString& value);
  // The value at a position of the set's table (descriptor order).
  const CString& ValueAt(std::size_t position) const { return values_.at(position); }
  void SetValueAt(std::size_t position, const CString& value) { values_.at(position) = value; }
  std::size_t ValueCount() const { return values_.size(); }

  // Appends one descriptor per property, when style is 1; else nothing.
  void CreateDescriptors(int style);
  // Deletes every descriptor; the next descriptor index is left as it is.
  void DeleteDescriptors();
  // The descriptor list, each descriptor with the current value of its property.
  DescriptorList Descriptors() const;
  int DescriptorCount() const { return static_cast<int>(descriptors_.size()); }
  // The descriptor at a position of the list with its current value; null when there is none.
  std::unique_ptr<const CPropertyInf> Descriptor(int position) const;
  // Stores the value of the property of the descriptor at a position of the list; false when there
  // is none.
  bool SetDescriptorValue(int position, const CString& value);
  int NextDescriptorIndex() const { return nextIndex_; }

  // Writes or reads the values, in style 1 only.
  void Serialize(CArchive& ar, int version, int style);

 protected:
  CPropertySet(int set, std::span<const zentrix::menu::PropertyRow> rows,
               std::span<const std::size_t> fileOrder);
  // Copies the values and the descriptor list; the next descriptor index starts at 0.
  void CopyFrom(const CPropertySet& other);
  // Whether every value equals the other set's, each compared as its row says (ValueCompare).
  bool SameValuesAs(const CPropertySet& other) const;

 private:
  int set_;
  std::span<const zentrix::menu::PropertyRow> rows_;
  std::span<const std::size_t> fileOrder_;  // value positions in file order; empty: table order
  // One descriptor of the list: the position of its property in rows_ and its index.
  struct DescriptorEntry {
    std::size_t position;
    int index;
  };

  std::vector<CString> values_;
  std::vector<DescriptorEntry> descriptors_;
  int nextIndex_ = 0;
};

class CGeneralProperties : public CPropertySet {
 public:
  CGeneralProperties();
  std::unique_ptr<CGeneralProperties> Clone() const;
  // Values compared as the table says: with case; bkColor and imgName ignoring case; transparent
  // not compared.
  bool IsSameValues(const CGeneralProperties& other) const;
};

class CRootProperties : public CPropertySet {
 public:
  CRootProperties();
  std::unique_ptr<CRootProperties> Clone() const;
  // Every value equal with case.
  bool IsSameValues(const CRootProperties& other) const;
};

class CSubProperties : public CPropertySet {
 public:
  CSubProperties();
  std::unique_ptr<CSubProperties> Clone() const;
  // Every value equal with case.
  bool IsSameValues(const CSubProperties& other) const;
};
