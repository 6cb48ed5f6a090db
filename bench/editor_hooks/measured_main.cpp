// zentrix_measured: the editor with its measuring hooks attached, for the whole-program benches
// (bench/startup_timing.sh, bench/edit_timing.sh, bench/idle_cpu.sh, bench/editor_memory.sh,
// bench/big_background.sh) and
// the Release build's memory test. The editor itself (`zentrix`) carries none of them.
#include "bench/editor_hooks/hooks.h"
#include "editor/app/run_editor.h"

int main(int argc, char** argv) {
  using namespace zentrix::editor;
  return RunEditor(argc, argv, [](CMainFrame& frame) {
    hooks::ArmStartupTiming(frame);
    hooks::ArmEditRounds(frame);
    hooks::ArmEditTiming(frame);
    hooks::ArmIdleCost(frame);
    hooks::ArmBigBackground(frame);
    hooks::ArmClearRounds(frame);
  });
}
