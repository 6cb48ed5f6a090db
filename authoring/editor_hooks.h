#pragma once
// What the authoring model tells the editor. The screen device context the drawing records ask for
// is in shapes/draw/drawing_dc.h.

// Told after an undo state was pushed; nothing listens.
inline void OnUndoPushed() {}
// Passes a command to the editor; nothing handles it.
inline int NotifyEditor(int /*commandId*/) {
  return 0;
}
