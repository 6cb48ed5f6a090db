#pragma once
// The measuring hooks that zentrix_measured attaches to the editor's main window, each asked for by
// an environment variable and doing nothing without it. Each prints its figures on stdout.
#include <cstdlib>

namespace zentrix::editor {
class CMainFrame;
}

namespace zentrix::editor::hooks {

// ZENTRIX_STARTUP_TIMING=1: prints "Main window painted" when the main window first paints and
// "First preview on show" when the first preview has drawn its first frame, then ends the program;
// when no preview is on show within a minute it prints "No preview on show within a minute" and
// ends with status 1, and when the player stops the preview's script (the menu does not show) it
// prints "Preview script stopped by the player" and ends with status 1. The lines are printed as the events
// come, for a caller that times them from the launch (bench/startup_timing.sh).
void ArmStartupTiming(CMainFrame& frame);

// ZENTRIX_EDIT_TIMING=<n>: once the first preview is on show, the picker's player has answered and
// both have settled, the first item is renamed n times through the link panel's logic, one edit at
// a time with a pause between them, as a user types. For each edit it measures the time from the
// rename to the new movie reported on show by the player (movieShown) and to the first change of
// the preview's pixels on the screen (the window system's own picture of the preview page, sampled
// every few milliseconds), prints both, then their medians and the worst, and the program ends.
// For measuring edit to visible with the real player (bench/edit_timing.sh).
void ArmEditTiming(CMainFrame& frame);

// ZENTRIX_EDIT_ROUNDS=<n>: once the first preview is on show, the first item is renamed n times
// through the link panel's logic, each time after the previous preview has come on show in the
// player; after a warm-up and at every hundredth edit it prints the resident size of the program,
// its heap in use (malloc's own figure) and the resident size of its player processes by kind,
// then the program ends. For measuring the memory of the edit road with the real player
// (bench/editor_memory.sh). With ZENTRIX_EDIT_ROUNDS_TRIM=1 the heap's free memory is handed back
// before each figure (malloc_trim); with ZENTRIX_EDIT_ROUNDS_MAPPINGS=1 each figure is followed by
// the mappings of the program and of its largest player process that grew most since the
// warm-up, and the player's script heap (FlashPlayerControl::ReadScriptMemory). With
// ZENTRIX_EDIT_ROUNDS_MOST_MB=<m> the program ends with status 1 when its resident size grew by more than m
// MB from the warm-up to the end.
void ArmEditRounds(CMainFrame& frame);

// ZENTRIX_IDLE_SECONDS=<n>: once the first preview is on show, the picker's own player (which starts
// after it) has loaded, and both have settled, the CPU time the program and its player
// processes use is measured over n seconds with the window shown, then over n seconds with the
// window unmapped on the X server behind the program's back (as a window manager does with a
// window on another workspace; the program still shows it), then over n seconds with the window
// hidden (as minimising it hides it), and printed as a share of one core; then the program ends.
// For measuring what a static preview costs (bench/idle_cpu.sh).
void ArmIdleCost(CMainFrame& frame);

// ZENTRIX_BIG_BACKGROUND=<side>: once the start is quiet, makes a side x side photograph-like JPEG,
// applies a copy of the template on show whose configurations name it as their background (as the
// picker's apply does, keeping the items), and prints how long the apply held the UI thread, the
// longest stall of the UI thread until the new preview was on show, when that was, and the
// program's peak resident size over that time (VmHWM, started afresh once the picture was made)
// and its player processes' resident size; then the program ends. For measuring what a large
// template background costs (bench/big_background.sh). With ZENTRIX_BIG_BACKGROUND_ROAD=panel the
// picture's path is typed into the property panel's picture box instead, as a user picks a
// background, and the figures are the same.
void ArmBigBackground(CMainFrame& frame);

// ZENTRIX_CLEAR_ROUNDS=1: once the first preview build has ended and the program has been left
// alone, runs Clear (its question answered OK), Undo, Redo and Undo through the window's commands,
// one after the other, each once the previous one's preview build has ended; prints "<step>:
// starting" before each (a profiler can be attached then), then how long the command held the UI
// thread, the longest stall of the UI thread until its preview build ended and when that was; then
// the program ends. For finding what a Clear of a large menu and its undo cost (with a project of
// bench/make_menu_project on the command line).
void ArmClearRounds(CMainFrame& frame);

// The whole number a hook's environment variable holds; 0 when it is unset or holds no number
// above 0.
inline int PositiveSetting(const char* name) {
  const char* value = std::getenv(name);
  const int number = value != nullptr ? std::atoi(value) : 0;
  return number > 0 ? number : 0;
}

}  // namespace zentrix::editor::hooks
