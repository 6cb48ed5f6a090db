#pragma once
// ZENTRIX_SCREENSHOT=<file.png>: once the first preview has loaded (or after ZENTRIX_SCREENSHOT_WAIT
// seconds, a minute when unset), the main window is saved as that picture and the path is printed;
// ZENTRIX_SCREENSHOT_QUIT=1 then ends the program. For runs on machines without a display
// (scripts/run). When the wait ran out before a preview was on show it prints "No preview on show
// within <seconds> s" first.
namespace zentrix::editor {

class CMainFrame;
void ArmScreenshot(CMainFrame& frame);

}  // namespace zentrix::editor
