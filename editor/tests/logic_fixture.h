#pragma once
// A headless main frame for the editor's logic: it owns the menu data and records, in order, every
// call the logic makes of the frame and the builder, so a test compares the road of an edit.
#include <memory>
#include <string>
#include <vector>

#include "editor/logic/edit_host.h"
#include "menu/data/menu_data.h"
#include "menu/data/menu_snapshot.h"

namespace zentrix::editor::testing {

class RecordingHost : public IMenuEditHost {
 public:
  RecordingHost() : data_(std::make_unique<CMenuData>()) {}

  CMenuData& MenuData() override { return *data_; }
  void ReplaceMenuData(std::unique_ptr<CMenuData> data) override {
    data_ = std::move(data);
    calls.push_back("replace");
  }
  void MarkModified() override {
    modified = true;
    calls.push_back("modified");
  }
  void CancelBuilds(int flag) override { calls.push_back("cancel " + std::to_string(flag)); }
  void ApplyGeneralSettings(const CMenuData&) override { calls.push_back("general"); }
  void ApplyBuilderSetting(const CString& key, const CString& value) override {
    calls.push_back(std::string("set ") + key.GetString() + "=" + value.GetString());
  }
  bool SetScriptSource(std::shared_ptr<const CMenuSnapshot> snapshot) override {
    calls.push_back("script");
    scriptSource = std::move(snapshot);
    return scriptWorks;
  }
  void RefreshPreview() override { calls.push_back("preview"); }
  void EditNotUndoable() override { calls.push_back("not undoable"); }
  void DeletePreviewFile() override { calls.push_back("delete preview"); }

  std::vector<std::string> TakeCalls() { return std::exchange(calls, {}); }

  std::vector<std::string> calls;
  bool modified = false;
  bool scriptWorks = true;
  std::shared_ptr<const CMenuSnapshot> scriptSource;  // the last one given

 private:
  std::unique_ptr<CMenuData> data_;
};

// A style-1 menu with its three property sets and descriptors and the given top-level items,
// each item text "A", "B", ...; an item "A/x" is a child x of A (one level).
inline std::unique_ptr<CMenuData> MakeMenu(const std::vector<std::string>& items) {
  auto data = std::make_unique<CMenuData>();
  data->style = 1;
  data->orientation = 1;
  data->templateName = "Blue";
  data->general = std::make_unique<CGeneralProperties>();
  data->rootMenu = std::make_unique<CRootProperties>();
  data->subMenu = std::make_unique<CSubProperties>();
  data->CreateDescriptors();
  data->root = std::make_unique<CMenuItem>();
  CMenuItem* last = nullptr;
  for (const std::string& entry : items) {
    const auto slash = entry.find('/');
    auto item = std::make_unique<CMenuItem>();
    if (slash == std::string::npos) {
      item->text = entry.c_str();
      item->link = ("http://" + entry).c_str();
      item->target = "_self";
      CMenuItem* raw = item.get();
      (last != nullptr ? last->next : data->root->next) = std::move(item);
      last = raw;
    } else {
      item->text = entry.substr(slash + 1).c_str();
      std::unique_ptr<CMenuItem>* slot = &last->firstChild;
      while (*slot) slot = &(*slot)->next;
      *slot = std::move(item);
    }
  }
  return data;
}

// The items as text: top-level items separated by blanks, children in brackets: "A[x y] B".
inline std::string Outline(const CMenuItem* first) {
  std::string out;
  for (const CMenuItem* item = first; item != nullptr; item = item->next.get()) {
    if (!out.empty()) out += ' ';
    out += item->text.GetString();
    if (item->firstChild) out += "[" + Outline(item->firstChild.get()) + "]";
  }
  return out;
}

inline std::string Outline(const CMenuData& data) {
  return data.root ? Outline(data.root->next.get()) : std::string("<no root>");
}

}  // namespace zentrix::editor::testing
