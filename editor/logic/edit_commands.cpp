/*
 * Holds the table of edit commands, each with an id, texts, an enabled test and an action.
 * RunEditCommand finds an id, checks its test and runs it. Tree commands forward to the tree view,
 * while Undo and Redo first commit pending typing.
 */
#include "editor/logic/edit_commands.h"

#include "editor/logic/info_view.h"
#include "editor/logic/menu_editor.h"
#include "editor/logic/property_view.h"

namespace zentrix::editor {
namespace {

// One instantiation per button id, so each table entry holds a plain function pointer that asks
// the tree view whether that button is enabled.
template <int ButtonId>
bool ButtonEnabled(IEditCommandContext& context) {
  return context.TreeView().IsButtonEnabled(ButtonId);
}

// Calls the given CMenuTreeView member on the context's tree view; the member pointer is a
// template argument, so the table stays constexpr.
template <bool (CMenuTreeView::*Operation)()>
void RunTreeOperation(IEditCommandContext& context) {
  (context.TreeView().*Operation)();
}

// Undo runs only when both pending edits were taken; otherwise the typed value stays in its field
// and Undo is not called.
void Undo(IEditCommandContext& context) {
  if (TakeTyping(context)) context.Editor().Undo();
}

void Redo(IEditCommandContext& context) {
  if (TakeTyping(context)) context.Editor().Redo();
}

bool MenuLoaded(IEditCommandContext& context) {
  return context.Editor().HasMenu();
}

// clang-format off
constexpr EditCommand kEditCommands[] = {
  {kIdCmdAddItem, "Add New Item", "Add a new item to the menu.",
   ButtonEnabled<kIdAddItem>, RunTreeOperation<&CMenuTreeView::OnAddItem>},
  {kIdCmdAddSubitem, "Add Subitem", "Add a subitem to the menu selected item.",
   ButtonEnabled<kIdAddSubitem>, RunTreeOperation<&CMenuTreeView::OnAddSubitem>},
  {kIdCmdDeleteItem, "Delete Selected Item", "Delete the selected item.",
   ButtonEnabled<kIdDeleteItem>, RunTreeOperation<&CMenuTreeView::OnDeleteItem>},
  {kIdCmdDeleteAllItems, "Delete All Items", "Delete all items.",
   ButtonEnabled<kIdDeleteAllItems>, RunTreeOperation<&CMenuTreeView::OnDeleteAllItems>},
  {kIdCmdMoveUp, "Move Item Up", "Move the selected item up.",
   ButtonEnabled<kIdMoveUp>, RunTreeOperation<&CMenuTreeView::OnMoveUp>},
  {kIdCmdMoveDown, "Move Item down", "Move the seleted item down.",
   ButtonEnabled<kIdMoveDown>, RunTreeOperation<&CMenuTreeView::OnMoveDown>},
  {kIdCmdUndo, "Undo", "Undo the last action.",
   [](IEditCommandContext& c) { return c.Editor().CanUndo(); }, Undo},
  {kIdCmdRedo, "Redo", "Redo the previously undone action.",
   [](IEditCommandContext& c) { return c.Editor().CanRedo(); }, Redo},
  {kIdCmdExportSwf, "Export SWF", "Export the file as SWF.", MenuLoaded, nullptr},
  {kIdCmdPublish, "Publish", "", MenuLoaded, nullptr},
};
// clang-format on

}  // namespace

// Both commits always run, even when the panel's is not taken, so each field commits; with no link
// panel, the panel counts as taken.
bool TakeTyping(IEditCommandContext& context) {
  CInfoView* panel = context.TreeView().LinkPanel();
  const TypingCommit inPanel = panel ? panel->CommitTyping() : TypingCommit::kTaken;
  const TypingCommit inGrid = context.PropertyView().CommitTyping();
  return inPanel == TypingCommit::kTaken && inGrid == TypingCommit::kTaken;
}

std::span<const EditCommand> EditCommands() {
  return kEditCommands;
}

const EditCommand* FindEditCommand(unsigned id) {
  for (const EditCommand& command : kEditCommands)
    if (command.id == id) return &command;
  return nullptr;
}

bool RunEditCommand(IEditCommandContext& context, unsigned id) {
  const EditCommand* command = FindEditCommand(id);
  // Export and Publish have no action here, so they return false even when enabled, as do unknown
  // ids and disabled commands.
  if (command == nullptr || command->execute == nullptr || !command->enabled(context)) return false;
  command->execute(context);
  return true;
}

}  // namespace zentrix::editor
