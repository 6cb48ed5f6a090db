#pragma once
// Free functions over the editing context: the project's current movie and the editor's current
// stroke and fill. Nothing in the running system makes a movie current, so every answer that needs
// one is null, 0 or false there; the operations that take a movie use it instead.
#include <cstdint>
#include <set>

class CMovie;
class CCyObject;
class CLayer;
class CFrame;
class CGShape;
class CDText;
class CGImage;
class CSymbol;
class CFillStyle;
class CLineStyle;

// The element id counters stop here.
constexpr uint32_t kMaxObjectId = 0xEFFFFFFF;

CMovie* GetCurrentMovie();
// The current movie's timeline whose id is the movie's current timeline id.
CCyObject* GetCurrentTimeline();
// The six view values of the current timeline; false (outputs untouched) without one.
bool GetCurrentViewTransform(double& offsetX, double& offsetY, double& originX, double& originY, double& zoom,
                             int& margin);
CLayer* GetCurrentLayer();
CLayer* FindLayerInCurrentTimeline(int32_t layerId);
CFrame* FindFrameInCurrentTimeline(int32_t layerId, int32_t frameId);
int32_t GetCurrentFrameIndex();
// The current timeline's frame count; 0 without one.
int32_t GetCurrentTimelineLength();
CGShape* FindShapeInCurrentMovie(int32_t id);
CDText* FindTextInCurrentMovie(int32_t id);
CFillStyle* FindFillStyleInCurrentMovie(int32_t id);
CLineStyle* FindLineStyleInCurrentMovie(int32_t id);
// The image whose id is |bitmapFillId|, in the given movie or else the current one.
CGImage* FindBitmapFillImage(int32_t bitmapFillId, const CMovie* movie);
// That image's size; false when the image or its bitmap is missing.
bool GetBitmapFillImageSize(int32_t bitmapFillId, int& width, int& height, const CMovie* movie);
CSymbol* FindElementInCurrentMovie(int32_t itemId);
// The first library item whose first reference has the element's kind and definition id.
CSymbol* FindElementWithSameDefinition(const CSymbol* element, const CMovie* movie);
CGShape* FindShapeOfElement(const CSymbol* element);
CDText* FindTextOfElement(const CSymbol* element);
CCyObject* FindTimelineOfElement(const CSymbol* element);
uint32_t GetCurrentFillColor();
int32_t GetCurrentFillAlpha();

// The id of the current stroke (fill) in the current movie's list, or the project's own list;
// 0 when the stroke is off (no fill).
int32_t CurrentLineStyleId();
int32_t CurrentFillStyleId();
void ReleaseLineStyle(int32_t id);
void ReleaseFillStyle(int32_t id);
// ReleaseLineStyle (ReleaseFillStyle) of each id, in one walk of the current movie's shapes for
// all of them: what the calls one by one leave once every shape took its new style.
void ReleaseLineStyles(const std::set<int32_t>& ids);
void ReleaseFillStyles(const std::set<int32_t>& ids);

// Deletes the selection records of the current timeline.
void ClearCurrentSelection();
// Drops the drawing caches of the elements of the current timeline, or of every timeline of the
// current movie.
void ClearCurrentTimelineCaches();
void ClearAllTimelineCaches();
void SelectCurrentLayer(int32_t layerId);
void SetMovieFrame(int32_t frame);
// The current timeline (with useMovie, the movie's current timeline) rebuilds its layers' drawings
// for the frame; when that answers another frame and no movie is passed the current selection is
// cleared; its region tree is rebuilt; the frame becomes the movie's (or the current movie's)
// current frame. Nothing without such a timeline.
void SetCurrentFrame(int32_t frame, bool useMovie, CMovie* movie);
// Points the current timeline's selection records at their drawn elements (dropping the others).
void RefreshCurrentSelection();
// Pushes an undo state of the current movie with the caption.
void PushUndoState(const char* caption);
int PostEditorCommand(int commandId);
// Marks for a rebuild every element showing the shape, directly or through timelines that do.
void InvalidateShapeInstances(int32_t shapeId);
// The same for every shape of the set, in one walk of the movie's elements however many there are
// and however deep the timelines showing them nest.
void InvalidateShapeInstances(const std::set<int32_t>& shapeIds);
// Marks for a rebuild the elements of the current frame on every layer of the current timeline
// that show the text through any reference.
void InvalidateTextInstances(int32_t textId);
// The same for every text of the set, in one walk of those frames.
void InvalidateTextInstances(const std::set<int32_t>& textIds);

// The next element id of the movie (or the current one): 1, 2, ... up to kMaxObjectId; past it
// a message box and 0. No movie gives 0.
uint32_t NextObjectId(CMovie* movie);
uint32_t NextObjectId2();
