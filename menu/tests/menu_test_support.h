#pragma once
// Helpers of the menu tests: project-file bytes built by hand from the format, archives over
// memory, and the cause of a thrown archive exception.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "menu/data/menu_data.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/file.h"

namespace zentrix::menu::testing {

using Bytes = std::vector<unsigned char>;

// Appends fields in the stored form, written out from the format rather than through CArchive.
class ByteBuilder {
 public:
  ByteBuilder& Raw(std::initializer_list<unsigned char> bytes) {
    bytes_.insert(bytes_.end(), bytes);
    return *this;
  }
  ByteBuilder& Int(std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    return Raw({static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)});
  }
  // Length below 255: one byte; below 0xFFFE: 0xFF and a little-endian word.
  ByteBuilder& Str(const std::string& text) {
    if (text.size() < 255) {
      Raw({static_cast<unsigned char>(text.size())});
    } else {
      Raw({0xFF, static_cast<unsigned char>(text.size()), static_cast<unsigned char>(text.size() >> 8)});
    }
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    return *this;
  }
  // An item record without children: text, link, target, child count.
  ByteBuilder& Item(const std::string& text, const std::string& link, const std::string& target,
                    std::int32_t children = 0) {
    return Str(text).Str(link).Str(target).Int(children);
  }
  // The header of the current version.
  ByteBuilder& Header() { return Raw({'V', 'Q', 'Z', 1, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}); }
  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
};

inline Bytes WriteToBytes(const std::function<void(CArchive&)>& write) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    write(ar);
    ar.Close();
  }
  return file.Bytes();
}

inline void ReadFromBytes(const Bytes& bytes, const std::function<void(CArchive&)>& read) {
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  read(ar);
}

// Runs `action`; answers the cause of the CArchiveException it throws, or -1 when it throws none.
inline int ArchiveCause(const std::function<void()>& action) {
  try {
    action();
  } catch (CArchiveException* e) {
    const int cause = e->m_cause;
    e->Delete();
    return cause;
  }
  return -1;
}

// A chain of items appended as the next items of `after`; answers the last one.
inline CMenuItem* AppendItem(CMenuItem* after, const char* text, const char* link = "",
                             const char* target = "") {
  after->next = std::make_unique<CMenuItem>();
  after->next->text = text;
  after->next->link = link;
  after->next->target = target;
  return after->next.get();
}

inline CMenuItem* AddChild(CMenuItem* parent, const char* text, const char* link = "",
                           const char* target = "") {
  auto item = std::make_unique<CMenuItem>();
  item->text = text;
  item->link = link;
  item->target = target;
  CMenuItem* raw = item.get();
  if (!parent->firstChild) {
    parent->firstChild = std::move(item);
  } else {
    CMenuItem* last = parent->firstChild.get();
    while (last->next) last = last->next.get();
    last->next = std::move(item);
  }
  return raw;
}

// Menu data with a root item, no items, and the three property sets at their defaults.
inline std::unique_ptr<CMenuData> EmptyMenuData() {
  auto data = std::make_unique<CMenuData>();
  data->root = std::make_unique<CMenuItem>();
  data->general = std::make_unique<CGeneralProperties>();
  data->rootMenu = std::make_unique<CRootProperties>();
  data->subMenu = std::make_unique<CSubProperties>();
  return data;
}

}  // namespace zentrix::menu::testing
