#pragma once
// What the authoring model asks of the editor's screen. There is no screen device context in this
// system: everything that would draw or build screen regions finds none.

// The screen device context: always none.
inline void* GetDrawingDC() {
  return nullptr;
}
// Told after an undo state was pushed; nothing listens.
inline void OnUndoPushed() {}
// Passes a command to the editor; nothing handles it.
inline int NotifyEditor(int /*commandId*/) {
  return 0;
}
