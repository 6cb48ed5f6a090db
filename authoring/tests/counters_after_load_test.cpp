// What is added to a movie read from a file gets an id that nothing in the movie holds, even when
// the file's counters stand below the ids of its lists.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "authoring/movie.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/file.h"
#include "platform/ui/message_box.h"
#include "shapes/model/shape.h"

namespace {

template <class T>
std::set<int32_t> IdsOf(const T* head) {
  std::set<int32_t> ids;
  for (const T* t = head; t; t = t->next) ids.insert(t->id);
  return ids;
}

// Three items of a kind in a movie, its counter set back to 0 before it is stored: the file's
// counter stands below every id of the list. Read back, the next add gets an id of its own.
TEST(CountersAfterLoad, AnAddAfterALoadGetsAnIdNothingHolds) {
  struct Kind {
    const char* name;
    std::function<void(CMovie&)> add;               // adds one item
    std::function<int32_t&(CMovie&)> counter;       // the counter that numbers it
    std::function<std::set<int32_t>(CMovie&)> ids;  // the ids of its list
  };
  const Kind kinds[] = {
      {"clips", [](CMovie& m) { m.AddSymbol(kTimelineMovieClip, CString()); },
       [](CMovie& m) -> int32_t& { return m.timelineCounter; },
       [](CMovie& m) { return IdsOf(m.movieClips.First()); }},
      {"library items", [](CMovie& m) { m.AddLibraryItem(new CSymbol); },
       [](CMovie& m) -> int32_t& { return m.itemCounter; },
       [](CMovie& m) { return IdsOf(m.libraryItems.First()); }},
      {"shapes", [](CMovie& m) { m.AddShape(new CGShape); },
       [](CMovie& m) -> int32_t& { return m.shapeCounter; },
       [](CMovie& m) { return IdsOf(m.shapes.First()); }},
      {"texts", [](CMovie& m) { m.AddText(new CDText); }, [](CMovie& m) -> int32_t& { return m.textCounter; },
       [](CMovie& m) { return IdsOf(m.texts.First()); }},
      {"images", [](CMovie& m) { m.AddImage(new CGImage); },
       [](CMovie& m) -> int32_t& { return m.imageCounter; },
       [](CMovie& m) { return IdsOf(m.images.First()); }},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    zentrix::ui::ScriptedResponder boxes;
    CMovie stored;
    for (int i = 0; i < 3; ++i) k.add(stored);
    k.counter(stored) = 0;
    CMemFile file;
    {
      CArchive ar(&file, CArchive::store);
      stored.Serialize(ar, kMovieOpenChainVersion);
      ar.Close();
    }
    file.SeekToBegin();
    CMovie read;
    {
      CArchive ar(&file, CArchive::load);
      read.Serialize(ar, kMovieOpenChainVersion);
    }
    k.add(read);
    const std::set<int32_t> ids = k.ids(read);
    EXPECT_EQ(ids.size(), 4u) << "an add gave an id the movie held, or was refused";
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.Texts().front();
  }
}

}  // namespace
