#pragma once
// What a font file says of its own licence: the embedding permissions of its OS/2 table and the
// copyright and licence texts of its name table. A published page carries only faces that permit
// embedding, with their notices.
#include <cstdint>
#include <string>
#include <vector>

namespace zentrix::flashplayer {

struct FontLicence {
  bool readable = false;     // a TrueType or OpenType file with an OS/2 table
  bool mayEmbed = false;     // neither "restricted licence" nor "bitmap embedding only"
  std::uint16_t fsType = 0;  // the OS/2 embedding permissions as stored
  std::string copyright;     // name 0
  std::string licence;       // name 13
  std::string licenceUrl;    // name 14
};

// The licence facts of the font file's bytes (the first face of a collection); readable false
// for anything that is not a font file, or a damaged one.
FontLicence ReadFontLicence(const std::vector<std::uint8_t>& file);

}  // namespace zentrix::flashplayer
