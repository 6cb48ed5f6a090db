/*
 * Holds the one project and what is done to its movie list, its clipboard slots and its current
 * drawing settings. TheProject makes the project on first use and, on that same call, gives the
 * shape code a function that returns the current movie. Movies form a singly linked list through
 * next, newest first; attaching, removing and replacing rewrite the links in place and move
 * currentMovie off any movie that leaves the list. Each clipboard slot is filled through FillSlot,
 * which deletes the buffer it replaces; Clear deletes everything the project owns, and the
 * destructor runs it.
 */
#include "authoring/project.h"

#include "authoring/clipboard.h"
#include "authoring/editor_hooks.h"

#include "authoring/movie.h"
#include "platform/ui/message_box.h"
#include "shapes/model/linked_chain.h"

namespace {
// A null current movie gives a null library; a CMovie pointer is returned as a CShapeLibrary
// pointer.
CShapeLibrary* CurrentMovieLibrary() {
  return TheProject().GetCurrentMovie();
}
}  // namespace

// Both statics are initialised on the first call only, so the comma expression registers the
// library source exactly once, after the project exists.
CProject& TheProject() {
  static CProject project;
  // The shapes of the current movie find their styles and images through it.
  static const bool libraryKnown = (SetCurrentShapeLibrarySource(&CurrentMovieLibrary), true);
  (void)libraryKnown;
  return project;
}

namespace {
// Puts a buffer into a clipboard slot, deleting the one there.
template <class T>
void FillSlot(T*& slot, T* buffer) {
  // The guard stops a slot set to its own buffer from deleting what it keeps; a null buffer
  // deletes the old one and leaves the slot empty.
  if (buffer != slot) delete slot;
  slot = buffer;
}
}  // namespace

CProject::CProject() : pointBuffer(new CFPoint[kProjectPointBufferSize]) {}

CProject::~CProject() {
  // Qualified, so the destructor runs this class's Clear and no override.
  CProject::Clear();
}

void CProject::Clear() {
  // currentMovie is nulled straight after the list is deleted, so it never points at a deleted
  // movie; after Clear, PointBuffer() returns null.
  DeleteChain(movies);
  currentMovie = nullptr;
  for (CCyObject*& list : timelines) DeleteTimelineList(list);
  DeleteElementList(libraryItems);
  libraryItems = nullptr;
  DeleteChain(shapes);
  pointBuffer.reset();
  ClearGraphicsBuffer();
  ClearFrameBuffer();
  ClearLayerBuffer();
  ClearFramesBuffer();
  ClearLibraryBuffer();
}

void CProject::SetGraphicsBuffer(CGraphicsBuffer* buffer, CMovie* source) {
  FillSlot(graphicsBuffer, buffer);
  // One clipboardSource serves all slots: setting any slot overwrites the source another recorded,
  // and clearing any slot forgets it.
  clipboardSource = source;
}

void CProject::ClearGraphicsBuffer() {
  FillSlot(graphicsBuffer, {});
  clipboardSource = nullptr;
}

void CProject::SetFrameBuffer(CFrameBuffer* buffer, CMovie* source) {
  FillSlot(frameBuffer, buffer);
  clipboardSource = source;
}

void CProject::ClearFrameBuffer() {
  FillSlot(frameBuffer, {});
  clipboardSource = nullptr;
}

void CProject::SetLayerBuffer(CLayerBuffer* buffer, CMovie* source) {
  FillSlot(layerBuffer, buffer);
  clipboardSource = source;
}

void CProject::ClearLayerBuffer() {
  FillSlot(layerBuffer, {});
  clipboardSource = nullptr;
}

void CProject::SetFramesBuffer(CFramesBuffer* buffer, CMovie* source) {
  FillSlot(framesBuffer, buffer);
  clipboardSource = source;
}

void CProject::ClearFramesBuffer() {
  FillSlot(framesBuffer, {});
  clipboardSource = nullptr;
}

void CProject::SetLibraryBuffer(CLibraryBuffer* buffer) {
  // Unlike the other setters, this one leaves clipboardSource as it was.
  FillSlot(libraryBuffer, buffer);
}

void CProject::ClearLibraryBuffer() {
  FillSlot(libraryBuffer, {});
  clipboardSource = nullptr;
}

CSymbol* CProject::GetLibraryItems() const {
  // The movie's list counts only when it is non-empty; otherwise the project's own list is the
  // answer.
  if (currentMovie && currentMovie->libraryItems) return currentMovie->libraryItems.First();
  return libraryItems;
}

int CProject::CountMovies() const {
  int n = 0;
  for (const CMovie* m = movies; m; m = m->next) ++n;
  return n;
}

CMovie* CProject::AttachMovie(CMovie* movie) {
  currentMovie = movie;
  // Pre-increment numbers the first movie 1; numbers are not reused after removal. The movie must
  // not be listed already, or the list would loop.
  movie->movieNumber = ++movieCounter;
  movie->next = movies;
  movies = movie;
  return movie;
}

void CProject::AddDefaultScene(CMovie* movie) {
  movie->AddScene(CString());
}

CMovie* CProject::AttachMovieWithScene(CMovie* movie) {
  AttachMovie(movie);
  // The first undo state is pushed only after the default scene exists.
  AddDefaultScene(movie);
  movie->PushUndo(CString());
  return movie;
}

CMovie* CProject::AddMovie(const CString& movieName) {
  auto taken = [this](const CString& text) {
    for (const CMovie* m = movies; m; m = m->next) {
      if (m->name == text) return true;
    }
    return false;
  };
  CString newName = movieName;
  if (!newName.IsEmpty()) {
    // A given name that is taken fails with a message and creates nothing.
    if (taken(newName)) {
      AfxMessageBox(newName + " already exist!", MB_OK | MB_ICONERROR);
      return nullptr;
    }
  } else {
    // The first free "Movie n": with "Movie 1" and "Movie 3" listed, n=1 is taken and n=2 gives
    // "Movie 2"; past 32766 taken names it fails.
    for (int n = 1;; ++n) {
      if (n > kMaxMovieNumber) {
        AfxMessageBox("too many movies created.", MB_OK | MB_ICONERROR);
        return nullptr;
      }
      newName.Format("Movie %d", n);
      if (!taken(newName)) break;
    }
  }
  auto* movie = new CMovie;
  movie->name = newName;
  return AttachMovieWithScene(movie);
}

bool CProject::RemoveMovie(CMovie* movie) {
  // Walking the links themselves unlinks the head and inner movies alike; the movie is not
  // deleted, and false means it was not listed.
  for (CMovie** link = &movies; *link; link = &(*link)->next) {
    if (*link == movie) {
      *link = movie->next;
      movie->next = nullptr;
      if (currentMovie == movie) currentMovie = nullptr;
      return true;
    }
  }
  return false;
}

int CProject::DeleteMovie(CMovie* movie) {
  if (!RemoveMovie(movie)) return 0;
  delete movie;
  return 1;
}

bool CProject::ReplaceMovie(CMovie* old, CMovie* replacement, bool takeOver) {
  for (CMovie** link = &movies; *link; link = &(*link)->next) {
    if (*link != old) continue;
    // Without takeOver, old survives unlisted, still the caller's to delete, and replacement keeps
    // its own number.
    replacement->next = old->next;
    *link = replacement;
    old->next = nullptr;
    if (currentMovie == old) currentMovie = replacement;
    if (takeOver) {
      replacement->movieNumber = old->movieNumber;
      delete old;
    }
    return true;
  }
  return false;
}

void CProject::SetFirstEditorSettings(int32_t a, int32_t b) {
  // The project's values and the current movie's are kept in step.
  editorSettings[0] = a;
  editorSettings[1] = b;
  if (currentMovie) {
    currentMovie->editorSettings[0] = a;
    currentMovie->editorSettings[1] = b;
  }
}

void CProject::SetThirdEditorSetting(int32_t c) {
  editorSettings[2] = c;
  if (currentMovie) currentMovie->editorSettings[2] = c;
}

void CProject::SetEditorFlag(bool flag) {
  editorFlag = flag;
  if (currentMovie) currentMovie->editorFlag = flag;
}

void CProject::SetFillSettings(int32_t kind, uint32_t colour, int32_t alpha, int count,
                               const int32_t* firstValues, const uint32_t* secondValues,
                               int32_t bitmapImageId, bool notify) {
  fillType = kind;
  // Only the given kind's fields change; the others keep their last values.
  if (kind == kFillSolid) fillRgb = colour;
  if (kind == kFillLinear || kind == kFillRadial) {
    // Clamped to 0..32: a count of 40 keeps 32 stops, -1 keeps none; a null array gives zeros.
    gradientCount = count < 0 ? 0 : (count > kProjectGradientStops ? kProjectGradientStops : count);
    for (int i = 0; i < gradientCount; ++i)
      gradientStops[i].Set(firstValues ? firstValues[i] : 0, secondValues ? secondValues[i] : 0);
  }
  if (kind == kFillBitmap) fillBitmapId = bitmapImageId;
  if (kind != kFillNone) fillAlpha = alpha;
  // The settings are kept even without a selection; only applying and notifying need one.
  if (!TimelineWithSelection()) return;
  ApplyFillToSelection();
  if (notify) NotifyEditor(kNotifyFillApplied);
}

void CProject::SetStrokeSettings(int32_t kind, float width, uint32_t colour, int32_t alpha, bool notify) {
  strokeOn = kind;
  // Kind 0 keeps the last width, colour and alpha.
  if (kind != 0) {
    strokeWidth = width;
    strokeRgb = colour;
    strokeAlpha = alpha;
  }
  if (!TimelineWithSelection()) return;
  ApplyStrokeToSelection();
  if (notify) NotifyEditor(kNotifyStrokeApplied);
}

CCyObject* CProject::TimelineWithSelection() const {
  CCyObject* timeline =
      currentMovie ? currentMovie->FindTimelineById(currentMovie->currentTimelineId) : nullptr;
  // Null when no movie is current, its current timeline id is not found, or that timeline has no
  // selection.
  return timeline && timeline->selection ? timeline : nullptr;
}

void CProject::ApplyFillToSelection() {
  // Checks the selection again, so it can be called directly.
  if (CCyObject* timeline = TimelineWithSelection()) timeline->ApplyFillToSelection();
}

void CProject::ApplyStrokeToSelection() {
  if (CCyObject* timeline = TimelineWithSelection()) timeline->ApplyLineToSelection();
}
