#pragma once
// What the authoring model tells the editor. The screen device context the drawing records ask for
// is in shapes/draw/drawing_dc.h.

// Told after an undo state was pushed; nothing listens.
inline void OnUndoPushed() {}

// The model tells the editor of changes by command codes (198: the fill settings reached the
// selection, 235: the stroke settings did). The editor of this system installs no listener.
constexpr int kNotifyFillApplied = 198;
constexpr int kNotifyStrokeApplied = 235;
using EditorNotifier = void (*)(int commandId);
// Installs the listener (null: none).
void SetEditorNotifier(EditorNotifier notifier);
// Passes a command code to the listener when there is one; answers 0.
int NotifyEditor(int commandId);
