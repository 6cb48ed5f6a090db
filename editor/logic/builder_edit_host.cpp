#include "editor/logic/builder_edit_host.h"

#include "menu/builder/menu_builder.h"
#include "swf/util/file_utils.h"

namespace zentrix::editor {

void CBuilderEditHost::CancelBuilds(int flag) {
  if (builder_ != nullptr) builder_->CancelJobsOfKind(flag);
}

void CBuilderEditHost::ApplyGeneralSettings(const CMenuData& data) {
  if (builder_ != nullptr) builder_->ApplyGeneralSettings(data);
}

void CBuilderEditHost::ApplyBuilderSetting(const CString& key, const CString& value) {
  if (builder_ != nullptr) builder_->SetGeneralValue(key, value);
}

bool CBuilderEditHost::SetScriptSource(std::shared_ptr<const CMenuSnapshot> snapshot) {
  if (builder_ == nullptr) return false;
  builder_->SetScriptSource(std::move(snapshot));
  return true;
}

void CBuilderEditHost::RefreshPreview() {
  // A template whose files could not be read has no menu to preview: the preview page keeps saying
  // so through every edit, undo and redo.
  if (builder_ != nullptr && builder_->HasMenuParts()) builder_->RefreshPreview();
}

}  // namespace zentrix::editor
