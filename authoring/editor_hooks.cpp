/*
 * Keeps one process-wide listener pointer; NotifyEditor calls it only when one is set.
 */
#include "authoring/editor_hooks.h"

namespace {
EditorNotifier g_notifier = nullptr;
}  // namespace

void SetEditorNotifier(EditorNotifier notifier) {
  g_notifier = notifier;
}

int NotifyEditor(int commandId) {
  if (g_notifier) g_notifier(commandId);
  return 0;
}
