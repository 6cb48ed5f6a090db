// The movie's own undo history: whole-movie copies linked from the newest to the oldest.
#include <memory>
#include "authoring/movie.h"

namespace {
void DeleteStates(CMovie* first, const CMovie* end) {
  while (first && first != end) {
    CMovie* older = first->next;
    delete first;
    first = older;
  }
}
}  // namespace

void CMovie::PushUndo(const CString& caption) {
  ++edits_;
  // States newer than the current one are dropped.
  if (undoCurrent) {
    DeleteStates(undoNewest, undoCurrent);
    undoNewest = undoCurrent;
  }
  CMovie* state = Clone();
  state->undoCaption = caption;
  state->next = undoNewest;
  undoNewest = undoCurrent = state;
  int kept = 1;
  for (CMovie* s = undoNewest; s; s = s->next, ++kept) {
    if (kept == kMaxUndoStates) {
      DeleteStates(s->next, nullptr);
      s->next = nullptr;
      break;
    }
  }
}

bool CMovie::CanUndo() const {
  return undoCurrent && undoCurrent->next;
}

bool CMovie::CanRedo() const {
  return undoCurrent && undoCurrent != undoNewest;
}

int CMovie::CountUndoStates() const {
  int n = 0;
  for (const CMovie* s = undoNewest; s; s = s->next) ++n;
  return n;
}

void CMovie::Undo(int n) {
  if (!undoCurrent || n < 1) return;
  CMovie* target = undoCurrent;
  for (int i = 0; i < n && target; ++i) target = target->next;
  if (!target) return;
  undoCurrent = target;
  RestoreState(*target);
}

void CMovie::Redo(int n) {
  if (!undoCurrent || n < 1) return;
  // Newer states sit before the current one in the list.
  int index = 0;
  for (const CMovie* s = undoNewest; s != undoCurrent; s = s->next) ++index;
  if (n > index) return;
  CMovie* target = undoNewest;
  for (int i = 0; i < index - n; ++i) target = target->next;
  undoCurrent = target;
  RestoreState(*target);
}

void CMovie::RestoreState(const CMovie& state) {
  // As a clone has them: the folder counter and the editor flag are not part of a state.
  const int32_t keptFolderCounter = folderCounter;
  const bool keptEditorFlag = editorFlag;
  std::unique_ptr<CMovie> copy(state.Clone());
  TakeContentsFrom(*copy);
  folderCounter = keptFolderCounter;
  editorFlag = keptEditorFlag;
  ResolveCurrent();
}

void CMovie::ResolveCurrent() {
  currentTimeline = FindTimelineById(currentTimelineId);
  if (!currentTimeline) return;
  CLayer* layer = currentTimeline->FindLayer(currentTimeline->currentLayerId);
  currentTimeline->currentLayer = layer;
  if (layer) layer->SetCurrentFrame(currentTimeline->currentFrame);
}
