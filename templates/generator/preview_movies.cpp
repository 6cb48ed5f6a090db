/*
 * Builds the template set's SWF movies through the same path the editor uses. WritePreviewMovie
 * reads a template folder's settings and items into fresh menu data, generates the menu script,
 * builds the menu movie and hands it to EmitAndWrite. WriteFallbackMovie draws two solid
 * rectangles on frame 1 of a new 200 x 150 movie and hands it to the same function. EmitAndWrite
 * emits the movie, stops if any script fails to compile, and only then writes the file. Each
 * returns "" on success, else a message.
 */
#include "templates/generator/preview_movies.h"

#include <memory>

#include "authoring/frame.h"
#include "authoring/kinds.h"
#include "authoring/layer.h"
#include "authoring/movie.h"
#include "authoring/symbol.h"
#include "authoring/timeline.h"
#include "menu/builder/menu_builder.h"
#include "menu/config/template_config.h"
#include "menu/data/menu_data.h"
#include "menu/emitter/swf_emitter.h"
#include "templates/generator/solid_rectangle.h"

namespace zentrix::templates {

namespace {

// Compile failures are checked before WriteSwf, so a movie whose scripts did not compile is never
// written; each failure adds its location and its messages on lines of their own.
std::string EmitAndWrite(CMovie& movie, const std::filesystem::path& path) {
  CSWFEmitter emitter(&movie, nullptr);
  if (!emitter.EmitMovie()) return "nothing emitted for " + path.string();
  if (!emitter.CompileFailures().empty()) {
    std::string messages = "scripts of " + path.string() + " do not compile:";
    for (const CompileFailure& failure : emitter.CompileFailures())
      messages += "\n" + failure.location.str() + ":\n" + failure.messages;
    return messages;
  }
  if (emitter.WriteSwf(path.string().c_str()) != 1) return "cannot write " + path.string();
  return {};
}

}  // namespace

std::string WritePreviewMovie(const std::filesystem::path& templateFolder, const char* templateName,
                              int orientation, const std::filesystem::path& movie) {
  CMenuBuilder builder;
  CMenuData data;
  data.style = 1;
  data.orientation = orientation;
  data.templateName = templateName;
  const CString folder(templateFolder.string());
  builder.SetTemplateFolder(folder);
  // Both the settings and the items must read as ok; a failure of either gives the same message,
  // naming the folder and the orientation.
  if (zentrix::menu::ReadTemplateSettings(folder, data, builder.Settings()) !=
          zentrix::menu::TemplateConfigStatus::ok ||
      zentrix::menu::ReadTemplateItems(folder, data) != zentrix::menu::TemplateConfigStatus::ok)
    return "cannot read the configuration of " + templateFolder.string() + " for orientation " +
           std::to_string(orientation);
  // Descriptors, then script, then movie, in that order; BuildMenuMovie returns nothing, so its
  // result is judged afterwards by whether a movie and a base element exist.
  data.CreateDescriptors();
  builder.GenerateMenuScript(data);
  builder.BuildMenuMovie();
  if (!builder.GetMovie() || !builder.GetBaseElement())
    return "cannot assemble the menu of " + templateFolder.string();
  return EmitAndWrite(*builder.GetMovie(), movie);
}

std::string WriteFallbackMovie(const std::filesystem::path& path) {
  std::unique_ptr<CMovie> movie(CMovie::CreateWithScene());
  movie->width = 200;
  movie->height = 150;
  movie->playerVersion = 10;
  movie->backgroundColour = StyleRgb(kFallbackBackground);
  // The frame is 160 x 110 at (20, 20) and the panel is inset by 2 on each side, so only a 2-unit
  // rim of the panel colour shows around the background-coloured panel.
  const int32_t frame = movie->AddShape(SolidRectangle(*movie, 20, 20, 160, 110, StyleRgb(kFallbackPanel)));
  const int32_t panel =
      movie->AddShape(SolidRectangle(*movie, 22, 22, 156, 106, StyleRgb(kFallbackBackground)));
  // CreateWithScene's scene must have a first frame; without one nothing can be placed.
  CFrame* first = movie->scenes->layers->GetFrame(1);
  if (!first) return "the fallback movie has no frame";
  // Frame first, then panel, so the panel is added after the frame and covers its inside.
  for (const int32_t id : {frame, panel}) {
    auto* element = new CSymbol;
    element->AddUnit(kUnitShape, id);
    first->AddElement(element, movie.get());
  }
  return EmitAndWrite(*movie, path);
}

}  // namespace zentrix::templates
