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
class CCyObject;
class CGShape;
class CGraphicsBuffer;
class CFrameBuffer;
class CLayerBuffer;
class CFramesBuffer;
class CLibraryBuffer;

constexpr int kProjectGradientStops = 32;
constexpr int kProjectPointBufferSize = 4000;
constexpr int kMaxMovieNumber = 32766;

class CProject {
 public:
  CProject();
  virtual ~CProject();
  CProject(const CProject&) = delete;
  CProject& operator=(const CProject&) = delete;

  // Empties the clipboard (every slot and its source) and deletes the movie list, the project's
  // timelines, library items and shapes, and the point buffer.
  virtual void Clear();

  CMovie* GetCurrentMovie() const { return currentMovie; }
  void SetCurrentMovie(CMovie* movie) { currentMovie = movie; }

  // A new current movie at the head of the list with a default scene and its first undo state
  // (empty caption); null after a message.
  CMovie* AddMovie(const CString& movieName);
  // The movie becomes current, numbered and first in the list; with a scene also a default scene
  // and the first undo state.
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
  // Kind; colour (1), stops (2, 3: at most 32), image (4); alpha unless kind 0. When the current
  // movie's current timeline has a selection the fill is applied to it and, with notify, the
  // editor is told (kNotifyFillApplied).
  void SetFillSettings(int32_t kind, uint32_t colour, int32_t alpha, int count, const int32_t* firstValues,
                       const uint32_t* secondValues, int32_t bitmapImageId, bool notify);
  // Kind; width, colour and alpha unless kind 0; applied and told (kNotifyStrokeApplied) likewise.
  void SetStrokeSettings(int32_t kind, float width, uint32_t colour, int32_t alpha, bool notify);
  // The current fill (stroke) given to the selection of the current movie's current timeline,
  // when it has one.
  void ApplyFillToSelection();
  void ApplyStrokeToSelection();

  // The current movie's library items, or the project's own when there is no current movie or
  // its list is empty.
  CSymbol* GetLibraryItems() const;

  // The clipboard's five slots, each owning its buffer: copied elements, copied frames, a copied
  // layer, frame runs of several layers, copied library definitions. A setter takes ownership
  // (a buffer already in the slot is deleted first) and records the movie the contents came from
  // (the fifth slot's setter takes only the buffer); a clearer deletes the buffer and forgets the
  // clipboard source.
  CGraphicsBuffer* GetGraphicsBuffer() const { return graphicsBuffer; }
  void SetGraphicsBuffer(CGraphicsBuffer* buffer, CMovie* source);
  void ClearGraphicsBuffer();
  CFrameBuffer* GetFrameBuffer() const { return frameBuffer; }
  void SetFrameBuffer(CFrameBuffer* buffer, CMovie* source);
  void ClearFrameBuffer();
  CLayerBuffer* GetLayerBuffer() const { return layerBuffer; }
  void SetLayerBuffer(CLayerBuffer* buffer, CMovie* source);
  void ClearLayerBuffer();
  CFramesBuffer* GetFramesBuffer() const { return framesBuffer; }
  void SetFramesBuffer(CFramesBuffer* buffer, CMovie* source);
  void ClearFramesBuffer();
  CLibraryBuffer* GetLibraryBuffer() const { return libraryBuffer; }
  void SetLibraryBuffer(CLibraryBuffer* buffer);
  void ClearLibraryBuffer();

  // The scratch points of shape flattening.
  CFPoint* PointBuffer() { return pointBuffer.get(); }

  CMovie* movies = nullptr;  // owned, newest first
  int32_t movieCounter = 0;
  CMovie* currentMovie = nullptr;
  CCyObject* timelines[2] = {};     // two lists of the project's own timelines, owned
  CSymbol* libraryItems = nullptr;  // owned; nothing adds to them
  CGShape* shapes = nullptr;        // owned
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
  // Further values of the editor: stored, read by nothing in this system.
  int32_t editorValue = 0;
  uint32_t editorColour = 0xC0C0C0;
  uint8_t editorBytes[4] = {24, 24, 0, 32};
  CMovie* clipboardSource = nullptr;
  CGraphicsBuffer* graphicsBuffer = nullptr;  // owned
  CFrameBuffer* frameBuffer = nullptr;        // owned
  CLayerBuffer* layerBuffer = nullptr;        // owned
  CFramesBuffer* framesBuffer = nullptr;      // owned
  CLibraryBuffer* libraryBuffer = nullptr;    // owned

 private:
  // The current movie's current timeline when it has a selection.
  CCyObject* TimelineWithSelection() const;
};

// The one project of the program, made on first use.
CProject& TheProject();
