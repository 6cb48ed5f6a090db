/*
 * Loads a template's XML configuration and reads it into menu data. The property holder's set
 * elements fill the general, root and sub property sets, and the general values are also passed on
 * to the builder's settings. The item holder's elements become a linked tree of menu items. Each
 * value goes through the config_numbers.h checks before it is stored, and the background picture's
 * name is resolved against the template folder on disk. A reading gathers its refusals and missing
 * sets in a SettingsReading, so the folder-based ReadTemplateSettings shows its messages only
 * after the whole file has been read.
 */
#include "menu/config/template_config.h"

#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "menu/config/config_strings.h"
#include "menu/project/project_file.h"
#include "platform/ui/excerpt.h"
#include "platform/ui/message_box.h"
#include "platform/win32/path.h"

namespace zentrix::menu {
namespace {

using msxml::DOMDocument;
using msxml::DOMNode;
using msxml::DOMNodeList;

// Registers the strings before every look-up, so the names resolve even when the reader runs
// before anything else has registered them; registration itself happens once.
CString Name(UINT id) {
  RegisterTemplateConfigStrings();
  return CString(zentrix::ui::LoadString(id));
}

bool SameNoCase(const std::string& text, UINT nameId) {
  return Name(nameId).CompareNoCase(text.c_str()) == 0;
}

// A document without a root element, or whose root is not "VQZ" (ignoring case), gives nullopt.
// Otherwise the first root child whose name matches the holder is used: matched exactly when
// `exact` is set, ignoring case otherwise.
std::optional<DOMNodeList> HolderChildren(const DOMDocument& document, UINT holderId, bool exact) {
  const DOMNode root = document.documentElement();
  if (!root || !SameNoCase(root.nodeName(), kIdsConfigRoot)) return std::nullopt;
  const CString holder = Name(holderId);
  for (const DOMNode& child : root.childNodes()) {
    const std::string name = child.nodeName();
    if (exact ? holder.str() == name : holder.CompareNoCase(name.c_str()) == 0) return child.childNodes();
  }
  return std::nullopt;
}

// Keeps only element nodes, in document order, so comments and text nodes are never counted or
// turned into items.
std::vector<DOMNode> Elements(const DOMNodeList& nodes) {
  std::vector<DOMNode> elements;
  for (const DOMNode& node : nodes) {
    if (node.nodeType() == msxml::NODE_ELEMENT) elements.push_back(node);
  }
  return elements;
}

// The background picture named by a configuration: a file of the template's folder. Where the name
// leads is what counts, links followed on both sides: a name that leads out of the folder, or to
// the folder itself, is no picture. A relative name without ".." is kept as the configuration
// writes it (the builder finds it in the folder); any other name that leads inside (an absolute
// path, a ".." that comes back) becomes the name relative to the folder. Without a folder, only a
// relative name without ".." is kept. A name refused has `refusal` say why.
struct TemplateImage {
  CString name;
  std::string refusal;
};

constexpr char kNotInside[] = "which is not inside the template's folder";

// Why a name that IsSafeTemplateName refuses is no picture of the folder.
TemplateImage UnsafeName(const CString& name) {
  // A colon reads as a drive's, inside the folder too.
  if (name.Find(':') >= 0)
    return {CString(),
            "whose name holds a \":\", which a template's picture name cannot hold (it reads as a drive)"};
  return {CString(), kNotInside};
}

// Example with folder C:/T. "pics/bg.png" passes IsSafeTemplateName, resolves inside the folder,
// and is kept as written. "C:/T/pics/bg.png" replaces the base when joined, resolves to the
// relative path pics/bg.png, and is returned in that form. "../x.png" resolves to ../x.png and is
// refused.
TemplateImage TemplateImageName(const CString& name, const std::filesystem::path& folder) {
  // An empty name gives an empty name with no refusal; the caller reads that as "no picture", not
  // as a refused one.
  if (name.IsEmpty()) return {};
  const std::string native = zentrix::win32::ToNativePath(name.view());
  // A name holding a NUL is refused before any filesystem path is built from it.
  if (native.find('\0') != std::string::npos) return {CString(), "which holds a NUL character"};
  const bool plain = IsSafeTemplateName(name);
  // Without a folder there is nothing to resolve against, so only what IsSafeTemplateName accepts
  // is kept.
  if (folder.empty()) return plain ? TemplateImage{name, {}} : UnsafeName(name);
  std::error_code error;
  // canonical fails when the folder cannot be resolved (for example, when it does not exist); the
  // same fallback as having no folder then applies.
  const std::filesystem::path base = std::filesystem::canonical(folder, error);
  if (error) return plain ? TemplateImage{name, {}} : UnsafeName(name);
  // An absolute path is taken as it is (joined to the folder, it replaces it).
  const std::filesystem::path target = std::filesystem::weakly_canonical(base / native, error);
  if (error) return {CString(), "which cannot be followed to a file (" + error.message() + ")"};
  // lexically_relative gives an empty path when no relative path exists (another root or drive).
  // It gives a path starting with ".." when the target lies outside, e.g. C:/U/x.png against C:/T
  // gives ../U/x.png.
  const std::filesystem::path inside = target.lexically_relative(base);
  if (inside.empty() || *inside.begin() == "..") return {CString(), kNotInside};
  // A name such as "sub/.." resolves to the folder itself, giving ".".
  if (inside == ".") return {CString(), "which is the template's folder itself"};
  if (plain) return {name, {}};
  // The rewritten relative name is checked again, and its refusal is worded through UnsafeName.
  const CString relative(inside.generic_string());
  return IsSafeTemplateName(relative) ? TemplateImage{relative, {}} : UnsafeName(relative);
}

// Attribute names are compared ignoring case. Unknown attributes are skipped, and a later matching
// attribute overwrites an earlier one.
void FillItem(const DOMNode& node, CMenuItem& item) {
  for (const DOMNode& attribute : node.attributes()) {
    const std::string name = attribute.nodeName();
    if (SameNoCase(name, kIdsConfigItemText)) {
      item.text = attribute.text();
    } else if (SameNoCase(name, kIdsConfigItemLink)) {
      item.link = attribute.text();
    } else if (SameNoCase(name, kIdsConfigItemTarget)) {
      item.target = attribute.text();
    }
  }
}

// An existing tree is left untouched. Otherwise a root and one empty top-level item are made, so
// the data always has both.
void EnsureItemTree(CMenuData& data) {
  if (data.root) return;
  data.root = std::make_unique<CMenuItem>();
  data.root->next = std::make_unique<CMenuItem>();
}

// `lacking` names what a configuration without its holder lacks; `missingSets` the set elements
// that were not there.
void ReportProblem(TemplateConfigStatus status, const CString& path, const char* lacking,
                   const char* missingSets) {
  // Only noHolder (error icon) and missingSets (warning icon) give a message; ok and notLoaded
  // show nothing here.
  if (status == TemplateConfigStatus::noHolder) {
    zentrix::ui::ShowMessageBox(
        zentrix::ui::FormatText("The template configuration \"%s\" has no %s.",
                                zentrix::ui::PathExcerpt(path.view()).c_str(), lacking),
        MB_OK | MB_ICONERROR);
  } else if (status == TemplateConfigStatus::missingSets) {
    zentrix::ui::ShowMessageBox(
        zentrix::ui::FormatText("The template configuration \"%s\" lacks the property "
                                "settings %s; their default values are used.",
                                zentrix::ui::PathExcerpt(path.view()).c_str(), missingSets),
        MB_OK | MB_ICONWARNING);
  }
}

constexpr char kLacksSettings[] = "property settings";
constexpr char kLacksItems[] = "menu items";

struct SettingsReading {
  TemplateConfigStatus status;
  std::string missingSets;  // names of the set elements that were missing, comma-separated
  GeneralRefusals refused;
};

// What a configuration gives that the menu cannot use, and what is used instead.
void ReportRefusedValues(const SettingsReading& reading, const CString& path) {
  // A refused picture gets its own message, shown before the one listing the refused numbers and
  // colours.
  if (!reading.refused.image.IsEmpty())
    zentrix::ui::ShowMessageBox(
        zentrix::ui::FormatText("The template configuration \"%s\" names the background picture \"%s\", "
                                "%s; the menu has no background picture.",
                                zentrix::ui::PathExcerpt(path.view()).c_str(),
                                zentrix::ui::PathExcerpt(reading.refused.image.view()).c_str(),
                                reading.refused.imageRefusal.c_str()),
        MB_OK | MB_ICONWARNING);
  if (reading.refused.numbers.empty()) return;
  zentrix::ui::ShowMessageBox(
      RefusedValuesText(
          zentrix::ui::FormatText("The template configuration \"%s\" gives values that cannot be "
                                  "used; these are used instead:",
                                  zentrix::ui::PathExcerpt(path.view()).c_str()),
          reading.refused.numbers),
      MB_OK | MB_ICONWARNING);
}

// An item set's attributes (see ReadRootAttributes); a value that cannot be used is replaced.
std::vector<RefusedValue> ReadItemSetAttributes(const msxml::DOMNamedNodeMap& attributes, CPropertySet& set) {
  // Runs once per set element, so a set element that appears twice has its descriptors deleted
  // again before its second reading.
  set.DeleteDescriptors();
  std::vector<RefusedValue> refused;
  const std::string setName =
      Name(set.SetNumber() == kRootSet ? kIdsConfigRootMenu : kIdsConfigSubMenu).str();
  for (const DOMNode& attribute : attributes) {
    const std::string key = attribute.nodeName();
    CString value(attribute.text());
    // Keys must match exactly; an attribute that names no row is skipped without being reported.
    const PropertyRow* row = FindPropertyRow(set.Rows(), key, /*ignoreCase=*/false);
    if (!row) continue;
    // The replacement is stored instead of the given text, so the set never holds a refused value;
    // the refusal is labelled with the set's element name.
    if (std::optional<RefusedValue> refusal = CheckPropertyValue(*row, value)) {
      value = refusal->used.c_str();
      refusal->set = setName;
      refused.push_back(std::move(*refusal));
    }
    set.SetValue(key.c_str(), value);
  }
  return refused;
}

SettingsReading ReadSettings(const DOMDocument& document, CMenuData& data, CMenuBuilderSettings& settings,
                             const std::filesystem::path& templateFolder = {}) {
  SettingsReading reading{TemplateConfigStatus::ok, {}, {}};
  bool general = false;
  bool rootMenu = false;
  bool subMenu = false;
  // Appends the refusals in document order, each set element's after the previous one's.
  const auto keep = [&reading](std::vector<RefusedValue> values) {
    for (RefusedValue& value : values) reading.refused.numbers.push_back(std::move(value));
  };
  const std::optional<DOMNodeList> nodes = GetPropertyNodes(document);
  if (nodes) {
    for (const DOMNode& node : *nodes) {
      const std::string name = node.nodeName();
      if (SameNoCase(name, kIdsConfigGeneral)) {
        // An existing set is reused rather than replaced; ReadGeneralAttributes clears its
        // descriptors before filling it.
        if (!data.general) data.general = std::make_unique<CGeneralProperties>();
        GeneralRefusals refused =
            ReadGeneralAttributes(node.attributes(), *data.general, settings, templateFolder);
        // A later General element that refuses a picture replaces the earlier refusal, and one
        // that refuses none keeps it. Number refusals from every element are kept.
        if (!refused.image.IsEmpty()) {
          reading.refused.image = refused.image;
          reading.refused.imageRefusal = std::move(refused.imageRefusal);
        }
        keep(std::move(refused.numbers));
        general = true;
      } else if (SameNoCase(name, kIdsConfigRootMenu)) {
        if (!data.rootMenu) data.rootMenu = std::make_unique<CRootProperties>();
        keep(ReadRootAttributes(node.attributes(), *data.rootMenu));
        rootMenu = true;
      } else if (SameNoCase(name, kIdsConfigSubMenu)) {
        if (!data.subMenu) data.subMenu = std::make_unique<CSubProperties>();
        keep(ReadSubAttributes(node.attributes(), *data.subMenu));
        subMenu = true;
      }
    }
  }
  // Whatever the file lacks, the menu goes on with every set present.
  if (!data.general) data.general = std::make_unique<CGeneralProperties>();
  if (!data.rootMenu) data.rootMenu = std::make_unique<CRootProperties>();
  if (!data.subMenu) data.subMenu = std::make_unique<CSubProperties>();

  // Without a holder, the status is noHolder and missingSets stays empty, even though all three
  // sets were just created.
  if (!nodes) {
    reading.status = TemplateConfigStatus::noHolder;
    return reading;
  }
  std::string missing;
  // Builds the list in General, Root, Sub order. For example, a file with only <Root> gives
  // "General, Sub" and the status missingSets.
  const auto note = [&missing](bool seen, UINT id) {
    if (seen) return;
    if (!missing.empty()) missing += ", ";
    missing += Name(id).str();
  };
  note(general, kIdsConfigGeneral);
  note(rootMenu, kIdsConfigRootMenu);
  note(subMenu, kIdsConfigSubMenu);
  reading.status = missing.empty() ? TemplateConfigStatus::ok : TemplateConfigStatus::missingSets;
  reading.missingSets = std::move(missing);
  return reading;
}

}  // namespace

CString TemplateConfigPath(const CString& templateFolder, int orientation) {
  if (orientation == 2) return templateFolder + "/Config_H.xml";
  if (orientation == 1) return templateFolder + "/Config_V.xml";
  return CString();
}

// An empty path comes from an orientation other than 1 or 2, so the message names the kind of menu
// rather than a file.
std::string ConfigLoadFailureText(const CString& path, std::string_view reason) {
  if (path.IsEmpty()) return "The template has no configuration for this kind of menu.";
  return zentrix::ui::FormatText("The template configuration \"%s\" cannot be read: %s",
                                 zentrix::ui::PathExcerpt(path.view()).c_str(), std::string(reason).c_str());
}

// Creating the document can fail only with bad_alloc here. In that case the caller gets the text
// of string 129, or, without `failure`, the resource is shown directly.
std::unique_ptr<DOMDocument> LoadConfigXml(const CString& path, std::string* failure) {
  RegisterTemplateConfigStrings();
  std::unique_ptr<DOMDocument> document;
  try {
    document = std::make_unique<DOMDocument>();
  } catch (const std::bad_alloc&) {
    if (failure != nullptr)
      *failure = zentrix::ui::LoadString(kIdsXmlDocumentUnavailable);
    else
      AfxMessageBox(kIdsXmlDocumentUnavailable, MB_OK);
    return nullptr;
  }
  // Makes load return only after parsing has finished, so parseError can be read straight after a
  // failure.
  document->put_async(false);
  if (!document->load(path.view())) {
    if (failure != nullptr)
      *failure = document->parseError().reason;
    else
      zentrix::ui::ShowMessageBox(ConfigLoadFailureText(path, document->parseError().reason),
                                  MB_OK | MB_ICONERROR);
    return nullptr;
  }
  return document;
}

std::unique_ptr<DOMDocument> OpenTemplateConfig(const CString& templateFolder, int orientation,
                                                std::string* failure) {
  return LoadConfigXml(TemplateConfigPath(templateFolder, orientation), failure);
}

std::optional<DOMNodeList> GetPropertyNodes(const DOMDocument& document) {
  return HolderChildren(document, kIdsConfigPropertyHolder, /*exact=*/true);
}

std::optional<DOMNodeList> GetItemNodes(const DOMDocument& document) {
  return HolderChildren(document, kIdsConfigItemHolder, /*exact=*/false);
}

// The order is: resolve imgName, then run the range and colour check, then store. A refused
// picture leaves an empty value, which is what gets checked, stored and applied.
GeneralRefusals ReadGeneralAttributes(const msxml::DOMNamedNodeMap& attributes, CGeneralProperties& set,
                                      CMenuBuilderSettings& settings,
                                      const std::filesystem::path& templateFolder) {
  set.DeleteDescriptors();
  GeneralRefusals refused;
  for (const DOMNode& attribute : attributes) {
    const std::string key = attribute.nodeName();
    CString value(attribute.text());
    if (key == "imgName") {
      const CString named = value;
      TemplateImage image = TemplateImageName(named, templateFolder);
      value = image.name;
      // Only a non-empty name that became empty counts as refused.
      if (value.IsEmpty() && !named.IsEmpty()) {
        refused.image = named;
        refused.imageRefusal = std::move(image.refusal);
      }
    }
    if (std::optional<RefusedValue> number = CheckGeneralValue(key, value)) {
      value = number->used.c_str();
      refused.numbers.push_back(std::move(*number));
    }
    // The builder's settings change only when the set accepts the key.
    if (set.SetValue(key.c_str(), value)) settings.ApplyGeneralValue(key, value);
  }
  return refused;
}

std::vector<RefusedValue> ReadRootAttributes(const msxml::DOMNamedNodeMap& attributes, CRootProperties& set) {
  return ReadItemSetAttributes(attributes, set);
}

std::vector<RefusedValue> ReadSubAttributes(const msxml::DOMNamedNodeMap& attributes, CSubProperties& set) {
  return ReadItemSetAttributes(attributes, set);
}

// Reads without a template folder, so only a plain picture name is kept. The refusals are dropped
// and no message is shown.
TemplateConfigStatus ReadTemplateSettings(const DOMDocument& document, CMenuData& data,
                                          CMenuBuilderSettings& settings) {
  return ReadSettings(document, data, settings).status;
}

TemplateConfigStatus ReadTemplateSettings(const CString& templateFolder, CMenuData& data,
                                          CMenuBuilderSettings& settings, std::string* failure) {
  const std::unique_ptr<DOMDocument> document = OpenTemplateConfig(templateFolder, data.orientation, failure);
  // Even when loading fails, all three sets are made, so callers can rely on them. The failure
  // itself has already been shown or placed in `failure` by LoadConfigXml.
  if (!document) {
    if (!data.general) data.general = std::make_unique<CGeneralProperties>();
    if (!data.rootMenu) data.rootMenu = std::make_unique<CRootProperties>();
    if (!data.subMenu) data.subMenu = std::make_unique<CSubProperties>();
    return TemplateConfigStatus::notLoaded;
  }
  const SettingsReading reading =
      ReadSettings(*document, data, settings, std::filesystem::path(templateFolder.str()));
  const CString path = TemplateConfigPath(templateFolder, data.orientation);
  // The holder or missing-set message comes first, then the picture message, then the value
  // message; the first is skipped for ok.
  ReportProblem(reading.status, path, kLacksSettings, reading.missingSets.c_str());
  ReportRefusedValues(reading, path);
  return reading.status;
}

// Without an item holder the existing tree is kept, or a minimal one is made. With a holder, the
// whole old tree is dropped for a new root.
TemplateConfigStatus ReadTemplateItems(const DOMDocument& document, CMenuData& data) {
  const std::optional<DOMNodeList> nodes = GetItemNodes(document);
  if (!nodes) {
    EnsureItemTree(data);
    return TemplateConfigStatus::noHolder;
  }
  data.root = std::make_unique<CMenuItem>();
  ReadTopItemNodes(*nodes, data.root->next);
  return TemplateConfigStatus::ok;
}

TemplateConfigStatus ReadTemplateItems(const CString& templateFolder, CMenuData& data) {
  const std::unique_ptr<DOMDocument> document = OpenTemplateConfig(templateFolder, data.orientation);
  if (!document) {
    EnsureItemTree(data);
    return TemplateConfigStatus::notLoaded;
  }
  const TemplateConfigStatus status = ReadTemplateItems(*document, data);
  // Reading items never gives missingSets, so no set names are passed.
  ReportProblem(status, TemplateConfigPath(templateFolder, data.orientation), kLacksItems, "");
  return status;
}

// Walks depth-first with an explicit stack, where each Level holds its element list, the next
// index and the item to fill. Example, nodes [A(B,C), D]: A fills `first`, a next item is made for
// D, and a level [B,C] is pushed under A's firstChild. B and C are filled, then their level pops,
// then D is filled and the last level pops. With no elements, `first` stays empty.
void ReadItemNodes(const DOMNodeList& nodes, CMenuItem& first) {
  struct Level {
    std::vector<DOMNode> elements;
    std::size_t index;
    CMenuItem* current;
  };
  std::vector<Level> levels;
  levels.push_back({Elements(nodes), 0, &first});
  while (!levels.empty()) {
    Level& level = levels.back();
    if (level.index >= level.elements.size()) {
      levels.pop_back();
      continue;
    }
    // The index and the current item are advanced before any push_back, because pushing may
    // reallocate `levels` and invalidate `level`.
    const DOMNode node = level.elements[level.index++];
    CMenuItem& item = *level.current;
    FillItem(node, item);
    // A next item is made only when another element follows, so no chain ends with an empty item.
    if (level.index < level.elements.size()) {
      item.next = std::make_unique<CMenuItem>();
      level.current = item.next.get();
    }
    std::vector<DOMNode> children = Elements(node.childNodes());
    if (!children.empty()) {
      item.firstChild = std::make_unique<CMenuItem>();
      levels.push_back({std::move(children), 0, item.firstChild.get()});  // `level` is not used after this
    }
  }
}

void ReadTopItemNodes(const DOMNodeList& nodes, std::unique_ptr<CMenuItem>& first) {
  // The chain is built completely before it replaces `first`'s old chain. It has at least one
  // item, possibly empty.
  auto chain = std::make_unique<CMenuItem>();
  ReadItemNodes(nodes, *chain);
  first = std::move(chain);
}

std::unique_ptr<CMenuItem> ReadDefaultItemTree(const DOMDocument& document) {
  const std::optional<DOMNodeList> nodes = GetItemNodes(document);
  // A holder with no element children still gives a root, followed by one empty top-level item.
  if (!nodes) return nullptr;
  auto root = std::make_unique<CMenuItem>();
  ReadTopItemNodes(*nodes, root->next);
  return root;
}

std::unique_ptr<CMenuItem> ReadDefaultItemTree(const CString& configPath, std::string_view consequence) {
  std::string reason;
  // Passing `reason` keeps LoadConfigXml silent, so the single message below covers both load
  // failures and a missing holder.
  const std::unique_ptr<DOMDocument> document = LoadConfigXml(configPath, &reason);
  std::unique_ptr<CMenuItem> root = document ? ReadDefaultItemTree(*document) : nullptr;
  if (!root) {
    const std::string told =
        document ? zentrix::ui::FormatText("The template configuration \"%s\" has no %s.",
                                           zentrix::ui::PathExcerpt(configPath.view()).c_str(), kLacksItems)
                 : ConfigLoadFailureText(configPath, reason);
    // The consequence is appended directly after the sentence, so it carries its own leading space
    // or separator.
    zentrix::ui::ShowMessageBox(told + std::string(consequence), MB_OK | MB_ICONERROR);
  }
  return root;
}

}  // namespace zentrix::menu
