// What the bots see of the objective modes: the rule sets and the cell producer through the
// bots' views.

#include <gtest/gtest.h>

#include "game/bots/bot_mode_views.h"
#include "game/match/modes/battle_royale_game_mode.h"
#include "game/match/modes/mode_builders.h"
#include "game/match/modes/reactor_rush_game_mode.h"
#include "tests/fakes/match_fixture.h"

namespace brasswold::match::testing {
namespace {

// Queries the spawner and the two rule sets through the interfaces the bots hold, casting from the
// game-mode base as a caller without the concrete type would. Cells come from the spawner and
// cubes from the battle royale rules, and the searches answer null until a matching object has
// been spawned.
TEST_F(MatchTest, ObjectiveModesAnswerTheBotsViews) {
  GameObject* root = GameObject::Create("Match");
  match::modes::EnergyCellSpawner* spawner =
      match::modes::BuildEnergyCellSpawner(root, Vector3(2, 0, 3));
  match::modes::ReactorRushGameMode* rush =
      match::modes::AddReactorRushRules(root, spawner, nullptr, nullptr);
  GameModeBase* asBase = rush;
  ASSERT_NE(dynamic_cast<bots::IBotReactorRushRules*>(asBase), nullptr);
  EXPECT_FALSE(dynamic_cast<bots::IBotReactorRushRules*>(asBase)->ControllingTeam().has_value());

  bots::IBotEnergyCellSource* cells = spawner;
  EXPECT_EQ(cells->CellSpawnOrigin(), spawner->gameObject());
  EXPECT_EQ(cells->FindClosestAvailableCell(Vector3(0), 100.0f), nullptr);
  match::modes::EnergyCell* cell = spawner->SpawnDropped(Vector3(1, 0, 1));
  EXPECT_EQ(cells->FindClosestAvailableCell(Vector3(0), 100.0f), cell->gameObject());
  EXPECT_TRUE(cells->IsCellAvailable(cell->gameObject()));
  // The cell pointer is still used after the release: the object outlives it, and what changes is
  // that the bots no longer count it as available.
  spawner->Release(cell);
  EXPECT_FALSE(cells->IsCellAvailable(cell->gameObject()));

  match::modes::BattleRoyaleGameMode* royale = match::modes::AddBattleRoyaleRules(root);
  royale->ConfigureSettings(std::make_shared<match::modes::BattleRoyaleSettings>());
  asBase = royale;
  auto* view = dynamic_cast<bots::IBotBattleRoyaleRules*>(asBase);
  ASSERT_NE(view, nullptr);
  royale->SpawnCube(Vector3(3, 0.45f, 0));
  // The cube lies 3 m out along x, so a range of 5 reaches it, while a range of exactly 3 does
  // not.
  EXPECT_EQ(view->FindNearestCubeObject(Vector3(0), 5.0f), royale->Cubes()[0]->gameObject());
  EXPECT_EQ(view->FindNearestCubeObject(Vector3(0), 3.0f), nullptr) << "strictly within range";
  EXPECT_EQ(view->FindNearestCrateObject(Vector3(0), 50.0f), nullptr);
  EXPECT_FALSE(view->IsGasApproaching(Vector3(100, 0, 0), 2.0f)) << "before the gas starts";
}

}  // namespace
}  // namespace brasswold::match::testing
