// The movie's undo history, its library folders, usage queries over all timelines and placing
// library items.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "authoring/movie.h"
#include "platform/ui/message_box.h"
#include "shapes/model/shape.h"

namespace {

// The ScriptedResponder is held while CreateWithScene runs, so any message box the creation raises
// goes to it; the movie comes back with one scene and no undo state that CanUndo counts.
std::unique_ptr<CMovie> MovieWithScene() {
  zentrix::ui::ScriptedResponder boxes;
  std::unique_ptr<CMovie> movie(CMovie::CreateWithScene());
  return movie;
}

// Each pushed state holds the scenes, the name and the current and open timelines, so Undo and
// Redo swap whole movies in and out, while counters such as folderCounter stay as they are.
TEST(MovieUndo, UndoAndRedoRestoreWholeStates) {
  auto movie = MovieWithScene();
  zentrix::ui::ScriptedResponder boxes;
  EXPECT_FALSE(movie->CanUndo());
  EXPECT_FALSE(movie->CanRedo());
  // The push comes before the change: it records the one-scene movie, and the second push records
  // the two-scene one.
  movie->PushUndo("one scene");
  movie->AddScene("");
  movie->name = "two";
  // Changed between the pushes; after the undo it is still 5, so a state does not carry it.
  movie->folderCounter = 5;
  movie->PushUndo("two scenes");
  EXPECT_TRUE(movie->CanUndo());
  EXPECT_FALSE(movie->CanRedo());

  movie->Undo(1);
  EXPECT_EQ(movie->CountScenes(), 1);
  EXPECT_EQ(movie->name, "");
  EXPECT_EQ(movie->folderCounter, 5);  // not part of a state
  // The restored state points currentTimeline and openFirst at its own first scene, not at objects
  // of the discarded state.
  EXPECT_EQ(movie->currentTimeline, movie->scenes);
  EXPECT_EQ(movie->openFirst, movie->scenes);
  EXPECT_FALSE(movie->CanUndo());
  EXPECT_TRUE(movie->CanRedo());
  movie->Undo(1);  // no older state: nothing happens
  EXPECT_EQ(movie->CountScenes(), 1);

  // AddScene made the second scene current, so the redone state brings it back as current.
  movie->Redo(1);
  EXPECT_EQ(movie->CountScenes(), 2);
  EXPECT_EQ(movie->name, "two");
  EXPECT_EQ(movie->currentTimeline, movie->scenes->next);
  EXPECT_FALSE(movie->CanRedo());
  // With no newer state the count is not reached and the movie stays as it is.
  movie->Redo(3);
  EXPECT_EQ(movie->CountScenes(), 2);

  // A push after an undo drops the states newer than the current one.
  movie->Undo(1);
  // From "one scene", this push drops "two scenes" and adds "branch", leaving two states and
  // nothing to redo.
  movie->PushUndo("branch");
  EXPECT_EQ(movie->CountUndoStates(), 2);
  EXPECT_FALSE(movie->CanRedo());
  // undoNewest heads the chain, and next leads to older states.
  EXPECT_EQ(movie->undoNewest->undoCaption, "branch");
}

// Pushing kMaxUndoStates + 1 states named "state 0" upward drops the oldest one, so the chain ends
// at "state 1"; undoing kMaxUndoStates - 1 steps from the newest reaches exactly that state.
TEST(MovieUndo, HistoryKeepsTheNewest1001States) {
  CMovie movie;
  for (int i = 0; i < kMaxUndoStates + 1; ++i) {
    movie.name.Format("state %d", i);
    movie.PushUndo(movie.name);
  }
  EXPECT_EQ(movie.CountUndoStates(), kMaxUndoStates);
  const CMovie* oldest = movie.undoNewest;
  while (oldest->next) oldest = oldest->next;
  EXPECT_EQ(oldest->undoCaption, "state 1");
  movie.Undo(kMaxUndoStates - 1);
  EXPECT_EQ(movie.name, "state 1");
}

// Names in pre-order through NextFolder.
std::string Walk(const CMovie& movie) {
  std::string out;
  // NextFolder(nullptr) gives the first folder and nullptr after the last one ends the walk.
  for (const CGFolder* f = movie.NextFolder(nullptr); f; f = movie.NextFolder(f))
    out += std::string(f->name.GetString()) + " ";
  return out;
}

// CreateFolder takes the next id from the counter and names it "Folder <id>" but links it nowhere;
// AttachFolder places it under its parent, or at the root when none is set. The walk lists a
// folder's children before its next sibling, so c shows right after a.
TEST(MovieFolders, CreateAttachMoveDelete) {
  CMovie movie;
  CGFolder* a = movie.CreateFolder();
  EXPECT_EQ(a->id, 1);
  EXPECT_EQ(a->name, "Folder 1");
  movie.AttachFolder(a);
  CGFolder* b = movie.CreateFolder();
  movie.AttachFolder(b);
  CGFolder* c = movie.CreateFolder();
  // The parent pointer and parentId are both set before attaching, as the folder comes with both
  // filled in.
  c->parent = a;
  c->parentId = a->id;
  movie.AttachFolder(c);
  EXPECT_EQ(Walk(movie), "Folder 1 Folder 3 Folder 2 ");
  EXPECT_EQ(movie.CountFolders(), 3);

  // a moves with its child c, so b's subtree now holds all three.
  movie.MoveFolder(a, b);
  EXPECT_EQ(a->parentId, b->id);
  EXPECT_EQ(Walk(movie), "Folder 2 Folder 1 Folder 3 ");
  // Below itself or below its own child: refused, the tree stays finite.
  movie.MoveFolder(b, c);
  movie.MoveFolder(a, a);
  EXPECT_EQ(Walk(movie), "Folder 2 Folder 1 Folder 3 ");
  // A null parent means the root: c leaves a and is added at the root after b's subtree, which
  // gives the same walk as before.
  movie.MoveFolder(c, nullptr);
  EXPECT_EQ(c->parentId, 0);
  EXPECT_EQ(Walk(movie), "Folder 2 Folder 1 Folder 3 ");
  EXPECT_EQ(c->parent, &movie.rootFolder);

  // Deleting b takes a with it, because a sits below b; c at the root is all that is left.
  movie.DeleteFolder(b);
  EXPECT_EQ(Walk(movie), "Folder 3 ");
  movie.DeleteFolder(&movie.rootFolder);
  EXPECT_EQ(movie.CountFolders(), 0);
  // The new folder is never attached, so the unique_ptr owns it. Ids 1 to 3 were used before, so
  // it gets 4 even though every folder was deleted.
  std::unique_ptr<CGFolder> next(movie.CreateFolder());
  EXPECT_EQ(next->id, 4);  // ids are not reused
}

// A scene placing a shape, the clip and the image; the clip places the shape and has a sound.
struct UsageMovie {
  std::unique_ptr<CMovie> movie = MovieWithScene();
  int32_t shape = 0, image = 0, clipId = 0, itemId = 0;
  UsageMovie() {
    zentrix::ui::ScriptedResponder boxes;
    CMovie& m = *movie;
    image = m.AddImage(new CGImage);
    auto* s = new CGShape;
    // The shape's fill is made from the image, which lets FindShapeUsingImage find this shape
    // through it.
    s->fillId = m.fillStyles.AddBitmap(-image);
    shape = m.AddShape(s);
    CCyObject* clip = m.AddSymbol(kTimelineMovieClip, "clip");
    // Read back later as the placed element's contentOriginX.
    clip->registrationX = 7;
    clipId = clip->id;
    auto* item = new CSymbol;
    item->AddUnit(kUnitMovieClip, clipId);
    item->libraryName = "clip item";
    itemId = m.AddLibraryItem(item);
    CFrame* sceneFrame = m.scenes->layers->frames;
    // The scene's first frame gets one element for each of the three kinds. The shape is also
    // placed inside the clip, so it has two uses.
    for (auto [kind, id] : {std::pair{kUnitShape, shape}, {kUnitMovieClip, clipId}, {kUnitImage, image}}) {
      auto* e = new CSymbol;
      e->AddUnit(kind, id);
      sceneFrame->AddElement(e, &m);
    }
    auto* inClip = new CSymbol;
    inClip->AddUnit(kUnitShape, shape);
    clip->layers->frames->AddElement(inClip, &m);
    // Sound 3 sits only on the clip's first frame.
    clip->layers->frames->soundRef.SetSoundId(3);
  }
};

TEST(MovieUsage, QueriesOverAllTimelines) {
  UsageMovie u;
  CMovie& m = *u.movie;
  std::vector<CGContext> uses;
  // The count is returned and the contexts are added to uses in search order: the scene's use
  // comes first, then the clip's.
  EXPECT_EQ(m.FindElementUses(kUnitShape, u.shape, uses), 2);
  ASSERT_EQ(uses.size(), 2u);
  EXPECT_EQ(uses[0].GetTimelineKind(), kTimelineScene);
  EXPECT_EQ(uses[1].GetTimelineId(), u.clipId);
  EXPECT_EQ(uses[1].GetMovie(), &m);
  ASSERT_NE(uses[1].GetElement(), nullptr);
  EXPECT_TRUE(uses[1].GetElement()->RefersTo(kUnitShape, u.shape));

  CGContext where;
  EXPECT_TRUE(m.FindElementUse(kUnitMovieClip, u.clipId, where));
  EXPECT_EQ(where.GetTimelineId(), m.scenes->id);
  EXPECT_FALSE(m.FindElementUse(kUnitText, 1, where));

  EXPECT_TRUE(m.FindSoundUse(3, where));
  EXPECT_EQ(where.GetTimelineId(), u.clipId);
  // Frame numbers start at 1, so the clip's first frame is 1.
  EXPECT_EQ(where.GetFrameNumber(), 1);
  EXPECT_EQ(m.FindSoundUses(3, uses), 1);
  EXPECT_FALSE(m.FindSoundUse(4, where));

  int32_t found = 0;
  EXPECT_TRUE(m.FindShapeUsingImage(u.image, &found));
  EXPECT_EQ(found, u.shape);
  EXPECT_FALSE(m.FindShapeUsingImage(u.image + 1, &found));
  // An empty context gives 1.
  EXPECT_EQ(m.IsLocationValid(CGContext()), 1);

  // An excluded layer is not searched.
  m.scenes->layers->ToggleExcluded();
  uses.clear();
  EXPECT_EQ(m.FindElementUses(kUnitShape, u.shape, uses), 1);
}

// PlaceLibraryItem adds an element to the scene's first frame only when the kind matches the
// item's unit. The result, 1 or 0, is also the number of elements added.
TEST(MovieUsage, PlaceLibraryItem) {
  UsageMovie u;
  CMovie& m = *u.movie;
  struct Case {
    const char* name;
    int32_t kind;
    int32_t item;
    int result;
  };
  const Case cases[] = {
      {"a clip", kUnitMovieClip, u.itemId, 1},
      {"a shape kind", kUnitShape, u.itemId, 0},
      {"a missing item", kUnitMovieClip, 99, 0},
      {"a kind other than the item's", kUnitGraphic, u.itemId, 0},
  };
  for (const Case& c : cases) {
    const int before = m.scenes->layers->frames->CountElements();
    EXPECT_EQ(m.PlaceLibraryItem(c.kind, c.item), c.result) << c.name;
    EXPECT_EQ(m.scenes->layers->frames->CountElements(), before + c.result) << c.name;
  }
  // The placed element is read from the head of the frame's element list.
  const CSymbol* placed = m.scenes->layers->frames->elements;
  EXPECT_TRUE(placed->RefersTo(kUnitMovieClip, u.clipId));
  EXPECT_EQ(placed->libraryName, "clip item");
  EXPECT_EQ(placed->positionX, 2000);
  // Taken from the clip's registrationX, which was 7; the Y value stays at the default 2000.
  EXPECT_EQ(placed->contentOriginX, 7);
  EXPECT_EQ(placed->contentOriginY, 2000);  // a new symbol's registration point

  CMovie empty;
  // A movie with no scenes and no items places nothing.
  EXPECT_EQ(empty.PlaceLibraryItem(kUnitMovieClip, 1), 0);
}

TEST(MovieUsage, TimelinesNestingThemselvesEndTheSearchQuickly) {
  // Forty clips, each placing the next one twice, the last placing the first twice: a search
  // that followed every path would visit 2^40 timelines.
  CMovie m;
  std::vector<CCyObject*> clips;
  // Each AddSymbol draws a new id, so the forty clips have distinct ids.
  for (int i = 0; i < 40; ++i) clips.push_back(m.AddSymbol(kTimelineMovieClip, ""));
  for (int i = 0; i < 40; ++i) {
    for (int k = 0; k < 2; ++k) {
      auto* e = new CSymbol;
      // With (i + 1) % 40, clip 39 places clip 0, which closes the cycle.
      e->AddUnit(kUnitMovieClip, clips[(i + 1) % 40]->id);
      clips[i]->layers->frames->AddElement(e, &m);
    }
  }
  const auto start = std::chrono::steady_clock::now();
  // kUnitText appears nowhere, so a false answer means every clip reachable from clip 0 has been
  // searched.
  EXPECT_FALSE(clips[0]->NestsDefinition(kUnitText, 1, &m));
  EXPECT_TRUE(clips[0]->NestsDefinition(kUnitMovieClip, clips[39]->id, &m));
  // Clip 5 reaches itself by going once around the cycle.
  EXPECT_TRUE(clips[5]->UsesDefinition(kUnitMovieClip, clips[5]->id, &m));
  // The limit only catches a search that follows every path; one that stops at clips it has
  // already seen finishes far sooner.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}

}  // namespace
