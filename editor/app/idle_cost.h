#pragma once
// ZENTRIX_IDLE_SECONDS=<n>: once the first preview is on show, the picker's own player (which starts
// after it) has loaded, and both have settled, the CPU time the program and its web engine
// processes use is measured over n seconds with the window shown, then over n seconds with the
// window hidden (as minimising it hides it), and printed as a share of one core; then the program
// ends. For measuring what a static preview costs (bench/idle_cpu.sh).
namespace zentrix::editor {

class CMainFrame;
void ArmIdleCost(CMainFrame& frame);

}  // namespace zentrix::editor
