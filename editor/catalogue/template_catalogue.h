#pragma once
// The template catalogue, Templates.xml in the program folder, and what the template picker makes
// of it: a tree of categories and templates, and the thumbnails of a selection.
//
//   <Category>                              root; any other root: an empty catalogue
//     <Templates>                           a category (also nested in another)
//       <Name>Blue</Name> <Style>1</Style>
//       <template>
//         <Name>Glass</Name> <Style>1</Style>
//         <item> <Type>1</Type> <PicPath>\v.jpg</PicPath> <SWFPath>\v.swf</SWFPath> </item>
//       </template>
//     </Templates>
//   </Category>
//
// Element names are compared ignoring case; numbers are read like atoi. A template's folder text is
// its category's name, a backslash and its name; an item's picture and movie paths are that folder
// text followed by the element's text as written (it brings its own leading backslash). Stored
// paths are relative to the folder "Templates" of the program folder: a template whose folder
// text, or an item whose path, is absolute or climbs out with ".." is left out of the catalogue.
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/mfc/cstring.h"

namespace zentrix::editor {

enum CatalogueNodeKind : int { kNodeUnset = -1, kCategoryNode = 0, kTemplateNode = 1 };

// One thumbnail of the picture list.
struct TemplateEntry {
  int type = 0;   // the item's orientation; 0 for a whole template refused (under any filter)
  int style = 0;  // the template's style
  CString folder;
  CString picturePath;
  CString moviePath;
  // Not empty for an entry the catalogue names but that cannot be used: why ("its folder names a
  // drive"; for an item, with its path as written).
  std::string refusal;
};

// One category or template. The three lists hold one entry per thumbnail of a template, paired by
// position.
struct CatalogueNode {
  int kind = kNodeUnset;
  int style = 0;
  CString name;
  CString folder;          // a category: its name; a template: "<category>\<name>"
  std::vector<int> types;  // 1 vertical, 2 horizontal
  std::vector<CString> picturePaths;
  std::vector<CString> moviePaths;  // empty when the item names no movie

  // The tree: a category's categories and templates in document order (not owned).
  CatalogueNode* parent = nullptr;
  std::vector<CatalogueNode*> children;

  // What the catalogue names here that cannot be used, as entries saying why (TemplateEntry::refusal):
  // a category's templates whose folder text leaves the Templates folder, a template's items whose
  // paths do.
  std::vector<TemplateEntry> refused;
};

class CTemplateCatalogue {
 public:
  // The top level of the tree: the root's categories in document order.
  const std::vector<CatalogueNode*>& TopLevel() const { return topLevel_; }
  // Every node, owned here.
  const std::vector<std::unique_ptr<CatalogueNode>>& Nodes() const { return nodes_; }
  // Stored paths and folder texts that were refused (absolute, "..", a drive or a zero byte).
  const std::vector<CString>& RefusedPaths() const { return refused_; }

  CatalogueNode* AddNode(CatalogueNode* parent, int kind);
  void Refuse(const CString& path) { refused_.push_back(path); }

 private:
  std::vector<std::unique_ptr<CatalogueNode>> nodes_;
  std::vector<CatalogueNode*> topLevel_;
  std::vector<CString> refused_;
};

// The one message of a catalogue that cannot be loaded: its file, the reader's reason, and what the
// user can do.
std::string CatalogueLoadFailureText(const CString& cataloguePath, std::string_view reason);

// Reads the catalogue file. 1 when it was read (also when its root is not "Category": nothing is
// read then); 0 when it cannot be loaded, after the parser's reason has been shown (error icon; string
// 129 when no document can be made), in CatalogueLoadFailureText. The catalogue is filled only on
// success.
int LoadTemplateCatalogue(const CString& cataloguePath, CTemplateCatalogue& catalogue);

// "<what> "<text as written>" <fault>", a part of an item's refusal ("its picture", "its movie"); the
// text is quoted as a path is (ui::PathExcerpt).
std::string ItemPathRefusal(const char* what, const CString& written, const char* fault);

// Whether a stored path stays inside the Templates folder: not empty, no zero byte, no leading
// separator, no colon (drive), no ".." component ('\' and '/' both separate).
bool IsSafeCataloguePath(const CString& path);
// Why a stored path does not stay inside the Templates folder ("names a drive", ...); null when it
// does.
const char* CataloguePathFault(const CString& path);

// Orientation filters of the picture list.
enum OrientationFilter : int { kShowVertical = 1, kShowHorizontal = 2, kShowAll = 3 };

// The thumbnails of a tree selection, in list order: for a node with children, the templates below
// it depth first (a category's own templates before those of the categories after them); for a
// template, its own; none for a category without children or for no selection. Items whose type
// differs from the filter are left out unless the filter is kShowAll. The walk uses no recursion.
std::vector<TemplateEntry> CollectTemplateEntries(const CatalogueNode* selected, int filter);

// A file of the Templates folder: program folder, "\\Templates", "\\" and the stored path; empty for
// an empty or unsafe stored path.
CString TemplatesFilePath(const CString& programFolder, const CString& storedPath);
// The folder of the template an entry applies: the folder that holds its picture.
CString TemplateFolderOfEntry(const CString& programFolder, const TemplateEntry& entry);

// The entries whose template folder is there. The templates whose folders are missing, the
// entries refused by the catalogue's reader and those a symbolic link takes out of the Templates
// folder (template_links.h) are told in one message for all of them (MissingTemplatesText), each
// template once with all its reasons, instead of a box per template or a failed picture for each
// of its thumbnails; each reason is told once (a key in `told` has been told before; it is added
// when told).
// Templates named at most in one message about missing templates; the rest are counted.
inline constexpr std::size_t kMissingTemplatesListed = 10;
// A template that cannot be used: its folder text as written, and why.
struct UnusableTemplate {
  std::string name;
  std::string folder;   // missing: the folder looked for; empty when it is there
  std::string refusal;  // refused: why (TemplateEntry::refusal, several joined by "; "); empty for none
};
// The message about templates that cannot be used, in list order.
std::string MissingTemplatesText(const std::vector<UnusableTemplate>& unusable);
std::vector<TemplateEntry> InstalledTemplateEntries(const std::vector<TemplateEntry>& entries,
                                                    const CString& programFolder,
                                                    std::set<std::string>& told);

// What checking the whole catalogue found: the templates that cannot be used, in catalogue order,
// and the pictures of the others that are missing or no regular file (a pipe, a device, a folder),
// by their paths below the Templates folder.
struct CatalogueCheck {
  std::vector<UnusableTemplate> unusable;
  std::vector<std::string> badPictures;
};
// Checks every template of the catalogue once, when it is read, so that it can be told in one
// message: its folder and each picture by one status call each, the links of its folder, pictures,
// movies and component files resolved (template_links.h; nothing is opened or read), each node's
// own entries once. What is found is added to `told` as InstalledTemplateEntries adds it,
// so that a selection shows no box about it again. Shows nothing.
CatalogueCheck CheckCatalogue(const CTemplateCatalogue& catalogue, const CString& programFolder,
                              std::set<std::string>& told);

// Moving the current thumbnail with the arrow keys.
enum class EntryMove { left, right, up, down };
// Thumbnails per row of a list window: its width over the cell width, at least 1.
int RowLength(int listWidth, int cellWidth);
// The new current index; the same index when the move is not possible (no current entry, the first
// entry and Left, the last and Right, the first row and Up, the last row and Down).
int MoveCurrentEntry(int current, int count, int rowLength, EntryMove move);

}  // namespace zentrix::editor
