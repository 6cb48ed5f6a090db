/*
 * Keeps the File and Help commands in one constant table and routes the frame's enable queries and
 * runs through it. Ids the table lacks fall back to the Edit table. Each entry's functions act
 * only on the frame's document or window. RunFrameCommand checks the enabled rule, takes pending
 * typing when the entry asks, executes, and then tells the window its state changed.
 */
#include "editor/commands/frame_commands.h"

#include <algorithm>

#include "editor/commands/main_frame_logic.h"
#include "editor/document/menu_doc.h"
#include "editor/logic/edit_commands.h"

namespace zentrix::editor {
namespace {

bool Always(CMainFrameLogic&) {
  return true;
}
// Export and Publish need a loaded menu; every other command here is enabled even before one
// exists.
bool MenuLoaded(CMainFrameLogic& frame) {
  return frame.HasMenu();
}

void FileNew(CMainFrameLogic& frame) {
  frame.Document().OnFileNew();
}
void FileOpen(CMainFrameLogic& frame) {
  frame.Document().OnFileOpen();
}
void FileSave(CMainFrameLogic& frame) {
  frame.Document().OnFileSave();
}
void FileSaveAs(CMainFrameLogic& frame) {
  frame.Document().OnFileSaveAs();
}
void ExportSwf(CMainFrameLogic& frame) {
  frame.OnExportSwf();
}
void Publish(CMainFrameLogic& frame) {
  frame.OnPublish();
}
void Exit(CMainFrameLogic& frame) {
  // The window is destroyed only when OnClose agrees; a refused close leaves it open.
  if (frame.OnClose()) frame.Window().DestroyWindow();
}
void Help(CMainFrameLogic& frame) {
  frame.Window().ShowHelp();
}
void About(CMainFrameLogic& frame) {
  frame.Window().ShowAboutBox();
}

constexpr FrameCommand kCommands[] = {
    {kIdCmdFileNew, Always, FileNew, true},
    {kIdCmdFileOpen, Always, FileOpen, true},
    {kIdCmdFileSave, Always, FileSave, true},
    {kIdCmdFileSaveAs, Always, FileSaveAs, true},
    {kIdCmdExportSwf, MenuLoaded, ExportSwf, true},
    {kIdCmdPublish, MenuLoaded, Publish, true},
    {kIdCmdAppExit, Always, Exit, false},  // the close takes it (CMainFrameLogic::OnClose)
    {kIdCmdHelp, Always, Help, false},
    {kIdCmdAbout, Always, About, false},
};

}  // namespace

std::span<const FrameCommand> FrameCommands() {
  return kCommands;
}

const FrameCommand* FindFrameCommand(UINT id) {
  const auto found = std::find_if(std::begin(kCommands), std::end(kCommands),
                                  [id](const FrameCommand& command) { return command.id == id; });
  // A linear search over the table; null when no entry carries the id.
  return found == std::end(kCommands) ? nullptr : &*found;
}

bool IsFrameCommandEnabled(CMainFrameLogic& frame, UINT id) {
  if (const FrameCommand* command = FindFrameCommand(id)) return command->enabled(frame);
  if (const EditCommand* command = FindEditCommand(id)) return command->enabled(frame);
  return false;
}

bool RunFrameCommand(CMainFrameLogic& frame, UINT id) {
  if (const FrameCommand* command = FindFrameCommand(id)) {
    if (!command->enabled(frame)) return false;
    // When TakeTyping refuses, the command is skipped, yet StateChanged still runs and true is
    // returned, because the id was known and enabled.
    if (!command->takesTyping || TakeTyping(frame)) command->execute(frame);
    frame.Window().StateChanged();
    return true;
  }
  // Ids not in this table go to the Edit table; a false from it returns without StateChanged.
  if (!RunEditCommand(frame, id)) return false;
  frame.Window().StateChanged();
  return true;
}

}  // namespace zentrix::editor
