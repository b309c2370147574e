// The mode definition asset, the shipped mode assets, the combatant's life and identity rules
// and the match telemetry.

#include "engine/assets/resources.h"
#include "game/abilities/tank_ability_controller.h"
#include "game/common/match_link.h"
#include "game/input/mobile_tank_command_source.h"
#include "game/input/player_input_router.h"
#include "game/match/combatant_renewal.h"
#include "game/match/local_match_telemetry.h"
#include "tests/fakes/match_fixture.h"

namespace brasswold::match::testing {
namespace {

using engine::core::FrameDriver;
constexpr double kFrame = 1.0 / 60.0;

TEST(GameModeDefinitionTest, AuthoredValuesAreClamped) {
  GameModeDefinition d;
  // Each duration, radius or count checked below is zero or negative here, so the getter must
  // return its lower bound: 1 s for the match, 0.1 s for the two intervals that may not be zero, 1
  // for counts, 0 for the rest.
  engine::assets::ReadFields(d, engine::assets::Json::parse(R"({
    "modeKind": "Annihilation", "matchDuration": 0, "countdownDuration": -3,
    "respawnDelay": -1, "spawnProtectionDuration": -1, "scoreTarget": 0, "teamSize": 0,
    "playerCount": -4, "cellSpawnInterval": 0, "maximumLooseCells": 0, "heldCellTarget": -1,
    "cellSpawnRadius": -2, "totalCellLimit": 0, "controlCountdownDuration": 0})"),
                             "test");
  EXPECT_EQ(d.MatchDuration(), 1.0f);
  EXPECT_EQ(d.CountdownDuration(), 0.0f);
  EXPECT_EQ(d.RespawnDelay(), 0.0f);
  EXPECT_EQ(d.SpawnProtectionDuration(), 0.0f);
  EXPECT_EQ(d.ScoreTarget(), 1);
  EXPECT_EQ(d.TeamSize(), 1);
  EXPECT_EQ(d.CellSpawnInterval(), 0.1f);
  EXPECT_EQ(d.MaximumLooseCells(), 1);
  EXPECT_EQ(d.HeldCellTarget(), 1);
  EXPECT_EQ(d.CellSpawnRadius(), 0.0f);
  EXPECT_EQ(d.TotalCellLimit(), 1);
  EXPECT_EQ(d.ControlCountdownDuration(), 0.1f);
  EXPECT_EQ(d.DisplayName(), "Annihilation") << "the default";
}

TEST(GameModeDefinitionTest, PlayerCountFollowsTheKind) {
  // The same team size of 4 and player count of 3 go in for each kind. The two team kinds derive
  // their total from two teams, 2 * 4 = 8, and ignore the 3; the other two take the 3 as it
  // stands.
  for (auto [kind, expected] : {std::pair{common::GameModeKind::Annihilation, 8},
                                {common::GameModeKind::ReactorRush, 8},
                                {common::GameModeKind::SoloFFA, 3},
                                {common::GameModeKind::BattleRoyale, 3}}) {
    GameModeDefinition d;
    engine::assets::ReadFields(
        d, engine::assets::Json{{"modeKind", ToString(kind)}, {"teamSize", 4}, {"playerCount", 3}},
        "test");
    EXPECT_EQ(d.PlayerCount(), expected) << ToString(kind);
    EXPECT_EQ(d.TeamSize(), 4) << "validation does not tie the two";
  }
}

TEST(GameModeDefinitionTest, ConfigureCouplesTeamSizeAndPlayerCount) {
  GameModeDefinition d;
  // A blank name falls back to the name of the kind. The sixth number, 5, comes out as the player
  // count while the team size is held at 1, unlike reading the fields from JSON, which leaves the
  // two independent.
  d.Configure(common::GameModeKind::BattleRoyale, "  ", 0, -1, 2, 1, 0, 5, 0, 0, 0, 0, -1, 0, 0);
  EXPECT_EQ(d.TeamSize(), 1);
  EXPECT_EQ(d.PlayerCount(), 5);
  EXPECT_EQ(d.DisplayName(), "BattleRoyale");
  EXPECT_EQ(d.MatchDuration(), 1.0f);
  EXPECT_EQ(d.CountdownDuration(), 0.0f);
  EXPECT_EQ(d.ScoreTarget(), 1);
  EXPECT_EQ(d.ControlCountdownDuration(), 0.1f);

  // The same object is configured again, so values left from the previous call must be
  // overwritten. Here the expected player count is 9, not the 2 passed as the sixth number.
  d.Configure(common::GameModeKind::SoloFFA, "Solo", 60, 3, 3, 1, 10, 2, 7, 15, 10, 9, 0.85f, 29,
              15);
  EXPECT_EQ(d.PlayerCount(), 9);
  EXPECT_EQ(d.TeamSize(), 1);
  EXPECT_EQ(d.DisplayName(), "Solo");

  d.Configure(common::GameModeKind::ReactorRush, "", 60, 3, 3, 1, 10, 0, 7, 15, 10, 9, 0.85f, 29,
              15);
  // A sixth number of 0 is raised to a team of 1, and two teams of 1 make the 2 players expected
  // next.
  EXPECT_EQ(d.TeamSize(), 1);
  EXPECT_EQ(d.PlayerCount(), 2);
  EXPECT_EQ(d.DisplayName(), "ReactorRush");
}

TEST(GameModeDefinitionTest, ShippedModeAssetsLoad) {
  // Assets loaded by earlier tests are dropped first, so the loads below do not depend on what ran
  // before.
  engine::assets::Resources::UnloadAll();
  struct Case {
    const char* path;
    common::GameModeKind kind;
  };
  for (const Case& c : {Case{"BW_Mode_Annihilation", common::GameModeKind::Annihilation},
                        Case{"BW_Mode_ReactorRush", common::GameModeKind::ReactorRush},
                        Case{"BW_Mode_SoloFFA", common::GameModeKind::SoloFFA},
                        Case{"BW_Mode_BattleRoyale", common::GameModeKind::BattleRoyale}}) {
    // The path is checked against the kind here, and the kind stored in the asset after loading.
    // Two assets with swapped contents would pass this line and fail the later one.
    EXPECT_EQ(GameModeDefinition::ResourcePathFor(c.kind), c.path);
    auto d = engine::assets::Resources::Load<GameModeDefinition>(c.path);
    ASSERT_TRUE(d) << c.path;
    EXPECT_EQ(d->ModeKind(), c.kind) << c.path;
  }
  auto settings = engine::assets::Resources::Load<SafeSpawnSettings>("BW_SafeSpawnSettings");
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->SafestCandidateCount, 3);
  engine::assets::Resources::UnloadAll();
}

TEST_F(MatchTest, RuleSetsOnTheirOwn) {
  GameObject* g = GameObject::Create("Rules");
  auto* annihilation = g->AddComponent<match::modes::AnnihilationGameMode>();
  auto* solo = g->AddComponent<match::modes::SoloFFAGameMode>();
  EXPECT_EQ(annihilation->ObjectiveText(), "Eliminate enemies");
  EXPECT_EQ(solo->ObjectiveText(), "Free For All");
  // Never initialised: resets, scores and timeouts reach no controller and change nothing.
  annihilation->ResetMode();
  annihilation->AddScore(common::TeamId::Blue, 5);
  annihilation->HandleTimeout();
  EXPECT_EQ(annihilation->BlueScore(), 0);
  solo->ResetMode();
  solo->HandleTimeout();
  EXPECT_TRUE(solo->GetStandings().empty());
  EXPECT_EQ(solo->Winner(), nullptr);

  // Until a definition is set the objective text is a general phrase; afterwards it carries the
  // score target, so 7 gives "First to 7".
  annihilation->ConfigureDefinition(MakeDefinition(common::GameModeKind::Annihilation, 7));
  solo->ConfigureDefinition(MakeDefinition(common::GameModeKind::SoloFFA, 12));
  EXPECT_EQ(annihilation->ObjectiveText(), "First to 7");
  EXPECT_EQ(solo->ObjectiveText(), "First to 12 kills");
}

// ---- the combatant ---------------------------------------------------------------------------

class MatchCombatantTest : public MatchTest {};

// Combat asks the match through common::MatchLink: the match's answers stand once one of its
// objects exists, a stand-in installed over them comes first, and clearing the stand-ins
// brings the match's answers back.
TEST_F(MatchCombatantTest, TheMatchAnswersMatchLinkUnderAnyStandIn) {
  GameObject* blue = GameObject::Create("Blue");
  blue->AddComponent<TeamMember>(common::TeamId::Blue);
  // The turret has no team component of its own, so its team can only come from the object above
  // it.
  GameObject* turret = GameObject::Create("Turret", blue);
  EXPECT_EQ(common::MatchLink::TeamOf(turret), common::TeamId::Blue) << "from the parents";
  EXPECT_EQ(common::MatchLink::TeamOf(GameObject::Create("Rock")), common::TeamId::None);

  // Only one of the answers is filled in. The ones left empty must fall through to the match,
  // which is why the IsAlive question below still gets a real answer.
  common::MatchLink::Answers standIn;
  standIn.teamOf = [](const GameObject*) { return common::TeamId::Red; };
  common::MatchLink::Install(standIn);
  EXPECT_EQ(common::MatchLink::TeamOf(turret), common::TeamId::Red);
  EXPECT_TRUE(common::MatchLink::IsAlive(blue)) << "a question the stand-in leaves open";
  common::MatchLink::Clear();
  EXPECT_EQ(common::MatchLink::TeamOf(turret), common::TeamId::Blue);
}

TEST_F(MatchCombatantTest, WithoutHealthItIsNeverAliveNorSwitchedOn) {
  GameObject* g = GameObject::Create("Shell");
  auto* behaviour = g->AddComponent<ScriptedCommandSource>();
  auto* c = g->AddComponent<MatchCombatant>();
  // The behaviour is handed over as one of those the gameplay switch controls, while the health
  // and the other parts are null.
  c->Configure(nullptr, false, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
               nullptr, {behaviour}, {}, {});
  EXPECT_FALSE(c->IsAlive());
  EXPECT_FALSE(c->IsVisibleTo(nullptr));
  c->BeginPlaying(1.0f);
  // The behaviour starts enabled, so this check alone only shows that it was not switched off. The
  // second call, made after disabling it, shows that BeginPlaying does not switch it on either.
  EXPECT_TRUE(behaviour->enabled()) << "BeginPlaying leaves a lifeless combatant alone";
  c->SetGameplayEnabled(false);
  c->BeginPlaying(1.0f);
  EXPECT_FALSE(behaviour->enabled());
}

TEST_F(MatchCombatantTest, TheDeadAreNeverSwitchedOn) {
  Combatant c = MakeCombatant("Tank", common::TeamId::Red);
  c.health->ApplyDamage(1000.0f, nullptr);
  EXPECT_EQ(c.match->Deaths(), 1);
  // The switch is asked to turn on, but being alive is a condition of it, so the weapon and the
  // command source stay off after death.
  c.match->SetGameplayEnabled(true);
  EXPECT_FALSE(c.weapon->enabled());
  EXPECT_FALSE(c.source->enabled());
  c.match->BeginPlaying(2.0f);
  EXPECT_FALSE(c.protection->IsActive());
  EXPECT_FALSE(c.match->HasPendingRespawn()) << "no match bound: nobody respawns it";
  // Preparing revives the combatant and clears its deaths, yet leaves the weapon off. Starting
  // play is a separate step, which lets a countdown run in between.
  c.match->PrepareForMatch(true);
  EXPECT_TRUE(c.match->IsAlive());
  EXPECT_EQ(c.match->Deaths(), 0);
  EXPECT_FALSE(c.weapon->enabled()) << "prepared combatants wait frozen";
}

TEST_F(MatchCombatantTest, ThePlayersInputFollowsTheGameplaySwitch) {
  Combatant c = MakeCombatant("Hero", common::TeamId::Blue, /*player=*/true);
  // Both input components join after the combatant was made, so references taken only at that
  // moment would miss them and the switch would not reach them.
  auto* router = c.object->AddComponent<input::PlayerInputRouter>();
  auto* touch = c.object->AddComponent<input::MobileTankCommandSource>();
  c.match->SetGameplayEnabled(false);
  EXPECT_FALSE(router->enabled());
  EXPECT_FALSE(touch->enabled());
  c.match->SetGameplayEnabled(true);
  EXPECT_TRUE(router->enabled());
  EXPECT_TRUE(touch->enabled());
  c.health->ApplyDamage(1000.0f, nullptr);
  EXPECT_FALSE(router->enabled()) << "switched off by the death";
  // Asking for gameplay again must not give a dead player its input back.
  c.match->SetGameplayEnabled(true);
  EXPECT_FALSE(touch->enabled());
}

TEST_F(MatchCombatantTest, PreparingMakesTheCombatantWholeAgain) {
  Combatant c = MakeCombatant("Tank", common::TeamId::Blue);
  c.source->fire = true;
  // At 60 frames a second this is 42 frames of held fire, enough to spend ammunition and leave
  // shots in flight. The two asserts below make sure of it, since otherwise the checks after
  // preparing would prove nothing.
  FrameDriver::StepSeconds(0.7, kFrame);
  c.source->fire = false;
  ASSERT_LT(c.weapon->CurrentAmmo(), c.weapon->AmmoCapacity());
  ASSERT_GT(c.pool->ActiveCount(), 0);
  c.match->GetComponent<combat::UltimateCharge>()->AddCharge(40.0f);
  c.match->GetComponent<match::CarriedCells>()->TryAdd(3);
  // The address of this local serves as the key of the modifier. The factor of 2 moves the
  // combined multiplier away from 1, so the later check for 1 shows that preparing removed it.
  const int key = 0;
  c.health->DamageModifiers()->SetIncomingModifier(&key, 2.0f);
  c.health->ApplyDamage(30.0f, nullptr);

  c.match->PrepareForMatch(true);
  EXPECT_EQ(c.weapon->CurrentAmmo(), c.weapon->AmmoCapacity());
  EXPECT_EQ(c.pool->ActiveCount(), 0) << "shots in flight are taken back";
  EXPECT_EQ(c.match->GetComponent<combat::UltimateCharge>()->CurrentCharge(), 0.0f);
  EXPECT_EQ(c.match->GetComponent<match::CarriedCells>()->Count(), 0);
  EXPECT_EQ(c.health->DamageModifiers()->CombinedIncomingMultiplier(), 1.0f);
  EXPECT_FLOAT_EQ(c.health->CurrentHealth(), c.health->MaxHealth());
}

// A part built above the match that notes what the health shows at each of its two steps.
class HealthNotingRenewal : public engine::core::Component, public ICombatantRenewal {
 public:
  void RenewBeforeHealth() override { seenBefore.push_back(Health()); }
  void RenewAfterMotion() override { seenAfter.push_back(Health()); }
  std::vector<float> seenBefore;
  std::vector<float> seenAfter;

 private:
  // The part must sit on the same object as a combat::Health: the lookup starts from its own
  // object and the result is used without a check.
  float Health() const { return GetComponent<combat::Health>()->CurrentHealth(); }
};

// A part may set the maximum the health refills to (the Battle Royale power does), so it renews
// before the refill; the rest renews after it, at a new match and at a respawn alike.
TEST_F(MatchCombatantTest, PartsAboveTheMatchRenewBeforeAndAfterTheHealthRefills) {
  Combatant c = MakeCombatant("Tank", common::TeamId::Blue);
  auto* part = c.object->AddComponent<HealthNotingRenewal>();
  c.health->ApplyDamage(30.0f, nullptr);
  const float wounded = c.health->CurrentHealth();
  ASSERT_LT(wounded, c.health->MaxHealth());

  c.match->PrepareForMatch(true);
  // Comparing whole vectors checks the call count as well as the value: one call at the wounded
  // health, then one at the maximum. Exact equality works because the same stored floats are read
  // back.
  EXPECT_EQ(part->seenBefore, std::vector<float>{wounded});
  EXPECT_EQ(part->seenAfter, std::vector<float>{c.health->MaxHealth()});

  // The health is full again, so the same 30 damage brings it to the same wounded value. That is
  // why the earlier reading is expected twice, this time through the respawn path.
  c.health->ApplyDamage(30.0f, nullptr);
  c.match->ResetRuntimeState();
  EXPECT_EQ(part->seenBefore, (std::vector<float>{wounded, wounded}));
  EXPECT_EQ(part->seenAfter.size(), 2u);
}

TEST_F(MatchCombatantTest, AnOffensiveAbilityEndsSpawnProtection) {
  // Declared outside the block because the handles are used after the construction scope has
  // closed.
  Combatant c;
  {
    // The ability controller is added after the combatant. Building both inside one scope lets the
    // combatant still find it, as the check below the block requires.
    engine::core::ConstructionScope scope;
    c = MakeCombatant("Tank", common::TeamId::Blue);
    c.object->AddComponent<abilities::TankAbilityController>();
  }
  ASSERT_NE(c.match->Abilities(), nullptr) << "found on the object at creation";
  c.protection->Activate(3.0f);
  // The event is raised directly, so the test covers the link from an offensive action to the
  // protection without needing a real ability.
  c.match->Abilities()->OffensiveAction.Raise();
  EXPECT_FALSE(c.protection->IsActive());
  // The full 10 points land, so the protection has stopped blocking damage and not merely changed
  // its flag.
  EXPECT_FLOAT_EQ(c.health->ApplyDamage(10.0f, nullptr), 10.0f);
}

TEST_F(MatchCombatantTest, IdentityAndDisplayName) {
  Combatant bot = MakeCombatant("Tank 7", common::TeamId::Blue);
  Combatant player = MakeCombatant("Hero Object", common::TeamId::Blue, /*player=*/true);
  // With no identity set, a bot shows the name of its object, while the player shows "Player"
  // whatever its object is called.
  EXPECT_EQ(bot.match->DisplayName(), "Tank 7");
  EXPECT_EQ(player.match->DisplayName(), "Player");
  // A blank identity counts as none, so the object's name still shows. A real one is trimmed at
  // both ends and keeps the space inside it.
  bot.match->ConfigureIdentity("   ");
  EXPECT_EQ(bot.match->DisplayName(), "Tank 7");
  bot.match->ConfigureIdentity("  Ada Lovelace \t");
  EXPECT_EQ(bot.match->DisplayName(), "Ada Lovelace");
  player.match->ConfigureIdentity("HERO-1A2B");
  EXPECT_EQ(player.match->DisplayName(), "HERO-1A2B");
}

TEST_F(MatchCombatantTest, FreeForAllAndBackRestoresTheAuthoredTeam) {
  Combatant c = MakeCombatant("Tank", common::TeamId::Red);
  // Only the effective team becomes None. The authored team is kept apart from it, and that is
  // what makes the way back to Red possible.
  c.match->SetFreeForAll(true);
  EXPECT_EQ(c.match->Team(), common::TeamId::None);
  EXPECT_EQ(c.match->AuthoredTeam(), common::TeamId::Red);
  EXPECT_TRUE(c.indicator->activeSelf()) << "the marker shows the relation in a free-for-all";
  c.match->SetFreeForAll(false);
  EXPECT_EQ(c.match->Team(), common::TeamId::Red);
  EXPECT_TRUE(c.indicator->activeSelf());
  // This time the combatant dies during the free-for-all. The team must still be restored, but the
  // marker has to stay hidden, because leaving the mode is no reason to show a dead combatant's
  // marker.
  c.match->SetFreeForAll(true);
  c.health->ApplyDamage(1000.0f, nullptr);
  c.match->SetFreeForAll(false);
  EXPECT_EQ(c.match->Team(), common::TeamId::Red);
  EXPECT_FALSE(c.indicator->activeSelf()) << "shown again only while alive";

  // Without a team member there is nothing to switch.
  GameObject* g = GameObject::Create("Loner");
  // It has health but no team component, so the switch finds nothing to change and the team stays
  // None.
  g->AddComponent<combat::Health>();
  auto* loner = g->AddComponent<MatchCombatant>();
  loner->SetFreeForAll(true);
  EXPECT_EQ(loner->Team(), common::TeamId::None);
}

TEST_F(MatchCombatantTest, BattleRoyaleDeathsStartNoRespawn) {
  // The numbers are score target 1, no countdown, 60 s of play, a respawn delay of 1 s and no
  // spawn protection. Play therefore begins at the selection, and the hit below lands at once.
  auto br = MakeDefinition(common::GameModeKind::BattleRoyale, 1, 0.0f, 60.0f, 1.0f, 0.0f);
  ArenaOptions options;
  Arena a = BuildArena(options);
  // The free-for-all rules stand in for the Battle Royale rules: only the kind matters here.
  auto* standIn = a.root->AddComponent<match::modes::SoloFFAGameMode>();
  a.controller->ConfigureBattleRoyale(br, standIn);
  a.controller->SelectMode(common::GameModeKind::BattleRoyale);
  ASSERT_EQ(a.controller->ActiveModeKind(), common::GameModeKind::BattleRoyale);
  EXPECT_FALSE(a.controller->CanRespawn());
  a.combatants[3].health->ApplyDamage(1000.0f, a.combatants[1].object);
  EXPECT_FALSE(a.combatants[3].match->HasPendingRespawn());
  // Two seconds is twice the respawn delay, so a respawn that had been started would be visible by
  // now.
  FrameDriver::StepSeconds(2.0, kFrame);
  EXPECT_FALSE(a.combatants[3].match->IsAlive());
  EXPECT_EQ(a.combatants[1].match->Kills(), 1) << "everyone is an enemy";
}

// ---- telemetry ---------------------------------------------------------------------------

TEST_F(MatchTest, TelemetryMeasuresThePaceOfEachMatch) {
  ArenaOptions options;
  // A target of 10 keeps the kills below from ending the match, and a protection of 0 lets each
  // hit land without waiting.
  options.annihilation =
      MakeDefinition(common::GameModeKind::Annihilation, 10, 0.5f, 60.0f, 1.0f, 0.0f);
  Arena a = BuildArena(options);
  auto* telemetry = a.root->AddComponent<LocalMatchTelemetry>();
  telemetry->Configure(a.controller);
  a.controller->SelectMode(common::GameModeKind::Annihilation);
  // The countdown takes 0.5 s, so play has been running for about 0.1 s and there is still no
  // first damage; -1 stands for that.
  FrameDriver::StepSeconds(0.6, kFrame);
  EXPECT_EQ(telemetry->FirstDamageTime(), -1.0f) << "nobody hurt yet";

  FrameDriver::StepSeconds(1.0, kFrame);
  a.combatants[3].health->ApplyDamage(1000.0f, a.combatants[0].object);  // credited
  const float first = telemetry->FirstDamageTime();
  // The time counts from the start of play, not from the selection: 0.6 + 1.0 - 0.5 = 1.1 s. The
  // tolerance of 0.05 s equals three frames.
  EXPECT_NEAR(first, 1.1f, 0.05f) << "play began at 0.5 s, the hit came at 1.6 s";
  a.combatants[4].health->ApplyDamage(1000.0f, a.combatants[4].object);  // own attack
  a.combatants[5].health->ApplyDamage(1000.0f, nullptr);                 // no combatant
  GameObject* hazard = GameObject::Create("Hazard");
  a.combatants[1].health->ApplyDamage(1000.0f, hazard);
  // Four combatants have died by now. The telemetry counts two of those deaths as kills, while the
  // score has only the one credited to Blue, so the two numbers must not be derived from each
  // other.
  EXPECT_EQ(telemetry->NaturalKills(), 2);
  EXPECT_FLOAT_EQ(telemetry->FirstDamageTime(), first);
  EXPECT_EQ(telemetry->FinalBlueScore(), 1);
  EXPECT_EQ(telemetry->FinalRedScore(), 0);

  a.controller->StartNewMatch();  // countdown 0.5 s
  // The new countdown has run out again, so the cleared values are those of a match in play, not
  // only of one about to start.
  FrameDriver::StepSeconds(0.6, kFrame);
  EXPECT_EQ(telemetry->NaturalKills(), 0);
  EXPECT_EQ(telemetry->FirstDamageTime(), -1.0f);
  EXPECT_EQ(telemetry->FinalBlueScore(), 0);
}

}  // namespace
}  // namespace brasswold::match::testing
