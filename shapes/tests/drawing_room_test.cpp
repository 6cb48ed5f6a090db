// The room one movie's drawing caches share: the outdated caches give their bytes back, memory and
// charge, when a drawing would pass the room, at the cost of what they free; caches freed on other
// threads meanwhile are freed once.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/testing/growth_check.h"
#include "platform/ui/message_box.h"
#include "shapes/draw/drawing_budget.h"

namespace {

// A cache as an element keeps one: its memory and its charge to the room, freed charge first. The
// memory stands for the bytes charged, of which it allocates a few.
struct Cache {
  explicit Cache(int64_t bytes) : size(bytes) {}
  ~Cache() {
    charge.Release();
    memory.reset();
  }
  // Made anew and kept.
  void Keep(const std::shared_ptr<DrawingRoom>& room) {
    charge.Release();
    memory = std::make_unique<std::vector<char>>(static_cast<std::size_t>(std::min<int64_t>(size, 64)));
    charge.Keep(room, size, [this] { memory.reset(); });
  }
  int64_t size;
  std::unique_ptr<std::vector<char>> memory;
  DrawingCacheCharge charge;
};

TEST(DrawingRoom, GivesBackTheOutdatedCachesOnlyAndKeepsCountOfTheRest) {
  auto room = std::make_shared<DrawingRoom>();
  Cache a(100), b(200), c(400), d(800);
  a.Keep(room);
  b.Keep(room);
  EXPECT_EQ(room->GiveBackOutdated(), 0);  // nothing outdated
  room->Outdate();
  c.Keep(room);
  EXPECT_FALSE(c.charge.Stamp().Outdated());
  EXPECT_TRUE(a.charge.Stamp().Outdated());
  a.Keep(room);  // kept again after the change: current
  EXPECT_EQ(room->Held(), 100 + 200 + 400);
  EXPECT_EQ(room->HeldCurrent(), 100 + 400);
  EXPECT_EQ(room->GiveBackOutdated(), 200);
  EXPECT_TRUE(a.memory && c.memory);
  EXPECT_FALSE(b.memory);
  EXPECT_EQ(room->Held(), 500);
  b.charge.Release();  // released by its owner after the room gave it back: counted once
  EXPECT_EQ(room->Held(), 500);
  room->Outdate();
  d.Keep(room);
  EXPECT_EQ(room->HeldCurrent(), 800);
  EXPECT_EQ(room->GiveBackOutdated(), 500);
  EXPECT_FALSE(a.memory || c.memory);
  EXPECT_TRUE(d.memory);
  EXPECT_EQ(room->Held(), 800);
  EXPECT_EQ(room->HeldCurrent(), 800);
}

// A cache as Cache is, that shows the definitions given: the delete of one outdates it.
struct ShowingCache : Cache {
  ShowingCache(int64_t bytes, std::vector<DrawingSource> shows) : Cache(bytes), shown(std::move(shows)) {}
  void Keep(const std::shared_ptr<DrawingRoom>& room) {
    charge.Release();
    memory = std::make_unique<std::vector<char>>(16);
    charge.Keep(
        room, size, [this] { memory.reset(); }, shown);
  }
  std::vector<DrawingSource> shown;
};

// The delete of a definition outdates the caches that show it, and gives back their room first;
// the caches that do not show it stay current, kept before or after those that do.
TEST(DrawingRoom, ADefinitionDeletedOutdatesOnlyTheCachesThatShowIt) {
  const DrawingSource one = DrawingSourceOf(1, 1);
  const DrawingSource two = DrawingSourceOf(1, 2);
  const DrawingSource other = DrawingSourceOf(2, 1);  // another kind, the same id
  const struct {
    const char* name;
    std::vector<DrawingSource> deleted;
    std::vector<bool> outdated;  // of the caches showing {one}, {two}, {one, two}, {}, {other}
  } cases[] = {
      {"the first definition", {one}, {true, false, true, false, false}},
      {"the second", {two}, {false, true, true, false, false}},
      {"both", {one, two}, {true, true, true, false, false}},
      {"one of another kind", {other}, {false, false, false, false, true}},
      {"one no cache shows", {DrawingSourceOf(1, 3)}, {false, false, false, false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto room = std::make_shared<DrawingRoom>();
    std::vector<std::unique_ptr<ShowingCache>> caches;
    const std::vector<std::vector<DrawingSource>> shows = {{one}, {two}, {one, two}, {}, {other}};
    int64_t bytes = 100;
    for (const auto& s : shows) {
      caches.push_back(std::make_unique<ShowingCache>(bytes, s));
      caches.back()->Keep(room);
      bytes *= 2;
    }
    const uint64_t changesBefore = room->Changes();
    for (DrawingSource d : c.deleted) room->Outdate(d);
    EXPECT_EQ(room->Changes(), changesBefore + c.deleted.size());
    int64_t outdatedBytes = 0;
    for (std::size_t i = 0; i < caches.size(); ++i) {
      EXPECT_EQ(caches[i]->charge.Stamp().Outdated(), c.outdated[i]) << i;
      if (c.outdated[i]) outdatedBytes += caches[i]->size;
    }
    EXPECT_EQ(room->HeldCurrent(), room->Held() - outdatedBytes);
    EXPECT_EQ(room->GiveBackOutdated(), outdatedBytes);
    for (std::size_t i = 0; i < caches.size(); ++i)
      EXPECT_EQ(caches[i]->memory == nullptr, c.outdated[i]) << i;
    // Drawn again, a cache shows what it shows again, and the next delete of it outdates it again.
    for (auto& cache : caches) cache->Keep(room);
    EXPECT_EQ(room->HeldCurrent(), room->Held());
    room->Outdate(one);
    EXPECT_TRUE(caches[2]->charge.Stamp().Outdated());
    EXPECT_FALSE(caches[1]->charge.Stamp().Outdated());
  }
}

// A drawing the room would refuse goes on once the outdated caches have made way; caches that are
// current keep their room, and the drawing is refused.
TEST(DrawingRoom, ADrawingIsRefusedOnlyWhenTheCurrentCachesFillTheRoom) {
  for (const bool outdated : {true, false}) {
    SCOPED_TRACE(outdated ? "the caches outdated" : "the caches current");
    zentrix::ui::ScriptedResponder boxes;
    auto room = std::make_shared<DrawingRoom>();
    std::vector<std::unique_ptr<Cache>> caches;
    for (int i = 0; i < 4; ++i) {
      caches.push_back(std::make_unique<Cache>(kMaxDrawingCacheBytes / 4 - 1024));
      caches.back()->Keep(room);
    }
    if (outdated) room->Outdate();
    {
      DrawingBudgetScope drawing;
      DrawingBudgetScope::UseRoom(room.get());
      EXPECT_EQ(DrawingBudgetScope::Available(room.get(), 0) > (int64_t{1} << 20), outdated);
      EXPECT_EQ(DrawingBudgetScope::Take(int64_t{1} << 20), outdated);
    }
    EXPECT_EQ(room->Held(), outdated ? 0 : 4 * (kMaxDrawingCacheBytes / 4 - 1024));
    for (const auto& c : caches) EXPECT_EQ(c->memory != nullptr, !outdated);
    EXPECT_EQ(boxes.Texts().size(), outdated ? 0u : 1u);
  }
}

// Threads keep, release and free caches of one room while another outdates them and gives them
// back: each cache is freed once, by its owner or by the room, and the room counts what is kept.
TEST(DrawingRoom, CachesFreedOnOtherThreadsWhileTheRoomGivesThemBack) {
  auto room = std::make_shared<DrawingRoom>();
  std::atomic<bool> done{false};
  std::vector<std::thread> owners;
  for (int t = 0; t < 3; ++t) {
    owners.emplace_back([&room] {
      for (int round = 0; round < 2000; ++round) {
        auto cache = std::make_unique<Cache>(64 + round % 7);
        cache->Keep(room);
        if (round % 3 == 0) cache->Keep(room);  // drawn again
      }
    });
  }
  std::thread giver([&] {
    while (!done) {
      room->Outdate();
      room->GiveBackOutdated();
    }
  });
  for (std::thread& t : owners) t.join();
  done = true;
  giver.join();
  EXPECT_EQ(room->Held(), 0);
  EXPECT_EQ(room->HeldCurrent(), 0);
}

// A refused drawing asks the room for outdated caches at every refusal: that costs nothing more
// with more caches current (no walk over them), and giving back n outdated caches costs n.
TEST(DrawingRoom, GivingBackCostsWhatItFrees) {
  struct Filled {
    std::shared_ptr<DrawingRoom> room = std::make_shared<DrawingRoom>();
    std::vector<std::unique_ptr<Cache>> caches;
  };
  const auto fill = [](std::size_t n) {
    Filled f;
    for (std::size_t i = 0; i < n; ++i) {
      f.caches.push_back(std::make_unique<Cache>(1));
      f.caches.back()->charge.Keep(f.room, kMaxDrawingCacheBytes / static_cast<int64_t>(n), [] {});
    }
    return f;
  };
  std::map<std::string, Filled> rooms;
  rooms.emplace("1000 kept", fill(1000));
  rooms.emplace("8000 kept", fill(8000));
  testing::ExpectCostKept("refusals with current caches kept", {"1000 kept", "8000 kept"},
                          [&rooms](const std::string& input) {
                            zentrix::ui::ScriptedResponder boxes;
                            DrawingBudgetScope drawing;
                            DrawingBudgetScope::UseRoom(rooms.at(input).room.get());
                            for (int i = 0; i < 20000; ++i)
                              EXPECT_FALSE(DrawingBudgetScope::Take(int64_t{1} << 20));
                          });
  // The delete of a definition costs what it outdates: none of the caches kept shows it.
  const auto showing = [](std::size_t n) {
    Filled f;
    for (std::size_t i = 0; i < n; ++i) {
      f.caches.push_back(std::make_unique<Cache>(1));
      f.caches.back()->charge.Keep(f.room, 1, [] {}, {DrawingSourceOf(1, static_cast<int32_t>(i))});
    }
    return f;
  };
  rooms.emplace("1000 showing", showing(1000));
  rooms.emplace("8000 showing", showing(8000));
  testing::ExpectCostKept("deletes of what no cache shows", {"1000 showing", "8000 showing"},
                          [&rooms](const std::string& input) {
                            DrawingRoom& room = *rooms.at(input).room;
                            for (int i = 0; i < 20000; ++i) room.Outdate(DrawingSourceOf(2, i));
                            EXPECT_EQ(room.GiveBackOutdated(), 0);
                          });
  testing::ExpectLinearGrowth({"outdated caches given back", 2000,
                               [](std::size_t n) { return std::to_string(n); },
                               [&fill](const std::string& input) {
                                 Filled f = fill(std::stoul(input));
                                 f.room->Outdate();
                                 EXPECT_GT(f.room->GiveBackOutdated(), 0);
                                 EXPECT_EQ(f.room->Held(), 0);
                               }});
  // Ids a file chooses: each a multiple of the bucket count a hash table of that many ids would
  // have, so that the hash of every one (the id itself) falls in one bucket.
  testing::ExpectLinearGrowth({"definitions with ids a file chose, shown and deleted", 2000,
                               [](std::size_t n) { return std::to_string(n); },
                               [](const std::string& input) {
                                 const std::size_t n = std::stoul(input);
                                 std::unordered_map<DrawingSource, int> table;
                                 for (std::size_t i = 0; i < n; ++i)
                                   table[DrawingSourceOf(1, int32_t(i))] = 0;
                                 const auto step = static_cast<int32_t>(table.bucket_count());
                                 Filled f;
                                 for (std::size_t i = 1; i <= n; ++i) {
                                   f.caches.push_back(std::make_unique<Cache>(1));
                                   f.caches.back()->charge.Keep(f.room, 1, [] {},
                                                                {DrawingSourceOf(1, step * int32_t(i))});
                                 }
                                 for (std::size_t i = 1; i <= n; ++i)
                                   f.room->Outdate(DrawingSourceOf(1, step * int32_t(i)));
                                 EXPECT_EQ(f.room->GiveBackOutdated(), static_cast<int64_t>(n));
                               },
                               false, 2000});
}

}  // namespace
