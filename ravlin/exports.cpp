#include "ravlin/exports.h"

#include <string>

#include "platform/mfc/exceptions.h"
#include "swf/fonts/system_font_list.h"
#include "swf/util/named_singleton_registry.h"
#include "swf/util/work_context.h"
#include "swf/writer/movie_writer.h"
#include "swf/writer/refusal.h"

namespace {

void RegisterCallerFonts(CWorkContext* work) {
  if (work && work->m_pSystemFontList)
    NamedSingletonRegistry::Instance().Register(work->m_pSystemFontList, "CSystemFontList", 0);
}

// A movie that holds what the format cannot (a value past its field, more frames, ids or styles than
// it numbers) is not written: -1, the file left as it was, and the reason in the caller's context
// (the writer's own words after the common text, when its refusal says why).
// An exported function returns its failure; it throws nothing of its own into its caller.
template <typename Write>
int WriteUnlessRefused(CWorkContext* work, Write write) {
  try {
    return write();
  } catch (CNotSupportedException* refused) {
    std::string text = kMovieRefusedText;
    if (const auto* reason = dynamic_cast<const CMovieRefusal*>(refused)) text += "\n" + reason->Reason();
    refused->Delete();
    if (work) work->AppendText(text.c_str(), false);
    return -1;
  }
}

}  // namespace

int BuildSWF(SWFMovieData::CMovie* movie, const char* path, CWorkContext* work, int keepIds) {
  RegisterCallerFonts(work);
  return WriteUnlessRefused(work, [&] {
    CBuildContext context;
    return WriteMovieFile(context, movie, path, work, keepIds);
  });
}

int BuildScene(SWFMovieData::CMovie* movie, SWFMovieData::CMovieClip* scene, const char* path,
               CWorkContext* work) {
  RegisterCallerFonts(work);
  return WriteUnlessRefused(work, [&] {
    CBuildContext context;
    return WriteSceneFile(context, movie, scene, path);
  });
}

void DeleteMovie(SWFMovieData::CMovie* movie) {
  delete movie;
}
