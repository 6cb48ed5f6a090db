/*
 * Indexes the library's texts by face and flags in one walk. The index is made by the first Of
 * after Reset and kept until the next Reset. Make fills uses_, and Of looks faces up there,
 * answering the shared empty none_ for a face no text uses.
 */
#include "swf/writer/text_face_uses.h"

#include <set>

using namespace SWFMovieData;

void CTextFaceUses::Reset() {
  uses_.clear();
  made_ = false;
}

void CTextFaceUses::Make(const std::vector<CSymbol*>& library) {
  uses_.clear();
  // Looks up by a view of the face and copies the face into a key only on its first use.
  auto add = [this](const CString& face, uint8_t flags, Use use) {
    auto at = uses_.find(FaceView(face.view(), flags));
    if (at == uses_.end()) at = uses_.emplace(FaceKey{face.str(), flags}, std::vector<Use>{}).first;
    at->second.push_back(use);
  };
  for (const CSymbol* s : library) {
    if (!s || s->GetKind() != kKindTextField) continue;
    const auto* text = static_cast<const CTextField*>(s);
    // A text of kind 0 adds one use per run. Other texts add uses only when they embed ranges or
    // characters.
    if (text->textKind == 0) {
      for (const TextParagraph& para : text->paragraphs)
        for (const TextRun& run : para.runs) add(run.face, run.styleFlags, Use{text, &run});
      continue;
    }
    if (text->embedRanges.empty() && text->embedCharacters.IsEmpty()) continue;
    if (text->textKind != 2) {
      add(text->fontFace, text->fontFlags, Use{text, nullptr});
      continue;
    }
    // An edit text of several fonts uses each of its faces once.
    std::set<FaceView> faces;
    for (const TextFontEntry& entry : text->fontList)
      if (faces.insert(FaceView(entry.face.view(), entry.flags)).second)
        add(entry.face, entry.flags, Use{text, nullptr});
  }
  made_ = true;
}

const std::vector<CTextFaceUses::Use>& CTextFaceUses::Of(const std::vector<CSymbol*>& library,
                                                         const CString& face, uint8_t flags) {
  if (!made_) Make(library);
  const auto at = uses_.find(FaceView(face.view(), flags));
  return at == uses_.end() ? none_ : at->second;
}
