// The authoring movie: counters and ids, names, scenes and symbols, frames of the whole movie,
// clones; document locations and the project.
#include <gtest/gtest.h>

#include "authoring/clipboard.h"
#include "authoring/location.h"
#include "authoring/movie.h"
#include "authoring/project.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/file.h"
#include "platform/ui/message_box.h"
#include "shapes/model/shape.h"

namespace {

TEST(Movie, NewMovieIsEmpty) {
  CMovie movie;
  EXPECT_EQ(movie.CountScenes(), 0);
  EXPECT_EQ(movie.fillStyles.Count(), 1);
  EXPECT_EQ(movie.lineStyles.Count(), 1);
  EXPECT_EQ(movie.timelineCounter + movie.sceneCounter + movie.itemCounter + movie.shapeCounter +
                movie.textCounter + movie.imageCounter + movie.soundCounter + movie.folderCounter,
            0);
  EXPECT_EQ(movie.elementCounter, 0u);
  EXPECT_EQ(movie.playerVersion, 7);
  EXPECT_EQ(movie.width, 400);
}

TEST(Movie, WholeMovieArchivesStoreAndLoad) {
  // The whole-movie form is in movie_archive_test.cpp; a sound in it without the sound module
  // fails loudly there.
  CMovie movie;
  movie.name = "stored";
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    // Store and load both pass format 2, so both sides read and write the same layout.
    movie.Serialize(ar, 2);
    ar.Close();
  }
  // Detach hands over the written bytes, and a second memory file reads them back.
  std::vector<uint8_t> bytes = file.Detach();
  CMemFile in(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&in, CArchive::load);
  CMovie loaded;
  loaded.Serialize(ar, 2);
  EXPECT_EQ(loaded.name, "stored");
}

TEST(Movie, IdsAreNeverReused) {
  CMovie movie;
  // Each kind counts its own ids from 1.
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(movie.AddShape(new CGShape), i);
  EXPECT_EQ(movie.DeleteShape(2), 2);
  // The second delete of id 2 finds nothing and returns 0.
  EXPECT_EQ(movie.DeleteShape(2), 0);
  // Id 2 is not given out again: the counter continues at 4, and the new shape goes at the end of
  // the chain after 3.
  EXPECT_EQ(movie.AddShape(new CGShape), 4);
  EXPECT_EQ(movie.FindShape(3)->next, movie.FindShape(4));
  EXPECT_EQ(movie.AddText(new CDText), 1);
  EXPECT_EQ(movie.AddImage(new CGImage), 1);
  // GetImageIdAt takes a position from 0, while GetImageIndex goes the other way and gives -1 for
  // an id no image has.
  EXPECT_EQ(movie.GetImageIdAt(0), 1);
  EXPECT_EQ(movie.GetImageIndex(7), -1);
}

// An empty name becomes "Scene <sceneCounter>", and the first scene becomes both current and the
// first open one. Named scenes advance sceneCounter as well.
TEST(Movie, SceneNames) {
  CMovie movie;
  zentrix::ui::ScriptedResponder boxes;
  CCyObject* first = movie.AddScene("");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->name, "Scene 1");
  EXPECT_EQ(movie.currentTimeline, first);
  EXPECT_EQ(movie.openFirst, first);
  movie.AddScene("Menu");
  movie.AddScene("scene 3");
  EXPECT_EQ(movie.sceneCounter, 3);
  // With the counter set back, the default name is "Scene 3". It clashes with "scene 3" when case
  // is ignored, so "_1" is added.
  movie.sceneCounter = 2;
  EXPECT_EQ(movie.AddScene("")->name, "Scene 3_1");
  boxes.Answer(IDOK);
  // "menu" clashes with "Menu" when case is ignored: an error box is shown, null is returned and
  // no scene is added.
  EXPECT_EQ(movie.AddScene("menu"), nullptr);
  ASSERT_EQ(boxes.Texts().size(), 1u);
  EXPECT_EQ(boxes.Texts()[0], "menu already exist!");
  EXPECT_EQ(boxes.Requests()[0].type, MB_OK | MB_ICONERROR);
  EXPECT_EQ(movie.CountScenes(), 4);
}

// With timelineCounter at 32767, AddScene shows a box and refuses. AddSymbol still succeeds, takes
// id 32768 and is named after it.
TEST(Movie, TimelineLimitStopsScenesButNotSymbols) {
  CMovie movie;
  zentrix::ui::ScriptedResponder boxes;
  movie.timelineCounter = 32767;
  boxes.Answer(IDOK);
  EXPECT_EQ(movie.AddScene("x"), nullptr);
  EXPECT_EQ(boxes.Texts().back(), "too many scenes created(must less than 32767)!");
  CCyObject* symbol = movie.AddSymbol(kTimelineMovieClip, "");
  ASSERT_NE(symbol, nullptr);
  EXPECT_EQ(symbol->name, "Symbol32768");
}

// A symbol gets "Symbol<id>", a registration point and offset of 2000, and one frame, and it does
// not become current. Kind 5 is refused but still uses up an id. FindTimeline needs both kind and
// id to match, while FindTimelineById looks at the id alone.
TEST(Movie, Symbols) {
  CMovie movie;
  CCyObject* clip = movie.AddSymbol(kTimelineMovieClip, "");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->id, 1);
  EXPECT_EQ(clip->name, "Symbol1");
  EXPECT_EQ(clip->registrationX, 2000.0);
  EXPECT_EQ(clip->offsetY, 2000.0);
  EXPECT_EQ(clip->layers->CountFrames(), 1);
  EXPECT_EQ(movie.currentTimeline, nullptr);  // not made current
  EXPECT_EQ(movie.AddSymbol(5, ""), nullptr);
  EXPECT_EQ(movie.AddSymbol(kTimelineButton, "")->id, 3);  // the refused call used up id 2
  EXPECT_EQ(movie.FindTimeline(2, 1), nullptr);
  EXPECT_EQ(movie.FindTimeline(kTimelineMovieClip, 1), clip);
  EXPECT_EQ(movie.FindTimelineById(3)->kind, kTimelineButton);
  movie.DeleteTimeline(1);
  EXPECT_EQ(movie.CountMovieClips(), 0);
}

TEST(Movie, LibraryItemsAndNames) {
  CMovie movie;
  auto* image = new CGImage;
  image->name = "logo.png";
  movie.AddImage(image);
  auto* item = new CSymbol;
  item->AddUnit(kUnitMovieClip, 4);
  item->libraryName = "LOGO.PNG";
  EXPECT_EQ(movie.AddLibraryItem(item), 1);
  // "LOGO.PNG" clashes with the image's name when case is ignored, so the item gets the default
  // name for its id instead.
  EXPECT_EQ(item->libraryName, "Symbol 1");  // taken by the image, ignoring case
  EXPECT_EQ(movie.FindLibraryItemByRef(kUnitMovieClip, 4), item);
  int32_t itemId = 0;
  // The item refers to a clip, not a graphic, so the call returns 0 and sets the id to -1.
  EXPECT_EQ(movie.FindLibraryItemIdByRef(kUnitGraphic, 4, &itemId), 0);
  EXPECT_EQ(itemId, -1);
  EXPECT_EQ(movie.RegisterItemName(kUnitMovieClip, 4, "Menus"), 1);
  EXPECT_EQ(movie.GetItemName(kUnitMovieClip, 4), "Menus");
  EXPECT_EQ(movie.GetItemName(kUnitImage, 1), "logo.png");
  // A shape has no library item to rename, so the call returns 0 and the name stays empty.
  EXPECT_EQ(movie.RegisterItemName(kUnitShape, 1, "x"), 0);
  EXPECT_EQ(movie.GetItemName(kUnitShape, 1), "");
  // "Symbol 1" already belongs to the one item, so the next default is "Symbol 2". With no
  // folders, the first folder default is "Folder 1".
  EXPECT_EQ(movie.DefaultItemName(0), "Symbol 2");
  EXPECT_EQ(movie.DefaultFolderName(0), "Folder 1");
}

// GetSceneStartFrame takes a scene position from 0 and returns a frame number from 1 across the
// whole movie. Intro holds 10 frames here, so Main starts at 11, and a lookup by name ignores
// case. FindFrameLabel takes a scene number from 1 and returns the frame number within that scene;
// for a scene without the label, or no scene at all, it returns -1.
TEST(Movie, FramesOfTheWholeMovie) {
  CMovie movie;
  EXPECT_EQ(movie.GetSceneStartFrame(0), -1);
  CCyObject* one = movie.AddScene("Intro");
  CCyObject* two = movie.AddScene("Main");
  one->layers->InsertFrames(10);
  two->layers->InsertFrames(5);
  two->layers->GetFrame(4)->label = "loop";
  EXPECT_EQ(movie.GetSceneStartFrame(0), 1);
  EXPECT_EQ(movie.GetSceneStartFrame(1), 11);
  EXPECT_EQ(movie.GetSceneStartFrame(2), -1);
  EXPECT_EQ(movie.GetSceneStartFrameByName("main"), 11);
  EXPECT_EQ(movie.GetSceneStartFrameByName("Other"), -1);
  EXPECT_EQ(movie.FindFrameLabel(2, "loop"), 4);
  EXPECT_EQ(movie.FindFrameLabel(1, "loop"), -1);
  EXPECT_EQ(movie.FindFrameLabel(3, "loop"), -1);
}

// Clone copies ids, names, counters, elements and the folder tree into new objects and finds the
// current timeline again by id. It does not copy the undo history, editorFlag or folderCounter.
// The two scenes took timeline ids 1 and 2, so the clip has id 3.
TEST(Movie, CloneKeepsIdsNamesCountersAndTheCurrentTimeline) {
  CMovie movie;
  movie.name = "Menu";
  movie.AddScene("Menu");
  movie.AddScene("Second");
  movie.SetCurrentScene(1);
  CCyObject* clip = movie.AddSymbol(kTimelineMovieClip, "clip");
  clip->layers->frames->AddElement(new CSymbol, &movie);
  movie.editorFlag = true;
  movie.folderCounter = 4;
  auto* folder = new CGFolder("Buttons", 1);
  folder->parent = &movie.rootFolder;
  movie.rootFolder.firstChild = folder;
  auto* inner = new CGFolder("Inner", 2);
  inner->parent = folder;
  inner->parentId = 1;
  folder->firstChild = inner;
  std::unique_ptr<CMovie> copy(movie.Clone());
  EXPECT_EQ(copy->name, "Menu");
  EXPECT_EQ(copy->timelineCounter, movie.timelineCounter);
  EXPECT_EQ(copy->elementCounter, 1u);
  ASSERT_NE(copy->currentTimeline, nullptr);
  EXPECT_EQ(copy->currentTimeline->id, 1);
  EXPECT_NE(copy->currentTimeline, movie.currentTimeline);
  EXPECT_EQ(copy->openFirst->name, "Second");  // the open chain followed the last AddScene
  EXPECT_EQ(copy->undoNewest, nullptr);
  EXPECT_FALSE(copy->editorFlag);
  EXPECT_EQ(copy->folderCounter, 0);
  EXPECT_TRUE(copy->FolderNameExists("inner"));
  ASSERT_NE(copy->rootFolder.firstChild, nullptr);
  EXPECT_NE(copy->rootFolder.firstChild, folder);
  // Clearing the original leaves the copy whole, so the copy shares none of its scenes or
  // elements.
  movie.Clear();
  EXPECT_EQ(movie.CountScenes(), 0);
  EXPECT_EQ(copy->CountScenes(), 2);
  EXPECT_EQ(copy->FindTimeline(kTimelineMovieClip, 3)->layers->frames->CountElements(), 1);
}

TEST(Movie, DeletingTheCurrentScene) {
  CMovie movie;
  // DeleteCurrentScene refuses with no scenes and with a single one. Once C, the last scene added
  // and the current one, is deleted, B takes over as both current and first open scene.
  EXPECT_FALSE(movie.DeleteCurrentScene());
  movie.AddScene("A");
  EXPECT_FALSE(movie.DeleteCurrentScene());
  movie.AddScene("B");
  movie.AddScene("C");
  ASSERT_EQ(movie.openFirst->name, "C");
  EXPECT_TRUE(movie.DeleteCurrentScene());  // the last scene: the one before takes over
  EXPECT_EQ(movie.currentTimeline->name, "B");
  EXPECT_EQ(movie.openFirst, movie.currentTimeline);
  EXPECT_EQ(movie.CountScenes(), 2);
}

// A CGContext resolves each level from the one above it. A frame number past the layer's frames
// gives a null frame but still a layer, and a timeline kind that does not match gives no timeline.
// Clearing the layer drops its id, but clearing the timeline keeps the timeline id the context
// already holds.
TEST(Location, ResolvesStepByStep) {
  CMovie movie;
  CCyObject* scene = movie.AddScene("Menu");
  CLayer* layer = scene->layers;
  layer->InsertFrames(2);
  CSymbol* element = layer->frames->AddElement(new CSymbol, &movie);
  CGContext none;
  EXPECT_EQ(none.GetTimeline(), nullptr);
  EXPECT_EQ(none.GetElement(), nullptr);
  CGContext here(&movie, scene, layer, layer->frames, element);
  EXPECT_EQ(here.GetElement(), element);
  EXPECT_EQ(here.GetElementKind(), 0);
  CGContext copy(here);
  copy.SetLayer(nullptr);
  EXPECT_EQ(copy.GetLayerId(), 0);
  EXPECT_EQ(here.GetLayerId(), layer->id);
  copy.SetTimeline(nullptr);
  EXPECT_EQ(copy.GetTimelineId(), scene->id);
  CGContext beyond(here);
  beyond.frameNumber = 9;
  EXPECT_EQ(beyond.GetLayer(), layer);
  EXPECT_EQ(beyond.GetFrame(), nullptr);
  CGContext wrongKind(here);
  wrongKind.timelineKind = 3;
  EXPECT_EQ(wrongKind.GetTimeline(), nullptr);
}

// AddMovie names a movie "Movie N" by the lowest free N, while movieNumber keeps counting: after
// Movie 1 is deleted, the third movie is named "Movie 1" but numbered 3. A name already in use
// brings up a box and returns null.
TEST(Project, DefaultsAndMovieNames) {
  CProject project;
  EXPECT_EQ(project.movies, nullptr);
  EXPECT_EQ(project.GetCurrentMovie(), nullptr);
  EXPECT_EQ(project.fillType, 1);
  EXPECT_EQ(project.fillRgb, 0xFFFF00u);
  EXPECT_EQ(project.strokeWidth, 1.0f);
  EXPECT_EQ(project.strokeRgb, 0xFF00FFu);
  ASSERT_NE(project.PointBuffer(), nullptr);
  CMovie* one = project.AddMovie("");
  CMovie* two = project.AddMovie("");
  EXPECT_EQ(one->name, "Movie 1");
  EXPECT_EQ(two->name, "Movie 2");
  EXPECT_EQ(two->movieNumber, 2);
  EXPECT_EQ(one->CountScenes(), 1);
  EXPECT_EQ(project.DeleteMovie(one), 1);
  CMovie* three = project.AddMovie("");
  EXPECT_EQ(three->name, "Movie 1");
  EXPECT_EQ(three->movieNumber, 3);
  zentrix::ui::ScriptedResponder boxes;
  boxes.Answer(IDOK);
  EXPECT_EQ(project.AddMovie("Movie 2"), nullptr);
  EXPECT_EQ(boxes.Texts().back(), "Movie 2 already exist!");

  int32_t ratios[40] = {};
  uint32_t colours[40] = {};
  // Forty entries are passed in, but gradientCount stays at 32.
  project.SetFillSettings(2, 0, 90, 40, ratios, colours, 0, false);
  EXPECT_EQ(project.gradientCount, 32);
  EXPECT_EQ(project.fillAlpha, 90);
  project.SetCurrentMovie(nullptr);
}

// AddMovie and AttachMovieWithScene give a scene and one undo state that cannot be undone.
// AttachMovie adds neither, but still makes the movie current.
TEST(Project, NewMoviesWithASceneStartWithOneUndoState) {
  CProject project;
  CMovie* added = project.AddMovie("");
  EXPECT_EQ(added->CountUndoStates(), 1);
  EXPECT_FALSE(added->CanUndo());
  EXPECT_EQ(project.AttachMovieWithScene(new CMovie)->CountUndoStates(), 1);
  CMovie* attached = project.AttachMovie(new CMovie);
  EXPECT_EQ(attached->CountUndoStates(), 0);
  EXPECT_EQ(attached->CountScenes(), 0);
  EXPECT_EQ(project.GetCurrentMovie(), attached);
  EXPECT_EQ(project.CountMovies(), 3);
}

// Each of the five clipboard slots starts empty, and setting a slot deletes what it held before.
// Graphics, frame and frames buffers record their source movie, and clearing them resets
// clipboardSource. The library buffer neither sets nor clears the source.
TEST(Project, FiveClipboardSlotsAndTheFurtherValues) {
  CProject project;
  EXPECT_EQ(project.editorValue, 0);
  EXPECT_EQ(project.editorColour, 0xC0C0C0u);
  EXPECT_EQ(project.editorBytes[0], 24);
  EXPECT_EQ(project.editorBytes[1], 24);
  EXPECT_EQ(project.editorBytes[2], 0);
  EXPECT_EQ(project.editorBytes[3], 32);
  EXPECT_EQ(project.GetGraphicsBuffer(), nullptr);
  EXPECT_EQ(project.GetFrameBuffer(), nullptr);
  EXPECT_EQ(project.GetLayerBuffer(), nullptr);
  EXPECT_EQ(project.GetFramesBuffer(), nullptr);
  EXPECT_EQ(project.GetLibraryBuffer(), nullptr);

  CMovie source;
  auto* graphics = new CGraphicsBuffer;
  graphics->Append(new CSymbol);
  project.SetGraphicsBuffer(graphics, &source);
  EXPECT_EQ(project.GetGraphicsBuffer(), graphics);
  EXPECT_EQ(project.clipboardSource, &source);
  project.SetGraphicsBuffer(new CGraphicsBuffer, &source);  // the first one is deleted (ASan)
  project.ClearGraphicsBuffer();
  EXPECT_EQ(project.GetGraphicsBuffer(), nullptr);
  EXPECT_EQ(project.clipboardSource, nullptr);

  auto* frames = new CFrameBuffer;
  frames->Append(new CFrame);
  project.SetFrameBuffer(frames, &source);
  EXPECT_EQ(project.GetFrameBuffer(), frames);
  project.SetFramesBuffer(new CFramesBuffer, &source);
  EXPECT_NE(project.GetFramesBuffer(), nullptr);
  project.SetLibraryBuffer(new CLibraryBuffer);  // takes no source
  EXPECT_EQ(project.clipboardSource, &source);
  EXPECT_NE(project.GetLibraryBuffer(), nullptr);
  project.ClearFramesBuffer();
  EXPECT_EQ(project.GetFramesBuffer(), nullptr);
  EXPECT_EQ(project.clipboardSource, nullptr);
  project.ClearLibraryBuffer();
  EXPECT_EQ(project.GetLibraryBuffer(), nullptr);

  // Clear deletes whatever the slots, the project's timelines and shapes still hold (ASan).
  project.timelines[0] = new CCyObject;
  project.timelines[1] = new CCyObject;
  project.shapes = new CGShape;
  project.shapes->next = new CGShape;
  project.Clear();
  EXPECT_EQ(project.GetFrameBuffer(), nullptr);
  EXPECT_EQ(project.timelines[0], nullptr);
  EXPECT_EQ(project.shapes, nullptr);
}

}  // namespace
