// The named-singleton registry: first-registered wins, owned entries deleted last-first, one
// instance under concurrent first use.
#include "swf/util/named_singleton_registry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// When set, it collects the names of Named objects as they are destroyed, so a test can read the
// deletion order.
std::vector<std::string>* g_deleted = nullptr;

class Named : public CSingleton {
 public:
  explicit Named(std::string name = "default") : name_(std::move(name)) {}
  ~Named() override {
    if (g_deleted) g_deleted->push_back(name_);
  }

 private:
  std::string name_;
};

std::atomic<int> g_constructed{0};

// Counts constructions; the sleep holds the first constructor long enough for a second thread to
// arrive during it.
class Slow : public CSingleton {
 public:
  Slow() {
    ++g_constructed;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // widen the race window
  }
};

TEST(NamedSingletonRegistry, FindAnswersTheFirstEntryOfAName) {
  NamedSingletonRegistry registry;
  Named a("A"), b("B");
  EXPECT_EQ(registry.Find("CFontList"), nullptr);
  registry.Register(&a, "CFontList", 0);
  // A second registration under the same name is kept and counted, but Find still returns the
  // first.
  registry.Register(&b, "CFontList", 0);
  EXPECT_EQ(registry.Find("CFontList"), &a);
  EXPECT_EQ(registry.Find("cfontlist"), nullptr);  // exact, case-sensitive
  EXPECT_EQ(registry.Count(), 2u);
}

TEST(NamedSingletonRegistry, DestructorDeletesOwnedEntriesLastFirst) {
  std::vector<std::string> deleted;
  g_deleted = &deleted;
  Named* notOwned = new Named("B");
  {
    NamedSingletonRegistry registry;
    registry.Register(new Named("A"), "A", 1);
    registry.Register(notOwned, "B", 0);
    registry.Register(new Named("C"), "C", 1);
    // Entries registered with 1 are owned and deleted in reverse order of registration when the
    // registry is destroyed. B, registered with 0, is left for the test to delete, and the owned
    // null entry is passed over.
    registry.Register(nullptr, "null", 1);
  }
  EXPECT_EQ(deleted, (std::vector<std::string>{"C", "A"}));
  delete notOwned;
  g_deleted = nullptr;
}

// Looks up another entry from inside its own destructor, so the test can tell whether earlier
// entries are still alive while later ones are deleted.
class FindsOthersWhenDeleted : public CSingleton {
 public:
  explicit FindsOthersWhenDeleted(NamedSingletonRegistry& registry) : registry_(registry) {}
  ~FindsOthersWhenDeleted() override { foundAtExit = registry_.Find("CFTLibrary"); }
  static inline CSingleton* foundAtExit = nullptr;

 private:
  NamedSingletonRegistry& registry_;
};

TEST(NamedSingletonRegistry, InstancesRegisteredEarlierOutliveLaterOnes) {
  Named* library = new Named("library");
  {
    NamedSingletonRegistry registry;
    registry.Register(library, "CFTLibrary", 1);
    registry.Register(new FindsOthersWhenDeleted(registry), "CSystemFontList", 1);
  }
  // Deleted first as the later entry, it still found the earlier CFTLibrary entry, which the
  // registry deleted after it.
  EXPECT_EQ(FindsOthersWhenDeleted::foundAtExit, library);
}

TEST(NamedSingletonRegistry, NotOwnedRegistrationsGrowTheRegistry) {
  NamedSingletonRegistry registry;
  Named fontList;
  // The same pointer registered three times is not merged: each call adds an entry.
  for (int call = 0; call < 3; ++call) registry.Register(&fontList, "CSystemFontList", 0);
  EXPECT_EQ(registry.Count(), 3u);
}

TEST(NamedSingletonRegistry, ConcurrentFirstUseMakesOneInstance) {
  NamedSingletonRegistry registry;
  g_constructed = 0;
  Slow* seen[2] = {};
  std::thread first([&] { seen[0] = registry.GetOrCreate<Slow>("CGlobalTempBuffer"); });
  std::thread second([&] { seen[1] = registry.GetOrCreate<Slow>("CGlobalTempBuffer"); });
  first.join();
  second.join();
  // Both threads got one object and the constructor ran once, although the second thread called
  // while the first was still constructing.
  EXPECT_EQ(g_constructed.load(), 1);
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_EQ(registry.Count(), 1u);
}

TEST(NamedSingletonRegistry, ConcurrentRegisterAndFind) {
  NamedSingletonRegistry registry;
  std::vector<Named> objects(200);
  std::thread writer([&] {
    for (std::size_t i = 0; i < objects.size(); ++i) registry.Register(&objects[i], "name", 0);
  });
  std::thread reader([&] {
    for (int i = 0; i < 2000; ++i) {
      CSingleton* found = registry.Find("name");
      if (found) {
        // A concurrent Find sees either no entry yet or the first one registered, never a later
        // duplicate.
        EXPECT_EQ(found, &objects[0]);
      }
    }
  });
  writer.join();
  reader.join();
  EXPECT_EQ(registry.Count(), objects.size());
}

TEST(NamedSingletonRegistry, ProcessRegistryIsOne) {
  EXPECT_EQ(&NamedSingletonRegistry::Instance(), &NamedSingletonRegistry::Instance());
}

}  // namespace
