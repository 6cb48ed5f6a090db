// The movie's lists answer by their indexes (an item by its id, the item before it, the last item,
// how many, a scene by its name) as a walk of their chains would, after every road that changes
// them: adds, deletes, a scene's rename, an undo or a redo, a load, a hand-over of a whole list.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "authoring/movie.h"
#include "authoring/tests/archive_bytes.h"
#include "authoring/tests/plain_sound.h"
#include "platform/ui/message_box.h"
#include "shapes/model/linked_chain.h"
#include "shapes/model/shape.h"

namespace movie_lists {
using authoring_test::Load;
using authoring_test::Store;

// Every answer of the list's indexes against a walk of its chain; each look-up also builds the
// index the next road must keep.
template <class T>
void ExpectAsTheChainSays(const MovieList<T>& list, const char* what) {
  SCOPED_TRACE(what);
  std::vector<T*> chain;
  std::map<int32_t, T*> firstOfId;
  int32_t highest = 0;
  for (T* item = list; item; item = item->next) {
    chain.push_back(item);
    firstOfId.emplace(item->id, item);
    highest = std::max(highest, item->id);
  }
  EXPECT_EQ(list.Count(), static_cast<int>(chain.size()));
  EXPECT_EQ(list.Last(), chain.empty() ? nullptr : chain.back());
  for (std::size_t i = 0; i < chain.size(); ++i) {
    EXPECT_TRUE(list.Holds(chain[i]));
    EXPECT_EQ(list.Find(chain[i]->id), firstOfId[chain[i]->id]) << "id " << chain[i]->id;
    EXPECT_EQ(list.Before(chain[i]), i ? chain[i - 1] : nullptr) << "item " << i;
  }
  for (int32_t id = 0; id <= highest + 1; ++id) {
    if (!firstOfId.count(id)) {
      EXPECT_EQ(list.Find(id), nullptr) << "id " << id;
    }
  }
}

void ExpectListsAsTheirChains(const CMovie& m) {
  ExpectAsTheChainSays(m.scenes, "scenes");
  ExpectAsTheChainSays(m.graphics, "graphics");
  ExpectAsTheChainSays(m.buttons, "buttons");
  ExpectAsTheChainSays(m.movieClips, "movie clips");
  ExpectAsTheChainSays(m.timelines256, "kind 256");
  ExpectAsTheChainSays(m.libraryItems, "library items");
  ExpectAsTheChainSays(m.shapes, "shapes");
  ExpectAsTheChainSays(m.texts, "texts");
  ExpectAsTheChainSays(m.images, "images");
  ExpectAsTheChainSays(m.sounds, "sounds");
  for (const CCyObject* scene = m.scenes; scene; scene = scene->next)
    EXPECT_TRUE(m.SceneNameExists(scene->name)) << scene->name.GetString();
}

// Scenes Intro, Menu and End (End current), graphics 4 to 6, shapes 1 to 5, two of each other kind.
std::unique_ptr<CMovie> Fixture() {
  auto m = std::make_unique<CMovie>();
  for (const char* name : {"Intro", "Menu", "End"}) m->AddScene(name);
  for (int i = 0; i < 3; ++i) m->AddSymbol(kTimelineGraphic, CString());
  for (int i = 0; i < 5; ++i) m->AddShape(new CGShape);
  for (int i = 0; i < 2; ++i) {
    m->AddText(new CDText);
    m->AddSound(new authoring_test::PlainSound);
    m->AddLibraryItem(new CSymbol);
  }
  return m;
}

// A file of one scene, Alpha, and three shapes, the last two both of id 2.
authoring_test::Bytes FileRepeatingAShapeId() {
  CMovie m;
  m.AddScene("Alpha");
  for (int i = 0; i < 3; ++i) m.AddShape(new CGShape);
  m.shapes.Renumber(m.FindShape(3), 2);
  return Store(m, kMovieOpenChainVersion);
}

// Shape 2 and the current scene (End) deleted, an undo state kept before and after.
void DeleteBetweenUndoStates(CMovie& m) {
  m.PushUndo("before");
  m.DeleteShape(2);
  ASSERT_TRUE(m.DeleteCurrentScene());
  m.PushUndo("after");
}

struct Road {
  const char* name;
  void (*apply)(CMovie&);
  std::vector<const char*> scenesNamed;    // names a scene has after it
  std::vector<const char*> scenesUnnamed;  // names no scene has after it
};

const Road kRoads[] = {
    {"a shape deleted from the middle", [](CMovie& m) { ASSERT_EQ(m.DeleteShape(3), 3); }, {}, {}},
    {"the first and the last shape deleted, then one added",
     [](CMovie& m) {
       m.DeleteShape(1);
       m.DeleteShape(5);
       auto* added = new CGShape;
       m.AddShape(added);
       EXPECT_EQ(m.shapes->next->next->next, added);  // 2, 3, 4, the new one
     },
     {},
     {}},
    {"every shape deleted, then one added",
     [](CMovie& m) {
       for (int32_t id = 1; id <= 5; ++id) m.DeleteShape(id);
       m.AddShape(new CGShape);
       EXPECT_EQ(m.shapes.First(), m.shapes.Last());
     },
     {},
     {}},
    {"an item of every other kind deleted",
     [](CMovie& m) {
       m.DeleteText(1);
       m.DeleteSound(2);
       m.DeleteLibraryItem(1);
       m.DeleteTimeline(5);
     },
     {},
     {}},
    {"the current scene deleted",
     [](CMovie& m) { ASSERT_TRUE(m.DeleteCurrentScene()); },
     {"Intro", "Menu"},
     {"End"}},
    {"the first scene deleted", [](CMovie& m) { m.DeleteTimeline(1); }, {"Menu", "End"}, {"Intro"}},
    {"a scene renamed",
     [](CMovie& m) { m.RenameScene(*m.scenes.Find(2), "Credits"); },
     {"Credits", "intro"},
     {"Menu"}},
    {"a scene renamed to a name another has, then the other deleted",
     [](CMovie& m) {
       m.RenameScene(*m.scenes.Find(1), "end");
       ASSERT_TRUE(m.DeleteCurrentScene());  // End
     },
     {"END", "Menu"},
     {"Intro"}},
    {"deletes undone",
     [](CMovie& m) {
       DeleteBetweenUndoStates(m);
       m.Undo(1);
       EXPECT_NE(m.FindShape(2), nullptr);
     },
     {"End"},
     {}},
    {"undone deletes redone",
     [](CMovie& m) {
       DeleteBetweenUndoStates(m);
       m.Undo(1);
       m.Redo(1);
       EXPECT_EQ(m.FindShape(2), nullptr);
     },
     {"Menu"},
     {"End"}},
    {"a load whose file repeats an id, then that id deleted",
     [](CMovie& m) {
       ASSERT_EQ(Load(m, FileRepeatingAShapeId(), kMovieOpenChainVersion), 0u);
       CGShape* second = m.shapes->next;
       CGShape* third = second->next;
       EXPECT_EQ(m.FindShape(2), second);
       ASSERT_EQ(m.DeleteShape(2), 2);
       EXPECT_EQ(m.FindShape(2), third);
     },
     {"Alpha"},
     {"Intro", "Menu", "End"}},
    {"a component's additions, a scene among them",
     [](CMovie& m) {
       auto* scene = new CCyObject;
       scene->kind = kTimelineScene;
       scene->name = "Added";
       auto* graphic = new CCyObject;
       graphic->kind = kTimelineGraphic;
       m.AddTimelines({scene, graphic});
       m.AddShapes({new CGShape, new CGShape});
     },
     {"Added"},
     {}},
    {"the shapes and the scenes handed over whole",
     [](CMovie& m) {
       CGShape* shapes = m.shapes.Release();
       DeleteChain(shapes);
       CCyObject* scenes = m.scenes.Release();
       DeleteTimelineList(scenes);
       m.currentTimeline = nullptr;
       m.openFirst = m.openLast = nullptr;
       m.AddShape(new CGShape);
     },
     {},
     {"Intro", "Menu", "End"}},
};

TEST(MovieLists, IndexesAnswerAsTheChainsAfterEveryRoad) {
  zentrix::ui::ScriptedResponder boxes;
  for (const Road& road : kRoads) {
    SCOPED_TRACE(road.name);
    auto m = Fixture();
    ExpectListsAsTheirChains(*m);
    road.apply(*m);
    ExpectListsAsTheirChains(*m);
    for (const char* name : road.scenesNamed) EXPECT_TRUE(m->SceneNameExists(name)) << name;
    for (const char* name : road.scenesUnnamed) EXPECT_FALSE(m->SceneNameExists(name)) << name;
  }
}

}  // namespace movie_lists
