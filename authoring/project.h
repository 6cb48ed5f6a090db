#pragma once
// The authoring model's global state: the movies with the current one, the editor's current
// stroke and fill, the style lists used while no movie is current, and the point buffer that
// shape flattening works in.
#include <array>
#include <cstdint>
#include <memory>

#include "platform/mfc/cstring.h"
#include "shapes/model/fill_style.h"
#include "shapes/model/fpoint.h"
#include "shapes/model/gradient.h"
#include "shapes/model/line_style.h"

class CMovie;
class CSymbol;
class CLayerBuffer;

constexpr int kProjectGradientStops = 32;
constexpr int kProjectPointBufferSize = 4000;
constexpr int kMaxMovieNumber = 32766;

class CProject {
 public:
  CProject();
  virtual ~CProject();
  CProject(const CProject&) = delete;
  CProject& operator=(const CProject&) = delete;

  // Deletes the movie list and the point buffer.
  virtual void Clear();

  CMovie* GetCurrentMovie() const { return currentMovie; }
  void SetCurrentMovie(CMovie* movie) { currentMovie = movie; }

  // A new current movie at the head of the list with a default scene; null after a message.
  CMovie* AddMovie(const CString& movieName);
  CMovie* AttachMovie(CMovie* movie);
  CMovie* AttachMovieWithScene(CMovie* movie);
  void AddDefaultScene(CMovie* movie);
  bool RemoveMovie(CMovie* movie);
  int DeleteMovie(CMovie* movie);
  bool ReplaceMovie(CMovie* old, CMovie* replacement, bool takeOver);
  int CountMovies() const;

  void SetFirstEditorSettings(int32_t a, int32_t b);
  void SetThirdEditorSetting(int32_t c);
  void SetEditorFlag(bool flag);
  // Kind; colour (1), stops (2, 3: at most 32), image (4); alpha unless kind 0.
  void SetFillSettings(int32_t kind, uint32_t colour, int32_t alpha, int count, const int32_t* firstValues,
                       const uint32_t* secondValues, int32_t bitmapImageId, bool notify);
  void SetStrokeSettings(int32_t kind, float width, uint32_t colour, int32_t alpha, bool notify);

  // The current movie's library items, or the project's own when there is no current movie or
  // its list is empty.
  CSymbol* GetLibraryItems() const;

  // The clipboard's layer slot: the buffer (owned) and the movie its contents came from.
  CLayerBuffer* GetLayerBuffer() const { return layerBuffer; }
  // Takes ownership; a buffer already there is deleted first.
  void SetLayerBuffer(CLayerBuffer* buffer, CMovie* source);
  // Deletes the buffer and forgets the clipboard source.
  void ClearLayerBuffer();

  // The scratch points of shape flattening.
  CFPoint* PointBuffer() { return pointBuffer.get(); }

  CMovie* movies = nullptr;  // owned, newest first
  int32_t movieCounter = 0;
  CMovie* currentMovie = nullptr;
  CSymbol* libraryItems = nullptr;  // owned; nothing adds to them
  CFillStyleArray fillStyles;
  CLineStyleArray lineStyles;
  std::unique_ptr<CFPoint[]> pointBuffer;
  int32_t editorSettings[6] = {1, 0, 0, 1, 6, 5};
  bool editorFlag = false;

  // The current drawing settings.
  int32_t strokeOn = 1;
  float strokeWidth = 1.0f;
  uint32_t strokeRgb = 0xFF00FF;
  int32_t strokeAlpha = 100;
  int32_t fillType = 1;
  uint32_t fillRgb = 0xFFFF00;
  int32_t fillAlpha = 100;
  int32_t gradientCount = 0;
  std::array<TGradientRecord, kProjectGradientStops> gradientStops{};
  int32_t fillBitmapId = 0;
  CMovie* clipboardSource = nullptr;
  CLayerBuffer* layerBuffer = nullptr;  // owned
};

// The one project of the program, made on first use.
CProject& TheProject();
