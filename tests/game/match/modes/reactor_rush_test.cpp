// Reactor Rush: the cell producer, pickups, death drops and the control countdown, on the
// match tests' headless arena.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <stdexcept>

#include "engine/physics/collider.h"
#include "game/match/modes/energy_cells.h"
#include "game/match/modes/reactor_rush_game_mode.h"
#include "tests/fakes/match_fixture.h"

namespace brasswold::match::testing {
namespace {

using engine::core::FrameDriver;

// Builds a trigger-sphere cell template and a spawner from it, then checks cell production and the
// rules that turn held cells into a win. The first fixture drives the spawner directly through
// Tick and its spawn calls. The second builds an arena, lets the match reach Playing, and then
// stops the controller and the spawner so that a test can set holdings with Hold and advance the
// rules with TickMode. Results are read from the scores, the countdown, the controller's state and
// the journalled events. A test that needs real frames switches the controller on again first.
std::shared_ptr<engine::core::ObjectTemplate> CellTemplate() {
  return engine::core::Templates::Register("Tests/Modes/Cell", [](GameObject* parent) {
    auto* root = GameObject::Create("Energy Cell", parent);
    root->SetLayer(2);
    auto* sphere = root->AddComponent<engine::physics::SphereCollider>();
    sphere->SetRadius(0.3f);
    sphere->SetIsTrigger(true);
    root->AddComponent<match::modes::EnergyCell>();
    return root;
  });
}

// A spawner at the origin whose Update is off, so the test drives its Tick.
match::modes::EnergyCellSpawner* MakeSpawner(Vector3 origin = Vector3(0)) {
  engine::core::ConstructionScope scope;
  GameObject* object = GameObject::Create("Cell Spawner");
  object->transform().SetPosition(origin);
  auto* spawner = object->AddComponent<match::modes::EnergyCellSpawner>();
  // The tests below read these values as an interval of 7 s, a loose cap of 15, and 29 for both
  // the total limit and the pool. Callers that tick by hand switch the component off themselves.
  spawner->Configure(CellTemplate(), nullptr, 7.0f, 15, 29, 29);
  return spawner;
}

// Leaves out the height, because produced cells float above the origin and the ring radius is
// meant in the ground plane.
float Flat(Vector3 a, Vector3 b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

class EnergyCellTest : public MatchTest {};

TEST_F(EnergyCellTest, ProductionFollowsIntervalLooseCapAndTotalLimit) {
  match::modes::EnergyCellSpawner* spawner = MakeSpawner();
  spawner->SetEnabled(false);
  EXPECT_EQ(spawner->PooledCellCount(), 29);
  spawner->StartSpawning(nullptr);
  spawner->Tick(0.02f);
  EXPECT_EQ(spawner->LooseCellCount(), 1) << "the first cell comes at the first tick";
  // The first cell restarts the 7 s interval. After 6.9 s about 0.1 s is left, so no second cell
  // comes until the next tick of 0.1 s uses that up.
  spawner->Tick(6.9f);
  EXPECT_EQ(spawner->LooseCellCount(), 1);
  spawner->Tick(0.1f);
  EXPECT_EQ(spawner->LooseCellCount(), 2);

  // Fill to the loose cap: the timer stands still there, and continues when a cell goes.
  while (spawner->LooseCellCount() < 15) spawner->Tick(7.0f);
  spawner->Tick(3.0f);
  // Taken while 15 cells lie loose, so the 100 s that follow must leave it unchanged. Once a
  // release brings the count to 14, the timer goes on from this value instead of starting a new
  // interval.
  const float remaining = spawner->SpawnRemaining();
  spawner->Tick(100.0f);
  EXPECT_EQ(spawner->LooseCellCount(), 15);
  EXPECT_FLOAT_EQ(spawner->SpawnRemaining(), remaining);
  EXPECT_TRUE(spawner->IsCentralProductionPaused());
  spawner->Release(spawner->ActiveCells().front().get());
  spawner->Tick(3.0f);
  EXPECT_FLOAT_EQ(spawner->SpawnRemaining(), remaining - 3.0f);

  // The total limit ends production for good, and releases never raise it again.
  for (int i = 0; i < 200; ++i) {
    // A tick of 7 s is a full interval, so 200 passes are far more than the 14 cells still to
    // come. Releasing one cell per pass while ten or more lie loose keeps the cap from stalling
    // production.
    spawner->Tick(7.0f);
    if (spawner->LooseCellCount() >= 10) spawner->Release(spawner->ActiveCells().front().get());
  }
  // By now 20 of the 29 cells have been released and 9 lie loose. The total does not fall with a
  // release, which is why production cannot start again.
  EXPECT_EQ(spawner->TotalCellsInPlay(), 29);
  EXPECT_EQ(spawner->CentralCellsSpawned(), 29);

  // Dropped cells are produced while paused and do not count.
  const int32_t loose = spawner->LooseCellCount();
  EXPECT_EQ(spawner->DropRing(Vector3(5, 0, 5), 3), 3);
  EXPECT_EQ(spawner->LooseCellCount(), loose + 3);
  EXPECT_EQ(spawner->TotalCellsInPlay(), 29);
  EXPECT_EQ(spawner->DroppedCellsSpawned(), 3);

  // Unlike a release, the full reset also clears the total and stops spawning, so the next match
  // gets its whole allowance.
  spawner->ResetAll();
  EXPECT_EQ(spawner->LooseCellCount(), 0);
  EXPECT_EQ(spawner->TotalCellsInPlay(), 0);
  EXPECT_FALSE(spawner->IsSpawning());
}

TEST_F(EnergyCellTest, CentralCellsLieOnTheSpiralRingAboveTheOrigin) {
  match::modes::EnergyCellSpawner* spawner = MakeSpawner(Vector3(3, 1, -2));
  spawner->SetEnabled(false);
  spawner->StartSpawning(nullptr);
  // Calling SpawnCentral directly bypasses the timer. Twelve cells stay below the loose cap of 15,
  // and none is released, so the front of the active list is still the first one below.
  for (int i = 0; i < 12; ++i) {
    match::modes::EnergyCell* cell = spawner->SpawnCentral();
    ASSERT_NE(cell, nullptr);
    const Vector3 p = cell->transform().position();
    EXPECT_NEAR(p.y, 1.35f, 1e-4f);
    const float d = Flat(p, Vector3(3, 1, -2));
    // The radius is sqrt(0.35 + 0.65 * t) * 0.85 with t between 0 and 1, so it runs from about
    // 0.503 to 0.85. The square root spreads the cells evenly over the area of the ring.
    EXPECT_GE(d, std::sqrt(0.35f) * 0.85f - 1e-4f);
    EXPECT_LE(d, 0.85f + 1e-4f);
    EXPECT_TRUE(cell->CountsTowardSpawnLimit());
  }
  // Index 0: t = frac(0.618034), angle 0.
  const Vector3 first = spawner->ActiveCells().front()->transform().position();
  // For t = 0.618034 the root is about 0.867, which gives a radius of 0.737. At angle 0 the whole
  // of it lies along x.
  EXPECT_NEAR(first.x - 3.0f, std::sqrt(0.35f + 0.65f * 0.618034f) * 0.85f, 1e-4f);
  EXPECT_NEAR(first.z + 2.0f, 0.0f, 1e-4f);
}

TEST_F(EnergyCellTest, BlockedProductionPointsAreSkipped) {
  match::modes::EnergyCellSpawner* spawner = MakeSpawner();
  spawner->SetEnabled(false);
  // A solid slab over the whole production area blocks every attempt.
  auto* slab = GameObject::Create("Slab")->AddComponent<engine::physics::BoxCollider>();
  // The slab fills heights 0.3 to 0.7 and reaches 2 m to each side, so it covers the production
  // height of 0.35 and the ring of 0.85 m.
  slab->transform().SetPosition(Vector3(0, 0.5f, 0));
  slab->SetSize(Vector3(4, 0.4f, 4));
  spawner->StartSpawning(nullptr);
  EXPECT_EQ(spawner->SpawnCentral(), nullptr);
  EXPECT_EQ(spawner->TotalCellsInPlay(), 0);
  GameObject::Destroy(slab->gameObject());
  // The retry comes a frame after Destroy, so the test does not rely on the collider vanishing
  // within the call.
  FrameDriver::Step(0.02);
  EXPECT_NE(spawner->SpawnCentral(), nullptr);
}

TEST_F(EnergyCellTest, ClosestAvailablePrefersTheLaterCellOnTies) {
  match::modes::EnergyCellSpawner* spawner = MakeSpawner();
  spawner->SetEnabled(false);
  match::modes::EnergyCell* a = spawner->SpawnDropped(Vector3(2, 0, 0));
  match::modes::EnergyCell* b = spawner->SpawnDropped(Vector3(-2, 0, 0));
  spawner->SpawnDropped(Vector3(0, 0, 9));
  // Both cells are 2 m away and the later one wins. Moving the query point to x = 0.5 makes it 1.5
  // m against 2.5 m, and the earlier cell is nearer.
  EXPECT_EQ(spawner->FindClosestAvailable(Vector3(0), 5.0f), b);
  EXPECT_EQ(spawner->FindClosestAvailable(Vector3(0.5f, 0, 0), 5.0f), a);
  EXPECT_EQ(spawner->FindClosestAvailable(Vector3(0), 1.0f), nullptr);
  // A negative range still finds a cell lying at the query point itself.
  EXPECT_EQ(spawner->FindClosestAvailable(Vector3(0, 0, 9), -3.0f),
            spawner->ActiveCells()[2].get());
}

TEST_F(EnergyCellTest, TouchingCarriersCollectOnceAndTheDeadCollectNothing) {
  match::modes::EnergyCellSpawner* spawner = MakeSpawner();
  Combatant first = MakeCombatant("First", common::TeamId::Blue, false, Vector3(10, 0, 0));
  Combatant second = MakeCombatant("Second", common::TeamId::Red, false, Vector3(10.2f, 0, 0));
  Combatant dead = MakeCombatant("Dead", common::TeamId::Red, false, Vector3(-10, 0, 0));
  dead.health->ApplyDamage(1000.0f, nullptr);
  ASSERT_TRUE(dead.health->IsDead());

  // The cell lies 0.1 m from both living carriers, well inside its 0.3 m radius, so both touch it.
  // Spawning was never started, so these two are the only cells in the count.
  match::modes::EnergyCell* contested = spawner->SpawnDropped(Vector3(10.1f, 0.25f, 0));
  match::modes::EnergyCell* lonely = spawner->SpawnDropped(Vector3(-10, 0.25f, 0));
  FrameDriver::StepFrames(3, 0.02);

  auto* firstCells = first.object->GetComponent<match::CarriedCells>();
  auto* secondCells = second.object->GetComponent<match::CarriedCells>();
  // Which of the two gets the cell is left open; just the sum is fixed.
  EXPECT_EQ(firstCells->Count() + secondCells->Count(), 1) << "a cell is collected only once";
  EXPECT_FALSE(contested->IsAvailable());
  EXPECT_EQ(spawner->PickupCount(), 1);
  EXPECT_EQ(spawner->LooseCellCount(), 1);
  EXPECT_TRUE(lonely->IsAvailable()) << "a dead carrier leaves the cell lying";
  EXPECT_EQ(dead.object->GetComponent<match::CarriedCells>()->Count(), 0);
}

// ---------------------------------------------------------------- rules

class ReactorRushTest : public MatchTest {
 protected:
  // Wires spawner, rules and controller and brings the match to Playing. The journal is attached
  // before the mode is selected, so that the events of the start are recorded too.
  void Build(float matchDuration = 120.0f) {
    ArenaOptions options;
    arena = BuildArena(options);
    {
      engine::core::ConstructionScope scope;
      spawner = MakeSpawner();
      rules = arena.root->AddComponent<match::modes::ReactorRushGameMode>();
      rules->ConfigureSpawner(spawner);
    }
    MatchController::Roster roster;
    for (const Combatant& c : arena.combatants) roster.emplace_back(c.match);
    arena.controller->Configure(
        MakeDefinition(common::GameModeKind::Annihilation),
        MakeDefinition(common::GameModeKind::ReactorRush, 3, 1.0f, matchDuration),
        arena.annihilation, rules, arena.teams, arena.spawns, roster,
        common::GameModeKind::ReactorRush, false);
    Journal(arena.controller);
    arena.controller->SelectMode(common::GameModeKind::ReactorRush);
    // These frames last 1.5 s, longer than the wait before play. If the assertion below fails it
    // leaves just this function, and the calling test carries on.
    FrameDriver::StepFrames(90, 1.0 / 60.0);
    ASSERT_EQ(arena.controller->State(), common::MatchState::Playing);
    // From here the test ticks the rules itself with exact frame steps.
    arena.controller->SetEnabled(false);
    spawner->SetEnabled(false);
  }

  // Gives each team its holding: all on the first living member.
  void Hold(int32_t blue, int32_t red) {
    for (common::TeamId team : {common::TeamId::Blue, common::TeamId::Red}) {
      const int32_t want = team == common::TeamId::Blue ? blue : red;
      bool first = true;
      for (const Combatant& c : arena.combatants) {
        if (c.match->Team() != team || !c.match->IsAlive()) continue;
        auto* cells = c.object->GetComponent<match::CarriedCells>();
        // Clearing without a drop keeps loose cells out of the world and makes repeated calls
        // replace the holding instead of adding to it.
        cells->ResetWithoutDrop();
        if (first && want > 0) cells->TryAdd(want);
        first = false;
      }
    }
  }

  // The reference points into the arena's list, so it must not be kept across another Build.
  Combatant& FirstOf(common::TeamId team) {
    for (Combatant& c : arena.combatants) {
      if (c.match->Team() == team) return c;
    }
    throw std::logic_error("no member");
  }

  Arena arena;
  match::modes::EnergyCellSpawner* spawner = nullptr;
  match::modes::ReactorRushGameMode* rules = nullptr;
};

TEST_F(ReactorRushTest, CandidateNeedsTheTargetAndTheStrictLead) {
  Build();
  struct Case {
    int32_t blue, red;
    std::optional<common::TeamId> controlling;
  };
  // The target is 10 and a tie gives control to nobody: 10:9 is enough, 10:10 and 9:8 are not. The
  // cases share one match, so control must also be lost between them.
  const Case cases[] = {
      {10, 9, common::TeamId::Blue}, {10, 10, std::nullopt}, {9, 8, std::nullopt},
      {3, 11, common::TeamId::Red},  {0, 0, std::nullopt},   {12, 0, common::TeamId::Blue},
  };
  for (const Case& c : cases) {
    Hold(c.blue, c.red);
    rules->TickMode(1.0f / 60.0f);
    EXPECT_EQ(rules->ControllingTeam(), c.controlling) << c.blue << ":" << c.red;
    EXPECT_EQ(rules->BlueScore(), c.blue);
    EXPECT_EQ(rules->RedScore(), c.red);
  }
}

TEST_F(ReactorRushTest, OvertakingRestartsTheCountdownForTheNewLeader) {
  Build();
  Hold(11, 3);
  for (int i = 0; i < 60; ++i) rules->TickMode(1.0f / 60.0f);
  EXPECT_NEAR(rules->ControlCountdownRemaining(), 14.0f, 1e-3f);
  Hold(11, 12);
  // Red's 12 beats Blue's 11, so the countdown goes back to 15 s, and the tick that notices it
  // already spends its own 0.5 s, leaving 14.5.
  rules->TickMode(0.5f);
  EXPECT_TRUE(rules->IsTeamControlling(common::TeamId::Red));
  EXPECT_FLOAT_EQ(rules->ControlCountdownRemaining(), 14.5f);
  EXPECT_EQ(rules->CountdownStarts(), 2);
  // A change of leader counts as a reset and as a new start, while losing the target below adds
  // just a reset.
  EXPECT_EQ(rules->CountdownResets(), 1);
  Hold(2, 2);
  rules->TickMode(0.5f);
  EXPECT_FALSE(rules->IsControlCountdownActive());
  EXPECT_FLOAT_EQ(rules->ControlCountdownRemaining(), 15.0f);
  EXPECT_EQ(rules->CountdownResets(), 2);
}

TEST_F(ReactorRushTest, CountdownEndsTheMatchOnTheFrameItReachesZero) {
  Build();
  Hold(10, 0);
  int frames = 0;
  float accumulated = 0;
  // The frame limit ends the loop if the match never finishes. About 900 frames are expected.
  while (arena.controller->State() == common::MatchState::Playing && frames < 2000) {
    rules->TickMode(1.0f / 60.0f);
    accumulated += 1.0f / 60.0f;
    ++frames;
    if (arena.controller->State() == common::MatchState::Playing) {
      EXPECT_GT(15.0f - accumulated, -1e-3f) << "still running past 15 s at frame " << frames;
    }
  }
  // The tolerance of one and a half frames absorbs the rounding of 900 additions of 1/60.
  EXPECT_NEAR(accumulated, 15.0f, 1.5f / 60.0f);
  EXPECT_EQ(arena.controller->State(), common::MatchState::Finished);
  EXPECT_EQ(arena.controller->Winner(), common::TeamId::Blue);
}

TEST_F(ReactorRushTest, TheLastFrameLeavesTheDecisionToTheTimeout) {
  Build(/*matchDuration=*/2.0f);
  arena.controller->SetEnabled(true);
  Hold(10, 0);
  // The countdown is short of the match's remaining time only by less than one frame.
  FrameDriver::StepFrames(200, 1.0 / 60.0);
  EXPECT_EQ(arena.controller->State(), common::MatchState::Finished);
  EXPECT_EQ(arena.controller->Winner(), common::TeamId::Blue) << "the timeout decided by holdings";
  // A 15 s countdown cannot run out in a 2 s match, so time left on it shows that the timeout
  // ended the match.
  EXPECT_GT(rules->ControlCountdownRemaining(), 0.0f);
}

TEST_F(ReactorRushTest, TimeoutComparesHoldings) {
  struct Case {
    int32_t blue, red;
    std::optional<common::TeamId> winner;
  };
  for (const Case& c : {Case{7, 7, std::nullopt}, Case{3, 2, common::TeamId::Blue},
                        Case{0, 1, common::TeamId::Red}}) {
    // A finished match cannot be decided again, so each case gets a new world. Tearing down first
    // keeps the calls paired with those the test framework makes around the body.
    TearDown();
    SetUp();
    Build();
    Hold(c.blue, c.red);
    // The target of 10 plays no part at the timeout: 3:2 or even 0:1 is enough to win.
    rules->HandleTimeout();
    EXPECT_EQ(arena.controller->State(), common::MatchState::Finished);
    EXPECT_EQ(arena.controller->Winner(), c.winner) << c.blue << ":" << c.red;
  }
}

TEST_F(ReactorRushTest, ACarriersDeathDropsARingAndLowersTheScore) {
  Build();
  arena.controller->SetEnabled(true);
  Combatant& carrier = FirstOf(common::TeamId::Blue);
  Hold(5, 0);
  // Brings the score to 5:0 first, so that the death has a change to announce.
  rules->TickMode(0.01f);
  // Removes cells produced during the start of the match, so that the dropped ring takes indices 0
  // to 4 below.
  spawner->ResetAll();
  // Active spawn protection would cancel the damage and the carrier would live.
  carrier.protection->Cancel();
  const Vector3 at = carrier.object->transform().position();
  events.clear();
  carrier.health->ApplyDamage(10000.0f, nullptr);
  EXPECT_EQ(rules->BlueHeldCells(), 0);
  ASSERT_EQ(spawner->LooseCellCount(), 5);
  EXPECT_EQ(spawner->DeathDropEvents(), 1);
  for (int i = 0; i < 5; ++i) {
    const Vector3 p = spawner->ActiveCells()[static_cast<size_t>(i)]->transform().position();
    // The cells are spread evenly around the circle while the radius grows by 0.08 m per cell.
    // Cell 1 lies at 72 degrees and 0.53 m, about 0.164 m along x and 0.504 m along z.
    const float theta = 2.0f * engine::math::kPi * static_cast<float>(i) / 5.0f;
    const float r = 0.45f + 0.08f * static_cast<float>(i);
    EXPECT_NEAR(p.x, at.x + r * std::cos(theta), 1e-4f);
    EXPECT_NEAR(p.y, at.y + 0.25f, 1e-4f);
    EXPECT_NEAR(p.z, at.z + r * std::sin(theta), 1e-4f);
    EXPECT_FALSE(spawner->ActiveCells()[static_cast<size_t>(i)]->CountsTowardSpawnLimit());
  }
  // The rules have not been ticked since the damage, so the score was announced by the death
  // itself.
  EXPECT_NE(std::find(events.begin(), events.end(), "Score 0:0"), events.end());
}

TEST_F(ReactorRushTest, ResetAlwaysAnnouncesAndEmptiesTheWorld) {
  Build();
  // Far from the arena, so that nobody picks the cell up before the reset.
  spawner->SpawnDropped(Vector3(50, 0, 50));
  events.clear();
  arena.controller->SetEnabled(true);
  spawner->SetEnabled(true);
  arena.controller->StartNewMatch();
  // Nobody has held a cell, so the score was 0:0 already: the reset announces it even without a
  // change.
  EXPECT_NE(std::find(events.begin(), events.end(), "Score 0:0"), events.end());
  EXPECT_EQ(spawner->LooseCellCount(), 0);
  EXPECT_FALSE(spawner->IsSpawning());
  // Spawning waits for play to begin. These 70 frames last about 1.17 s, just past the wait, and
  // the first cell comes at once.
  FrameDriver::StepFrames(70, 1.0 / 60.0);
  EXPECT_TRUE(spawner->IsSpawning());
  EXPECT_GE(spawner->LooseCellCount(), 1);
}

TEST_F(ReactorRushTest, EveryModeStartsWithoutTheCellsOfTheMatchBefore) {
  Build();
  arena.controller->ConfigureCellSpawner(spawner);
  arena.controller->SetEnabled(true);
  // Annihilation's rules know nothing of cells: only the controller can clear the loose one.
  for (common::GameModeKind next :
       {common::GameModeKind::Annihilation, common::GameModeKind::SoloFFA}) {
    // The switch before has emptied the world, so each pass needs a cell of its own to prove the
    // clearing.
    spawner->SpawnDropped(Vector3(5, 0, 5));
    ASSERT_GE(spawner->LooseCellCount(), 1);
    arena.controller->SelectMode(next);
    ASSERT_EQ(arena.controller->ActiveModeKind(), next);
    EXPECT_EQ(spawner->LooseCellCount(), 0) << common::ToString(next);
    EXPECT_EQ(spawner->TotalCellsInPlay(), 0) << common::ToString(next);
  }
  spawner->SpawnDropped(Vector3(5, 0, 5));
  arena.controller->StartNewMatch();
  EXPECT_EQ(spawner->LooseCellCount(), 0) << "a restart in the same mode clears them too";
}

TEST_F(ReactorRushTest, ObjectiveTextNamesTargetAndSeconds) {
  Build();
  EXPECT_EQ(rules->ObjectiveText(),
            "Collect and hold 10 Energy Cells with the lead for 15 seconds");
  // Without a match definition there is no target or duration to name, and the text leaves the
  // numbers out.
  auto* bare = GameObject::Create("Bare")->AddComponent<match::modes::ReactorRushGameMode>();
  EXPECT_EQ(bare->ObjectiveText(), "Collect and hold Energy Cells with the lead");
}

}  // namespace
}  // namespace brasswold::match::testing
