#include "authoring/project.h"

#include "authoring/clipboard.h"

#include "authoring/movie.h"
#include "platform/ui/message_box.h"

namespace {
CShapeLibrary* CurrentMovieLibrary() {
  return TheProject().GetCurrentMovie();
}
}  // namespace

CProject& TheProject() {
  static CProject project;
  // The shapes of the current movie find their styles and images through it.
  static const bool libraryKnown = (SetCurrentShapeLibrarySource(&CurrentMovieLibrary), true);
  (void)libraryKnown;
  return project;
}

CProject::CProject() : pointBuffer(new CFPoint[kProjectPointBufferSize]) {}

CProject::~CProject() {
  CProject::Clear();
}

void CProject::Clear() {
  while (movies) {
    CMovie* following = movies->next;
    delete movies;
    movies = following;
  }
  currentMovie = nullptr;
  DeleteElementList(libraryItems);
  libraryItems = nullptr;
  pointBuffer.reset();
  ClearLayerBuffer();
}

void CProject::SetLayerBuffer(CLayerBuffer* buffer, CMovie* source) {
  if (buffer != layerBuffer) delete layerBuffer;
  layerBuffer = buffer;
  clipboardSource = source;
}

void CProject::ClearLayerBuffer() {
  delete layerBuffer;
  layerBuffer = nullptr;
  clipboardSource = nullptr;
}

CSymbol* CProject::GetLibraryItems() const {
  if (currentMovie && currentMovie->libraryItems) return currentMovie->libraryItems;
  return libraryItems;
}

int CProject::CountMovies() const {
  int n = 0;
  for (const CMovie* m = movies; m; m = m->next) ++n;
  return n;
}

CMovie* CProject::AttachMovie(CMovie* movie) {
  currentMovie = movie;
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
  AddDefaultScene(movie);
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
    if (taken(newName)) {
      AfxMessageBox(newName + " already exist!", MB_OK | MB_ICONERROR);
      return nullptr;
    }
  } else {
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
                               int32_t bitmapImageId, bool) {
  fillType = kind;
  if (kind == kFillSolid) fillRgb = colour;
  if (kind == kFillLinear || kind == kFillRadial) {
    gradientCount = count < 0 ? 0 : (count > kProjectGradientStops ? kProjectGradientStops : count);
    for (int i = 0; i < gradientCount; ++i)
      gradientStops[i].Set(firstValues ? firstValues[i] : 0, secondValues ? secondValues[i] : 0);
  }
  if (kind == kFillBitmap) fillBitmapId = bitmapImageId;
  if (kind != kFillNone) fillAlpha = alpha;
}

void CProject::SetStrokeSettings(int32_t kind, float width, uint32_t colour, int32_t alpha, bool) {
  strokeOn = kind;
  if (kind != 0) {
    strokeWidth = width;
    strokeRgb = colour;
    strokeAlpha = alpha;
  }
}
