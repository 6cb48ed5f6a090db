#include "ravlin/exports.h"

#include "swf/fonts/system_font_list.h"
#include "swf/util/named_singleton_registry.h"
#include "swf/util/work_context.h"
#include "swf/writer/movie_writer.h"

namespace {

void RegisterCallerFonts(CWorkContext* work) {
  if (work && work->m_pSystemFontList)
    NamedSingletonRegistry::Instance().Register(work->m_pSystemFontList, "CSystemFontList", 0);
}

}  // namespace

int BuildSWF(SWFMovieData::CMovie* movie, const char* path, CWorkContext* work, int keepIds) {
  RegisterCallerFonts(work);
  CBuildContext context;
  return WriteMovieFile(context, movie, path, work, keepIds);
}

int BuildScene(SWFMovieData::CMovie* movie, SWFMovieData::CMovieClip* scene, const char* path,
               CWorkContext* work) {
  RegisterCallerFonts(work);
  CBuildContext context;
  return WriteSceneFile(context, movie, scene, path);
}

void DeleteMovie(SWFMovieData::CMovie* movie) {
  delete movie;
}
