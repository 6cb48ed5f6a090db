#pragma once
// The builder half of IMenuEditHost over a CMenuBuilder: the main frame derives from it and adds the
// menu data and the document's modified mark. The builder may be swapped (a template is applied)
// with SetBuilder; without one the builder calls do nothing and the script counts as not stored.
#include "editor/logic/edit_host.h"

class CMenuBuilder;

namespace zentrix::editor {

class CBuilderEditHost : public IMenuEditHost {
 public:
  explicit CBuilderEditHost(CMenuBuilder* builder = nullptr) : builder_(builder) {}
  void SetBuilder(CMenuBuilder* builder) { builder_ = builder; }
  CMenuBuilder* Builder() const { return builder_; }

  void CancelBuilds(int flag) override;
  void ApplyGeneralSettings(const CMenuData& data) override;
  void ApplyBuilderSetting(const CString& key, const CString& value) override;
  bool SetScriptSource(std::shared_ptr<const CMenuSnapshot> snapshot) override;
  void RefreshPreview() override;

 private:
  CMenuBuilder* builder_ = nullptr;
};

}  // namespace zentrix::editor
