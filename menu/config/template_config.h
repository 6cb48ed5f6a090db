#pragma once
// The template configuration: Config_V.xml (vertical menus) or Config_H.xml (horizontal menus) in
// a template's folder. It holds the template's default property values and its default items:
//
//   <VQZ>                                   root, name compared ignoring case
//     <Property>                            property holder, name compared exactly
//       <General stageWidth="300" .../>     set elements, names ignoring case; one attribute per
//       <Root .../>  <Sub .../>             property, named by its key (compared exactly)
//     </Property>
//     <Node>                                item holder, name ignoring case
//       <item name="Home" url="index.html" target="_self">   any element name; the attributes
//         <item name="News"/>                                 ignoring case; children: submenu
//       </item>
//     </Node>
//   </VQZ>
//
// Values are stored as the file gives them, unchecked. The general values also set the builder's
// stage and background fields (CMenuBuilderSettings). The background picture's name, imgName, is a
// file in the template's folder: it is stored as the file gives it (the builder finds it in the
// folder, so saved projects carry no machine's paths). An absolute path to a file inside the
// folder is stored as the name relative to it. Where a name leads is checked with links followed:
// one that leads out of the folder (a "..", a link, another folder's path) is refused as no picture.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "menu/config/builder_settings.h"
#include "menu/config/config_numbers.h"
#include "menu/data/menu_data.h"
#include "platform/mfc/cstring.h"
#include "platform/msxml/dom.h"

namespace zentrix::menu {

// The configuration's path: the template folder followed by "/Config_H.xml" for orientation 2 or
// "/Config_V.xml" for orientation 1 (the system's separator, also in the messages that name it);
// empty for any other orientation.
CString TemplateConfigPath(const CString& templateFolder, int orientation);

// The one message a configuration that cannot be loaded gets: the file and the parser's reason (for
// an empty path, that the template has no configuration for this kind of menu).
std::string ConfigLoadFailureText(const CString& path, std::string_view reason);

// Loads an XML document synchronously and answers null when it cannot: string 129 (OK button) when
// no document can be made at all; else, without `failure`, ConfigLoadFailureText is shown (OK
// button, error icon); with it, nothing is shown and the parser's reason is put there for the
// caller to tell.
std::unique_ptr<msxml::DOMDocument> LoadConfigXml(const CString& path, std::string* failure = nullptr);

// Loads the configuration of a template folder for an orientation (TemplateConfigPath); an
// orientation other than 1 or 2 gives an empty path, which fails to load with its message.
std::unique_ptr<msxml::DOMDocument> OpenTemplateConfig(const CString& templateFolder, int orientation,
                                                       std::string* failure = nullptr);

// The children of the property holder ("Property", exact) or of the item holder ("Node", ignoring
// case) of a document whose root is "VQZ" (ignoring case); nullopt when the root has another name
// or the holder is missing.
std::optional<msxml::DOMNodeList> GetPropertyNodes(const msxml::DOMDocument& document);
std::optional<msxml::DOMNodeList> GetItemNodes(const msxml::DOMDocument& document);

// How a reading went.
enum class TemplateConfigStatus {
  ok,
  notLoaded,    // the file could not be loaded (its message has been shown)
  noHolder,     // the root is not "VQZ", or the holder element is missing
  missingSets,  // a set element was missing: that set keeps its defaults
};

// Reads the three property sets of a loaded configuration into the menu data (creating each set
// when the data has none) and the general values into the builder's settings. Each set element
// first deletes the set's descriptors (they are rebuilt after the reading); a set element that
// occurs twice is read twice, the later values winning. A missing set element, or a configuration
// without a property holder, leaves that set at its defaults: after the call the data always has
// all three sets.
TemplateConfigStatus ReadTemplateSettings(const msxml::DOMDocument& document, CMenuData& data,
                                          CMenuBuilderSettings& settings);
// Values that cannot be used (see config_numbers.h) are replaced by defaults.
// The same after opening the template folder's configuration for the data's orientation; what it
// lacks, a background picture it names outside the folder and the values it gives that cannot be
// used are told. Given `failure`, a configuration that cannot be loaded is not told but its reason
// put there (LoadConfigXml), for a caller that tells it with what follows from it.
TemplateConfigStatus ReadTemplateSettings(const CString& templateFolder, CMenuData& data,
                                          CMenuBuilderSettings& settings, std::string* failure = nullptr);

// What the general set element gives that cannot be used: a background picture that is not a file
// of the template's folder (no picture is used) and why ("which ..."), numbers outside their ranges
// and colours that are none (config_numbers.h).
struct GeneralRefusals {
  CString image;
  std::string imageRefusal;
  std::vector<RefusedValue> numbers;
};

// One set element's attributes into a set: an attribute whose name is one of the set's keys
// (compared with case) gives that key's value; other attributes are skipped. Values that cannot be
// used (config_numbers.h) are replaced and answered.
// `templateFolder` is where the background picture is looked for; without it, only a relative name
// that stays inside (no "..") is taken.
GeneralRefusals ReadGeneralAttributes(const msxml::DOMNamedNodeMap& attributes, CGeneralProperties& set,
                                      CMenuBuilderSettings& settings,
                                      const std::filesystem::path& templateFolder = {});
std::vector<RefusedValue> ReadRootAttributes(const msxml::DOMNamedNodeMap& attributes, CRootProperties& set);
std::vector<RefusedValue> ReadSubAttributes(const msxml::DOMNamedNodeMap& attributes, CSubProperties& set);

// Replaces the data's item tree by the configuration's default items: a new empty root item
// followed by the top-level items. The data always ends with a root item and at least one
// top-level item (an empty one when the configuration has none or cannot be read).
TemplateConfigStatus ReadTemplateItems(const msxml::DOMDocument& document, CMenuData& data);
TemplateConfigStatus ReadTemplateItems(const CString& templateFolder, CMenuData& data);

// Reads item nodes into the chain that begins with `first` (an item made by the caller): each
// element node fills the current item (attributes "name", "url", "target", ignoring case; the
// later of two matching attributes wins), its element children fill a new submenu chain, and
// every element after the first gets a new next item. Nodes that are not elements (comments,
// texts) make no item. The walk is iterative: any depth is read without recursion.
void ReadItemNodes(const msxml::DOMNodeList& nodes, CMenuItem& first);
// The top-level items: a new chain read from the nodes as ReadItemNodes reads it (one empty item
// when no node is an element) takes the place of the chain that `first` holds.
void ReadTopItemNodes(const msxml::DOMNodeList& nodes, std::unique_ptr<CMenuItem>& first);

// The template's default item tree as the template picker and File/New compare it: a new root item
// whose next item is read from the configuration's item nodes. Null when the configuration cannot
// be loaded or has no item holder, after one message that says so (the file and the reason),
// followed by `consequence` (what the caller does for want of the tree).
std::unique_ptr<CMenuItem> ReadDefaultItemTree(const CString& configPath, std::string_view consequence = "");
// The same from a loaded configuration; null, with no message, when it has no item holder.
std::unique_ptr<CMenuItem> ReadDefaultItemTree(const msxml::DOMDocument& document);

}  // namespace zentrix::menu
