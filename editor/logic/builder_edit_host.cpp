#include "editor/logic/builder_edit_host.h"

#include <strings.h>

#include "menu/builder/menu_builder.h"
#include "swf/util/file_utils.h"

namespace zentrix::editor {
namespace {

using Setter = void (CMenuBuilder::*)(const CString&);

struct BuilderSetter {
  const char* key;
  Setter setter;
};

constexpr BuilderSetter kSetters[] = {
    {"stageWidth", &CMenuBuilder::SetStageWidth},     {"stageHeight", &CMenuBuilder::SetStageHeight},
    {"leftMargin", &CMenuBuilder::SetLeftMargin},     {"topMargin", &CMenuBuilder::SetTopMargin},
    {"bkColor", &CMenuBuilder::SetBackgroundColor},   {"imgName", &CMenuBuilder::SetBackgroundImage},
    {"imgAlignX", &CMenuBuilder::SetImageAlignX},     {"imgAlignY", &CMenuBuilder::SetImageAlignY},
    {"imgStretchX", &CMenuBuilder::SetImageStretchX}, {"imgStretchY", &CMenuBuilder::SetImageStretchY},
};

}  // namespace

void CBuilderEditHost::CancelBuilds(int flag) {
  if (builder_ != nullptr) builder_->CancelJobsOfKind(flag);
}

void CBuilderEditHost::ApplyGeneralSettings(const CMenuData& data) {
  if (builder_ != nullptr) builder_->ApplyGeneralSettings(data);
}

void CBuilderEditHost::ApplyBuilderSetting(const CString& key, const CString& value) {
  if (builder_ == nullptr) return;
  for (const BuilderSetter& entry : kSetters) {
    if (strcasecmp(entry.key, key.GetString()) == 0) {
      (builder_->*entry.setter)(value);
      return;
    }
  }
}

bool CBuilderEditHost::SetScriptSource(std::shared_ptr<const CMenuSnapshot> snapshot) {
  if (builder_ == nullptr) return false;
  builder_->SetScriptSource(std::move(snapshot));
  return true;
}

void CBuilderEditHost::RefreshPreview() {
  if (builder_ != nullptr) builder_->RefreshPreview();
}

}  // namespace zentrix::editor
