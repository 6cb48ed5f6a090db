#pragma once
// ZENTRIX_EDIT_ROUNDS=<n>: once the first preview is on show, the first item is renamed n times
// through the link panel's logic, each time after the previous preview has come on show in the
// player; after a warm-up and at every hundredth edit it prints the resident size of the program,
// its heap in use (malloc's own figure) and the resident size of its web engine processes by kind,
// then the program ends. For measuring the memory of the edit road with the real player
// (bench/editor_memory.sh). With ZENTRIX_EDIT_ROUNDS_TRIM=1 the heap's free memory is handed back
// before each figure (malloc_trim); with ZENTRIX_EDIT_ROUNDS_MAPPINGS=1 each figure is followed by
// the mappings of the program and of its largest web engine process that grew most since the
// warm-up, and the page's script heap (exact only with
// QTWEBENGINE_CHROMIUM_FLAGS=--enable-precise-memory-info). With ZENTRIX_EDIT_ROUNDS_MOST_MB=<m> the program
// ends with status 1 when its resident size grew by more than m MB from the warm-up to the end.
namespace zentrix::editor {

class CMainFrame;
void ArmEditRounds(CMainFrame& frame);

}  // namespace zentrix::editor
