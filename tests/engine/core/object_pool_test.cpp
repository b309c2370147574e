/*
 * Checks an object pool against a journal whose callbacks count and log what the pool does. Each
 * journal-based test takes instances with Get, hands them back with Release, then compares the
 * pool's counts with the journal's. Counts and log entries build up over a test, so some tests
 * clear the log before the step they examine. The journal owns the items and is declared before
 * its pool, so pointers stay readable even after the pool has destroyed an instance.
 */
#include "engine/core/object_pool.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine::core {
namespace {

// Instances are small heap objects; the journal records every callback in order so tests can
// assert on exactly what the pool did.
struct Item {
  int id;
  bool active = false;
};

// The callbacks capture this, so a journal must stay at its address and outlive every pool it
// made.
class PoolJournal {
 public:
  ObjectPool<Item*> MakePool(bool collectionCheck, int defaultCapacity, int maxSize) {
    return ObjectPool<Item*>(
        [this] {
          // The size is read before the push, so ids follow creation order from 0.
          owned_.push_back(std::make_unique<Item>(Item{static_cast<int>(owned_.size())}));
          ++created;
          return owned_.back().get();
        },
        [this](Item*& i) {
          i->active = true;
          log.push_back("get " + std::to_string(i->id));
        },
        [this](Item*& i) {
          i->active = false;
          log.push_back("release " + std::to_string(i->id));
        },
        [this](Item*& i) {
          // Counts without freeing, because owned_ keeps the Item alive. Tests may therefore
          // inspect an item after its destroy callback.
          ++destroyed;
          log.push_back("destroy " + std::to_string(i->id));
        },
        collectionCheck, defaultCapacity, maxSize);
  }

  int created = 0;
  int destroyed = 0;
  std::vector<std::string> log;

 private:
  std::vector<std::unique_ptr<Item>> owned_;
};

TEST(ObjectPool, PrewarmedPoolCreatesOnlyWhatIsMissingAndKeepsAtMostMaxSize) {
  PoolJournal j;
  auto pool = j.MakePool(true, 12, 32);
  EXPECT_EQ(j.created, 0) << "the default capacity must not create anything";

  // Pre-warm the way the projectile pool does: take the default capacity, return it all.
  std::vector<Item*> taken;
  // All 12 are taken before one is returned. Releasing inside this loop would reuse a single
  // instance and leave created at 1.
  for (int i = 0; i < 12; ++i) taken.push_back(pool.Get());
  for (Item* item : taken) pool.Release(item);
  taken.clear();
  EXPECT_EQ(j.created, 12);
  EXPECT_EQ(pool.CountInactive(), 12);

  for (int i = 0; i < 40; ++i) taken.push_back(pool.Get());
  EXPECT_EQ(j.created, 40) << "40 takes with 12 pre-made must create 28 more";
  EXPECT_EQ(pool.CountAll(), 40);
  EXPECT_EQ(pool.CountActive(), 40);
  EXPECT_EQ(pool.CountInactive(), 0);

  // Of the 40 returned, 32 fill the idle store and 8 are destroyed, so CountAll falls from 40 to
  // 32.
  for (Item* item : taken) pool.Release(item);
  EXPECT_EQ(pool.CountInactive(), 32);
  EXPECT_EQ(j.destroyed, 8);
  EXPECT_EQ(pool.CountAll(), 32);
  EXPECT_EQ(pool.CountActive(), 0);
  for (Item* item : taken) EXPECT_FALSE(item->active) << "release runs before keep or destroy";
}

TEST(ObjectPool, ReleasingAnIdleInstanceTwiceIsRefusedAndChangesNothing) {
  PoolJournal j;
  auto pool = j.MakePool(true, 10, 100);
  Item* a = pool.Get();
  Item* b = pool.Get();
  pool.Release(a);
  j.log.clear();

  try {
    pool.Release(a);
    FAIL() << "a second release must throw";
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("already been released"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(j.log.empty()) << "no callback may run for a refused release";
  EXPECT_EQ(pool.CountInactive(), 1);
  EXPECT_EQ(pool.CountActive(), 1);

  // The pool still hands out each instance once.
  EXPECT_EQ(pool.Get(), a);
  EXPECT_NE(pool.Get(), b) << "b was never returned, so a fresh one is made";
  EXPECT_EQ(j.created, 3);
}

TEST(ObjectPool, WithoutCollectionCheckADoubleReleaseIsAccepted) {
  PoolJournal j;
  auto pool = j.MakePool(false, 10, 100);
  Item* a = pool.Get();
  pool.Release(a);
  // The idle store now holds the same pointer twice. That causes no double free here, since the
  // destroy callback frees nothing.
  EXPECT_NO_THROW(pool.Release(a));
  EXPECT_EQ(pool.CountInactive(), 2);
}

TEST(ObjectPool, GetReusesTheMostRecentlyReleasedInstanceFirst) {
  PoolJournal j;
  auto pool = j.MakePool(true, 10, 100);
  Item* a = pool.Get();
  Item* b = pool.Get();
  Item* c = pool.Get();
  // The release order a, c, b differs from the creation order, so the result shows last in, first
  // out rather than a match by id.
  pool.Release(a);
  pool.Release(c);
  pool.Release(b);
  j.log.clear();

  EXPECT_EQ(pool.Get(), b);
  EXPECT_EQ(pool.Get(), c);
  EXPECT_EQ(pool.Get(), a);
  EXPECT_EQ(j.log, (std::vector<std::string>{"get 1", "get 2", "get 0"}));
  EXPECT_EQ(j.created, 3);
}

TEST(ObjectPool, ClearDestroysIdleInstancesAndKeepsCountingTheOnesHandedOut) {
  PoolJournal j;
  auto pool = j.MakePool(true, 10, 100);
  Item* a = pool.Get();
  Item* b = pool.Get();
  Item* c = pool.Get();
  pool.Release(a);
  pool.Release(b);

  pool.Clear();
  EXPECT_EQ(j.destroyed, 2);
  EXPECT_EQ(pool.CountInactive(), 0);
  EXPECT_EQ(pool.CountAll(), 1);
  EXPECT_EQ(pool.CountActive(), 1);

  // The instance still out can come home, and a Get after Clear creates afresh.
  pool.Release(c);
  EXPECT_EQ(pool.CountActive(), 0);
  EXPECT_EQ(pool.Get(), c);
  // Taking c emptied the pool, so this creates a fourth item. The journal still owns a, so the new
  // item cannot reuse its address.
  EXPECT_NE(pool.Get(), a);
  EXPECT_EQ(j.created, 4);
}

TEST(ObjectPool, DestructorDestroysTheIdleInstances) {
  PoolJournal j;
  {
    auto pool = j.MakePool(true, 10, 100);
    Item* a = pool.Get();
    pool.Get();  // never returned: the caller owns it, the pool must not destroy it
    pool.Release(a);
  }
  EXPECT_EQ(j.log.back(), "destroy 0");
  EXPECT_EQ(j.destroyed, 1);
}

TEST(ObjectPool, RejectsInvalidConstruction) {
  EXPECT_THROW(ObjectPool<int>(nullptr), std::invalid_argument);
  // The last argument is the maximum size, and zero is rejected.
  EXPECT_THROW(ObjectPool<int>([] { return 1; }, nullptr, nullptr, nullptr, true, 10, 0),
               std::invalid_argument);
}

TEST(ObjectPool, CallbacksAreOptionalAndValuesCanBeSharedPointers) {
  int made = 0;
  ObjectPool<std::shared_ptr<int>> pool([&] { return std::make_shared<int>(made++); }, nullptr,
                                        nullptr, nullptr, true, 0, 1);
  auto x = pool.Get();
  auto y = pool.Get();
  pool.Release(x);
  pool.Release(y);  // over the maximum of 1: dropped without a destroy callback
  EXPECT_EQ(pool.CountInactive(), 1);
  EXPECT_EQ(pool.Get(), x);
  // The first Release fills the single slot again. The second throws instead of being dropped as
  // surplus, so the duplicate check comes before the size limit.
  EXPECT_THROW(
      {
        pool.Release(x);
        pool.Release(x);
      },
      std::logic_error);
}

}  // namespace
}  // namespace engine::core
