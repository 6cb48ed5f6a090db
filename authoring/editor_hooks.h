#pragma once
// What the authoring model tells the editor. The screen device context the drawing records ask for
// is in shapes/draw/drawing_dc.h.

class CDC;
class CDDrawRecord;
class CPen;

// Told after an undo state was pushed; nothing listens.
inline void OnUndoPushed() {}

// Paints a drawing record with a bitmap fill on the screen of an interactive editor; this system
// has no such screen, and the record is left unfilled.
inline void DrawRecordHook(CDC*, const CDDrawRecord*, CPen*) {}

// The model tells the editor of changes by command codes (198: the fill settings reached the
// selection, 235: the stroke settings did). The editor of this system installs no listener.
constexpr int kNotifyFillApplied = 198;
constexpr int kNotifyStrokeApplied = 235;
using EditorNotifier = void (*)(int commandId);
// Installs the listener (null: none).
void SetEditorNotifier(EditorNotifier notifier);
// Passes a command code to the listener when there is one; answers 0.
int NotifyEditor(int commandId);
