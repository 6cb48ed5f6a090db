#pragma once
// A movie of the authoring model: its settings, its library of definitions and library items, its
// style lists, its timelines of five kinds and the counters that number what it owns.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "authoring/folder.h"
#include "authoring/image.h"
#include "authoring/location.h"
#include "authoring/movie_list.h"
#include "authoring/sound_definition.h"
#include "authoring/symbol.h"
#include "authoring/text.h"
#include "authoring/timeline.h"
#include "platform/mfc/cstring.h"
#include "shapes/draw/drawing_budget.h"
#include "shapes/model/fill_style.h"
#include "shapes/model/line_style.h"
#include "shapes/model/shape_library.h"

class CGShape;

// The timeline counter at which no further scene is made.
constexpr int32_t kMaxTimelineId = 32767;
// Movie archives of this version on carry the open timelines and the current timeline.
constexpr int kMovieOpenChainVersion = 2;
// What the pictures of one movie archive may take together once decoded: the room of a
// component's pictures. A movie archive of a few kilobytes can hold pictures that decode to
// gigabytes; one whose pictures need more is refused when read.
constexpr uint64_t kMostMoviePictureBytes = uint64_t{256} << 20;
// The undo history keeps this many states.
constexpr int kMaxUndoStates = 1001;

class CMovie : public CGObject, public CShapeLibrary {
 public:
  CMovie() = default;
  ~CMovie() override;
  CMovie(const CMovie&) = delete;
  CMovie& operator=(const CMovie&) = delete;

  // A new movie with a scene of default name, open.
  static CMovie* CreateWithScene();
  // Deep copy of everything but the undo history, the editor flag and the folder counter.
  CMovie* Clone() const;
  // Deletes folders, timelines, library items and definitions; counters and styles stay.
  virtual void Clear();
  // The whole-movie archive form (movie_archive.cpp). Loading replaces every list and empties the
  // undo history; a failed load throws and leaves the movie as it was. The pictures are decoded
  // once everything is read, within kMostMoviePictureBytes (CPicturesTooLarge when past it).
  void Serialize(CArchive& ar, int version) override;

  void GetSettings(CString& movieName, int32_t& w, int32_t& h, float& rate, uint32_t& colour) const;
  // True when any of the five differed.
  bool SetSettings(const CString& movieName, int32_t w, int32_t h, float rate, uint32_t colour);
  void SetPlayerVersion(int32_t version) { playerVersion = version; }

  // What its shapes ask of it: the style lists and the images of bitmap fills.
  const CFillStyleArray& ShapeFillStyles() const override { return fillStyles; }
  CFillStyleArray& ShapeFillStyles() override { return fillStyles; }
  const CLineStyleArray& ShapeLineStyles() const override { return lineStyles; }
  int32_t AddImageCopy(const CGImage& image) override;
  bool BitmapFillImageSize(int32_t bitmapFillId, int& width, int& height) const override;
  bool BitmapFillShowsSameBitmap(int32_t bitmapFillId, const CGImage& image) const override;
  void DescribeImage(const CGImage& image, int32_t& id, int& width, int& height) const override;

  CGShape* FindShape(int32_t id) const;
  CDText* FindText(int32_t id) const;
  CGImage* FindImage(int32_t id) const;
  CGSound* FindSound(int32_t id) const;
  // In the list of that kind; nothing for kinds other than 0, 1, 16, 17, 256.
  CCyObject* FindTimeline(int32_t kind, int32_t id) const;
  // The first timeline with that id, trying the kinds 0, 1, 16, 17, 256 in that order.
  CCyObject* FindTimelineById(int32_t id) const;
  // The list of timelines of one kind (null for an unknown kind).
  const MovieList<CCyObject>* TimelineList(int32_t kind) const;
  CSymbol* FindLibraryItem(int32_t itemId) const;
  CSymbol* FindLibraryItemByRef(int32_t kind, int32_t definitionId) const;
  CSymbol* FindLibraryItemForElement(const CSymbol& element) const;
  // 1 and the item id, or 0 and -1.
  int FindLibraryItemIdByRef(int32_t kind, int32_t definitionId, int32_t* itemId) const;
  // Sound or image name (kinds 5, 6), the library item's name (2, 3, 4, 7, 8); else empty.
  CString GetItemName(int32_t kind, int32_t definitionId) const;
  // Stores the name where GetItemName reads it: 1, or 0 for kinds outside 2..8 or nothing found.
  int RegisterItemName(int32_t kind, int32_t definitionId, const CString& itemName);

  int CountScenes() const;
  int CountGraphics() const;
  int CountButtons() const;
  int CountMovieClips() const;
  int CountKind256() const;
  int CountLibraryItems() const;
  int CountShapes() const;
  int CountTexts() const;
  int CountImages() const;
  int CountSounds() const;
  CGImage* GetImageAt(int index) const;
  int32_t GetImageIdAt(int index) const;
  int GetImageIndex(int32_t id) const;

  // Forwarded to the current timeline; none or 0 without one.
  CLayer* FindLayer(int32_t layerId) const;
  CLayer* SetCurrentLayer(int32_t layerId);
  int32_t SetCurrentFrame(int32_t frame);
  int32_t GetCurrentFrame() const;
  int32_t SetMarkFrame(int32_t frame);
  // The scene with that id (the first when unknown) becomes current; the previous one returned.
  CCyObject* SetCurrentScene(int32_t id);

  // Each numbers the definition with its counter plus one, appends it and returns the id.
  int32_t AddShape(CGShape* shape) override;
  int32_t AddText(CDText* text);
  int32_t AddImage(CGImage* image) override;
  int32_t AddSound(CGSound* sound);
  int32_t AddLibraryItem(CSymbol* item);
  // Files the timeline by its own kind under the next timeline id (no list for another kind).
  CCyObject* AddTimeline(CCyObject* timeline);
  // The same as adding each in turn (AddShape ... AddLibraryItem, AddTimeline), in one pass over
  // each list and, for the items' default names, over the names in use: a component file brings
  // many at once. Each object's id tells the id it got.
  void AddShapes(const std::vector<CGShape*>& added);
  void AddTexts(const std::vector<CDText*>& added);
  void AddImages(const std::vector<CGImage*>& added);
  void AddSounds(const std::vector<CGSound*>& added);
  void AddLibraryItems(const std::vector<CSymbol*>& added);
  void AddTimelines(const std::vector<CCyObject*>& added);
  // A new scene (default name for an empty one) with its first layer, made current and open.
  CCyObject* AddScene(const CString& sceneName);
  // A new symbol timeline of that kind with its first layer; not made current.
  CCyObject* AddSymbol(int32_t kind, const CString& symbolName);

  int32_t DeleteShape(int32_t id);
  int32_t DeleteText(int32_t id);
  int32_t DeleteImage(int32_t id);
  int32_t DeleteSound(int32_t id);
  int32_t DeleteLibraryItem(int32_t id);
  void DeleteTimeline(int32_t id);
  CCyObject* DetachTimeline(int32_t id);
  bool DeleteCurrentScene();

  // When no shape and no shape record uses the id, asks the style list to remove it.
  void RemoveFillStyleIfUnused(int32_t id);
  void RemoveLineStyleIfUnused(int32_t id);

  bool SceneNameExists(const CString& text) const { return scenes.HasName(text); }
  // The scene, one of this movie's, takes the name (the check above finds it by it from then on).
  void RenameScene(CCyObject& scene, const CString& newName) { scenes.Rename(&scene, newName); }
  bool LibraryNameExists(const CString& text) const;
  bool FolderNameExists(const CString& text) const;
  bool NameExists(const CString& text) const { return LibraryNameExists(text) || FolderNameExists(text); }
  // An item, image or sound of this name joined the lists by a road other than the adds above (a
  // paste's additions): LibraryNameExists finds it.
  void NoteLibraryName(const CString& text);
  CString DefaultSceneName(int n) const;
  CString DefaultItemName(int n) const;
  CString DefaultFolderName(int n) const;

  // 1 + the lengths of the first n scenes; -1 when fewer than n + 1 scenes exist.
  int GetSceneStartFrame(int n) const;
  int GetSceneStartFrameByName(const CString& sceneName) const;
  // The frame of the label in the scene with that 1-based number; -1 when missing or below 1.
  int FindFrameLabel(int sceneNumber, const CString& label) const;

  // Library folders (movie_library.cpp). A new folder is numbered from the folder counter and
  // named by DefaultFolderName, not yet attached.
  CGFolder* CreateFolder();
  // As the last child of its parent (the root when it has none).
  void AttachFolder(CGFolder* folder);
  void DetachFolder(CGFolder* folder);
  // The folder's subtree, children first, then the folder; the root is only emptied.
  void DeleteFolder(CGFolder* folder);
  void MoveFolder(CGFolder* folder, CGFolder* newParent);
  // Pre-order successor below the root; null gives the root's first child; null at the end.
  CGFolder* NextFolder(const CGFolder* folder) const;
  int CountFolders() const;

  // Usage over all timelines, kinds 0, 1, 16, 17, 256; locations get this movie.
  bool FindElementUse(int32_t elementKind, int32_t definitionId, CGContext& location);
  int FindElementUses(int32_t elementKind, int32_t definitionId, std::vector<CGContext>& list);
  bool FindSoundUse(int32_t soundId, CGContext& location);
  int FindSoundUses(int32_t soundId, std::vector<CGContext>& list);
  // The first shape filled with a bitmap of the image: true and its id.
  bool FindShapeUsingImage(int32_t imageId, int32_t* shapeId) const;
  bool FindKind256UsingImage(int32_t imageId, int32_t* timelineId) const;
  int CollectKind256UsingImage(int32_t imageId, std::vector<int32_t>& ids) const;
  // Always 1: the location's timeline is resolved and not judged.
  int IsLocationValid(const CGContext& location) const;
  void RefreshAllNestedSymbols();
  void RefreshChangedFrames();
  // A new element for the library item of kinds 2, 3, 4, 7, 8 on the first frame of the first
  // layer of the first scene: 1, or 0 when there is nothing to place or nowhere to place it.
  int PlaceLibraryItem(int32_t elementKind, int32_t itemId);

  // The movie's own undo history of whole-movie copies (movie_history.cpp).
  void PushUndo(const CString& caption);
  bool CanUndo() const;
  bool CanRedo() const;
  void Undo(int n);
  void Redo(int n);
  int CountUndoStates() const;
  // The current timeline by its id, its current layer and that layer's current frame.
  void ResolveCurrent();

  // Component files: see component.h.
  // With `failure`, a failure's message (naming the file) is stored there in place of being shown.
  int ImportComponent(const char* path, int32_t* elementKind, int32_t* definitionId,
                      CString* failure = nullptr);
  int ExportComponent(const char* path, int32_t elementKind, int32_t definitionId);

  CString name;
  int32_t movieNumber = 0;
  int32_t scriptVersion = 2;
  int32_t playerVersion = 7;
  int32_t soundRate = 11025;
  int32_t soundBitRate = 32;
  int32_t soundStereo = 0;
  int32_t jpegQuality = 80;
  int32_t compressed = 0;
  int32_t width = 400;
  int32_t height = 300;
  float frameRate = 12.0f;
  uint32_t backgroundColour = 0xFFFFFF;
  // The lists (movie_list.h): read them as chains; what changes them goes through the movie's
  // calls above, or through the list's own (Append, Detach, Release) where those suit.
  MovieList<CCyObject> scenes{&CCyObject::name};  // kind 0; its names kept for SceneNameExists
  MovieList<CCyObject> graphics;                  // kind 1
  MovieList<CCyObject> buttons;                   // kind 16
  MovieList<CCyObject> movieClips;                // kind 17
  MovieList<CCyObject> timelines256;              // kind 256
  MovieList<CSymbol> libraryItems;
  MovieList<CGShape> shapes;
  MovieList<CDText> texts;
  MovieList<CGImage> images;
  MovieList<CGSound> sounds;
  CMovie* next = nullptr;
  CGFolder rootFolder;
  CFillStyleArray fillStyles;
  CLineStyleArray lineStyles;
  int32_t editorSettings[6] = {1, 0, 0, 1, 6, 5};
  bool editorFlag = false;
  CCyObject* currentTimeline = nullptr;
  int32_t currentTimelineId = 0;
  CMovie* undoNewest = nullptr;
  CMovie* undoCurrent = nullptr;
  int32_t timelineCounter = 0;
  int32_t sceneCounter = 0;
  int32_t itemCounter = 0;
  int32_t shapeCounter = 0;
  int32_t textCounter = 0;
  int32_t imageCounter = 0;
  int32_t soundCounter = 0;
  int32_t folderCounter = 0;
  uint32_t elementCounter = 0;
  uint32_t secondCounter = 0;
  CCyObject* openFirst = nullptr;
  CCyObject* openLast = nullptr;
  CString undoCaption;
  // The room the drawing caches of its elements share (shapes/draw/drawing_budget.h).
  std::shared_ptr<DrawingRoom> drawingRoom = std::make_shared<DrawingRoom>();

 private:
  MovieList<CCyObject>* MutableTimelineList(int32_t kind);
  // Outdates the drawing caches that show the definition of that element kind when `deleted`
  // names one deleted; answers it.
  int32_t OutdatingDrawings(int32_t elementKind, int32_t deleted);
  // Deletes folders, timelines, library items and definitions, but not the undo history.
  void ClearContents();
  // Every setting, counter, list and the open chain move here from the other movie (which keeps
  // its number and its undo history); what this one held is deleted first.
  void TakeContentsFrom(CMovie& from);
  // This movie's contents replaced by a copy of the state's.
  void RestoreState(const CMovie& state);
  // Makes the timeline the only member of the open chain.
  void OpenOnly(CCyObject* timeline);

  // Numbers each item with the counter plus one and appends it.
  template <class T>
  static void AppendAll(MovieList<T>& list, int32_t& counter, const std::vector<T*>& added);
  // Every timeline by its id, the one FindTimelineById finds where ids repeat: for a run that looks
  // up many ids, one walk over the lists in place of a walk an id.
  std::map<int32_t, CCyObject*> TimelinesById() const;
  // Raises each counter past the ids of its lists, so that what is added next gets an id nothing
  // holds (a load, whose file may hold ids its counters do not cover).
  void RaiseCountersPastIds();

  // The names of the folder tree's folders (as authoring_names::NameKey makes them), once a look-up
  // has walked the tree for them: kept by the folder calls that add a folder, dropped by those that
  // take folders away, so that creating folder after folder costs no walk over those made before.
  mutable std::set<std::string> folderNames_;
  mutable bool folderNamesKnown_ = false;
  // The same for the names LibraryNameExists compares (library items, images and sounds): kept by
  // the adds, dropped by what renames or takes items away (RegisterItemName, the deletes, a load),
  // so that adding item after item costs no walk over the names of those added before.
  mutable std::set<std::string> libraryNames_;
  mutable bool libraryNamesKnown_ = false;
  // Notes the name when the names are known.
  void KeepLibraryName(const CString& text);
  // How many times the movie was edited (an edit pushes an undo state first) or had its contents
  // replaced (undo, redo, a load): with the room's changes, the version of what it draws.
  uint64_t edits_ = 0;
  // What the refresh of every timeline last told of its cuts (RefreshAllNestedSymbols).
  CutWarningMemo refreshWarning_;
};
