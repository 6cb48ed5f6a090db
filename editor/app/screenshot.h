#pragma once
// ZENTRIX_SCREENSHOT=<file.png>: once the first preview has loaded (or after a minute), the main
// window is saved as that picture and the path is printed; ZENTRIX_SCREENSHOT_QUIT=1 then ends the
// program. For runs on machines without a display (scripts/run). When the minute ran out before a
// preview was on show it prints "No preview on show within a minute" first.
namespace zentrix::editor {

class CMainFrame;
void ArmScreenshot(CMainFrame& frame);

}  // namespace zentrix::editor
