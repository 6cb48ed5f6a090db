#pragma once
// The library's texts by the faces they name, for the fonts a build adds: each font takes the
// characters of the texts that use its face and flags (a static text's runs in that face, an edit
// text that embeds characters and names the face). Made at the first font of a build, from one walk
// of the library, so that a build adding n fonts to a library of n texts walks it once, not n times.
#include <cstdint>
#include <map>
#include <vector>

#include "swf/model/movie.h"
#include "swf/tags/text_font_list.h"

class CTextFaceUses {
 public:
  // One use of a face: a static text's run in it, or (run null) an edit text that embeds characters
  // and names it.
  struct Use {
    const SWFMovieData::CTextField* text = nullptr;
    const SWFMovieData::TextRun* run = nullptr;
  };

  // Forgets the uses (a new build).
  void Reset();
  // The uses of the face and flags, in library order (a text's runs in their order); the library is
  // taken in at the first call after Reset.
  const std::vector<Use>& Of(const std::vector<SWFMovieData::CSymbol*>& library, const CString& face,
                             uint8_t flags);

 private:
  void Make(const std::vector<SWFMovieData::CSymbol*>& library);

  std::map<FaceKey, std::vector<Use>, FaceKeyLess> uses_;
  std::vector<Use> none_;
  bool made_ = false;
};
