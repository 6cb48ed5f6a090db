#include "swf/tags/text_font_list.h"

#include <algorithm>

using SWFMovieData::FontRecord;

uint16_t RoundedAdvanceAt(uint16_t advance, uint16_t size) {
  const auto scaled = static_cast<uint16_t>(static_cast<int64_t>(advance) * size / 1024);
  return static_cast<uint16_t>((scaled / 20) * 20 + 20);
}

TextFontList::TextFontList(std::initializer_list<FontRecord*> fonts) {
  for (FontRecord* font : fonts) Add(font);
}

TextFontList::TextFontList(const std::vector<FontRecord*>& fonts) {
  for (FontRecord* font : fonts) Add(font);
}

TextFontList::~TextFontList() = default;

void TextFontList::Add(FontRecord* font, uint32_t number) {
  if (font == nullptr) return;
  byFace_.try_emplace(FaceKey{font->faceName.str(), font->styleFlags}, Named{font, number});
  auto [at, added] = taken_.try_emplace(font);
  if (!added) TakeBack(at->second);
  Give(*font, at->second);
}

void TextFontList::Refresh(const FontRecord* font) {
  const auto at = taken_.find(font);
  if (at == taken_.end()) return;
  TakeBack(at->second);
  Give(*font, at->second);
}

void TextFontList::Give(const FontRecord& font, Taken& taken) {
  taken = Taken{};
  taken.glyphs = font.CodeCount();
  ++glyphCounts_[taken.glyphs];
  // A glyph past the advances has none (0), as the layout reads it.
  std::vector<uint16_t> advances(font.codeTable.size(), 0);
  std::copy_n(font.advances.begin(), std::min(font.advances.size(), advances.size()), advances.begin());
  std::sort(advances.begin(), advances.end());
  for (std::size_t i = 0; i < advances.size();) {
    std::size_t j = i;
    while (j < advances.size() && advances[j] == advances[i]) ++j;
    taken.advances.emplace_back(advances[i], static_cast<uint32_t>(j - i));
    advanceCounts_[advances[i]] += j - i;
    i = j;
  }
}

void TextFontList::TakeBack(const Taken& taken) {
  const auto glyphs = glyphCounts_.find(taken.glyphs);
  if (glyphs != glyphCounts_.end() && --glyphs->second == 0) glyphCounts_.erase(glyphs);
  for (const auto& [advance, count] : taken.advances) {
    const auto at = advanceCounts_.find(advance);
    if (at == advanceCounts_.end()) continue;
    at->second -= std::min<uint64_t>(at->second, count);
    if (at->second == 0) advanceCounts_.erase(at);
  }
}

FontRecord* TextFontList::Find(const CString& face, uint8_t flags) const {
  const auto at = byFace_.find(FaceView(face.view(), flags));
  return at == byFace_.end() ? nullptr : at->second.font;
}

uint32_t TextFontList::FindNumber(const CString& face, uint8_t flags) const {
  const auto at = byFace_.find(FaceView(face.view(), flags));
  return at == byFace_.end() ? 0 : at->second.number;
}

int32_t TextFontList::MostGlyphs() const {
  return glyphCounts_.empty() ? 0 : std::max(0, glyphCounts_.rbegin()->first);
}

// The rounded advance grows with the advance except where the scaled advance wraps at 16 bits
// (each 65,536 twips) and where the rounding itself passes 16 bits (a scaled advance of 65,520 or
// more). So the largest is that of the largest advance below one of those points: at most 65 of
// them for any size, each found in the ordered counts.
uint16_t TextFontList::MostRoundedAdvance(uint16_t size) const {
  if (advanceCounts_.empty()) return 0;
  uint16_t best = RoundedAdvanceAt(advanceCounts_.rbegin()->first, size);
  if (size == 0) return best;
  constexpr uint64_t kMostAdvance = 0xFFFF;
  for (uint64_t wrap = 0; wrap * 1024 / size <= kMostAdvance; wrap += 0x10000) {
    // The least advance whose scaled advance reaches 65,520 past this wrap.
    const uint64_t rounding = ((wrap + 65520) * 1024 + size - 1) / size;
    const auto below = rounding > kMostAdvance ? advanceCounts_.end()
                                               : advanceCounts_.lower_bound(static_cast<uint16_t>(rounding));
    if (below == advanceCounts_.begin()) continue;
    best = std::max(best, RoundedAdvanceAt(std::prev(below)->first, size));
  }
  return best;
}

uint16_t TextFontList::GlyphOf(const FontRecord& font, uint16_t code) const {
  const auto at = taken_.find(&font);
  if (at == taken_.end()) return 0;
  const Taken& taken = at->second;
  if (!taken.codesMade) {
    taken.codes.clear();
    taken.codes.reserve(font.codeTable.size());
    for (std::size_t g = 0; g < font.codeTable.size(); ++g)
      taken.codes.emplace_back(font.codeTable[g], static_cast<uint16_t>(g));
    // Stable: of equal codes the first glyph comes first.
    std::stable_sort(taken.codes.begin(), taken.codes.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    taken.codesMade = true;
  }
  const auto found = std::lower_bound(taken.codes.begin(), taken.codes.end(), code,
                                      [](const auto& entry, uint16_t c) { return entry.first < c; });
  return found != taken.codes.end() && found->first == code ? found->second : 0;
}
