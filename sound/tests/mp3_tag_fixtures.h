#pragma once
// The tags that tag editors and gain tools write after the frames of an MP3 file.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace mp3tags {

// An APEv2 tag as tag editors append it: header, one text item of valueBytes, footer.
inline std::vector<uint8_t> MakeApeTag(uint32_t valueBytes) {
  std::vector<uint8_t> item = {uint8_t(valueBytes), uint8_t(valueBytes >> 8), 0, 0, 0, 0, 0, 0};
  for (char c : std::string("Title")) item.push_back(uint8_t(c));
  item.push_back(0);
  item.insert(item.end(), valueBytes, 'a');
  auto frame = [&](bool header) {
    std::vector<uint8_t> f = {'A', 'P', 'E', 'T', 'A', 'G', 'E', 'X', 0xD0, 0x07, 0, 0};
    const uint32_t size = uint32_t(item.size()) + 32;  // items and footer
    for (int i = 0; i < 4; ++i) f.push_back(uint8_t(size >> (8 * i)));
    f.insert(f.end(), {1, 0, 0, 0, 0, 0, 0, uint8_t(header ? 0xA0 : 0x80)});
    f.resize(32, 0);
    return f;
  };
  std::vector<uint8_t> tag = frame(true);
  tag.insert(tag.end(), item.begin(), item.end());
  const std::vector<uint8_t> footer = frame(false);
  tag.insert(tag.end(), footer.begin(), footer.end());
  return tag;
}

// A Lyrics3 version 2 tag holding one lyrics field of text.
inline std::vector<uint8_t> MakeLyrics3v2(const std::string& text) {
  char length[8];
  std::snprintf(length, sizeof length, "%05zu", text.size());
  const std::string body = "LYRICSBEGIN" + std::string("IND00002") + "11" + "LYR" + length + text;
  char size[8];
  std::snprintf(size, sizeof size, "%06zu", body.size());
  const std::string tag = body + size + "LYRICS200";
  return std::vector<uint8_t>(tag.begin(), tag.end());
}

// An ID3v1 tag: "TAG" and 125 bytes of fields.
inline std::vector<uint8_t> MakeId3v1() {
  std::vector<uint8_t> tag = {'T', 'A', 'G'};
  tag.resize(128, 0);
  return tag;
}

}  // namespace mp3tags
