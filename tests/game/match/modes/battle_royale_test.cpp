// Battle Royale: settings, the closing gas and its poison, places and the last survivor,
// crates, power cubes and the power state, and the gas clouds.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/physics/collider.h"
#include "engine/render/renderer.h"
#include "game/hero_attacks/character_attack_links.h"
#include "game/match/modes/battle_royale_game_mode.h"
#include "game/match/modes/energy_cells.h"
#include "game/match/modes/mode_builders.h"
#include "game/match/modes/reactor_rush_game_mode.h"
#include "game/match/modes/registration.h"
#include "tests/fakes/match_fixture.h"

namespace brasswold::match::testing {
namespace {

using engine::core::FrameDriver;

// Holds a match already in play with its controller switched off, so frames no longer move the
// rules on and each test decides how much match time passes by calling TickMode. Deaths and damage
// still reach the rules without a tick. A test must call Build first, as rules is null until then.
class BattleRoyaleTest : public MatchTest {
 protected:
  // Ten free-for-all combatants; the rules are ticked by the test once play begins.
  void Build(std::shared_ptr<match::modes::BattleRoyaleSettings> values = nullptr) {
    // No team members are asked for, so every combatant is alone and the match is decided by the
    // last one alive.
    ArenaOptions options;
    options.blue = 0;
    options.red = 0;
    options.freeForAll = 10;
    arena = BuildArena(options);
    settings = values ? values : std::make_shared<match::modes::BattleRoyaleSettings>();
    rules = arena.root->AddComponent<match::modes::BattleRoyaleGameMode>();
    // The settings go in before the controller receives the rules and selects the mode, so the
    // match is set up from these values, not from others.
    rules->ConfigureSettings(settings);
    arena.controller->ConfigureBattleRoyale(
        MakeDefinition(common::GameModeKind::BattleRoyale, 1, 1.0f, 300.0f, 0.0f, 0.0f), rules);
    Journal(arena.controller);
    arena.controller->SelectMode(common::GameModeKind::BattleRoyale);
    // 70 frames of 1/60 s are about 1.17 s, enough to leave the countdown. The surplus is already
    // play time, so Elapsed() is slightly above zero when Build returns.
    FrameDriver::StepFrames(70, 1.0 / 60.0);
    ASSERT_EQ(arena.controller->State(), common::MatchState::Playing);
    // From here a stepped frame still runs physics and triggers but does not advance the gas, so
    // collection can be tested without match time passing.
    arena.controller->SetEnabled(false);
  }

  void Advance(float seconds, float step = 0.25f) {
    // Only whole steps are ticked, so a span that is no multiple of the step is rounded up: 0.3 s
    // at 0.25 makes two ticks, 0.5 s. The 1e-4 margin stops float error in the running sum from
    // adding one tick too many.
    for (float t = 0; t < seconds - 1e-4f; t += step) rules->TickMode(step);
  }

  // The damage is far above any health used here, so one call kills, even at full cubes. The null
  // source means that nobody is credited, and the rules react within the call.
  void Kill(Combatant& c) { c.health->ApplyDamage(1e6f, nullptr); }

  Arena arena;
  std::shared_ptr<match::modes::BattleRoyaleSettings> settings;
  // Owned by the arena's root object as a component; this is only a pointer to it.
  match::modes::BattleRoyaleGameMode* rules = nullptr;
};

// A death drops one cube plus one for every full three held, so the pairs sit on both sides of
// each step: 5 held gives 1 + 1 = 2, 6 gives 1 + 2 = 3. A negative count is treated as none and
// still drops one.
TEST(BattleRoyaleSettingsTest, DeathDropsFollowHeldCubes) {
  match::modes::BattleRoyaleSettings s;
  const std::pair<int, int> cases[] = {{0, 1}, {2, 1}, {3, 2},  {5, 2},  {6, 3},
                                       {8, 3}, {9, 4}, {11, 4}, {12, 5}, {-4, 1}};
  for (auto [held, drops] : cases) EXPECT_EQ(s.DeathDropCount(held), drops) << held;
}

TEST_F(BattleRoyaleTest, ZeroClosingAndTickTimesAreClampedWhenLoaded) {
  const auto dir = std::filesystem::temp_directory_path() / "bw_match_modes_resources";
  std::filesystem::create_directories(dir);
  {
    // The inner block ends the stream's life, so the file is flushed and closed before it is
    // loaded. Just two values are given; the others must keep their defaults, which the crate
    // health of 900 checks below.
    std::ofstream out(dir / "BW_BattleRoyaleSettings.json");
    out << R"({"$type": "BattleRoyaleSettings", "closingDuration": 0, "poisonTickSeconds": 0})";
  }
  const std::string previous = engine::assets::Resources::Root();
  engine::assets::Resources::SetRoot(dir.string());
  auto loaded = engine::assets::Resources::Load<match::modes::BattleRoyaleSettings>(
      "BW_BattleRoyaleSettings");
  // The root is put back and the loaded assets dropped before the first assertion, so a failure
  // cannot leave later tests reading this folder. The pointer in loaded keeps the settings alive
  // past UnloadAll.
  engine::assets::Resources::SetRoot(previous);
  engine::assets::Resources::UnloadAll();
  ASSERT_NE(loaded, nullptr);
  EXPECT_GT(loaded->ClosingDuration(), 0.0f);
  EXPECT_GT(loaded->PoisonTickSeconds(), 0.0f);
  EXPECT_FLOAT_EQ(loaded->CrateHealth(), 900.0f);

  // With such settings the rules still tick, and the gas closes at once.
  Build(loaded);
  // The gas starts at 10 s, so 10.5 s is just past it. With a closing time near zero the area is
  // already at its final 2.5 m half extent, and the progress must be a finite number, where
  // dividing by a zero duration would not give one.
  Advance(10.5f);
  EXPECT_TRUE(std::isfinite(rules->ClosingProgress()));
  EXPECT_FLOAT_EQ(rules->SafeHalfExtents().x, 2.5f);
}

TEST_F(BattleRoyaleTest, GasClosesOnScheduleAndPoisonRises) {
  Build();
  // Everyone waits safe in the middle; the few frames of play so far are levelled out.
  for (auto& c : arena.combatants) c.object->transform().SetPosition(Vector3(0));
  // Brings Elapsed() to exactly 0.25 s. All later times build on this: 9.5 s more gives 9.75,
  // still before the gas, and another 0.25 gives 10.0, where it starts.
  rules->TickMode(0.25f - rules->Elapsed());
  EXPECT_FALSE(rules->GasActive());
  Advance(9.5f);
  EXPECT_FALSE(rules->GasActive());
  EXPECT_FLOAT_EQ(rules->SafeHalfExtents().x, 40.0f);
  Advance(0.25f);
  EXPECT_TRUE(rules->GasActive());
  // 67.5 s is half of the 135 s closing time, so the half extent is midway between 40 and 2.5: 40
  // - 0.5 x 37.5 = 21.25.
  Advance(67.5f);
  EXPECT_NEAR(rules->SafeHalfExtents().x, 21.25f, 1e-3f);
  EXPECT_NEAR(rules->SafeHalfExtents().y, 21.25f, 1e-3f);

  // Border cases at 21.25 m: on the border is safe.
  EXPECT_FALSE(rules->IsInGas(Vector3(21.25f, 0, 0)));
  EXPECT_TRUE(rules->IsInGas(Vector3(21.3f, 0, 0)));
  // The second axis of the safe area is world z, and the distance counts on the negative side too:
  // 22 is beyond 21.25.
  EXPECT_TRUE(rules->IsInGas(Vector3(0, 0, -22.0f)));

  // One combatant in the gas takes 300 per tick at this point, one inside takes nothing.
  auto& inside = arena.combatants[0];
  auto& outside = arena.combatants[1];
  inside.object->transform().SetPosition(Vector3(0));
  outside.object->transform().SetPosition(Vector3(30, 0, 0));
  // Health is raised to 1000 because a 300 hit would kill a combatant with the usual 100, and the
  // size of the hit could not be read.
  inside.health->ConfigureMaxHealth(1000.0f, true);
  outside.health->ConfigureMaxHealth(1000.0f, true);
  rules->TickMode(1.0f);
  EXPECT_FLOAT_EQ(inside.health->CurrentHealth(), 1000.0f);
  // The tolerance of 3 is there because the gas has closed a little further by the time this tick
  // lands, and the poison rises with it.
  EXPECT_NEAR(outside.health->CurrentHealth(), 1000.0f - 300.0f, 3.0f);
  EXPECT_EQ(arena.controller->State(), common::MatchState::Playing);
  // Elapsed() goes from 78.5 to 146 s, past the end of closing at 145 s, so the half extent must
  // stop at 2.5 and not shrink further.
  Advance(67.5f);
  EXPECT_FLOAT_EQ(rules->SafeHalfExtents().x, 2.5f);
}

TEST_F(BattleRoyaleTest, PlacesStandingsAndTheLastSurvivor) {
  Build();
  // A place is the number of combatants still alive at the moment of death, the dying one
  // included: the first of ten gets 10, the eighth gets 3. The order of the kills therefore fixes
  // the places checked below.
  for (int i = 0; i < 8; ++i) Kill(arena.combatants[static_cast<size_t>(i)]);
  EXPECT_EQ(rules->GetPlace(arena.combatants[0].match), 10);
  EXPECT_EQ(rules->GetPlace(arena.combatants[7].match), 3);
  EXPECT_EQ(rules->GetPlace(arena.combatants[8].match), 1) << "alive";
  const auto standings = rules->GetStandings();
  ASSERT_EQ(standings.size(), 10u);
  EXPECT_TRUE(standings[0]->IsAlive());
  EXPECT_TRUE(standings[1]->IsAlive());
  // Survivors share place 1, so they are ordered by name to keep the list stable. The dead follow,
  // latest death first, which puts combatant 7 third and combatant 0 last.
  EXPECT_LT(standings[0]->DisplayName(), standings[1]->DisplayName());
  EXPECT_EQ(standings[2], arena.combatants[7].match);
  EXPECT_EQ(standings[9], arena.combatants[0].match);
  EXPECT_EQ(rules->ObjectiveText(), "SURVIVORS 2");

  // The ninth death leaves one alive, and the match ends inside this call without any tick. The
  // winner keeps place 1.
  Kill(arena.combatants[8]);
  EXPECT_EQ(rules->GetPlace(arena.combatants[8].match), 2);
  EXPECT_EQ(arena.controller->State(), common::MatchState::Finished);
  EXPECT_EQ(arena.controller->WinningCombatant(), arena.combatants[9].match);
  EXPECT_EQ(rules->GetPlace(arena.combatants[9].match), 1);
}

TEST_F(BattleRoyaleTest, TwoDyingInOnePoisonTickLeaveNoWinner) {
  Build();
  for (int i = 0; i < 8; ++i) Kill(arena.combatants[static_cast<size_t>(i)]);
  // 60 m is outside even the full 40 m area, so both stand in the gas from the moment it starts.
  // With equal health and equal poison they die in the same tick.
  arena.combatants[8].object->transform().SetPosition(Vector3(60, 0, 0));
  arena.combatants[9].object->transform().SetPosition(Vector3(-60, 0, 0));
  Advance(11.0f);
  EXPECT_EQ(arena.controller->State(), common::MatchState::Finished);
  // The survivor check has to wait until the whole poison tick is dealt. If the first of the two
  // deaths ended the match at once, the other combatant would be named the winner although it dies
  // too.
  EXPECT_EQ(arena.controller->WinningCombatant(), nullptr);
  EXPECT_FALSE(arena.combatants[8].match->IsAlive());
  EXPECT_FALSE(arena.combatants[9].match->IsAlive());
}

TEST_F(BattleRoyaleTest, TimeoutWinsOnlyForASingleSurvivor) {
  Build();
  // Seven deaths leave three alive. Time running out then finishes the match, but with no winner,
  // as the survivors are not ranked against each other.
  for (int i = 0; i < 7; ++i) Kill(arena.combatants[static_cast<size_t>(i)]);
  rules->HandleTimeout();
  EXPECT_EQ(arena.controller->State(), common::MatchState::Finished);
  EXPECT_EQ(arena.controller->WinningCombatant(), nullptr);
}

TEST_F(BattleRoyaleTest, CubesRaiseHealthAndDamageAndScatterAtDeath) {
  Build();
  Combatant& c = arena.combatants[3];
  auto* power = c.object->GetComponent<match::modes::BattleRoyalePowerState>();
  ASSERT_NE(power, nullptr);
  EXPECT_EQ(power->DamageMultiplier(), 1.0f);
  // Damage comes before the cube to show that a cube adds 10 to current health as well as to the
  // maximum: 50 of 100 becomes 60 of 110, not a full refill.
  c.health->ApplyDamage(50.0f, nullptr);
  ASSERT_TRUE(power->AddCube());
  EXPECT_FLOAT_EQ(c.health->MaxHealth(), 110.0f);
  EXPECT_FLOAT_EQ(c.health->CurrentHealth(), 60.0f);
  // Eleven more cubes make twelve, the most one combatant can hold. That gives 100 + 12 x 10 = 220
  // health and 1 + 12 x 0.1 = 2.2 damage; the next cube is refused.
  for (int i = 1; i < 12; ++i) ASSERT_TRUE(power->AddCube());
  EXPECT_FALSE(power->AddCube()) << "the cap";
  EXPECT_FLOAT_EQ(c.health->MaxHealth(), 220.0f);
  EXPECT_FLOAT_EQ(power->DamageMultiplier(), 2.2f);
  // The hero attacks read the multiplier through the link the rule sets install.
  modes::RegisterModes();
  const auto& link = hero_attacks::CharacterAttackLinks::Get().powerMultiplier;
  ASSERT_TRUE(link);
  EXPECT_FLOAT_EQ(link(*c.object).value_or(0.0f), 2.2f);
  // An object without a power state yields no value rather than 1, so the caller can tell "no
  // cubes mode here" from "no bonus".
  EXPECT_FALSE(link(*GameObject::Create("Bystander")).has_value());

  // Starts again from zero cubes. Seven held then give 1 + 7 / 3 = 3 drops, in whole numbers.
  power->ResetForMatch();
  for (int i = 0; i < 7; ++i) power->AddCube();
  const Vector3 at = c.object->transform().position();
  Kill(c);
  ASSERT_EQ(rules->Cubes().size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const Vector3 p = rules->Cubes()[i]->transform().position();
    // The drops are spread evenly on a ring of 0.8 m around the place of death. For three cubes
    // the angles are 0, 120 and 240 degrees, so the second lies at x - 0.4 and about z + 0.69.
    const float theta = 2.0f * engine::math::kPi * static_cast<float>(i) / 3.0f;
    EXPECT_NEAR(p.x, at.x + 0.8f * std::cos(theta), 1e-4f);
    EXPECT_NEAR(p.y, at.y + 0.45f, 1e-4f);
    EXPECT_NEAR(p.z, at.z + 0.8f * std::sin(theta), 1e-4f);
  }
  // The cubes on the ground replace those held; keeping both would multiply cubes at each death.
  EXPECT_EQ(power->Cubes(), 0);
}

TEST_F(BattleRoyaleTest, ACubeGoesToOneCombatantAndStaysForAFullOne) {
  Build();
  Combatant& a = arena.combatants[0];
  Combatant& b = arena.combatants[1];
  Combatant& full = arena.combatants[2];
  a.object->transform().SetPosition(Vector3(5, 0, 0));
  b.object->transform().SetPosition(Vector3(5.3f, 0, 0));
  full.object->transform().SetPosition(Vector3(-5, 0, 0));
  auto* fullPower = full.object->GetComponent<match::modes::BattleRoyalePowerState>();
  // Fills up to the cap by calling until AddCube refuses, so the test does not depend on the cap's
  // value.
  while (fullPower->AddCube()) {
  }
  // Halfway between a and b, 0.15 m from each, so both are within the cube's trigger in the same
  // physics step. Only one may be given the cube.
  rules->SpawnCube(Vector3(5.15f, 0.45f, 0));
  rules->SpawnCube(Vector3(-5, 0.45f, 0));
  FrameDriver::StepFrames(3, 0.02);
  const int taken = a.object->GetComponent<match::modes::BattleRoyalePowerState>()->Cubes() +
                    b.object->GetComponent<match::modes::BattleRoyalePowerState>()->Cubes();
  EXPECT_EQ(taken, 1);
  ASSERT_EQ(rules->Cubes().size(), 1u);
  // The cube left over must be the one under the full combatant: a refused pickup may not use it
  // up.
  EXPECT_NEAR(rules->Cubes()[0]->transform().position().x, -5.0f, 1e-4f);
}

// Cubes are made before play and a collected one is put away for the next drop: that one must
// start as a cube made then would (the fault a pool hides), and whatever held the collected one
// must see it gone.
TEST_F(BattleRoyaleTest, ACollectedCubeComesBackCleanForTheNextDrop) {
  match::modes::RegisterModeTemplates();
  auto values = std::make_shared<match::modes::BattleRoyaleSettings>();
  const auto gold = engine::render::CreateLitMaterial(engine::Vector4(1, 0.8f, 0.2f, 1), "Gold");
  // With a visual template and a material set, each cube gets a child object for its look, and the
  // test can check that the child is restored too.
  values->ConfigureLooks(match::modes::kPowerCubeVisualTemplatePath, gold, nullptr);
  Build(values);
  // No crates here: the largest drop of nine deaths.
  EXPECT_EQ(rules->KeptCubeCount(), 45u);
  // Taken after Build, so the kept cubes are already made. A drop raises the count by two, the
  // cube and its visual, and a collection must bring it back to this number: cubes put away do not
  // count as live objects.
  const size_t objects = engine::core::Runtime::liveObjectCount();

  Combatant& a = arena.combatants[0];
  a.object->transform().SetPosition(Vector3(5, 0, 0));
  auto* power = a.object->GetComponent<match::modes::BattleRoyalePowerState>();
  rules->SpawnCube(Vector3(5, 0.45f, 0));
  ASSERT_EQ(rules->Cubes().size(), 1u);
  match::modes::BattleRoyalePowerCube* cube = rules->Cubes()[0].get();
  auto* trigger = cube->GetComponent<engine::physics::SphereCollider>();
  GameObject* visual = cube->Visual();
  ASSERT_NE(visual, nullptr);
  // Two kinds of handle are kept on purpose. The Refs must turn empty when the cube is collected,
  // while the raw pointers serve to recognise the same object when it returns.
  const engine::core::Ref<GameObject> held(cube->gameObject());
  const engine::core::Ref<GameObject> heldVisual(visual);
  const uint64_t firstSerial = trigger->serial();
  EXPECT_EQ(engine::core::Runtime::liveObjectCount(), objects + 2);
  FrameDriver::StepFrames(3, 0.02);
  ASSERT_EQ(power->Cubes(), 1);
  EXPECT_TRUE(rules->Cubes().empty());
  EXPECT_FALSE(held || heldVisual) << "collected: gone for whoever held it";
  EXPECT_EQ(engine::core::Runtime::liveObjectCount(), objects);

  // The next drop, where nobody stands, while a collider is made in between.
  auto* between = GameObject::Create("Between")->AddComponent<engine::physics::SphereCollider>();
  FrameDriver::Step(0.02);
  rules->SpawnCube(Vector3(30, 0.45f, 30));
  ASSERT_EQ(rules->Cubes().size(), 1u);
  ASSERT_EQ(rules->Cubes()[0].get(), cube) << "the collected cube, brought back";
  EXPECT_EQ(rules->KeptCubeCount(), 44u);
  // The old Refs stay empty even though the object they pointed at is in use again; otherwise code
  // that remembered the collected cube would suddenly hold a different drop.
  EXPECT_FALSE(held || heldVisual);
  EXPECT_FALSE(cube->Collected());
  EXPECT_TRUE(cube->gameObject()->activeInHierarchy());
  EXPECT_GT(trigger->serial(), between->serial());
  EXPECT_GT(trigger->serial(), firstSerial);
  EXPECT_TRUE(trigger->isTrigger());
  EXPECT_FLOAT_EQ(trigger->radius(), 1.0f);
  const Vector3 at = cube->transform().position();
  EXPECT_NEAR(glm::distance(at, Vector3(30, 0.45f, 30)), 0.0f, 1e-5f);
  EXPECT_EQ(cube->Visual(), visual);
  // The visual moves while a cube is in play, so position, rotation and scale are all compared
  // with their starting values, exactly.
  EXPECT_EQ(visual->transform().localPosition(), Vector3(0, 0.15f, 0)) << "the bob starts anew";
  EXPECT_EQ(visual->transform().localRotation(), engine::Quaternion(1, 0, 0, 0));
  EXPECT_EQ(visual->transform().localScale(), Vector3(0.4f));
  auto* look = visual->GetComponent<engine::render::MeshRenderer>();
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(look->sharedMaterial(), gold);
  EXPECT_EQ(rules->FindNearestCube(Vector3(29, 0, 29), 10.0f), cube);

  // It is collected again like a new cube: its trigger pairs anew.
  a.object->transform().SetPosition(Vector3(30, 0, 30));
  FrameDriver::StepFrames(3, 0.02);
  EXPECT_EQ(power->Cubes(), 2);
  EXPECT_TRUE(rules->Cubes().empty());

  // A restart puts the cubes still in play away too, and makes none while enough are kept.
  rules->SpawnCube(Vector3(-30, 0.45f, -30));
  // The count went 45, 44, 45 and 44 over the earlier drops and pickups, then 44 with this last
  // one in play. The reset takes it back to 45, so no cube is lost or made anew.
  rules->ResetMode();
  EXPECT_TRUE(rules->Cubes().empty());
  EXPECT_EQ(rules->KeptCubeCount(), 45u);
}

TEST_F(BattleRoyaleTest, CratesBreakIntoACubeOnlyDuringPlayAndComeBackAtRestart) {
  GameObject* chest = nullptr;
  {
    // The objects must exist before Build, since the rules gather their crates from the scene
    // while they are set up. Both the name and a box collider are needed, and each of the two
    // decoys lacks one of these.
    engine::core::ConstructionScope scope;
    chest = GameObject::Create("Chest 1");
    chest->transform().SetPosition(Vector3(4, 0, 4));
    chest->AddComponent<engine::physics::BoxCollider>();
    GameObject::Create("Chestnut tree");  // no box collider: not a crate
    GameObject::Create("chest")->AddComponent<engine::physics::BoxCollider>();  // case matters
  }
  Build();
  ASSERT_EQ(rules->Crates().size(), 1u);
  match::modes::BattleRoyaleCrate* crate = rules->Crates()[0].get();
  EXPECT_FLOAT_EQ(crate->Health()->MaxHealth(), 900.0f);
  // 899 of 900 leaves the crate standing with 1 health, so the next single point is what breaks
  // it.
  crate->Health()->ApplyDamage(899.0f, nullptr);
  EXPECT_TRUE(crate->IsAvailable());
  crate->Health()->ApplyDamage(1.0f, nullptr);
  EXPECT_FALSE(chest->activeSelf());
  ASSERT_EQ(rules->Cubes().size(), 1u);
  EXPECT_NEAR(rules->Cubes()[0]->transform().position().y, 0.45f, 1e-4f);
  auto* power = arena.combatants[4].object->GetComponent<match::modes::BattleRoyalePowerState>();
  // Gives the restart something to undo: this cube and its extra health must both be gone
  // afterwards.
  power->AddCube();

  // Build switched the controller off; it has to run again for the restart and the following frame
  // to take effect.
  arena.controller->SetEnabled(true);
  arena.controller->StartNewMatch();
  FrameDriver::Step(0.02);
  EXPECT_TRUE(rules->Cubes().empty());
  EXPECT_TRUE(chest->activeSelf());
  EXPECT_TRUE(crate->IsAvailable());
  EXPECT_EQ(power->Cubes(), 0);
  EXPECT_FLOAT_EQ(arena.combatants[4].health->MaxHealth(), 100.0f);
  // A restart must reuse the crate it knows and not register it a second time.
  ASSERT_EQ(rules->Crates().size(), 1u);

  // Not playing (countdown): the crate breaks but leaves nothing.
  crate->Health()->ApplyDamage(1e6f, nullptr);
  EXPECT_FALSE(chest->activeSelf());
  EXPECT_TRUE(rules->Cubes().empty());
}

// The bots' crate finder: the nearest crate within range that stands and lies outside the gas;
// a nearer one that is broken or in the gas never hides it.
TEST_F(BattleRoyaleTest, TheNearestCrateIsTheNearestStandingOneOutsideTheGas) {
  {
    engine::core::ConstructionScope scope;
    // The spots are not in order of distance, so a search that simply takes the first crate in the
    // list would fail.
    const Vector3 spots[] = {{30, 0, 0}, {2, 0, 0}, {26, 0, 0}, {6, 0, 0}, {9, 0, 0}};
    int n = 0;
    for (Vector3 at : spots) {
      GameObject* chest = GameObject::Create("Chest " + std::to_string(++n));
      chest->transform().SetPosition(at);
      chest->AddComponent<engine::physics::BoxCollider>();
    }
  }
  Build();
  ASSERT_EQ(rules->Crates().size(), 5u);
  auto crateAt = [&](float x) -> match::modes::BattleRoyaleCrate* {
    for (const auto& ref : rules->Crates()) {
      // Exact comparison works here because each position is one of the whole numbers above,
      // stored unchanged.
      if (ref->transform().position().x == x) return ref.get();
    }
    return nullptr;
  };
  const Vector3 from(0);
  EXPECT_EQ(rules->FindNearestCrate(from, 50.0f), crateAt(2));
  crateAt(2)->Health()->ApplyDamage(1e6f, nullptr);
  EXPECT_EQ(rules->FindNearestCrate(from, 50.0f), crateAt(6)) << "the broken one skipped";
  // The crate at 6 m is exactly at the limit and is therefore left out.
  EXPECT_EQ(rules->FindNearestCrate(from, 6.0f), nullptr) << "strictly within range";
  crateAt(6)->Health()->ApplyDamage(1e6f, nullptr);
  // The gas closes to 21.25 m: the crates at 26 m and 30 m are in it.
  rules->TickMode(0.25f - rules->Elapsed());
  // 0.25 + 9.75 + 67.5 = 77.5 s, which is 10 s of waiting and half of the 135 s closing.
  Advance(9.75f + 67.5f);
  ASSERT_TRUE(rules->IsInGas(Vector3(26, 0, 0)));
  const Vector3 byTheGas(24, 0, 0);
  // From x = 24 the crates in the gas are nearer, at 2 m and 6 m, than the one at x = 9, which is
  // 15 m away. Both must be passed over, not just the nearest.
  EXPECT_EQ(rules->FindNearestCrate(byTheGas, 50.0f), crateAt(9));
  crateAt(9)->Health()->ApplyDamage(1e6f, nullptr);
  // What remains is either broken or in the gas, so the answer is null even though crates lie
  // within range.
  EXPECT_EQ(rules->FindNearestCrate(byTheGas, 50.0f), nullptr);
}

TEST_F(BattleRoyaleTest, GasCloudsKeepBreathingWhilePaused) {
  Build();
  Advance(20.0f);
  ASSERT_TRUE(rules->GasActive());
  // The controller must run again so that stepped frames reach the rules. Otherwise Elapsed()
  // would stand still whatever the time scale, and the check would prove nothing.
  arena.controller->SetEnabled(true);
  engine::core::Time::SetTimeScale(0.0f);
  FrameDriver::StepFrames(2, 1.0 / 60.0);
  match::modes::BattleRoyaleGasPresentation* gas = rules->GasPresentation();
  ASSERT_TRUE(gas && gas->VisibleCloudCount() > 0);
  // Copied by value, because the instance list is updated by the frames that follow.
  const Vector3 before = gas->Clouds()->instances()[0].position;
  const float elapsed = rules->Elapsed();
  FrameDriver::StepFrames(30, 1.0 / 60.0);  // half a second of real time
  EXPECT_EQ(rules->Elapsed(), elapsed) << "game time stands still";
  EXPECT_NE(gas->Clouds()->instances()[0].position.y, before.y) << "the clouds still breathe";
  // The time scale is set through a static call and is not tied to this test's arena, so it is put
  // back to normal speed.
  engine::core::Time::SetTimeScale(1.0f);
}

TEST_F(BattleRoyaleTest, GasCloudsHideBeforeClosingAndLineTheEdges) {
  Build();
  match::modes::BattleRoyaleGasPresentation* gas = rules->GasPresentation();
  ASSERT_NE(gas, nullptr);
  EXPECT_EQ(gas->gameObject()->name(), "Toxic Cloud Field");
  EXPECT_EQ(gas->VisibleCloudCount(), 0);
  EXPECT_TRUE(gas->Clouds()->instances().empty());

  // The closing state flipping rebuilds at once, whatever the rate limit says.
  gas->Refresh(settings.get(), Vector2(40, 40), true, false);
  gas->Refresh(settings.get(), Vector2(10, 5), false, true);
  const auto& clouds = gas->Clouds()->instances();
  ASSERT_EQ(static_cast<int>(clouds.size()), gas->VisibleCloudCount());
  int edgeOne = 0;
  for (const auto& cloud : clouds) {
    // Edge 1 (right side): x = 10 + 0.42 x size, alpha 0.64, every 2.6 m from z = -5.
    if (cloud.position.x >= 11.33f && cloud.position.x <= 11.86f && cloud.color.a == 163 &&
        std::abs(cloud.position.z) <= 5.0f) {
      ++edgeOne;
    }
    // No field cloud lies inside the safe rectangle.
    EXPECT_FALSE(std::abs(cloud.position.x) < 10.0f && std::abs(cloud.position.z) < 5.0f &&
                 cloud.color.a > 170);
  }
  EXPECT_EQ(edgeOne, 4);
  EXPECT_GT(gas->VisibleCloudCount(), 100);
  EXPECT_LE(gas->VisibleCloudCount(), match::modes::BattleRoyaleGasPresentation::kMaximumClouds);

  // Unforced refreshes within 0.1 s of real time do nothing.
  const int before = gas->VisibleCloudCount();
  // The much smaller area would give a different number of clouds if it were applied, so an
  // unchanged count shows that the call was skipped.
  gas->Refresh(settings.get(), Vector2(1, 1), false, true);
  EXPECT_EQ(gas->VisibleCloudCount(), before);
}

}  // namespace
namespace {

// Uses the scene builders on a bare root, with no arena or controller, to check that the parts
// they create are connected and start in the right state.
TEST_F(MatchTest, SceneBuildersWireTheObjectiveModes) {
  GameObject* root = GameObject::Create("Match");
  match::modes::EnergyCellSpawner* spawner =
      match::modes::BuildEnergyCellSpawner(root, Vector3(0, 0, 0));
  EXPECT_EQ(spawner->PooledCellCount(), 29);
  match::modes::EnergyDepositZone* blue =
      match::modes::BuildDepositZone(root, common::TeamId::Blue, Vector3(-10, 0, 0));
  match::modes::EnergyDepositZone* red =
      match::modes::BuildDepositZone(root, common::TeamId::Red, Vector3(10, 0, 0));
  match::modes::ReactorRushGameMode* rush =
      match::modes::AddReactorRushRules(root, spawner, blue, red);
  EXPECT_EQ(rush->CellSpawner(), spawner);
  // The zones start inactive, yet Contains still answers from their position and size.
  EXPECT_FALSE(blue->gameObject()->activeSelf());
  EXPECT_FALSE(red->gameObject()->activeSelf());
  EXPECT_TRUE(blue->Contains(Vector3(-8.5f, 1.0f, 1.0f)));
  // This point is straight above the centre, so it is the height of 2.5 m alone that puts it
  // outside.
  EXPECT_FALSE(blue->Contains(Vector3(-10, 2.5f, 0)));

  GameObject* crate = match::modes::BuildBattleRoyaleCrate(root, 3, Vector3(5, 0, 5));
  // The name matters: the rules recognise crates in the scene by it, so a builder using another
  // name would make chests that are never found.
  EXPECT_EQ(crate->name(), "Chest 3");
  match::modes::BattleRoyaleGameMode* royale = match::modes::AddBattleRoyaleRules(root);
  // No settings were configured before this call, so the rules must fetch the built-in ones
  // themselves. It also has to work without the two arguments.
  royale->Initialize(nullptr, nullptr);
  ASSERT_NE(royale->Settings(), nullptr) << "the built-in BW_BattleRoyaleSettings";
  EXPECT_FLOAT_EQ(royale->Settings()->ClosingDuration(), 135.0f);
  EXPECT_NE(royale->Settings()->CubeVisualTemplate(), nullptr);
  EXPECT_NE(royale->Settings()->GasParticleMaterial(), nullptr) << "the game's own gas look";
  EXPECT_NE(royale->Settings()->PowerUpMaterial(), nullptr);
}

}  // namespace
}  // namespace brasswold::match::testing
