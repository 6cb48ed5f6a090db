#pragma once
// ZENTRIX_EDIT_ROUNDS=<n>: once the first preview has loaded, the first item is renamed n times
// through the link panel's logic, each time after the previous preview has loaded in the player;
// the resident size of the program (and of its web engine processes) is printed after a warm-up,
// at 200 edits and at the end, then the program ends. For measuring the memory of the edit road on
// machines without a display (bench/editor_memory.sh).
namespace zentrix::editor {

class CMainFrame;
void ArmEditRounds(CMainFrame& frame);

}  // namespace zentrix::editor
