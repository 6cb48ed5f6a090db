/*
 * Parses the template catalogue XML into a tree of categories and templates owned by
 * CTemplateCatalogue, then turns selections of that tree into thumbnail entries for the picker.
 * Loading walks the categories with an explicit stack. A template folder or item path that leaves
 * the Templates folder is kept as a refused entry with a reason, not as a usable thumbnail.
 * SortInstalledEntries, shared by InstalledTemplateEntries and CheckCatalogue, splits entries into
 * installed ones and unusable templates, recording each reason in `told` so that it is reported
 * once.
 */
#include "editor/catalogue/template_catalogue.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>

#include "editor/catalogue/catalogue_strings.h"
#include "editor/catalogue/template_links.h"
#include "menu/config/config_strings.h"
#include "platform/mfc/number_parse.h"
#include "platform/msxml/dom.h"
#include "platform/ui/excerpt.h"
#include "platform/ui/message_box.h"
#include "platform/win32/path.h"

namespace zentrix::editor {
namespace {

using msxml::DOMNode;

// Only element nodes can match, so text and comment nodes with the same name are ignored.
bool Is(const DOMNode& node, const char* name) {
  return node.nodeType() == msxml::NODE_ELEMENT && CString(node.nodeName()).CompareNoCase(name) == 0;
}

// Drops text, comment and other non-element children, keeping the elements in document order.
std::vector<DOMNode> ChildElements(const DOMNode& node) {
  std::vector<DOMNode> elements;
  for (const DOMNode& child : node.childNodes()) {
    if (child.nodeType() == msxml::NODE_ELEMENT) elements.push_back(child);
  }
  return elements;
}

// One "item" of a template as written.
struct ItemTexts {
  // Stays 0 when the item has no Type element.
  int type = 0;
  // Optional so that a missing PicPath, which skips the item, differs from an empty one, which
  // still yields a path equal to the template's folder.
  std::optional<CString> picture;
  std::optional<CString> movie;
};

// Why an item's picture or movie text does not lead to a file of its template. The text is appended
// to the template's folder text as written, bringing its own leading backslash: a text that starts
// with '/' (an absolute path of this system) or with a second separator after that backslash (a
// network path, "\\server\share") names a file elsewhere. Otherwise why the whole stored path
// leaves the Templates folder (CataloguePathFault); null when it does not.
const char* ItemPathFault(const CString& written, const CString& stored) {
  const std::string_view text = written.view();
  const auto separator = [](char c) { return c == '\\' || c == '/'; };
  // For example, a written "\\srv\x.jpg" is refused here, because once appended to the folder it
  // would no longer start with a separator that CataloguePathFault could see.
  if (text.starts_with('/') || (text.size() > 1 && text[0] == '\\' && separator(text[1])))
    return "starts at the root of the disk";
  return CataloguePathFault(stored);
}

// Gathers Name, Style and the items first, in any order, where a later Name or Style overwrites an
// earlier one. Only then does it validate the folder, so a refused template never gets a node; it
// only leaves an entry on its parent.
void ReadTemplate(const DOMNode& element, const CString& prefix, CatalogueNode* parent,
                  CTemplateCatalogue& catalogue) {
  CString name;
  int style = 0;
  std::vector<ItemTexts> items;
  for (const DOMNode& child : ChildElements(element)) {
    if (Is(child, "Name")) {
      name = child.text();
    } else if (Is(child, "Style")) {
      style = mfc::ParseInt(child.text().c_str());
    } else if (Is(child, "item")) {
      ItemTexts item;
      for (const DOMNode& field : ChildElements(child)) {
        if (Is(field, "Type")) {
          item.type = mfc::ParseInt(field.text().c_str());
        } else if (Is(field, "PicPath")) {
          item.picture = CString(field.text());
        } else if (Is(field, "SWFPath")) {
          item.movie = CString(field.text());
        }
      }
      items.push_back(std::move(item));
    }
  }

  // For example, prefix "Blue" and name "Glass" give "Blue\Glass".
  const CString folder = prefix + "\\" + name;
  std::string refusal;
  // Checked on its own because, once behind the prefix, a leading separator in the name no longer
  // starts the folder text and CataloguePathFault would not catch it.
  if (!name.IsEmpty() && (name[0] == '\\' || name[0] == '/'))
    refusal = "its name starts at the root of the disk";
  else if (const char* fault = CataloguePathFault(folder))
    refusal = std::string("its folder ") + fault;
  if (!refusal.empty()) {
    catalogue.Refuse(folder);
    // Type 0 makes the refusal show under every orientation filter; the picture and movie stay
    // empty.
    parent->refused.push_back({0, style, folder, CString(), CString(), refusal});
    return;
  }
  CatalogueNode* node = catalogue.AddNode(parent, kTemplateNode);
  node->name = name;
  node->style = style;
  node->folder = folder;
  for (const ItemTexts& item : items) {
    // A thumbnail needs its picture; a movie is optional.
    if (!item.picture) continue;
    // For example, "Blue\Glass" and "\v.jpg" give "Blue\Glass\v.jpg".
    const CString picture = folder + *item.picture;
    const CString movie = item.movie ? folder + *item.movie : CString();
    const char* pictureFault = ItemPathFault(*item.picture, picture);
    // Only an item without an SWFPath element has an empty movie and skips the check; an empty
    // SWFPath yields the folder text and is checked.
    const char* movieFault = movie.IsEmpty() ? nullptr : ItemPathFault(*item.movie, movie);
    if (pictureFault || movieFault) {
      // Each path that leaves the folder is named, in the one sentence of the item.
      std::string refusal;
      if (pictureFault) {
        catalogue.Refuse(picture);
        refusal = ItemPathRefusal("its picture", *item.picture, pictureFault);
      }
      if (movieFault) {
        catalogue.Refuse(movie);
        // For example: its picture "..." climbs out of the Templates folder with "..", and its
        // movie "..." names a drive.
        refusal += (refusal.empty() ? "" : ", and ") + ItemPathRefusal("its movie", *item.movie, movieFault);
      }
      // A refused item keeps its own type, so the orientation filter still applies to it.
      node->refused.push_back({item.type, style, folder, picture, movie, std::move(refusal)});
      continue;
    }
    // The three lists grow together, so index i refers to the same item in each of them.
    node->types.push_back(item.type);
    node->picturePaths.push_back(picture);
    node->moviePaths.push_back(movie);
  }
}

// Reads the categories below the root, nested ones included, without recursion.
void ReadCategories(const DOMNode& root, CTemplateCatalogue& catalogue) {
  // Each level holds the children of one Templates element, or of the root, with a cursor; the
  // explicit stack stands in for recursion, so deep nesting does not grow the call stack.
  struct Level {
    std::vector<DOMNode> children;
    std::size_t index;
    CatalogueNode* category;  // null for the root
  };
  std::vector<Level> levels;
  levels.push_back({ChildElements(root), 0, nullptr});
  while (!levels.empty()) {
    Level& level = levels.back();
    if (level.index >= level.children.size()) {
      levels.pop_back();
      continue;
    }
    // Copied out before the possible push_back below, which can reallocate `levels` and leave
    // `level` dangling.
    const DOMNode child = level.children[level.index++];
    CatalogueNode* category = level.category;
    // A Templates element directly under the root gets a null parent and so lands in the top
    // level.
    if (Is(child, "Templates")) {
      CatalogueNode* nested = catalogue.AddNode(category, kCategoryNode);
      levels.push_back({ChildElements(child), 0, nested});  // `level` is not used after this
    } else if (category && Is(child, "Name")) {
      category->name = child.text();
      // A template that comes before its category's Name gets an empty prefix, and its folder text
      // "\Glass" is refused as starting at the root.
      category->folder = category->name;
    } else if (category && Is(child, "Style")) {
      category->style = mfc::ParseInt(child.text().c_str());
    } else if (category && Is(child, "template")) {
      ReadTemplate(child, category->name, category, catalogue);
    }
  }
}

}  // namespace

// For example, "its picture", "\..\v.jpg" and a fault give `its picture "\..\v.jpg" <fault>`, with
// the text quoted through PathExcerpt.
std::string ItemPathRefusal(const char* what, const CString& written, const char* fault) {
  return std::string(what) + " \"" + zentrix::ui::PathExcerpt(written.view()) + "\" " + fault;
}

// nodes_ owns every node through unique_ptr, so the raw pointers in children and topLevel_ stay
// valid while nodes_ grows and when the catalogue is moved.
CatalogueNode* CTemplateCatalogue::AddNode(CatalogueNode* parent, int kind) {
  auto node = std::make_unique<CatalogueNode>();
  node->kind = kind;
  node->parent = parent;
  CatalogueNode* added = node.get();
  (parent ? parent->children : topLevel_).push_back(added);
  nodes_.push_back(std::move(node));
  return added;
}

const char* CataloguePathFault(const CString& path) {
  // Checks run on the native form, where '\' and '/' both act as the separator '/'.
  const std::string native = win32::ToNativePath(path.view());
  if (native.empty()) return "is empty";
  if (native.find('\0') != std::string::npos) return "holds a zero byte";
  if (native.front() == '/') return "starts at the root of the disk";
  // A colon anywhere is refused, not just in second place: "C:x" and "a:b" both fail.
  if (native.find(':') != std::string::npos) return "names a drive";
  std::size_t start = 0;
  // The "<=" bound also visits the part after the last separator. For example, "a/../b" splits
  // into "a", "..", "b" and fails at "..", while "a..b" is a single part and passes.
  while (start <= native.size()) {
    std::size_t end = native.find('/', start);
    if (end == std::string::npos) end = native.size();
    if (std::string_view(native).substr(start, end - start) == "..")
      return "climbs out of the Templates folder with \"..\"";
    start = end + 1;
  }
  return nullptr;
}

bool IsSafeCataloguePath(const CString& path) {
  return CataloguePathFault(path) == nullptr;
}

int LoadTemplateCatalogue(const CString& cataloguePath, CTemplateCatalogue& catalogue) {
  // Runs before anything else, so the message shown on a failed allocation can find its string.
  RegisterCatalogueStrings();
  std::unique_ptr<msxml::DOMDocument> document;
  try {
    document = std::make_unique<msxml::DOMDocument>();
  } catch (const std::bad_alloc&) {
    AfxMessageBox(menu::kIdsXmlDocumentUnavailable, MB_OK);
    return 0;
  }
  // Loads synchronously, so load returns only once parsing has finished or failed.
  document->put_async(false);
  if (!document->load(cataloguePath.view())) {
    zentrix::ui::ShowMessageBox(CatalogueLoadFailureText(cataloguePath, document->parseError().reason),
                                MB_OK | MB_ICONERROR);
    return 0;
  }
  const DOMNode root = document->documentElement();
  if (!root) return 0;
  // Any other root counts as read, but the catalogue is left unchanged.
  if (!Is(root, "Category")) return 1;
  // Reads into a local catalogue and moves it in whole only after the walk, so the caller's
  // catalogue is replaced in one step.
  CTemplateCatalogue read;
  ReadCategories(root, read);
  catalogue = std::move(read);
  return 1;
}

namespace {

// A node's own thumbnails, under `shown`: its refused entries, and a template's items.
template <typename Shown>
void AddNodeEntries(const CatalogueNode& node, const Shown& shown, std::vector<TemplateEntry>& entries) {
  // Refused entries come before a template's usable items; a category contributes only its refused
  // templates.
  for (const TemplateEntry& refused : node.refused)
    if (shown(refused.type)) entries.push_back(refused);
  if (node.kind != kTemplateNode) return;
  for (std::size_t i = 0; i < node.picturePaths.size(); ++i) {
    if (!shown(node.types[i])) continue;
    entries.push_back({node.types[i], node.style, node.folder, node.picturePaths[i], node.moviePaths[i], {}});
  }
}

}  // namespace

std::vector<TemplateEntry> CollectTemplateEntries(const CatalogueNode* selected, int filter) {
  std::vector<TemplateEntry> entries;
  if (!selected) return entries;
  // Type 0, a whole refused template, always passes: under filter 2, types 0 and 2 are shown and
  // type 1 is not.
  const auto shown = [filter](int type) { return filter == kShowAll || type == 0 || type == filter; };
  if (selected->children.empty()) {
    AddNodeEntries(*selected, shown, entries);
    return entries;
  }
  // The selection's own refused templates, then those below it.
  AddNodeEntries(*selected, shown, entries);
  // Depth first, in tree order.
  std::vector<const CatalogueNode*> pending(selected->children.rbegin(), selected->children.rend());
  while (!pending.empty()) {
    const CatalogueNode* node = pending.back();
    pending.pop_back();
    AddNodeEntries(*node, shown, entries);
    pending.insert(pending.end(), node->children.rbegin(), node->children.rend());
  }
  return entries;
}

CString TemplatesFilePath(const CString& programFolder, const CString& storedPath) {
  // An unsafe stored path gives an empty result, which callers then treat as a missing folder.
  if (!IsSafeCataloguePath(storedPath)) return CString();
  // The catalogue's text is a Windows path below Templates; the program folder is this system's.
  return programFolder + "/Templates/" + CString(win32::ToNativePath(storedPath.view()));
}

CString TemplateFolderOfEntry(const CString& programFolder, const TemplateEntry& entry) {
  const CString picture = TemplatesFilePath(programFolder, entry.picturePath);
  // Cuts the path at its last '/': ".../Templates/Blue/Glass/v.jpg" gives
  // ".../Templates/Blue/Glass". An empty path stays empty.
  const std::size_t separator = picture.str().rfind('/');
  return separator == std::string::npos ? picture : picture.Left(static_cast<int>(separator));
}

std::string CatalogueLoadFailureText(const CString& cataloguePath, std::string_view reason) {
  return "The template catalogue \"" + zentrix::ui::PathExcerpt(cataloguePath.view()) +
         "\" cannot be read: " + std::string(reason) +
         "\n\nThe template list stays empty. Install the program's templates again to restore it; a "
         "project can still be opened with File/Open.";
}

std::string MissingTemplatesText(const std::vector<UnusableTemplate>& unusable) {
  using zentrix::ui::PathExcerpt;
  using zentrix::ui::ValueExcerpt;
  const auto refused = [](const UnusableTemplate& each) { return !each.refusal.empty(); };
  // Why a refused template cannot be used; its folder too when that is missing.
  const auto why = [](const UnusableTemplate& each) {
    // A non-empty folder means the refused template's folder is missing as well.
    return each.folder.empty() ? each.refusal
                               : each.refusal + "; its folder " + PathExcerpt(each.folder) + " is missing";
  };
  // A single template gets one sentence instead of a counted list.
  if (unusable.size() == 1) {
    const UnusableTemplate& only = unusable[0];
    if (refused(only))
      return "The template \"" + ValueExcerpt(only.name) + "\" cannot be used: " + why(only) +
             ". It is left out of the template list.";
    return "The template \"" + ValueExcerpt(only.name) + "\" is not installed: its folder " +
           PathExcerpt(only.folder) + " is missing. It is left out of the template list.";
  }
  // One refused template anywhere changes the heading and the wording used for the missing ones.
  const bool anyRefused = std::any_of(unusable.begin(), unusable.end(), refused);
  std::string text =
      std::to_string(unusable.size()) +
      (anyRefused ? " templates of the catalogue cannot be used. They are left out of the template "
                    "list; install the missing ones to use them.\n"
                  : " templates of the catalogue are not installed: their folders are missing. "
                    "They are left out of the template list; install them to use them.\n");
  // For example, 13 templates list 10 names followed by "... and 3 more.".
  const std::size_t listed = std::min(unusable.size(), kMissingTemplatesListed);
  for (std::size_t i = 0; i < listed; ++i) {
    const UnusableTemplate& each = unusable[i];
    text += "\n" + ValueExcerpt(each.name);
    // In a mixed list, a missing template says so explicitly; when none is refused, its folder is
    // given in parentheses.
    if (refused(each))
      text += ": " + why(each);
    else if (anyRefused)
      text += ": its folder " + PathExcerpt(each.folder) + " is missing";
    else
      text += " (" + PathExcerpt(each.folder) + ")";
  }
  if (unusable.size() > listed) text += "\n... and " + std::to_string(unusable.size() - listed) + " more.";
  return text;
}

namespace {

// The entries whose template folder is there; the others, with every reason not told before, go to
// `unusable`, each template once in list order (InstalledTemplateEntries).
std::vector<TemplateEntry> SortInstalledEntries(const std::vector<TemplateEntry>& entries,
                                                const CString& programFolder, std::set<std::string>& told,
                                                std::vector<UnusableTemplate>& unusable) {
  std::vector<TemplateEntry> installed;
  // Maps a template's folder text to its place in `unusable`, so several entries of one template
  // merge into a single line.
  std::unordered_map<std::string, std::size_t> unusableAt;  // by folder text
  const auto tell = [&unusable, &unusableAt](const CString& name, std::string folder,
                                             const std::string& refusal) {
    const auto [at, added] = unusableAt.emplace(name.str(), unusable.size());
    if (added) {
      unusable.push_back({name.str(), std::move(folder), refusal});
      return;
    }
    UnusableTemplate& same = unusable[at->second];
    // Reasons from different entries of the same template are joined with "; ".
    if (!refusal.empty()) same.refusal += (same.refusal.empty() ? "" : "; ") + refusal;
    if (!folder.empty()) same.folder = std::move(folder);
  };
  // Resolved once for the whole loop, not once per entry.
  const std::filesystem::path templatesFolder = ResolvedTemplatesFolder(programFolder);
  // One ComponentLinkRefusals object is passed to every LinkRefusal call of this loop.
  ComponentLinkRefusals components;
  for (const TemplateEntry& entry : entries) {
    // What the reader refused, and what a link takes out of the Templates folder.
    const std::string refusal = entry.refusal.empty()
                                    ? LinkRefusal(templatesFolder, programFolder, entry, components)
                                    : entry.refusal;
    if (!refusal.empty()) {
      // Keyed by folder and reason, so the same reason for the same template is told once across
      // calls, while a new reason for it is still told.
      if (told.insert(entry.folder.str() + "\n" + refusal).second) tell(entry.folder, {}, refusal);
      continue;
    }
    const std::string folder = TemplateFolderOfEntry(programFolder, entry).str();
    std::error_code error;
    // The error_code overload makes a status failure count as not a directory instead of throwing;
    // an empty folder, from an unsafe path, also counts as missing.
    if (!folder.empty() && std::filesystem::is_directory(folder, error)) {
      installed.push_back(entry);
      continue;
    }
    // A missing folder is keyed by the folder text alone, so it is told once however many
    // thumbnails the template has.
    if (told.insert(entry.folder.str()).second) tell(entry.folder, folder, {});
  }
  return installed;
}

}  // namespace

std::vector<TemplateEntry> InstalledTemplateEntries(const std::vector<TemplateEntry>& entries,
                                                    const CString& programFolder,
                                                    std::set<std::string>& told) {
  std::vector<UnusableTemplate> unusable;
  std::vector<TemplateEntry> installed = SortInstalledEntries(entries, programFolder, told, unusable);
  // One message for all of them, not one box per template.
  if (!unusable.empty())
    zentrix::ui::ShowMessageBox(MissingTemplatesText(unusable), MB_OK | MB_ICONEXCLAMATION);
  return installed;
}

CatalogueCheck CheckCatalogue(const CTemplateCatalogue& catalogue, const CString& programFolder,
                              std::set<std::string>& told) {
  // Every node's own entries once: the whole catalogue, however its categories are cut.
  std::vector<TemplateEntry> entries;
  const auto all = [](int) { return true; };
  // Walking Nodes() visits each node exactly once, whatever the tree's shape, with no orientation
  // filter.
  for (const auto& node : catalogue.Nodes()) AddNodeEntries(*node, all, entries);
  CatalogueCheck check;
  const std::vector<TemplateEntry> installed =
      SortInstalledEntries(entries, programFolder, told, check.unusable);
  // A picture shared by several entries is checked and reported once.
  std::set<std::string> seen;
  for (const TemplateEntry& entry : installed) {
    const std::string picture = TemplatesFilePath(programFolder, entry.picturePath).str();
    if (!seen.insert(picture).second) continue;
    std::error_code error;
    if (!std::filesystem::is_regular_file(picture, error)) check.badPictures.push_back(picture);
  }
  return check;
}

int RowLength(int listWidth, int cellWidth) {
  // For example, 250 over 80 gives 3. A list narrower than one cell, or a cell width of 0 or less,
  // gives 1.
  if (cellWidth <= 0 || listWidth < cellWidth) return 1;
  return listWidth / cellWidth;
}

int MoveCurrentEntry(int current, int count, int rowLength, EntryMove move) {
  // An index outside the list, such as -1 for no current entry, comes back unchanged.
  if (current < 0 || current >= count) return current;
  if (rowLength < 1) rowLength = 1;
  switch (move) {
    case EntryMove::left:
      return current == 0 ? current : current - 1;
    case EntryMove::right:
      return current == count - 1 ? current : current + 1;
    case EntryMove::up:
      // With rows of 4, index 3 is in the first row and stays, while index 6 moves to 2.
      return current / rowLength < 1 ? current : current - rowLength;
    case EntryMove::down:
      // With 10 entries in rows of 4, index 5 moves to 9, while index 6 stays because 10 would
      // fall past the end.
      return current >= count - rowLength ? current : current + rowLength;
  }
  return current;
}

}  // namespace zentrix::editor
