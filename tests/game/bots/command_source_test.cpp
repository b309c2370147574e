// The bot brain on the game's own combatants: distance keeping, strafing, reload retreat, plain
// tanks, fire alignment, reaction delay, aim error, line of sight, routes and sidesteps, the
// stuck watch, ultimates, and the objective modes' call sites.

#include <cmath>

#include "engine/math/vector_math.h"
#include "game/abilities/tank_ability_controller.h"
#include "game/characters/hero_definition.h"
#include "game/combat/tank_weapon.h"
#include "game/combat/ultimate_charge.h"
#include "game/match/carried_cells.h"
#include "game/match/game_mode_base.h"
#include "game/match/game_mode_definition.h"
#include "game/match/modes/solo_ffa_game_mode.h"
#include "tests/game/bots/bot_fixture.h"

namespace brasswold::bots::testing {
namespace {

namespace math = engine::math;
using common::TeamId;

constexpr const char* kHeavyTank = "Brasswold/Tanks/Loadouts/Heavy";

class CommandSourceTest : public BotTest {
 protected:
  // Fires until the magazine is empty, waiting out each cooldown in frames.
  static void EmptyMagazine(combat::TankWeapon* weapon) {
    for (int frames = 0; frames < 600 && weapon->CurrentAmmo() > 0; ++frames) {
      if (weapon->CooldownRemaining() <= 0.0f) weapon->TryFire();
      if (weapon->CurrentAmmo() > 0) Step();
    }
    ASSERT_EQ(weapon->CurrentAmmo(), 0);
  }
  static void FillMeter(BotTankCommandSource* bot) {
    auto* charge = bot->GetComponent<combat::UltimateCharge>();
    charge->AddCharge(charge->MaxCharge());
  }
  static float AngleBetween(Vector3 a, Vector3 b) {
    a.y = b.y = 0;
    return math::Angle(a, b);
  }
};

TEST_F(CommandSourceTest, WithoutTargetNothingIsCommanded) {
  BotTankCommandSource* bot = Bot("Alone", {0, 0, 0}, TeamId::Blue);
  Bind();
  Step(10);
  EXPECT_EQ(bot->Move(), Vector2(0, 0));
  EXPECT_FALSE(bot->FireHeld());
  EXPECT_FALSE(bot->HasAimInput());
  EXPECT_FALSE(bot->HasWorldAim());
  EXPECT_FALSE(bot->UltimatePressed());
}

TEST_F(CommandSourceTest, DeadTargetIsDroppedAndTheAimFallsBackToTheBot) {
  BotTankCommandSource* bot = Bot("Hunter", {0, 0, 0}, TeamId::Blue);
  match::MatchCombatant* enemy = Lean("Enemy", {0, 0, 6}, TeamId::Red);
  Bind();
  Step(2);
  ASSERT_TRUE(bot->HasAimInput());
  ASSERT_EQ(bot->CurrentTarget(), enemy->gameObject());
  enemy->Health()->ApplyDamage(1000, nullptr);
  Step();
  EXPECT_EQ(bot->CurrentTarget(), nullptr);
  EXPECT_FALSE(bot->HasAimInput());
  EXPECT_EQ(bot->AimWorldPosition(), bot->transform().position());
}

// The recruit's profile: preferred 7 m, minimum 4 m, so a tolerance of 0.5 m; weapon range 10 m.
TEST_F(CommandSourceTest, HeroKeepsItsDistance) {
  struct Case {
    float distance;
    BotMoveIntent intent;
    Vector2 move;
    bool detected;
  };
  const Case cases[] = {
      {30.0f, BotMoveIntent::Approach, {0, 1}, false},  // beyond detection: approached only
      {10.0f, BotMoveIntent::Approach, {0, 1}, true},
      {7.4f, BotMoveIntent::Strafe, {0.45f, 0}, true},
      {4.5f, BotMoveIntent::Strafe, {0.45f, 0}, true},
      {3.0f, BotMoveIntent::BackOff, {0, -1}, true},
  };
  BotTankCommandSource* bot = Bot("Hero", {0, 0, 0}, TeamId::Blue);
  match::MatchCombatant* enemy = Lean("Enemy", {0, 0, 10}, TeamId::Red);
  Bind();
  ASSERT_TRUE(bot->HeroProfile());
  EXPECT_FLOAT_EQ(bot->DesiredCombatRange(), 7.0f);
  EXPECT_FLOAT_EQ(bot->RangeTolerance(), 0.5f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    enemy->transform().SetPosition({0, 0, c.distance});
    bot->SetTarget(enemy->gameObject());
    bot->EvaluateCommands();
    EXPECT_EQ(bot->MoveIntent(), c.intent);
    EXPECT_NEAR(std::fabs(bot->Move().x), std::fabs(c.move.x), 1e-4f);
    EXPECT_NEAR(bot->Move().y, c.move.y, 1e-4f);
    EXPECT_EQ(bot->TargetDetected(), c.detected);
    if (!c.detected) {
      EXPECT_FALSE(bot->FireHeld());
    }
  }
}

// Out of shots, the recruit (preferred 7 m, minimum 4 m, weapon range 10 m) gives ground only
// back to its preferred distance: beyond it an empty bot keeps its spacing move, since walking
// on to the edge of its reach spent a whole refill walking away from the fight.
TEST_F(CommandSourceTest, HeroRetreatsToReloadOnlyBackToItsPreferredDistance) {
  BotTankCommandSource* bot = Bot("Hero", {0, 0, 0}, TeamId::Blue);
  // Out of reach while the magazine is emptied, so that the bot does not shoot it itself.
  match::MatchCombatant* enemy = Lean("Enemy", {0, 0, 100}, TeamId::Red);
  Bind();
  auto* weapon = bot->GetComponent<combat::TankWeapon>();
  EmptyMagazine(weapon);
  ASSERT_FLOAT_EQ(weapon->Range(), 10.0f);
  struct Case {
    float distance;
    BotMoveIntent intent;
    float forward;  // the move along the line to the target
  };
  const Case cases[] = {
      {3.0f, BotMoveIntent::ReloadRetreat, -1.0f},  // nearer than the minimum
      {6.0f, BotMoveIntent::ReloadRetreat, -1.0f},
      {7.3f, BotMoveIntent::Strafe, 0.0f},  // at the preferred distance: holds and strafes
      {9.5f, BotMoveIntent::Approach, 1.0f},
      {12.0f, BotMoveIntent::Approach, 1.0f},  // beyond the weapon's reach
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    enemy->transform().SetPosition({0, 0, c.distance});
    bot->SetTarget(enemy->gameObject());
    bot->EvaluateCommands();
    EXPECT_EQ(bot->MoveIntent(), c.intent);
    EXPECT_NEAR(bot->Move().y, c.forward, 1e-4f);
    EXPECT_FALSE(bot->FireHeld());
  }
}

// Walking away from a foe behind a wall keeps the bot out of the fight for nothing: it cannot
// shoot back, and the refill comes the same wherever the bot stands.
TEST_F(CommandSourceTest, HeroDoesNotRetreatToReloadFromAFoeOutOfSight) {
  BotTankCommandSource* bot = Bot("Hero", {0, 0, 0}, TeamId::Blue);
  match::MatchCombatant* enemy = Lean("Enemy", {0, 0, 100}, TeamId::Red);
  Bind();
  EmptyMagazine(bot->GetComponent<combat::TankWeapon>());
  enemy->transform().SetPosition({0, 0, 6});
  bot->SetTarget(enemy->gameObject());
  bot->EvaluateCommands();
  ASSERT_EQ(bot->MoveIntent(), BotMoveIntent::ReloadRetreat);
  Block("Wall", {0, 0, 3}, {4, 2.4f, 0.5f});
  bot->EvaluateCommands();
  EXPECT_FALSE(bot->HasLineOfSight());
  EXPECT_EQ(bot->MoveIntent(), BotMoveIntent::Strafe);
}

TEST_F(CommandSourceTest, PlainTankHoldsItsBandAimsExactlyAndNeverRetreatsToReload) {
  BotTankCommandSource* bot = Bot("Tank", {0, 0, 0}, TeamId::Blue);
  ApplyHero(bot, kHeavyTank);
  match::MatchCombatant* enemy = Lean("Enemy", {0, 0, 6}, TeamId::Red);
  Bind();
  ASSERT_FALSE(bot->HeroProfile());
  EXPECT_FLOAT_EQ(bot->DesiredCombatRange(), 7.0f);
  EXPECT_FLOAT_EQ(bot->RangeTolerance(), 1.5f);
  struct Case {
    float distance;
    BotMoveIntent intent;
  };
  for (const Case& c : {Case{9.0f, BotMoveIntent::Approach}, Case{8.4f, BotMoveIntent::Strafe},
                        Case{5.6f, BotMoveIntent::Strafe}, Case{5.0f, BotMoveIntent::BackOff}}) {
    SCOPED_TRACE(c.distance);
    enemy->transform().SetPosition({0, 0, c.distance});
    bot->SetTarget(enemy->gameObject());
    bot->EvaluateCommands();
    EXPECT_EQ(bot->MoveIntent(), c.intent);
    EXPECT_EQ(bot->AimWorldPosition(), Vector3(0, 0.45f, c.distance));
    EXPECT_TRUE(bot->FireHeld()) << "aligned, in sight, no reaction delay";
  }
  enemy->transform().SetPosition({0, 0, 100});
  EmptyMagazine(bot->GetComponent<combat::TankWeapon>());
  enemy->transform().SetPosition({0, 0, 6});
  bot->EvaluateCommands();
  EXPECT_EQ(bot->MoveIntent(), BotMoveIntent::Strafe);
}

TEST_F(CommandSourceTest, FiresOnlyWhenAlignedWithTheAimPoint) {
  BotTankCommandSource* bot = Bot("Tank", {0, 0, 0}, TeamId::Blue);
  ApplyHero(bot, kHeavyTank);
  match::MatchCombatant* enemy = Lean("Enemy", {0, 0, 6}, TeamId::Red);
  Bind();
  // The turret looks along +Z; firing needs a cosine of 0.965 (about 15 degrees).
  for (float degrees : {0.0f, 13.0f, 18.0f, 90.0f}) {
    SCOPED_TRACE(degrees);
    const float a = degrees * math::kPi / 180.0f;
    enemy->transform().SetPosition({6 * std::sin(a), 0, 6 * std::cos(a)});
    bot->SetTarget(enemy->gameObject());
    bot->EvaluateCommands();
    EXPECT_TRUE(bot->HasLineOfSight());
    EXPECT_EQ(bot->FireHeld(), degrees < 15.0f);
  }
}

TEST_F(CommandSourceTest, HeroHoldsFireForItsReactionDelay) {
  BotTankCommandSource* bot = Bot("Hero", {0, 0, 0}, TeamId::Blue);
  match::MatchCombatant* enemy = Lean("Enemy", {0, 0, 6}, TeamId::Red, 100000);
  Bind();
  const float delay = bot->HeroProfile()->ReactionDelay();
  const double start = engine::core::Time::time();
  double firstFire = -1;
  for (int i = 0; i < 60 && firstFire < 0; ++i) {
    Step();
    if (bot->FireHeld()) firstFire = engine::core::Time::time() - start;
  }
  ASSERT_EQ(bot->CurrentTarget(), enemy->gameObject());
  ASSERT_GE(firstFire, 0.0) << "never fired";
  EXPECT_GE(firstFire, delay - 1e-6);
  EXPECT_LT(firstFire, delay + 0.1);
}

TEST_F(CommandSourceTest, HeroAimSwingsWithinItsAimError) {
  BotTankCommandSource* bot = Bot("Hero", {0, 0, 0}, TeamId::Blue);
  match::MatchCombatant* enemy = Lean("Enemy", {0, 0, 8}, TeamId::Red, 100000);
  Bind();
  const float error = bot->HeroProfile()->AimErrorDegrees();
  float largest = 0;
  for (int i = 0; i < 180; ++i) {
    Step();
    if (!bot->HasAimInput()) continue;
    const Vector3 own = bot->transform().position();
    const float angle =
        AngleBetween(bot->AimWorldPosition() - own, enemy->transform().position() - own);
    EXPECT_LE(angle, error + 0.01f);
    largest = std::max(largest, angle);
  }
  EXPECT_GT(largest, 0.5f * error) << "the aim never strayed";
}

TEST_F(CommandSourceTest, WallsBlockTheSightLineCombatantsDoNot) {
  BotTankCommandSource* bot = Bot("Tank", {0, 0, 0}, TeamId::Blue);
  ApplyHero(bot, kHeavyTank);
  match::MatchCombatant* enemy = Lean("Enemy", {0, 0, 8}, TeamId::Red);
  Lean("Ally", {0, 0, 4}, TeamId::Blue);
  Bind();
  bot->SetTarget(enemy->gameObject());
  bot->EvaluateCommands();
  EXPECT_TRUE(bot->HasLineOfSight());
  Block("Wall", {0, 0, 5}, {4, 2, 0.5f});
  bot->EvaluateCommands();
  EXPECT_FALSE(bot->HasLineOfSight());
  EXPECT_FALSE(bot->FireHeld());
}

TEST_F(CommandSourceTest, WalksAroundAWallToItsTarget) {
  Floor(0, 0, 60, 60);
  BotTankCommandSource* bot = Bot("Walker", {0, 0, -6}, TeamId::Blue, {0, 0, 1}, true);
  match::MatchCombatant* enemy = Lean("Enemy", {0, 0, 10}, TeamId::Red, 100000);
  Block("Wall", {0, 0, 2}, {8, 2.4f, 1});
  Bind();
  bool routed = false;
  for (int i = 0; i < 60 * 8; ++i) {
    Step();
    routed = routed || bot->FollowedRoute();
  }
  EXPECT_TRUE(routed);
  EXPECT_GE(bot->RoutePlanCount(), 1);
  EXPECT_TRUE(bot->HasLineOfSight()) << "it got round the wall";
  // It then fights within reach (its reload retreats sway it about its weapon's 10 m).
  const Vector3 p = bot->transform().position();
  EXPECT_LT(math::Distance(p, enemy->transform().position()), 11.0f);
  EXPECT_TRUE(p.z > 1.5f || std::abs(p.x) > 4.0f)
      << "past the wall's near face or clear of its ends, at " << p.x << ", " << p.z;
}

TEST_F(CommandSourceTest, ABotPressingIntoABodyBreaksAwaySideways) {
  Floor(0, 0, 60, 60);
  BotTankCommandSource* bot = Bot("Walker", {0, 0, 0}, TeamId::Blue, {0, 0, 1}, true);
  // The probes take no combatant for an obstacle, so the ally's body holds the bot in place
  // until the stuck watch sends it aside.
  Lean("Ally", {0, 0, 1.0f}, TeamId::Blue);
  Lean("Enemy", {0, 0, 14}, TeamId::Red, 100000);
  Bind();
  double stuckFor = 0.0;
  Vector3 anchor = bot->transform().position();
  for (int i = 0; i < 60 * 4; ++i) {
    Step();
    const Vector3 p = bot->transform().position();
    if (math::Distance(p, anchor) > 0.5f) {
      anchor = p;
      stuckFor = 0.0;
    }
    stuckFor += 1.0 / 60.0;
    ASSERT_LT(stuckFor, 2.5) << "still pressing at " << p.x << ", " << p.z;
  }
  EXPECT_GE(bot->StuckCount(), 1);
}

TEST_F(CommandSourceTest, NearDestinationNeverUsesARoute) {
  BotTankCommandSource* bot = Bot("Hero", {0, 0, 0}, TeamId::Blue);
  match::MatchCombatant* enemy = Lean("Enemy", {0, 0, 1.2f}, TeamId::Red);
  Block("Post", {0.9f, 0, 0.6f}, {0.4f, 2, 0.4f});
  Bind();
  bot->SetTarget(enemy->gameObject());
  bot->EvaluateCommands();
  EXPECT_FALSE(bot->HasActiveRoute());
  EXPECT_EQ(bot->RoutePlanCount(), 0);
}

// The target stands inside a closed pen: no route exists.
class PenTest : public CommandSourceTest {
 protected:
  void BuildPen(Vector3 centre, float half) {
    const float side = 2 * half + 0.5f;
    Block("Pen South", centre + Vector3(0, 0, -half), {side, 2, 0.5f});
    Block("Pen North", centre + Vector3(0, 0, half), {side, 2, 0.5f});
    Block("Pen West", centre + Vector3(-half, 0, 0), {0.5f, 2, side});
    Block("Pen East", centre + Vector3(half, 0, 0), {0.5f, 2, side});
  }
};

TEST_F(PenTest, FailedPlanWaitsForTheReplanningInterval) {
  Floor(0, 0, 60, 60);
  BotTankCommandSource* bot = Bot("Hero", {0, 0, 0}, TeamId::Blue);
  Lean("Penned", {0, 0, 12}, TeamId::Red);
  BuildPen({0, 0, 12}, 2);
  Bind();
  Step();
  ASSERT_EQ(bot->RoutePlanCount(), 1);
  EXPECT_FALSE(bot->HasActiveRoute());
  // Not again every frame: the next plan waits its turn (or the stuck watch, at 1.25 s).
  Step(60);
  EXPECT_EQ(bot->RoutePlanCount(), 1);
  Step(40);
  EXPECT_GE(bot->RoutePlanCount(), 2);
}

TEST_F(PenTest, WithoutRouteTheBotSidestepsTheObstacle) {
  Floor(0, 0, 60, 60);
  // 1.6 m short of the pen's south wall and beyond its preferred distance from the target.
  BotTankCommandSource* bot = Bot("Hero", {0, 0, 5.4f}, TeamId::Blue);
  match::MatchCombatant* penned = Lean("Penned", {0, 0, 14}, TeamId::Red);
  BuildPen({0, 0, 14}, 7);
  Bind();
  bot->SetTarget(penned->gameObject());
  bot->EvaluateCommands();
  ASSERT_EQ(bot->MoveIntent(), BotMoveIntent::Approach);
  ASSERT_TRUE(bot->Sidestepped());
  // The direction (+Z) turned a quarter turn to +X, the bot's first side.
  EXPECT_NEAR(bot->Move().x, 1.0f, 1e-4f);
  EXPECT_NEAR(bot->Move().y, 0.0f, 1e-4f);
  // That side walled off: the other one.
  Block("East Screen", {1.4f, 0, 5.4f}, {0.5f, 2, 3});
  bot->EvaluateCommands();
  EXPECT_NEAR(bot->Move().x, -1.0f, 1e-4f);
}

TEST_F(CommandSourceTest, StuckOnARouteFlipsTheSideAndDropsTheWaypoints) {
  Floor(0, 0, 60, 60);
  // It wants to walk round the wall, but its motor is off: no progress.
  BotTankCommandSource* bot = Bot("Held", {0, 0, -4}, TeamId::Blue);
  Lean("Enemy", {0, 0, 8}, TeamId::Red, 100000);
  Block("Wall", {0, 0, 2}, {8, 2.4f, 1});
  Bind();
  Step();
  ASSERT_TRUE(bot->FollowedRoute());
  ASSERT_EQ(bot->UnstuckDirection(), 1.0f);
  Step(72);
  EXPECT_EQ(bot->StuckCount(), 0);
  Step(6);
  EXPECT_EQ(bot->StuckCount(), 1);
  EXPECT_EQ(bot->UnstuckDirection(), -1.0f);
}

// Each hero's ultimate with the situation that asks for it and one that does not.
struct UltimateCase {
  const char* hero;
  float distance;
  float health;  // fraction of the bot's maximum
  bool pressed;
};

class UltimateTest : public CommandSourceTest,
                     public ::testing::WithParamInterface<UltimateCase> {};

TEST_P(UltimateTest, FollowsItsRule) {
  const UltimateCase& c = GetParam();
  BotTankCommandSource* bot = Bot("Hero", {0, 0, 0}, TeamId::Blue);
  ApplyHero(bot, c.hero);
  match::MatchCombatant* enemy = Lean("Enemy", {0, 0, c.distance}, TeamId::Red, 100000);
  Bind();
  // Past the reaction delay; then a full magazine, the health of the case and a full meter.
  Step(30);
  auto* self = bot->GetComponent<match::MatchCombatant>();
  self->Health()->ResetHealth();
  if (c.health < 1.0f) {
    self->Health()->ApplyDamage(self->Health()->MaxHealth() * (1.0f - c.health) + 0.01f, nullptr);
  }
  self->Weapon()->FillAmmo();
  FillMeter(bot);
  bot->SetTarget(enemy->gameObject());
  bot->EvaluateCommands();
  EXPECT_EQ(bot->UltimatePressed(), c.pressed);
}

INSTANTIATE_TEST_SUITE_P(
    Heroes, UltimateTest,
    ::testing::Values(UltimateCase{"recruit", 6, 1.0f, true},  // directional, within its 11 m
                      UltimateCase{"recruit", 14, 1.0f, false},
                      UltimateCase{"robot", 3, 0.5f, true},  // protection below 60 % health
                      UltimateCase{"robot", 3, 0.7f, false},
                      UltimateCase{"hoodie", 3, 0.7f, true},  // healing: the bot itself is hurt
                      UltimateCase{"hoodie", 3, 1.0f, false},
                      UltimateCase{"salaryman", 6, 1.0f, true},  // otherwise with the fire
                      UltimateCase{"soldier", 6, 1.0f, true},    // barrage within 1.75 x 7.5 m
                      UltimateCase{"soldier", 14, 1.0f, false},
                      UltimateCase{"bear", 1.5f, 0.4f, true},  // fortress at 45 % or less
                      UltimateCase{"bear", 1.5f, 1.0f, false},
                      UltimateCase{"knight", 2, 0.3f, false}),  // a shield is never pressed
    [](const auto& info) {
      return std::string(info.param.hero) + "_" + std::to_string(info.index);
    });

// ---- the objective modes' call sites, with stand-in rule sets

class ObjectiveRules : public match::GameModeBase,
                       public IBotReactorRushRules,
                       public IBotBattleRoyaleRules {
 public:
  std::optional<TeamId> controlling;
  bool gas = false;
  engine::core::Ref<GameObject> cube;
  engine::core::Ref<GameObject> retreat;
  engine::core::Ref<GameObject> crate;

  int32_t BlueScore() const override { return 0; }
  int32_t RedScore() const override { return 0; }
  std::string ObjectiveText() const override { return {}; }
  void ResetMode() override {}
  void BeginMode() override {}
  void TickMode(float) override {}
  void HandleTankKilled(match::MatchCombatant*, match::MatchCombatant*) override {}
  void HandleTimeout() override {}

  bool IsTeamControlling(TeamId team) const override { return controlling == team; }
  std::optional<TeamId> ControllingTeam() const override { return controlling; }
  bool IsGasApproaching(Vector3, float) const override { return gas; }
  GameObject* GasRetreatPoint() const override { return retreat.get(); }
  GameObject* FindNearestCubeObject(Vector3, float) const override { return cube.get(); }
  GameObject* FindNearestCrateObject(Vector3, float) const override { return crate.get(); }
};

class ObjectiveTest : public CommandSourceTest {
 protected:
  ObjectiveRules* Select(common::GameModeKind kind, Vector3 rulesAt = {0, 0, 0}) {
    // A match start deals the bots their heroes against the player's, so the roster has a
    // player: far out of everyone's sight.
    scenes::ArenaCombatantSpec player;
    player.name = "Player";
    player.player = true;
    player.team = TeamId::Blue;
    player.position = Vector3(500, 0, 500);
    player.teams = teams;
    roster.emplace_back(scenes::BuildArenaCombatant(player));
    GameObject* g = GameObject::Create("Rules");
    g->transform().SetPosition(rulesAt);
    auto* rules = g->AddComponent<ObjectiveRules>();
    auto definition = std::make_shared<match::GameModeDefinition>();
    definition->Configure(kind, "", 180, 3, 3, 1.5f, 10, 3, 7, 15, 10, 6, 0.85f, 29, 15);
    auto* controller = g->AddComponent<match::MatchController>();
    if (kind == common::GameModeKind::BattleRoyale) {
      auto* ffa = g->AddComponent<match::modes::SoloFFAGameMode>();
      controller->Configure(nullptr, nullptr, nullptr, nullptr, teams, nullptr, roster, kind,
                            false);
      controller->ConfigureFreeForAll(definition, ffa, false);
      controller->ConfigureBattleRoyale(definition, rules);
    } else {
      controller->Configure(nullptr, definition, nullptr, rules, teams, nullptr, roster, kind,
                            false);
    }
    // The bots under test keep the hero they were built with, whatever the match start dealt.
    std::vector<std::pair<loadout::TankLoadoutController*,
                          std::shared_ptr<characters::TankLoadoutDefinition>>>
        built;
    for (const auto& ref : roster) {
      if (auto* loadout = ref->GetComponent<loadout::TankLoadoutController>()) {
        built.emplace_back(loadout, loadout->Current());
      }
    }
    controller->SelectMode(kind);
    for (const auto& [loadout, definition] : built) loadout->Apply(definition);
    EXPECT_EQ(controller->ActiveMode(), rules);
    return rules;
  }
  // A Battle Royale whose closing gas sends the bots to the safe area's centre, west; the rule
  // set's object lies east.
  ObjectiveRules* ClosingGas() {
    ObjectiveRules* rules = Select(common::GameModeKind::BattleRoyale, {10, 0, 0});
    GameObject* centre = GameObject::Create("Safe Centre");
    centre->transform().SetPosition({-10, 0, 0});
    rules->retreat = centre;
    rules->gas = true;
    return rules;
  }
};

TEST_F(ObjectiveTest, CarrierOfTheControllingTeamRunsFromItsThreat) {
  BotTankCommandSource* bot = Bot("Carrier", {0, 0, 0}, TeamId::Blue);
  match::MatchCombatant* enemy = Lean("Threat", {0, 0, 5}, TeamId::Red);
  Lean("Ally", {-8, 0, 0}, TeamId::Blue);
  ObjectiveRules* rules = Select(common::GameModeKind::ReactorRush);
  rules->controlling = TeamId::Blue;
  auto* self = bot->GetComponent<match::MatchCombatant>();
  ASSERT_TRUE(self->CarriedCells()->TryAdd(2));
  bot->SetTarget(enemy->gameObject());
  bot->EvaluateCommands();
  EXPECT_TRUE(bot->IsEvadingAsCarrier());
  EXPECT_EQ(bot->MoveIntent(), BotMoveIntent::Evade);
  EXPECT_NEAR(bot->Move().y, -1.0f, 1e-4f);
  // Far from any threat it closes on its ally instead.
  enemy->transform().SetPosition({0, 0, 20});
  bot->EvaluateCommands();
  EXPECT_EQ(bot->MoveIntent(), BotMoveIntent::Approach);
  EXPECT_NEAR(bot->Move().x, -1.0f, 1e-4f);
}

TEST_F(ObjectiveTest, AnEscortHoldsBesideTheCarrierItProtects) {
  BotTankCommandSource* escort = Bot("Escort", {0, 0, 0}, TeamId::Blue);
  BotTankCommandSource* carrier = Bot("Carrier", {2, 0, 0}, TeamId::Blue);
  ObjectiveRules* rules = Select(common::GameModeKind::ReactorRush);
  rules->controlling = TeamId::Blue;
  ASSERT_TRUE(carrier->GetComponent<match::CarriedCells>()->TryAdd(3));
  // Pressing on into the carrier pinned both bodies for the rest of a match.
  escort->EvaluateCommands();
  ASSERT_TRUE(escort->IsProtectingCarrier());
  EXPECT_EQ(escort->MoveIntent(), BotMoveIntent::HoldWithAlly);
  EXPECT_EQ(escort->Move(), Vector2(0, 0));
  carrier->transform().SetPosition({6, 0, 0});
  escort->EvaluateCommands();
  EXPECT_EQ(escort->MoveIntent(), BotMoveIntent::Approach) << "it keeps up with the carrier";
  EXPECT_GT(escort->Move().x, 0.5f);
}

TEST_F(ObjectiveTest, ACrateInReachIsShotStandingEvenWithAnEmptyMagazine) {
  BotTankCommandSource* bot = Bot("Breaker", {0, 0, 0}, TeamId::None);
  ObjectiveRules* rules = Select(common::GameModeKind::BattleRoyale, {30, 0, 0});
  rules->crate = Block("Chest", {0, 0, 4}, {1.4f, 1.4f, 1.4f});
  auto* weapon = bot->GetComponent<combat::TankWeapon>();
  for (bool empty : {false, true}) {
    SCOPED_TRACE(empty);
    if (empty) EmptyMagazine(weapon);
    // Backing from a crate (spacing or reloading) pressed bots into the walls behind them.
    bot->EvaluateCommands();
    EXPECT_EQ(bot->MoveIntent(), BotMoveIntent::Idle);
    EXPECT_EQ(bot->Move(), Vector2(0, 0));
  }
  rules->crate->transform().SetPosition({0, 0.7f, 20});
  bot->EvaluateCommands();
  EXPECT_EQ(bot->MoveIntent(), BotMoveIntent::Approach) << "a crate out of reach is closed on";
}

TEST_F(ObjectiveTest, ClosingGasSendsTheBotToTheSafeAreaWhateverElse) {
  BotTankCommandSource* bot = Bot("Runner", {0, 0, 0}, TeamId::None);
  Lean("Enemy", {0, 0, 5}, TeamId::None);
  ObjectiveRules* rules = ClosingGas();
  bot->EvaluateCommands();
  EXPECT_EQ(bot->MoveIntent(), BotMoveIntent::Approach) << "an objective: no spacing";
  EXPECT_NEAR(bot->Move().x, -1.0f, 1e-4f);
  // Without gas a near cube is the destination.
  rules->gas = false;
  rules->cube = Block("Cube", {0, 0, -9}, {0.5f, 0.5f, 0.5f});
  bot->EvaluateCommands();
  EXPECT_NEAR(bot->Move().y, -1.0f, 1e-4f);
}

// The bot keeps its views of the rule set between frames; the rule set going away with its
// match must take them along, or the next decision calls into a freed rule set.
TEST_F(ObjectiveTest, TheRuleSetsViewsGoWithTheRuleSet) {
  BotTankCommandSource* bot = Bot("Runner", {0, 0, 0}, TeamId::None);
  ObjectiveRules* rules = ClosingGas();
  bot->EvaluateCommands();
  ASSERT_NEAR(bot->Move().x, -1.0f, 1e-4f) << "the gas sends it to the safe area";

  GameObject::Destroy(rules->gameObject());
  Step(2);
  bot->EvaluateCommands();
  // Without rules it goes for the one combatant left, the player far to the north-east.
  EXPECT_NEAR(bot->Move().x, 0.7071f, 1e-3f);
  EXPECT_NEAR(bot->Move().y, 0.7071f, 1e-3f);
}

}  // namespace
}  // namespace brasswold::bots::testing
