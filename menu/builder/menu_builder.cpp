#include "menu/builder/menu_builder.h"

#include "authoring/movie.h"
#include "menu/builder/menu_script.h"
#include "menu/data/menu_data.h"
#include "menu/data/menu_snapshot.h"

using zentrix::menu::ParseImageAlignX;
using zentrix::menu::ParseImageAlignY;
using zentrix::menu::ParseImageStretch;
using zentrix::menu::ParseMargin;
using zentrix::menu::ParseStageSize;

CMenuBuilder::CMenuBuilder() = default;

void CMenuBuilder::SetTemplateFolder(const CString& folder) {
  templateFolder_ = folder;
  while (!templateFolder_.IsEmpty() &&
         (templateFolder_.Right(1) == "\\" || templateFolder_.Right(1) == "/")) {
    templateFolder_ = templateFolder_.Left(templateFolder_.GetLength() - 1);
  }
}

int CMenuBuilder::GenerateMenuScript(const CMenuData& data) {
  scriptText_ = zentrix::menu::GenerateMenuScriptText(data);
  scriptSource_.reset();
  return 1;
}

CString CMenuBuilder::GetScript() const {
  return scriptSource_ ? zentrix::menu::GenerateMenuScriptText(*scriptSource_) : scriptText_;
}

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

void CMenuBuilder::PlaceBaseElement() {
  if (!baseElement_) return;
  baseElement_->positionX = settings_.leftMargin;
  baseElement_->positionY = settings_.topMargin;
}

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

void CMenuBuilder::ApplyGeneralSettings(const CMenuData& data) {
  if (!data.general) return;
  const CGeneralProperties& general = *data.general;
  if (const auto value = ParseImageAlignX(general.GetValue("imgAlignX"))) settings_.imageAlignX = *value;
  if (const auto value = ParseImageAlignY(general.GetValue("imgAlignY"))) settings_.imageAlignY = *value;
  if (const auto value = ParseImageStretch(general.GetValue("imgStretchX"))) settings_.imageStretchX = *value;
  if (const auto value = ParseImageStretch(general.GetValue("imgStretchY"))) settings_.imageStretchY = *value;
  const CString imageName = general.GetValue("imgName");
  if (imageName.Compare(previousImagePath_) != 0) SetBackgroundImage(imageName);
  SetStageWidth(general.GetValue("stageWidth"));
  SetStageHeight(general.GetValue("stageHeight"));
  SetLeftMargin(general.GetValue("leftMargin"));
  SetTopMargin(general.GetValue("topMargin"));
  SetBackgroundColor(general.GetValue("bkColor"));
}
