// The match played end to end in a headless arena: countdown, play, kills, scores, respawns,
// the finish and the freeze, the entry guard and the debug keys.

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/scripted_input.h"
#include "engine/render/renderer.h"
#include "game/characters/character_catalog.h"
#include "game/characters/hero_definition.h"
#include "game/characters/tank_loadout_definition.h"
#include "game/match/match_controller_hooks.h"
#include "game/match/modes/battle_royale_game_mode.h"
#include "game/match/modes/registration.h"
#include "game/match_ui/match_loading_controller.h"
#include "game/match_ui/registration.h"
#include "tests/fakes/match_fixture.h"

namespace brasswold::match::testing {
namespace {

using engine::core::FrameDriver;
// Waits that must outlast a delay run slightly past it, such as 1.05 s for a countdown of 1 s.
// That leaves a few frames for rounding in the summed steps.
constexpr double kFrame = 1.0 / 60.0;

// Filters by the authored team, because the current team is None in a free-for-all. The result
// keeps the roster order, so in a three against three arena blue[0] is the player and red[0] is
// Bot 3. The copies point to the same objects as the arena's.
std::vector<Combatant> OfTeam(const Arena& a, common::TeamId team) {
  std::vector<Combatant> out;
  for (const Combatant& c : a.combatants) {
    if (c.match->AuthoredTeam() == team) out.push_back(c);
  }
  return out;
}

// Runs frames until the match is finished or the time is up; each frame every shooter aims at
// the first living target.
void PlayUntilFinished(Arena& a, const std::vector<Combatant>& shooters,
                       const std::vector<Combatant>& targets, double limitSeconds) {
  // The limit counts simulated seconds. Nothing tells the caller which condition ended the loop,
  // so the caller has to check the state itself.
  for (double t = 0; t < limitSeconds && a.controller->State() != common::MatchState::Finished;
       t += kFrame) {
    // Chosen afresh each frame, so the fire moves on when a target dies and returns to an earlier
    // one after its respawn.
    combat::Health* target = nullptr;
    for (const Combatant& c : targets) {
      if (c.match->IsAlive()) {
        target = c.health;
        break;
      }
    }
    // The commands are written before the step, so the weapons can act on them in this very frame.
    // With nobody left alive the shooters stop firing.
    for (const Combatant& s : shooters) {
      s.source->target = target;
      s.source->fire = target != nullptr;
      FaceTarget(s.object, target);
    }
    FrameDriver::Step(kFrame);
  }
}

class MatchControllerTest : public MatchTest {};

TEST_F(MatchControllerTest, AnnihilationPlaysToTheScoreTargetAndFreezesEveryone) {
  ArenaOptions options;
  options.annihilation = MakeDefinition(common::GameModeKind::Annihilation, /*scoreTarget=*/3,
                                        /*countdown=*/1.0f, /*duration=*/120.0f,
                                        /*respawnDelay=*/0.5f, /*protection=*/1.5f);
  Arena a = BuildArena(options);
  // The journal is attached before the selection; otherwise the score reset and the countdown
  // would be missed.
  Journal(a.controller);
  a.controller->SelectMode(common::GameModeKind::Annihilation);

  // The scores are reset before the state changes, so a listener to the countdown already sees
  // 0:0.
  EXPECT_EQ(events, (std::vector<std::string>{"Score 0:0", "State Countdown"}));
  EXPECT_EQ(a.controller->State(), common::MatchState::Countdown);
  for (const Combatant& c : a.combatants) {
    const float x = c.object->transform().position().x;
    // Blue spawn points lie at x = -12 and red ones at x = 12, so the coordinate alone tells
    // whether each combatant was placed on its own side.
    EXPECT_FLOAT_EQ(x, c.match->Team() == common::TeamId::Blue ? -12.0f : 12.0f) << NameOf(c.match);
    EXPECT_FALSE(c.weapon->enabled()) << "frozen during the countdown";
  }
  EXPECT_EQ(a.combatants[0].match->DisplayName(), kPlayerName);
  EXPECT_EQ(a.combatants[1].match->DisplayName(), "Bot 1");
  EXPECT_EQ(a.combatants[5].match->DisplayName(), "Bot 5");

  // This passes the countdown of 1 s by only 0.05 s, so the protection of 1.5 s has just begun and
  // is still active in the checks below.
  FrameDriver::StepSeconds(1.05, kFrame);
  ASSERT_EQ(a.controller->State(), common::MatchState::Playing);
  EXPECT_EQ(events,
            (std::vector<std::string>{"Score 0:0", "State Countdown", "State Playing", "Started"}));
  for (const Combatant& c : a.combatants) {
    EXPECT_TRUE(c.weapon->enabled());
    EXPECT_TRUE(c.protection->IsActive());
  }

  const auto blue = OfTeam(a, common::TeamId::Blue);
  const auto red = OfTeam(a, common::TeamId::Red);
  EXPECT_FALSE(MatchController::AnyMatchFinished());
  // The cap of 60 s is half the match duration of 120 s, so a finish within it can only come from
  // the score target.
  PlayUntilFinished(a, blue, red, 60.0);
  ASSERT_EQ(a.controller->State(), common::MatchState::Finished);
  EXPECT_TRUE(MatchController::AnyMatchFinished()) << "the gate combat's attacks consult";

  // Three credited kills, each followed by its score; the last one ends the match.
  std::vector<std::string> tail(events.begin() + 4, events.end());
  // Three kills with a kill event and a score event each make 6, and the change of state and the
  // result add 2. The four events from before play were cut off above.
  ASSERT_EQ(tail.size(), 8u);
  for (int i = 0; i < 3; ++i) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The rest of the text depends on who shot whom, which the test leaves open.
    EXPECT_EQ(tail[2 * i].rfind("Killed ", 0), 0u) << tail[2 * i];
    EXPECT_EQ(tail[2 * i + 1], "Score " + std::to_string(i + 1) + ":0");
  }
  EXPECT_EQ(tail[6], "State Finished");
  EXPECT_EQ(tail[7], "Finished Blue");
  EXPECT_EQ(a.controller->Winner(), std::optional<common::TeamId>(common::TeamId::Blue));
  // Which shooter lands a hit is not fixed, so only the sum over the blue team is compared with
  // the score.
  int blueKills = 0;
  for (const Combatant& c : blue) blueKills += c.match->Kills();
  EXPECT_EQ(blueKills, 3);

  // Everyone is frozen where they stand; no respawn stays pending and nothing lands, the shots
  // still in flight included.
  for (const Combatant& c : a.combatants) {
    EXPECT_FALSE(c.weapon->enabled());
    EXPECT_FALSE(c.match->HasPendingRespawn());
  }
  int inFlight = 0;
  for (const Combatant& c : blue) inFlight += c.pool->ActiveCount();
  EXPECT_GT(inFlight, 0) << "the scenario should leave shots in the air";
  int hitsAfterTheEnd = 0;
  // The subscriptions are made after the finish, so the counter sees only hits that land once the
  // match is over. They live to the end of the test, longer than the frames stepped below.
  engine::core::Subscriptions hits;
  for (const Combatant& c : a.combatants) {
    hits += c.health->Damaged.Subscribe([&](float, GameObject*) { ++hitsAfterTheEnd; });
  }
  const size_t before = events.size();
  const Combatant* survivor = nullptr;
  // A living red combatant is needed to show that damage is refused. As each of the three kills
  // may have taken a different one, this relies on a respawn during play, which the short delay of
  // 0.5 s allows for.
  for (const Combatant& c : red) {
    if (c.match->IsAlive()) survivor = &c;
  }
  ASSERT_NE(survivor, nullptr) << "a red combatant respawned before the end";
  // An in-flight projectile or a lingering area landing after the end.
  survivor->protection->Cancel();
  EXPECT_EQ(survivor->health->ApplyDamage(1000.0f, blue[0].object), 0.0f);
  EXPECT_TRUE(survivor->match->IsAlive());
  // Ten times the respawn delay, so a respawn still pending would happen in this time, and the
  // shots in flight have time to run out.
  FrameDriver::StepSeconds(5.0, kFrame);
  EXPECT_EQ(events.size(), before);
  EXPECT_EQ(hitsAfterTheEnd, 0);
  inFlight = 0;
  for (const Combatant& c : blue) inFlight += c.pool->ActiveCount();
  EXPECT_EQ(inFlight, 0) << "the shots have landed or expired";
  int alive = 0;
  // The last victim died on the kill that ended the match and may not return, so at least one of
  // the three must still be dead.
  for (const Combatant& c : red) alive += c.match->IsAlive() ? 1 : 0;
  EXPECT_LT(alive, 3) << "the dead stay dead once the match is over";

  // The question is asked of the class, not of one controller, so a finished match has to drop out
  // when its object is destroyed. Otherwise it would keep answering for matches that come later.
  GameObject::Destroy(a.root);
  EXPECT_FALSE(MatchController::AnyMatchFinished()) << "a destroyed match no longer counts";
}

TEST_F(MatchControllerTest, CountdownOfZeroStartsPlayInsideTheSelection) {
  ArenaOptions options;
  options.annihilation = MakeDefinition(common::GameModeKind::Annihilation, 3, /*countdown=*/0.0f);
  Arena a = BuildArena(options);
  Journal(a.controller);
  a.controller->SelectMode(common::GameModeKind::Annihilation);
  // No frame has been stepped yet. The countdown state is still announced on the way, so listeners
  // see the same order of events as with a real countdown.
  EXPECT_EQ(events,
            (std::vector<std::string>{"Score 0:0", "State Countdown", "State Playing", "Started"}));
  EXPECT_EQ(a.controller->State(), common::MatchState::Playing);
  EXPECT_TRUE(a.combatants[2].weapon->enabled());
}

TEST_F(MatchControllerTest, RespawnAfterTheDelayWithProtectionThatEndsWhenTheCombatantFires) {
  ArenaOptions options;
  options.annihilation = MakeDefinition(common::GameModeKind::Annihilation, 10, 0.0f, 120.0f,
                                        /*respawnDelay=*/2.0f, /*protection=*/1.5f);
  Arena a = BuildArena(options);
  a.controller->SelectMode(common::GameModeKind::Annihilation);
  // Index 1 of the blue team is a bot, not the player, and the victim is the first red bot.
  Combatant shooter = OfTeam(a, common::TeamId::Blue)[1];
  Combatant victim = OfTeam(a, common::TeamId::Red)[0];
  // Gives the victim something to lose, so that the count of 0 after its death means something.
  victim.match->GetComponent<match::CarriedCells>()->TryAdd(2);

  FrameDriver::StepSeconds(1.6, kFrame);  // start-of-play protection has run out
  ASSERT_FALSE(victim.protection->IsActive());
  // Moved off the spawn line, so that x = 12 after the respawn proves it was placed on a spawn
  // point and did not merely revive where it fell.
  victim.object->transform().SetPosition(Vector3(0, 0, -50));
  EXPECT_GT(victim.health->ApplyDamage(1000.0f, shooter.object), 0.0f);
  EXPECT_FALSE(victim.match->IsAlive());
  EXPECT_TRUE(victim.match->HasPendingRespawn());
  EXPECT_FALSE(victim.weapon->enabled());
  EXPECT_FALSE(victim.indicator->activeSelf());
  EXPECT_EQ(victim.match->GetComponent<match::CarriedCells>()->Count(), 0);
  EXPECT_EQ(victim.match->Deaths(), 1);
  EXPECT_EQ(shooter.match->Kills(), 1);

  // The two waits bracket the delay of 2 s: still dead after 1.9 s, alive after 2.1 s.
  FrameDriver::StepSeconds(1.9, kFrame);
  EXPECT_FALSE(victim.match->IsAlive()) << "not before the delay";
  FrameDriver::StepSeconds(0.2, kFrame);
  ASSERT_TRUE(victim.match->IsAlive());
  EXPECT_FLOAT_EQ(victim.health->CurrentHealth(), victim.health->MaxHealth());
  EXPECT_FLOAT_EQ(victim.object->transform().position().x, 12.0f) << "on a red spawn point";
  EXPECT_TRUE(victim.weapon->enabled());
  EXPECT_TRUE(victim.indicator->activeSelf());
  ASSERT_TRUE(victim.protection->IsActive());

  EXPECT_EQ(victim.health->ApplyDamage(30.0f, shooter.object), 0.0f) << "protected";
  int shots = 0;
  // The returned handle is kept in a variable so the subscription lasts while the shot is counted.
  auto counting = victim.weapon->Fired.Subscribe([&shots] { ++shots; });
  victim.source->target = shooter.health;
  victim.source->fire = true;
  FaceTarget(victim.object, shooter.health);
  // One frame is enough: the weapon fires in it, and the protection ends with that same shot.
  FrameDriver::Step(kFrame);
  EXPECT_EQ(shots, 1);
  EXPECT_FALSE(victim.protection->IsActive()) << "firing ends the protection";
  // The same 30 points that gave 0 under protection now land in full.
  EXPECT_FLOAT_EQ(victim.health->ApplyDamage(30.0f, shooter.object), 30.0f);
}

TEST_F(MatchControllerTest, KillCreditNamesTheCombatantBehindTheSource) {
  ArenaOptions options;
  // The protection of 0 lets the hits below land right after the selection, and the target of 10
  // keeps the one scored kill from ending the match.
  options.annihilation =
      MakeDefinition(common::GameModeKind::Annihilation, 10, 0.0f, 120.0f, 2.0f, 0.0f);
  Arena a = BuildArena(options);
  a.controller->SelectMode(common::GameModeKind::Annihilation);
  Journal(a.controller);
  const auto blue = OfTeam(a, common::TeamId::Blue);
  const auto red = OfTeam(a, common::TeamId::Red);
  // A projectile carries its shooter as source: the shooter is found above it.
  GameObject* projectile = GameObject::Create("Projectile", blue[1].object);

  struct Case {
    const char* what;
    combat::Health* victim;
    GameObject* source;
    std::string killed;
  };
  // The bots are numbered in roster order after the player: the blue ones are Bot 1 and Bot 2, the
  // red ones Bot 3 to Bot 5. A kill of oneself or of a teammate still names the killer in the
  // event; only the score and the statistics ignore it.
  const std::vector<Case> cases = {
      {"own projectile", red[0].health, red[0].object, "Killed Bot 3 by Bot 3"},
      {"no source", red[1].health, nullptr, "Killed Bot 4 by none"},
      {"teammate", red[2].health, red[1].object, "Killed Bot 5 by Bot 4"},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so the size check below counts the events of this one death.
    events.clear();
    c.victim->ApplyDamage(1000.0f, c.source);
    ASSERT_FALSE(events.empty()) << c.what;
    EXPECT_EQ(events[0], c.killed) << c.what;
    EXPECT_EQ(events.size(), 1u) << c.what << ": nothing scored";
  }
  events.clear();
  // The respawn delay is 2 s. red[0] must be alive again here, as it is killed a second time with
  // the projectile as source.
  FrameDriver::StepSeconds(2.1, kFrame);  // everybody respawned
  red[0].health->ApplyDamage(1000.0f, projectile);
  EXPECT_EQ(events, (std::vector<std::string>{"Killed Bot 3 by Bot 1", "Score 1:0"}));
  EXPECT_EQ(blue[1].match->Kills(), 1);
  EXPECT_EQ(red[0].match->Kills(), 0) << "no credit for killing oneself";
  EXPECT_EQ(red[1].match->Kills(), 0) << "no credit for a teammate";

  // A second death notice in the same life changes nothing.
  events.clear();
  red[0].health->ApplyDamage(10.0f, projectile);
  // The event is raised by hand on a combatant that is already dead. Its deaths stay at 2, one by
  // its own projectile and one by Bot 1's, so a repeated notice is not counted again.
  red[0].health->Died.Raise(projectile);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(red[0].match->Deaths(), 2);
}

TEST_F(MatchControllerTest, AnnihilationTimeoutDecidesByScore) {
  struct Case {
    int blueKills;
    int redKills;
    std::optional<common::TeamId> winner;
  };
  // The cases cover a draw without kills, a win for each side and a draw with equal kills.
  for (const Case& c : {Case{0, 0, std::nullopt}, Case{2, 1, common::TeamId::Blue},
                        Case{0, 1, common::TeamId::Red}, Case{2, 2, std::nullopt}}) {
    // Each case builds its own arena. The world, the noted events and the subscriptions of the
    // previous case have to go first, or they would leak into this one.
    engine::core::Runtime::Reset();
    events.clear();
    journalSubscriptions.Clear();
    ArenaOptions options;
    options.annihilation =
        MakeDefinition(common::GameModeKind::Annihilation, 10, 0.0f, /*duration=*/5.0f, 1.0f, 0.0f);
    Arena a = BuildArena(options);
    a.controller->SelectMode(common::GameModeKind::Annihilation);
    const auto blue = OfTeam(a, common::TeamId::Blue);
    const auto red = OfTeam(a, common::TeamId::Red);
    // The first blue and the last red combatant do the killing and are never among the victims,
    // since no case has more than two kills a side. All the kills happen before a frame is
    // stepped, so respawns play no part.
    for (int i = 0; i < c.blueKills; ++i) red[i].health->ApplyDamage(1000.0f, blue[0].object);
    for (int i = 0; i < c.redKills; ++i) blue[i + 1].health->ApplyDamage(1000.0f, red[2].object);
    // Attached only after the kills, so the journal holds nothing but the finish.
    Journal(a.controller);
    FrameDriver::StepSeconds(5.1, kFrame);
    EXPECT_EQ(a.controller->State(), common::MatchState::Finished);
    EXPECT_EQ(a.controller->Winner(), c.winner) << c.blueKills << ":" << c.redKills;
    // The clock stops at exactly zero, although the steps run 0.1 s past the duration of 5 s.
    EXPECT_EQ(a.controller->MatchRemaining(), 0.0f);
    EXPECT_EQ(events, (std::vector<std::string>{
                          "State Finished",
                          "Finished " + (c.winner ? ToString(*c.winner) : std::string("none"))}));
  }
}

TEST_F(MatchControllerTest, SoloFreeForAllWinsOnTheTargetAndRanksTheStandings) {
  ArenaOptions options;
  options.blue = 3;
  options.red = 3;
  // The numbers after the target are no countdown, 60 s of play, a respawn delay of 1 s and no
  // protection.
  options.soloFFA =
      MakeDefinition(common::GameModeKind::SoloFFA, /*scoreTarget=*/3, 0.0f, 60.0f, 1.0f, 0.0f);
  Arena a = BuildArena(options);
  a.controller->SelectMode(common::GameModeKind::SoloFFA);
  ASSERT_EQ(a.controller->ActiveModeKind(), common::GameModeKind::SoloFFA);
  for (const Combatant& c : a.combatants) {
    EXPECT_EQ(c.match->Team(), common::TeamId::None);
    EXPECT_TRUE(c.indicator->activeSelf()) << "the marker tells the player apart";
  }
  // Teammates of the authored teams are enemies now.
  Combatant& top = a.combatants[1];
  Combatant& second = a.combatants[2];
  Journal(a.controller);
  // These hits give Bot 1 two kills, Bot 2 one kill, and a death each to Bots 3, 4 and 5. Bot 1
  // then adds a death of its own, which costs it no kills.
  a.combatants[3].health->ApplyDamage(1000.0f, top.object);
  a.combatants[4].health->ApplyDamage(1000.0f, second.object);
  a.combatants[5].health->ApplyDamage(1000.0f, top.object);
  top.health->ApplyDamage(1000.0f, top.object);  // a suicide neither scores nor announces

  // The order is by kills first, then by fewer deaths, then by name. Bot 1 therefore leads with 2
  // kills in spite of its death.
  std::vector<MatchCombatant*> standings = a.soloFFA->GetStandings();
  ASSERT_EQ(standings.size(), 6u);
  EXPECT_EQ(standings[0], top.match);     // 2 kills, 1 death
  EXPECT_EQ(standings[1], second.match);  // 1 kill
  // Then the rest: no deaths before one death, then by name.
  EXPECT_EQ(NameOf(standings[2]), kPlayerName);
  EXPECT_EQ(standings.back()->Deaths(), 1);
  // A free-for-all kill raises the score event too, but the team scores in it stay at zero. Three
  // credited kills make three such events, and the suicide adds none.
  EXPECT_EQ(std::count(events.begin(), events.end(), "Score 0:0"), 3);

  // Past the respawn delay of 1 s, so that Bot 1 is alive again for its deciding kill.
  FrameDriver::StepSeconds(1.1, kFrame);  // respawns
  events.clear();
  // The third kill reaches the target, and the match ends inside this call. The result says "none"
  // because it names a team; the winning combatant is asked for separately.
  a.combatants[0].health->ApplyDamage(1000.0f, top.object);
  EXPECT_EQ(events, (std::vector<std::string>{"Killed Pilot by Bot 1", "Score 0:0",
                                              "State Finished", "Finished none"}));
  EXPECT_EQ(a.controller->WinningCombatant(), top.match);
  EXPECT_EQ(a.soloFFA->Winner(), top.match);
  EXPECT_FALSE(a.controller->Winner().has_value());

  // Back to teams: the authored teams and their indicators return.
  a.controller->SelectMode(common::GameModeKind::Annihilation);
  // The effective team was None during the free-for-all and must come back from the authored one.
  EXPECT_EQ(a.combatants[4].match->Team(), common::TeamId::Red);
  EXPECT_TRUE(a.combatants[4].indicator->activeSelf());
  EXPECT_EQ(a.combatants[4].match->Kills(), 0) << "statistics start again";
}

TEST_F(MatchControllerTest, FloorMarkersShowHowThePlayerStandsToEachCombatant) {
  using common::CombatantRelation;
  Arena a = BuildArena(ArenaOptions{});
  // One marker is drawn, so the tint is seen where the renderer takes it.
  auto* drawn = a.combatants[3].indicator->AddComponent<engine::render::MeshRenderer>();
  // The expected relations are listed in roster order. Annihilation appears twice, so the third
  // case checks that relations changed by the free-for-all go back to allies and enemies.
  const struct {
    common::GameModeKind mode;
    std::vector<CombatantRelation> expected;  // player, two blue bots, three red bots
  } cases[] = {
      {common::GameModeKind::Annihilation,
       {CombatantRelation::Own, CombatantRelation::Ally, CombatantRelation::Ally,
        CombatantRelation::Enemy, CombatantRelation::Enemy, CombatantRelation::Enemy}},
      {common::GameModeKind::SoloFFA,
       {CombatantRelation::Own, CombatantRelation::Enemy, CombatantRelation::Enemy,
        CombatantRelation::Enemy, CombatantRelation::Enemy, CombatantRelation::Enemy}},
      {common::GameModeKind::Annihilation,
       {CombatantRelation::Own, CombatantRelation::Ally, CombatantRelation::Ally,
        CombatantRelation::Enemy, CombatantRelation::Enemy, CombatantRelation::Enemy}},
  };
  for (const auto& c : cases) {
    a.controller->SelectMode(c.mode);
    ASSERT_EQ(a.controller->ActiveModeKind(), c.mode);
    for (size_t i = 0; i < a.combatants.size(); ++i) {
      auto* member = a.combatants[i].object->GetComponent<TeamMember>();
      EXPECT_EQ(member->Relation(), c.expected[i])
          << common::ToString(c.mode) << " combatant " << i;
    }
    engine::render::MaterialPropertyBlock block;
    // The marker read here belongs to combatant 3, the first red bot. It is an enemy of the player
    // in each case, so the expected colour does not change with the mode.
    drawn->GetPropertyBlock(block);
    EXPECT_EQ(block.GetColor("_BaseColor"),
              common::RelationColor(CombatantRelation::Enemy).ToVector4());
  }
}

TEST_F(MatchControllerTest, SoloFreeForAllTimeoutGivesTheLeaderOrADraw) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> kills;  // (killer, victim) roster indices
    int winner;                              // -1 for a draw
  };
  // In the first case combatant 1 has 2 kills and 3 deaths while three others have 1 kill each, so
  // deaths do not cost it the lead. In the second, combatants 1 and 4 have 2 kills each and no
  // deaths, which makes a draw: the order by name in the standings decides no winner.
  const std::vector<Case> cases = {
      {"clear leader who died more often", {{1, 2}, {1, 3}, {4, 1}, {2, 1}, {5, 1}}, 1},
      {"tie at the top", {{1, 2}, {1, 3}, {4, 5}, {4, 0}, {0, 2}}, -1},
      {"nobody scored", {}, -1},
  };
  for (const Case& c : cases) {
    engine::core::Runtime::Reset();
    ArenaOptions options;
    options.soloFFA = MakeDefinition(common::GameModeKind::SoloFFA, 10, 0.0f, /*duration=*/8.0f,
                                     /*respawnDelay=*/0.5f, 0.0f);
    Arena a = BuildArena(options);
    a.controller->SelectMode(common::GameModeKind::SoloFFA);
    for (auto [killer, victim] : c.kills) {
      a.combatants[victim].health->ApplyDamage(1000.0f, a.combatants[killer].object);
      // Longer than the respawn delay of 0.5 s, so a combatant that has just died can be a victim
      // or a killer in the next pair. Five kills take 3 s, well inside the match duration of 8 s.
      FrameDriver::StepSeconds(0.6, kFrame);
    }
    FrameDriver::StepSeconds(8.0, kFrame);
    ASSERT_EQ(a.controller->State(), common::MatchState::Finished) << c.what;
    // A draw is reported as a null combatant, which is what an index of -1 is turned into.
    MatchCombatant* expected = c.winner < 0 ? nullptr : a.combatants[c.winner].match;
    EXPECT_EQ(a.controller->WinningCombatant(), expected) << c.what;
    EXPECT_FALSE(a.controller->Winner().has_value()) << c.what;
  }
}

TEST_F(MatchControllerTest, SelectingAModeWithoutRulesOrDefinitionChangesNothing) {
  ArenaOptions options;
  options.annihilation =
      MakeDefinition(common::GameModeKind::Annihilation, 2, 0.0f, 60.0f, 1.0f, 0.0f);
  Arena a = BuildArena(options);
  a.controller->SelectMode(common::GameModeKind::Annihilation);
  ASSERT_EQ(a.controller->State(), common::MatchState::Playing);
  Journal(a.controller);

  {
    // Captures the log only around the refused selection, so the single error expected must come
    // from that call.
    engine::core::LogCapture log;
    a.controller->SelectMode(common::GameModeKind::ReactorRush);  // no Reactor Rush rules
    EXPECT_EQ(log.Count(engine::core::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("ReactorRush"));
  }
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(a.controller->ActiveModeKind(), common::GameModeKind::Annihilation);
  EXPECT_EQ(a.controller->ActiveMode(), a.annihilation);
  // The running match still has its rules: it scores and ends.
  const auto blue = OfTeam(a, common::TeamId::Blue);
  const auto red = OfTeam(a, common::TeamId::Red);
  // The score target is 2, so these two kills finish the match. That works only if the refused
  // selection left the running rules connected to the controller.
  red[0].health->ApplyDamage(1000.0f, blue[0].object);
  red[1].health->ApplyDamage(1000.0f, blue[0].object);
  EXPECT_EQ(a.controller->State(), common::MatchState::Finished);
  EXPECT_EQ(a.controller->Winner(), std::optional<common::TeamId>(common::TeamId::Blue));
}

TEST_F(MatchControllerTest, RefusedModesAndDoubleFinishes) {
  ArenaOptions options;
  options.allowSoloFFA = false;
  options.annihilation = MakeDefinition(common::GameModeKind::Annihilation, 2, 0.0f);
  Arena a = BuildArena(options);
  Journal(a.controller);
  // A mode that is not allowed is refused in silence, unlike an allowed mode without rules, which
  // logs an error.
  engine::core::LogCapture log;
  a.controller->SelectMode(common::GameModeKind::SoloFFA);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(a.controller->State(), common::MatchState::Waiting);
  EXPECT_EQ(log.entries().size(), 0u) << "a refused mode reports nothing";

  a.controller->SelectMode(common::GameModeKind::Annihilation);
  events.clear();
  // With a countdown of 0 the match is already in play, so this first finish is accepted. The two
  // that follow find it finished and change nothing, so Red stays the winner and no winning
  // combatant is set.
  a.controller->FinishMatch(common::TeamId::Red);
  a.controller->FinishFreeForAll(a.combatants[0].match);
  a.controller->FinishMatch(common::TeamId::Blue);
  EXPECT_EQ(events, (std::vector<std::string>{"State Finished", "Finished Red"}));
  EXPECT_EQ(a.controller->WinningCombatant(), nullptr);

  // A finish outside play is refused rather than freezing a countdown.
  options.annihilation = MakeDefinition(common::GameModeKind::Annihilation, 2, 3.0f);
  // The same arena is configured again with a countdown of 3 s, so that the next selection stays
  // in the countdown and a finish can be tried there.
  a.controller->Configure(options.annihilation, nullptr, a.annihilation, nullptr, a.teams, a.spawns,
                          a.controller->Combatants(), common::GameModeKind::Annihilation, false);
  a.controller->SelectMode(common::GameModeKind::Annihilation);
  ASSERT_EQ(a.controller->State(), common::MatchState::Countdown);
  events.clear();
  a.controller->FinishMatch(common::TeamId::Blue);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(a.controller->State(), common::MatchState::Countdown);
}

TEST_F(MatchControllerTest, TransitionRule) {
  Arena a = BuildArena({});
  // The match still waits at this point. It may begin a countdown but may not skip ahead to play
  // or to the end.
  EXPECT_TRUE(a.controller->CanTransitionTo(common::MatchState::Countdown));
  EXPECT_TRUE(a.controller->CanTransitionTo(common::MatchState::Waiting));
  EXPECT_FALSE(a.controller->CanTransitionTo(common::MatchState::Playing));
  EXPECT_FALSE(a.controller->CanTransitionTo(common::MatchState::Finished));
  a.controller->SelectMode(common::GameModeKind::Annihilation);  // countdown of 1 s
  // A countdown leads on to play. It cannot finish the match directly, which is the same rule that
  // refuses an early FinishMatch.
  EXPECT_TRUE(a.controller->CanTransitionTo(common::MatchState::Playing));
  EXPECT_FALSE(a.controller->CanTransitionTo(common::MatchState::Finished));
  EXPECT_FALSE(a.controller->CanTransitionTo(common::MatchState::Waiting));
  FrameDriver::StepSeconds(1.1, kFrame);
  EXPECT_TRUE(a.controller->CanTransitionTo(common::MatchState::Finished));
  // Play may go back to a countdown, which restarting the match or changing the mode during play
  // depends on. Only the way back to waiting is closed.
  EXPECT_TRUE(a.controller->CanTransitionTo(common::MatchState::Countdown));
  EXPECT_FALSE(a.controller->CanTransitionTo(common::MatchState::Waiting));
}

TEST_F(MatchControllerTest, PausedGameFreezesBothClocks) {
  Arena a = BuildArena({});
  a.controller->SelectMode(common::GameModeKind::Annihilation);
  // The frames still run at a time scale of 0, but scaled time stands still, so twice the length
  // of the countdown passes without using it up.
  engine::core::Time::SetTimeScale(0.0f);
  FrameDriver::StepSeconds(2.0, kFrame);
  EXPECT_FLOAT_EQ(a.controller->CountdownRemaining(), 1.0f);
  engine::core::Time::SetTimeScale(1.0f);
  // The countdown of 1 s leaves about 0.5 s of play, so the match clock has moved and the
  // protection is partly used when the second pause begins.
  FrameDriver::StepSeconds(1.5, kFrame);
  ASSERT_EQ(a.controller->State(), common::MatchState::Playing);
  engine::core::Time::SetTimeScale(0.0f);
  const float remaining = a.controller->MatchRemaining();
  const float protection = a.combatants[0].protection->Remaining();
  ASSERT_GT(protection, 0.0f);
  FrameDriver::StepSeconds(2.0, kFrame);
  EXPECT_FLOAT_EQ(a.controller->MatchRemaining(), remaining);
  EXPECT_FLOAT_EQ(a.combatants[0].protection->Remaining(), protection);
  // The time scale is shared by the whole program, so it is put back before the test ends.
  engine::core::Time::SetTimeScale(1.0f);
}

TEST_F(MatchControllerTest, ExtraPlayerControlledCombatantsAreNamedAsBots) {
  engine::core::ConstructionScope scope;
  GameObject* root = GameObject::Create("Match");
  auto* controller = root->AddComponent<MatchController>();
  MatchController::Roster roster;
  std::vector<Combatant> all;
  // All four are made with the player flag set, although a match has a single player.
  for (int i = 0; i < 4; ++i) {
    all.push_back(
        MakeCombatant("Tank " + std::to_string(i), common::TeamId::Blue, /*player=*/true));
    roster.emplace_back(all.back().match);
  }
  // No definitions, rules, teams or spawn points are given. The names must therefore come from
  // configuring the roster alone, without a mode being selected.
  controller->Configure(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, roster,
                        common::GameModeKind::Annihilation, false);
  // The first flagged combatant in the roster becomes the player. The others are named by their
  // place after it, so index 3 becomes "Bot 3".
  EXPECT_EQ(controller->PlayerCombatant(), all[0].match);
  EXPECT_EQ(all[0].match->DisplayName(), kPlayerName);
  EXPECT_EQ(all[1].match->DisplayName(), "Bot 1");
  EXPECT_EQ(all[2].match->DisplayName(), "Bot 2");
  EXPECT_EQ(all[3].match->DisplayName(), "Bot 3");
}

// ---- the steps of the areas above the match ----------------------------------------------

// Installs hooks that note each call, and puts back what was installed before.
class HookJournal {
 public:
  // The installed hooks are copied before the first change, so the destructor can put back the
  // whole set.
  HookJournal() : saved_(MatchControllerHooks::Get()) {
    MatchControllerHooks::Hooks& hooks = MatchControllerHooks::Edit();
    hooks.setUpConcealment = [this](MatchController&) { calls.push_back("concealment"); };
    // This hook has to do real work as well as note the call: the controller needs a rule set
    // back, and it is built on the match's own object.
    hooks.battleRoyaleRules = [this](MatchController& match) -> GameModeBase* {
      calls.push_back("rules");
      return match.gameObject()->AddComponent<modes::BattleRoyaleGameMode>();
    };
    hooks.battleRoyaleSpawnSeed = [this]() -> std::optional<int32_t> {
      calls.push_back("seed");
      // A fixed value is enough, since the test looks at when the seed is asked for and not at
      // what it leads to.
      return 7;
    };
    hooks.distributeLoadouts = [this](const MatchController&) { calls.push_back("heroes"); };
    hooks.rejectUnrequestedEntry = [this] { calls.push_back("reject"); };
  }
  ~HookJournal() { MatchControllerHooks::Edit() = saved_; }
  // The installed hooks hold the address of this object, and its destructor restores the old ones.
  // A copy would restore them a second time while the hooks still pointed to the first object.
  HookJournal(const HookJournal&) = delete;
  HookJournal& operator=(const HookJournal&) = delete;

  std::vector<std::string> calls;

 private:
  MatchControllerHooks::Hooks saved_;
};

// The bushes are taken once the scene stands; the Battle Royale rules come at its selection,
// and its spawn seed is drawn before the heroes are handed out, which advances the rotation the
// seed comes from. A team mode draws no seed.
TEST_F(MatchControllerTest, TheStepsOfTheAreasAboveRunWhereTheStartNeedsThem) {
  // Must come before the arena, because the concealment step already runs while the arena is being
  // built.
  HookJournal journal;
  Arena a = BuildArena({});
  EXPECT_EQ(journal.calls, std::vector<std::string>{"concealment"});

  journal.calls.clear();
  a.controller->SelectMode(common::GameModeKind::Annihilation);
  EXPECT_EQ(journal.calls, std::vector<std::string>{"heroes"});

  journal.calls.clear();
  a.controller->SelectMode(common::GameModeKind::BattleRoyale);
  // The rule set is asked for first, since it decides whether the selection can go ahead at all.
  EXPECT_EQ(journal.calls, (std::vector<std::string>{"rules", "seed", "heroes"}));
  EXPECT_EQ(a.controller->ActiveModeKind(), common::GameModeKind::BattleRoyale);

  journal.calls.clear();
  a.controller->StartNewMatch();
  EXPECT_EQ(journal.calls, (std::vector<std::string>{"seed", "heroes"}))
      << "the rule set stays; the seed is drawn anew every match";
}

// Without the areas above, a bare match still plays; the Battle Royale, whose rules come from
// above, is refused.
TEST_F(MatchControllerTest, WithoutTheAreasAboveABareMatchPlaysAndBattleRoyaleIsRefused) {
  const MatchControllerHooks::Hooks saved = MatchControllerHooks::Get();
  // Empty hooks stand for a program in which nothing above the match has been registered.
  MatchControllerHooks::Edit() = {};
  Arena a = BuildArena({});
  a.controller->SelectMode(common::GameModeKind::BattleRoyale);
  // Nothing was selected before, so a refusal leaves the controller without a mode. The
  // free-for-all selected next shows that it can still start.
  EXPECT_EQ(a.controller->ActiveMode(), nullptr);
  a.controller->SelectMode(common::GameModeKind::SoloFFA);
  EXPECT_EQ(a.controller->State(), common::MatchState::Countdown);
  // The hooks are shared by the whole program. The checks above do not leave the test when they
  // fail, so this line is reached in that case too.
  MatchControllerHooks::Edit() = saved;
}

// ---- entry guard ---------------------------------------------------------------------------

class EntryGuardTest : public MatchTest {
 protected:
  void SetUp() override {
    MatchTest::SetUp();
    // The way back to the lobby and the Battle Royale rules come from the areas above; later
    // tests of this program get the hooks they had, whatever order the tests run in.
    savedHooks = MatchControllerHooks::Get();
    match_ui::RegisterMatchUi();
    modes::RegisterModes();
    // The lobby scene is replaced by one holding a single named object, which is enough to see
    // that it was loaded.
    engine::core::SceneManager::Register(match_ui::MatchLoadingController::kMainMenuScenePath,
                                         [](engine::core::Scene&) { GameObject::Create("Lobby"); });
    // The builder runs at each load and stores the new arena in the fixture. With autoStart set
    // the controller begins by itself, so the entry guard is asked as it would be in the game.
    engine::core::SceneManager::Register("Tests/Arena", [this](engine::core::Scene&) {
      ArenaOptions options;
      options.autoStart = true;
      arena = BuildArena(options);
    });
  }
  void TearDown() override {
    // One test puts its own catalog in place, and the cache outlives the fixture, so it is cleared
    // for the tests that follow.
    characters::CharacterCatalog::ResetCache();
    MatchTest::TearDown();
    MatchControllerHooks::Edit() = savedHooks;
  }
  void LoadArena() {
    // The load is immediate, so the arena has been filled in when the journal is attached. A
    // failed assert here leaves only this helper; the test itself goes on.
    ASSERT_TRUE(engine::core::SceneManager::LoadImmediate("Tests/Arena"));
    Journal(arena.controller);
  }
  Arena arena;
  MatchControllerHooks::Hooks savedHooks;
};

TEST_F(EntryGuardTest, AnUnrequestedSceneNeverStartsAndReturnsToTheLobby) {
  LoadArena();
  // A few frames give the controller time to refuse the start and the lobby scene time to load.
  FrameDriver::StepFrames(3, kFrame);
  EXPECT_TRUE(events.empty());
  ASSERT_NE(engine::core::SceneManager::activeScene(), nullptr);
  // The arena's scene has been left by now, so the checks ask the scene manager and search by name
  // and do not use the pointers kept in the fixture.
  EXPECT_EQ(engine::core::SceneManager::activeScene()->name(), "BW_MainMenu");
  EXPECT_NE(engine::core::FindObjectByName("Lobby"), nullptr);
}

TEST_F(EntryGuardTest, DevModeAdmitsAnySceneAndPlaysTheInitialMode) {
  // Set before loading, because the guard decides when the controller starts.
  engine::core::Runtime::SetDevMode(true);
  LoadArena();
  FrameDriver::Step(kFrame);
  EXPECT_EQ(arena.controller->State(), common::MatchState::Countdown);
  EXPECT_EQ(arena.controller->ActiveModeKind(), common::GameModeKind::Annihilation);
  EXPECT_EQ(engine::core::SceneManager::activeScene()->name(), "Arena");
}

TEST_F(EntryGuardTest, ARequestedMatchIsAdmittedAndBattleRoyaleBringsItsRules) {
  auto hero = std::make_shared<characters::HeroDefinition>();
  auto loadout = std::make_shared<characters::TankLoadoutDefinition>();
  // Only the id is filled in. It matches the hero's id, and the other parts of the loadout are not
  // needed to begin a match.
  loadout->Configure("recruit", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  hero->Configure("recruit", "Recruit", characters::HeroRarity::Rare, loadout);
  auto catalog = std::make_shared<characters::CharacterCatalog>();
  catalog->Configure({hero});
  // The launch request names a hero, so a catalog containing that hero has to be in place before
  // BeginMatch is called.
  characters::CharacterCatalog::InjectForTests(catalog);

  // The hero is asked for in capitals although its id is in lower case, and the request must still
  // stand.
  frontend::FrontendSessionState::BeginMatch(common::GameModeKind::Annihilation, "RECRUIT");
  ASSERT_TRUE(frontend::FrontendSessionState::HasMatchLaunchRequest());
  LoadArena();
  FrameDriver::Step(kFrame);
  EXPECT_EQ(arena.controller->State(), common::MatchState::Countdown);

  // The lobby asked for Battle Royale: this free-for-all scene authors no Battle Royale rules,
  // so the controller brings its own, on its object, and the built-in definition.
  frontend::FrontendSessionState::BeginMatch(common::GameModeKind::BattleRoyale, "recruit");
  // Loading again replaces the arena in the fixture, so the checks below look at the new
  // controller, not at the one already in its countdown.
  LoadArena();
  FrameDriver::Step(kFrame);
  EXPECT_EQ(arena.controller->State(), common::MatchState::Countdown);
  EXPECT_EQ(arena.controller->ActiveModeKind(), common::GameModeKind::BattleRoyale);
  EXPECT_EQ(arena.controller->ActiveMode(),
            arena.controller->GetComponent<match::modes::BattleRoyaleGameMode>());
}

// ---- debug keys ----------------------------------------------------------------------------

TEST_F(MatchControllerTest, DebugKeysSwitchModesAndRestartAFinishedMatch) {
  using engine::input::Key;
  using engine::input::ScriptedInput;
  Arena a = BuildArena({});
  a.controller->SelectMode(common::GameModeKind::Annihilation);
  // Past the countdown of 1 s, so the match is in play when the keys are tried.
  FrameDriver::StepSeconds(1.1, kFrame);
  Journal(a.controller);

  FrameDriver::Step(kFrame);
  // No keyboard is attached yet, so the tap must not reach the controller.
  ScriptedInput::Tap(Key::F3);
  FrameDriver::Step(kFrame);
  EXPECT_EQ(a.controller->ActiveModeKind(), common::GameModeKind::Annihilation) << "no keyboard";

  ScriptedInput::AddKeyboard();
  ScriptedInput::Tap(Key::R);
  FrameDriver::Step(kFrame);
  EXPECT_TRUE(events.empty()) << "R restarts only a finished match";

  // Both keys go down in the same frame. F1 is looked at first and ends the handling, so the
  // free-for-all is never entered. The events show that F1 starts its mode anew even when that
  // mode is already running.
  ScriptedInput::Tap(Key::F3);
  ScriptedInput::Tap(Key::F1);  // one action per frame, F1 first
  FrameDriver::Step(kFrame);
  EXPECT_EQ(a.controller->ActiveModeKind(), common::GameModeKind::Annihilation);
  EXPECT_EQ(events, (std::vector<std::string>{"Score 0:0", "State Countdown"}));

  // Pressed and held, not tapped, so that the next frame can show that a key which stays down does
  // not start the mode again.
  ScriptedInput::Press(Key::F3);
  FrameDriver::Step(kFrame);
  EXPECT_EQ(a.controller->ActiveModeKind(), common::GameModeKind::SoloFFA);
  events.clear();
  FrameDriver::Step(kFrame);
  EXPECT_TRUE(events.empty()) << "a held key acts on the frame it goes down only";
  ScriptedInput::Release(Key::F3);
  ScriptedInput::Tap(Key::F2);  // no Reactor Rush rules here
  {
    // The refused mode logs an error; capturing it keeps this expected message out of the test's
    // output.
    engine::core::LogCapture log;
    FrameDriver::Step(kFrame);
  }
  EXPECT_EQ(a.controller->ActiveModeKind(), common::GameModeKind::SoloFFA);

  // A finish is accepted only during play, so the countdown of the free-for-all has to run out
  // first.
  FrameDriver::StepSeconds(1.1, kFrame);
  // A null combatant ends the match as a draw, which is enough to make R work.
  a.controller->FinishFreeForAll(nullptr);
  events.clear();
  ScriptedInput::Tap(Key::R);
  FrameDriver::Step(kFrame);
  EXPECT_EQ(events, (std::vector<std::string>{"Score 0:0", "State Countdown"}));
  // R starts the mode that was just played, not the one the controller was first configured with.
  EXPECT_EQ(a.controller->ActiveModeKind(), common::GameModeKind::SoloFFA);
}

}  // namespace
}  // namespace brasswold::match::testing
