#pragma once
// The fonts a text can use while a movie is written: the font records of the movie, with their
// character ids, code tables and advances, indexed once so that laying out a text costs what the
// text holds, not what the movie's fonts hold. A font is found by face and style flags in an
// ordered map; the widest field a text's records need comes from ordered counts of every font's
// code count and advances; a character's glyph from the font's codes sorted once.
//
// A font whose codes or advances change after it was taken in (the writer measures a font as it
// writes it) is taken in again through Refresh; the list holds no copy that could go stale
// otherwise, only what each font gave to the counts.
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/mfc/cstring.h"
#include "swf/model/movie.h"

// The advance a glyph of that advance (1024-unit em) takes in a static text at size (twips): the
// scaled advance, taken as u16, truncated to a multiple of 20 twips plus 20, as u16.
uint16_t RoundedAdvanceAt(uint16_t advance, uint16_t size);

// A face and style flags, as fonts are found by: ordered by the face's bytes, then the flags. A
// map of them is searched with a FaceView, without a copy of the face.
using FaceView = std::pair<std::string_view, uint8_t>;
struct FaceKey {
  std::string face;
  uint8_t flags = 0;
};
struct FaceKeyLess {
  using is_transparent = void;
  static FaceView View(const FaceKey& k) { return {k.face, k.flags}; }
  static FaceView View(const FaceView& k) { return k; }
  template <typename A, typename B>
  bool operator()(const A& a, const B& b) const {
    return View(a) < View(b);
  }
};

class TextFontList {
 public:
  TextFontList() = default;
  // The fonts in order (null entries are left out); the first of a face and flags is the one found.
  TextFontList(std::initializer_list<SWFMovieData::FontRecord*> fonts);
  explicit TextFontList(const std::vector<SWFMovieData::FontRecord*>& fonts);
  TextFontList(const TextFontList&) = delete;
  TextFontList& operator=(const TextFontList&) = delete;
  TextFontList(TextFontList&&) noexcept = default;
  TextFontList& operator=(TextFontList&&) noexcept = default;
  ~TextFontList();

  // Takes a font in after the others; number is the caller's for it (FindNumber answers it).
  // A font taken in already is taken in again (as Refresh does).
  void Add(SWFMovieData::FontRecord* font, uint32_t number = 0);
  // Takes in the font's codes and advances again (they changed since it was taken in); nothing for
  // a font that is not in the list.
  void Refresh(const SWFMovieData::FontRecord* font);

  // The first font of the list with that face and those style flags; null when none.
  SWFMovieData::FontRecord* Find(const CString& face, uint8_t flags) const;
  // The number given with it; 0 when none.
  uint32_t FindNumber(const CString& face, uint8_t flags) const;
  // The largest code count of the fonts; 0 without fonts.
  int32_t MostGlyphs() const;
  // The largest rounded advance (RoundedAdvance) of any glyph of any font at size; 0 without glyphs.
  uint16_t MostRoundedAdvance(uint16_t size) const;
  // The first glyph of the font (one of the list) whose code is code; 0 when the font has none.
  uint16_t GlyphOf(const SWFMovieData::FontRecord& font, uint16_t code) const;

 private:
  struct Named {
    SWFMovieData::FontRecord* font = nullptr;
    uint32_t number = 0;
  };
  // What one font gave to the counts, and its codes once asked for.
  struct Taken {
    int32_t glyphs = 0;
    std::vector<std::pair<uint16_t, uint32_t>> advances;       // distinct advances and how many glyphs
    mutable std::vector<std::pair<uint16_t, uint16_t>> codes;  // (code, first glyph), by code
    mutable bool codesMade = false;
  };

  void Give(const SWFMovieData::FontRecord& font, Taken& taken);
  void TakeBack(const Taken& taken);

  std::map<FaceKey, Named, FaceKeyLess> byFace_;
  std::map<const SWFMovieData::FontRecord*, Taken> taken_;
  std::map<int32_t, uint32_t> glyphCounts_;     // code count: fonts with it
  std::map<uint16_t, uint64_t> advanceCounts_;  // advance: glyphs with it, over every font
};
