#pragma once
// The string-table entries that the main frame's commands and the menu document show: the Export
// and Publish dialogs, the save question and the document's name before it has a file.
#include "menu/jobs/left_behind.h"
#include "platform/win32/types.h"

namespace zentrix::editor {

inline constexpr UINT kIdsFrameExportName = 1;       // "Untitled.swf"
inline constexpr UINT kIdsFrameExportFilter = 2;     // "Zentrix Project(*.swf)|*.swf||"
inline constexpr UINT kIdsFramePublishTitle = 3;     // "Publish"
inline constexpr UINT kIdsFrameExportExt = 4;        // "*.swf"
inline constexpr UINT kIdsFramePublishExt = 5;       // "*.html"
inline constexpr UINT kIdsFrameSaveChanges = 6;      // "Save changes to %s?"
inline constexpr UINT kIdsFrameUntitled = 7;         // "Untitled"
inline constexpr UINT kIdsFrameExportTitle = 130;    // "Export"
inline constexpr UINT kIdsFramePublishFilter = 158;  // "All formats(*.htm;*.html)|*.htm;*.html||"

// The project file dialogs (the document template's filter and extension).
inline constexpr const char* kProjectFilter = "Zentrix Project(.vqz)|*.vqz||";
inline constexpr const char* kProjectExtension = "*.vqz";
// Shown when Save is asked for before any menu has been made.
inline constexpr const char* kNothingToSave = "There is no menu to save yet: choose a template first.";
// Why a project is not opened, or not saved, when one of its texts is longer than a project may hold
// (menu::kMaxProjectTextBytes); the save message is followed by the file's path and a full stop.
inline constexpr const char* kProjectTextTooLong =
    "A text in it is longer than 16 MB, the most a project may hold (a menu item's text can be built "
    "up to 1 MB).";
// The same when it holds more items than a project may hold (CMenuItem::kMaxItemsInFile).
inline constexpr const char* kProjectTooManyItems =
    "It holds more than 1,000,000 menu items, the most a project may hold.";
inline constexpr const char* kProjectNotSaved = "The menu could not be saved to ";
// After an edit whose menu, with the menu before it, is more than the undo history holds
// (CUndoHistory::kMaxUndoItems).
inline constexpr const char* kEditNotUndoable =
    "This change cannot be undone: the menu is too large for the undo history to keep it both as it "
    "was and as it is now (2,000,000 items in all).";
// After the save message and why, when a file shared with other hard links failed while it was
// written over: followed by the path of the complete saved menu and a full stop.
inline constexpr const char* kProjectKeptCopy = "That file may be damaged. The menu as saved is in ";
// After a failed save whose private file its folder would not let go (one where files can be made
// but not renamed or removed); followed by that file's path, ": it could not be removed (<reason>)."
inline constexpr const char* kProjectLeftBehind = menu::kLeftBehindFile;

// What the preview page shows while it has no preview of the menu open.
inline constexpr const char* kPreviewComing = "Preparing the preview...";
inline constexpr const char* kNoPreviewWithoutMovie =
    "There is no preview: the menu's template could not be loaded.";
inline constexpr const char* kNoPreviewWithoutMenuParts =
    "There is no preview: the files of the menu's template could not be read.";
// After the component files of an opened project's template that could not be read.
inline constexpr const char* kProjectWithoutMenuParts =
    "\n\nThe project's items and settings are open and can be saved, but the menu cannot be previewed, "
    "exported or published until it is opened again with its template's files readable, or another "
    "template is applied.";
// Followed by why the build failed, on a line of its own in brackets.
inline constexpr const char* kPreviewNotBuilt = "The menu cannot be previewed: its movie could not be built.";
inline constexpr const char* kNoPreviewWithoutTemplate =
    "There is no menu: no template is applied. Pick one in the Template List.";
// After the reason why the first template picked (no menu open) could not be applied.
inline constexpr const char* kFirstTemplateNotApplied =
    "\nThe template was not applied. Pick another template in the Template List: until one is "
    "applied, there is no menu to save, export or publish.";

// Adds these entries (and the menu folder's) to the string table; safe to call again.
void RegisterFrameStrings();

}  // namespace zentrix::editor
