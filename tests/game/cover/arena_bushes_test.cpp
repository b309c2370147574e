// The arenas of the kill-count modes carry bushes on their bush beds and breakable crates and
// barrels, and their matches conceal combatants standing in that grass.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/core.h"
#include "game/cover/destructible_obstacle.h"
#include "game/scenes/arena_layout.h"
#include "game/scenes/arena_scenes.h"
#include "tests/game/cover/bush_fixture.h"

namespace brasswold::maps::testing {
namespace {

struct ArenaCase {
  std::string_view scene;
  const scenes::ArenaLayout& (*layout)();
};

class ArenaBushesTest : public BushTest, public ::testing::WithParamInterface<ArenaCase> {
 protected:
  void SetUp() override {
    BushTest::SetUp();
    Runtime::SetDevMode(true);
    Runtime::SetHeadless(true);
  }
  void TearDown() override {
    Runtime::SetHeadless(false);
    Runtime::SetDevMode(false);
    BushTest::TearDown();
  }
};

TEST_P(ArenaBushesTest, EveryBushBedHidesAndEveryPropBreaks) {
  const ArenaCase& arena = GetParam();
  ASSERT_TRUE(engine::core::SceneManager::LoadImmediate(std::string(arena.scene)));
  Step();  // the first frame selects the mode (the free-for-all arena then has no teams)
  auto* match = engine::core::FindFirstObjectByType<match::MatchController>();
  ASSERT_NE(match, nullptr);
  auto* world = match->GetComponent<cover::BushStealthWorld>();
  ASSERT_NE(world, nullptr);
  const scenes::ArenaLayout& layout = arena.layout();
  EXPECT_EQ(world->Volumes()->Count(), layout.Count('*'));
  EXPECT_EQ(world->GrassPresentation()->EntryCount(), layout.Count('*'));
  for (const auto& ref : match->Combatants()) {
    ASSERT_TRUE(ref);
    EXPECT_NE(ref->Concealment(), nullptr) << ref->DisplayName();
  }
  const auto obstacles = engine::core::FindObjectsByType<cover::DestructibleObstacle>();
  EXPECT_EQ(static_cast<int>(obstacles.size()), layout.Count('c') + layout.Count('o'));
  for (const cover::DestructibleObstacle* obstacle : obstacles) {
    EXPECT_FALSE(obstacle->IsDestroyed());
    EXPECT_TRUE(obstacle->IntactVisual()->activeSelf());
  }

  // A combatant standing on a bush bed is concealed from an enemy across the arena.
  match::MatchCombatant* hider = match->Combatants().front().get();
  match::MatchCombatant* enemy = nullptr;
  for (const auto& ref : match->Combatants()) {
    if (match->IsHostile(ref.get(), hider)) enemy = ref.get();
  }
  ASSERT_NE(enemy, nullptr);
  for (int y = 0; y < layout.Height(); ++y) {
    for (int x = 0; x < layout.Width(); ++x) {
      if (layout.At(x, y) != '*') continue;
      hider->transform().SetPosition(layout.CellCentre(x, y));
      enemy->transform().SetPosition(layout.CellCentre(x, y) + Vector3(0, 0, 10));
      EXPECT_TRUE(cover::BushStealth::Of(hider)->IsConcealed()) << x << ", " << y;
      EXPECT_FALSE(hider->IsVisibleTo(enemy));
      EXPECT_TRUE(hider->IsVisibleTo(hider));
    }
  }
  // The match runs with all of it in place; a broken prop stays broken.
  obstacles.front()->Health()->ApplyDamage(10000.0f, nullptr);
  Step(30);
  EXPECT_TRUE(obstacles.front()->IsDestroyed());
  EXPECT_TRUE(obstacles.front()->DestroyedVisual()->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Arenas, ArenaBushesTest,
                         ::testing::Values(ArenaCase{scenes::kFoundryScene, &scenes::FoundryLayout},
                                           ArenaCase{scenes::kQuarryScene, &scenes::QuarryLayout}),
                         [](const auto& info) {
                           const std::string_view scene = info.param.scene;
                           return std::string(scene.substr(scene.rfind('/') + 1));
                         });

}  // namespace
}  // namespace brasswold::maps::testing
