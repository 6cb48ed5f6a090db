#include "platform/flashplayer/font_licence.h"

#include <optional>

namespace zentrix::flashplayer {

namespace {

// Bits of the OS/2 fsType field. Either one set means the face may not be embedded.
constexpr std::uint16_t kRestrictedLicence = 0x0002;
constexpr std::uint16_t kBitmapOnly = 0x0200;

struct Reader {
  const std::vector<std::uint8_t>& bytes;
  // Written as a subtraction after `at <= size` so that `at + count` cannot wrap around for large
  // values taken from the file.
  bool Has(std::size_t at, std::size_t count) const {
    return at <= bytes.size() && count <= bytes.size() - at;
  }
  // sfnt numbers are big-endian.
  std::uint16_t U16(std::size_t at) const { return std::uint16_t(bytes[at] << 8 | bytes[at + 1]); }
  std::uint32_t U32(std::size_t at) const { return std::uint32_t(U16(at)) << 16 | U16(at + 2); }
};

struct Table {
  std::size_t offset = 0;
  std::size_t length = 0;
};

// The table directory holds a table count at +4 and 16-byte records from +12: tag, checksum,
// offset at +8, length at +12.
std::optional<Table> FindTable(const Reader& r, std::size_t font, const char* tag) {
  if (!r.Has(font, 12)) return std::nullopt;
  const unsigned count = r.U16(font + 4);
  for (unsigned i = 0; i < count; ++i) {
    const std::size_t entry = font + 12 + 16 * std::size_t(i);
    if (!r.Has(entry, 16)) return std::nullopt;
    if (std::equal(tag, tag + 4, r.bytes.begin() + std::ptrdiff_t(entry))) {
      const Table table{r.U32(entry + 8), r.U32(entry + 12)};
      // A table that runs past the end of the file counts as absent.
      if (!r.Has(table.offset, table.length)) return std::nullopt;
      return table;
    }
  }
  return std::nullopt;
}

// UTF-16BE (Windows names) or single bytes (Macintosh names, Latin-1 taken for Mac Roman) as UTF-8.
std::string NameText(const Reader& r, std::size_t at, std::size_t length, bool utf16) {
  std::string text;
  auto put = [&](unsigned c) {
    if (c < 0x80) {
      text += char(c);
    } else if (c < 0x800) {
      text += char(0xC0 | c >> 6);
      text += char(0x80 | (c & 0x3F));
    } else {
      text += char(0xE0 | c >> 12);
      text += char(0x80 | ((c >> 6) & 0x3F));
      text += char(0x80 | (c & 0x3F));
    }
  };
  if (!utf16) {
    for (std::size_t i = 0; i < length; ++i) put(r.bytes[at + i]);
    return text;
  }
  // An odd trailing byte is dropped. Surrogates become U+FFFD, so no output character needs more
  // than three UTF-8 bytes.
  for (std::size_t i = 0; i + 1 < length; i += 2) {
    const unsigned unit = r.U16(at + i);
    put(unit >= 0xD800 && unit < 0xE000 ? 0xFFFD : unit);  // no names outside the BMP here
  }
  return text;
}

}  // namespace

FontLicence ReadFontLicence(const std::vector<std::uint8_t>& file) {
  FontLicence licence;
  const Reader r{file};
  if (!r.Has(0, 12)) return licence;
  std::size_t font = 0;
  // A collection keeps the offset of its first face's directory at byte 12.
  if (r.U32(0) == 0x74746366) {  // "ttcf": the first face of the collection
    if (!r.Has(12, 4)) return licence;
    font = r.U32(12);
  }
  const auto os2 = FindTable(r, font, "OS/2");
  // fsType sits at offset 8 of OS/2, so the table needs at least 10 bytes.
  if (!os2 || os2->length < 10) return licence;
  licence.readable = true;
  licence.fsType = r.U16(os2->offset + 8);
  // For example, fsType 0x0008 (editable) allows embedding, while 0x0002 or 0x0200 forbids it.
  licence.mayEmbed = (licence.fsType & (kRestrictedLicence | kBitmapOnly)) == 0;
  const auto name = FindTable(r, font, "name");
  if (!name || name->length < 6) return licence;
  const unsigned count = r.U16(name->offset + 2);
  // The name table has its record count at +2, its string storage offset at +4, and 12-byte
  // records from +6. Each string's offset is relative to that storage.
  const std::size_t strings = name->offset + r.U16(name->offset + 4);
  for (unsigned i = 0; i < count; ++i) {
    const std::size_t record = name->offset + 6 + 12 * std::size_t(i);
    // Stops at the first record that would run past the table's end.
    if (record + 12 > name->offset + name->length) break;
    const unsigned platform = r.U16(record), encoding = r.U16(record + 2), language = r.U16(record + 4);
    const unsigned id = r.U16(record + 6);
    const std::size_t length = r.U16(record + 8), at = strings + r.U16(record + 10);
    // English names only: Windows Unicode US English, or Macintosh Roman English.
    const bool windows = platform == 3 && (encoding == 1 || encoding == 10) && language == 0x409;
    const bool mac = platform == 1 && encoding == 0 && language == 0;
    if ((!windows && !mac) || !r.Has(at, length)) continue;
    std::string* field = id == 0    ? &licence.copyright
                         : id == 13 ? &licence.licence
                         : id == 14 ? &licence.licenceUrl
                                    : nullptr;
    // A Windows name wins over a Macintosh one.
    if (field && (field->empty() || windows)) *field = NameText(r, at, length, windows);
  }
  return licence;
}

}  // namespace zentrix::flashplayer
