#pragma once
// ZENTRIX_EDIT_TIMING=<n>: once the first preview is on show, the picker's player has answered and
// both have settled, the first item is renamed n times through the link panel's logic, one edit at
// a time with a pause between them, as a user types. For each edit it measures the time from the
// rename to the new movie reported on show by the player (movieShown) and to the first change of
// the preview's pixels on the screen (the window system's own picture of the preview page, sampled
// every few milliseconds), prints both, then their medians and the worst, and the program ends.
// For measuring edit to visible with the real player (bench/edit_timing.sh).
namespace zentrix::editor {

class CMainFrame;
void ArmEditTiming(CMainFrame& frame);

}  // namespace zentrix::editor
