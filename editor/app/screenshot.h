#pragma once
// ZENTRIX_SCREENSHOT=<file.png>: once the first preview has loaded (or after a minute), the main
// window is saved as that picture and the path is printed; ZENTRIX_SCREENSHOT_QUIT=1 then ends the
// program. For runs on machines without a display. On the way it prints "Main window painted" when
// the main window first paints, "First preview on show" when the first preview has drawn its first
// frame, or "No preview on show" when the minute ran out first (bench/startup_timing.sh times them).
namespace zentrix::editor {

class CMainFrame;
void ArmScreenshot(CMainFrame& frame);

}  // namespace zentrix::editor
