/*
 * Turns a menu's general settings into the builder's settings and its template movie. Each setter
 * parses text into settings_ and mirrors the stage size and background colour onto the movie. It
 * then re-places the base element (margins) or the background picture (stage size, alignment,
 * stretch). The menu script is held either as generated text or as a snapshot regenerated on each
 * GetScript call. ApplyScriptToMovie writes the text into frame 1 of the first scene's first
 * layer. SetGeneralValue routes one key through the general property table. ApplyGeneralSettings
 * applies every row at once, with the picture after the other fields.
 */
#include "menu/builder/menu_builder.h"

#include "authoring/movie.h"
#include "menu/builder/menu_script.h"
#include "menu/data/menu_data.h"
#include "menu/data/menu_snapshot.h"
#include "menu/properties/property_table.h"

using zentrix::menu::ParseImageAlignX;
using zentrix::menu::ParseImageAlignY;
using zentrix::menu::ParseImageStretch;
using zentrix::menu::ParseMargin;
using zentrix::menu::ParseStageSize;

CMenuBuilder::CMenuBuilder() = default;

// Strips every trailing separator of either kind, so "tpl\" and "tpl//" both become "tpl". A
// folder made only of separators becomes empty.
void CMenuBuilder::SetTemplateFolder(const CString& folder) {
  templateFolder_ = folder;
  while (!templateFolder_.IsEmpty() &&
         (templateFolder_.Right(1) == "\\" || templateFolder_.Right(1) == "/")) {
    templateFolder_ = templateFolder_.Left(templateFolder_.GetLength() - 1);
  }
}

// Resetting the snapshot makes GetScript return this new text rather than regenerating from an
// older snapshot. The movie is not touched until ApplyScriptToMovie.
int CMenuBuilder::GenerateMenuScript(const CMenuData& data) {
  scriptText_ = zentrix::menu::GenerateMenuScriptText(data);
  scriptSource_.reset();
  return 1;
}

CString CMenuBuilder::GetScript() const {
  return scriptSource_ ? zentrix::menu::GenerateMenuScriptText(*scriptSource_) : scriptText_;
}

// Does nothing when the movie has no scene or the scene has no layer. If the layer has no frames,
// keyframe 1 is created so there is a frame to hold the script.
void CMenuBuilder::StoreScriptInMovie(CMovie& movie, CString script) {
  if (!movie.scenes) return;
  CLayer* layer = movie.scenes->layers;
  if (!layer) return;
  if (!layer->frames) layer->InsertKeyframe(1, 1);
  if (CFrame* frame = layer->GetFrame(1)) frame->actions = std::move(script);
}

int CMenuBuilder::ApplyScriptToMovie() {
  if (templateMovie_) StoreScriptInMovie(*templateMovie_, scriptText_);
  return 1;
}

void CMenuBuilder::SetScriptSource(std::shared_ptr<const CMenuSnapshot> snapshot) {
  scriptSource_ = std::move(snapshot);
  scriptText_.Empty();
  ApplyScriptToMovie();
}

// The margins set the base element's origin directly. Without a base element this is a no-op.
void CMenuBuilder::PlaceBaseElement() {
  if (!baseElement_) return;
  baseElement_->positionX = settings_.leftMargin;
  baseElement_->positionY = settings_.topMargin;
}

// Relayout runs only when a picture path is set, and RelayoutBackgroundImage also needs a picture
// this builder placed. So with no picture only the movie's width changes.
void CMenuBuilder::SetStageWidth(const CString& text) {
  settings_.stageWidth = ParseStageSize(text);
  if (templateMovie_) templateMovie_->width = settings_.stageWidth;
  if (!settings_.imagePath.IsEmpty()) RelayoutBackgroundImage();
}

void CMenuBuilder::SetStageHeight(const CString& text) {
  settings_.stageHeight = ParseStageSize(text);
  if (templateMovie_) templateMovie_->height = settings_.stageHeight;
  if (!settings_.imagePath.IsEmpty()) RelayoutBackgroundImage();
}

void CMenuBuilder::SetLeftMargin(const CString& text) {
  settings_.leftMargin = ParseMargin(text);
  PlaceBaseElement();
}

void CMenuBuilder::SetTopMargin(const CString& text) {
  settings_.topMargin = ParseMargin(text);
  PlaceBaseElement();
}

// Text that does not parse leaves the previous alignment, but the picture is still laid out again.
void CMenuBuilder::SetImageAlignX(const CString& text) {
  if (const auto value = ParseImageAlignX(text)) settings_.imageAlignX = *value;
  if (!settings_.imagePath.IsEmpty()) RelayoutBackgroundImage();
}

void CMenuBuilder::SetImageAlignY(const CString& text) {
  if (const auto value = ParseImageAlignY(text)) settings_.imageAlignY = *value;
  if (!settings_.imagePath.IsEmpty()) RelayoutBackgroundImage();
}

void CMenuBuilder::SetImageStretchX(const CString& text) {
  if (const auto value = ParseImageStretch(text)) settings_.imageStretchX = *value;
  if (!settings_.imagePath.IsEmpty()) RelayoutBackgroundImage();
}

void CMenuBuilder::SetImageStretchY(const CString& text) {
  if (const auto value = ParseImageStretch(text)) settings_.imageStretchY = *value;
  if (!settings_.imagePath.IsEmpty()) RelayoutBackgroundImage();
}

void CMenuBuilder::SetBackgroundColor(const CString& text) {
  settings_.backgroundColor = ParseColour(text);
  if (templateMovie_) templateMovie_->backgroundColour = settings_.backgroundColor;
}

// The key is looked up ignoring case. The result is false for an unknown key or a row whose
// builder setting is kNone, and true once a setter has run.
bool CMenuBuilder::SetGeneralValue(const CString& key, const CString& text) {
  using zentrix::menu::BuilderSetting;
  const zentrix::menu::PropertyRow* row =
      zentrix::menu::FindPropertyRow(zentrix::menu::GeneralPropertyRows(), key.view(), /*ignoreCase=*/true);
  if (row == nullptr) return false;
  switch (row->builder) {
    case BuilderSetting::kStageWidth:
      SetStageWidth(text);
      return true;
    case BuilderSetting::kStageHeight:
      SetStageHeight(text);
      return true;
    case BuilderSetting::kLeftMargin:
      SetLeftMargin(text);
      return true;
    case BuilderSetting::kTopMargin:
      SetTopMargin(text);
      return true;
    case BuilderSetting::kBackgroundColor:
      SetBackgroundColor(text);
      return true;
    case BuilderSetting::kBackgroundImage:
      SetBackgroundImage(text);
      return true;
    case BuilderSetting::kImageAlignX:
      SetImageAlignX(text);
      return true;
    case BuilderSetting::kImageAlignY:
      SetImageAlignY(text);
      return true;
    case BuilderSetting::kImageStretchX:
      SetImageStretchX(text);
      return true;
    case BuilderSetting::kImageStretchY:
      SetImageStretchY(text);
      return true;
    case BuilderSetting::kNone:
      break;
  }
  return false;
}

// Stage size, alignment and stretch must be in settings_ before SetBackgroundImage. That is
// because AddBackgroundImage lays the new picture out from them.
void CMenuBuilder::ApplyGeneralSettings(const CMenuData& data) {
  if (!data.general) return;
  const CGeneralProperties& general = *data.general;
  // Every field first, then the picture when it changed, then the movie follows the fields.
  CString imageName;
  for (const zentrix::menu::PropertyRow& row : general.Rows()) {
    if (row.builder == zentrix::menu::BuilderSetting::kBackgroundImage)
      imageName = general.GetValue(row.key);
    else
      settings_.Apply(row.builder, general.GetValue(row.key));
  }
  // The comparison is case-sensitive, so a path differing only in case reloads the picture. An
  // empty name with a previous path removes the picture.
  if (imageName.Compare(previousImagePath_) != 0) SetBackgroundImage(imageName);
  if (templateMovie_) {
    templateMovie_->width = settings_.stageWidth;
    templateMovie_->height = settings_.stageHeight;
    templateMovie_->backgroundColour = settings_.backgroundColor;
  }
  PlaceBaseElement();
  // A picture kept because its path did not change is still laid out again for the new stage size,
  // alignment and stretch.
  if (!settings_.imagePath.IsEmpty()) RelayoutBackgroundImage();
}
