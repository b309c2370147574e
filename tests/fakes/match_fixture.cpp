/*
 * Builds match arenas for tests out of the game's real components and records what a match
 * controller reports. BuildArena creates the controller with its rule sets and spawn places, has
 * MakeCombatant assemble the tanks, then hands the finished roster to the spawn system and the
 * controller. Definitions missing from the options come from MakeDefinition, and ArenaWeapon arms
 * the tanks. MatchTest clears the global state around each test, so an arena must be built after
 * SetUp, and Journal attached before the events a test wants to see.
 */
#include "tests/fakes/match_fixture.h"

#include <cmath>

#include "engine/physics/collider.h"
#include "engine/platform/preferences.h"
#include "game/combat/projectile.h"
#include "game/progression/local_player_name.h"
#include "tests/fakes/test_shot.h"

namespace brasswold::match::testing {

std::shared_ptr<GameModeDefinition> MakeDefinition(common::GameModeKind kind, int32_t scoreTarget,
                                                   float countdown, float duration,
                                                   float respawnDelay, float protection) {
  auto d = std::make_shared<GameModeDefinition>();
  // Configure takes the duration before the countdown, the reverse of this function's own
  // parameters, and swapping the two would still compile.
  d->Configure(kind, "", duration, countdown, respawnDelay, protection, scoreTarget, 3, 7.0f, 15,
               10, 6, 0.85f, 29, 15.0f);
  return d;
}

void FaceTarget(GameObject* shooter, const combat::Health* target) {
  if (!target) return;
  Vector3 at = target->transform().position();
  // Aiming at the shooter's own height keeps the turn level: from (0, 0, 0), a target at (3, 2, 4)
  // is faced as (3, 0, 4), so the shooter does not tilt.
  at.y = shooter->transform().position().y;
  // A target straight above, below or at the shooter leaves no level direction to look along, so
  // the facing then stays as it was.
  if (glm::distance(at, shooter->transform().position()) > 1e-3f) shooter->transform().LookAt(at);
}

std::shared_ptr<characters::WeaponDefinition> ArenaWeapon() {
  auto d = std::make_shared<characters::WeaponDefinition>();
  // Against the 100 health of MakeCombatant, unmodified hits leave 66, then 32, then none; at 33
  // damage a fourth hit would be needed.
  d->Configure(/*shotDamage=*/34.0f, /*fireInterval=*/0.3f, /*speed=*/40.0f, /*lifetime=*/2.0f,
               /*capacity=*/6, /*rechargeTime=*/0.4f, /*radius=*/0.0f);
  return d;
}

Combatant MakeCombatant(const std::string& name, common::TeamId team, bool player,
                        Vector3 position) {
  // Holds Awake back until the components below have been configured, so none of them wakes half
  // wired.
  engine::core::ConstructionScope scope;
  Combatant c;
  c.object = GameObject::Create(name);
  c.object->transform().SetPosition(position);
  auto* body = c.object->AddComponent<engine::physics::BoxCollider>();
  body->SetCenter(Vector3(0, 0.5f, 0));
  body->SetSize(Vector3(1, 1, 1));
  auto* modifiers = c.object->AddComponent<combat::DamageModifierController>();
  c.health = c.object->AddComponent<combat::Health>(100.0f);
  auto* charge = c.object->AddComponent<combat::UltimateCharge>();
  auto* member = c.object->AddComponent<TeamMember>(team);
  c.indicator = GameObject::Create("Team Indicator", c.object);
  member->Configure(team, c.indicator);
  auto* cells = c.object->AddComponent<match::CarriedCells>();
  c.source = c.object->AddComponent<ScriptedCommandSource>();
  GameObject* muzzle = GameObject::Create("Muzzle", c.object);
  // The muzzle sits 0.1 m beyond the front face of the box (0.6 against 0.5), and at 0.9 m a level
  // shot still meets another tank's box, which ends at 1 m.
  muzzle->transform().SetLocalPosition(Vector3(0, 0.9f, 0.6f));
  c.pool = c.object->AddComponent<combat::ProjectilePool>();
  c.pool->projectileTemplate = brasswold::testing::TestShotTemplate();
  c.weapon = c.object->AddComponent<combat::TankWeapon>();
  c.weapon->Configure(ArenaWeapon(), c.source, muzzle, c.pool, nullptr, nullptr, nullptr, true);
  c.protection = c.object->AddComponent<SpawnProtection>();
  c.match = c.object->AddComponent<MatchCombatant>(player);
  c.match->Configure(member, player, c.health, c.weapon, nullptr, charge, modifiers, cells,
                     c.protection, nullptr, {c.weapon, c.source}, {body}, {});
  return c;
}

Arena BuildArena(const ArenaOptions& o) {
  // Opened before the first component, so the controller and spawn system do not wake before their
  // rosters and points are set.
  engine::core::ConstructionScope scope;
  Arena a;
  a.root = GameObject::Create("Match");
  a.controller = a.root->AddComponent<MatchController>();
  a.teams = a.root->AddComponent<TeamSystem>();
  a.spawns = a.root->AddComponent<SpawnSystem>();
  a.annihilation = a.root->AddComponent<match::modes::AnnihilationGameMode>();
  a.soloFFA = a.root->AddComponent<match::modes::SoloFFAGameMode>();

  SpawnSystem::TeamPoints teamPoints;
  for (int i = 0; i < 3; ++i) {
    for (common::TeamId team : {common::TeamId::Blue, common::TeamId::Red}) {
      GameObject* p =
          GameObject::Create(std::string(team == common::TeamId::Blue ? "Blue" : "Red") +
                             " Spawn " + std::to_string(i));
      p->transform().SetPosition(
          Vector3(team == common::TeamId::Blue ? -12.0f : 12.0f, 0, i * 4.0f));
      auto* point = p->AddComponent<TeamSpawnPoint>();
      point->Configure(team);
      a.teamPoints.push_back(point);
      teamPoints.emplace_back(point);
    }
  }
  a.spawns->Configure(teamPoints);

  SpawnSystem::MarkerPoints markers;
  for (int i = 0; i < 8; ++i) {
    GameObject* m = GameObject::Create("FFA Spawn " + std::to_string(i));
    // Steps of 45 degrees at radius 30: marker 0 stands at (30, 0, 0) and marker 2 at about (0, 0,
    // 30).
    const float angle = static_cast<float>(i) * engine::math::kPi / 4.0f;
    m->transform().SetPosition(Vector3(30.0f * std::cos(angle), 0, 30.0f * std::sin(angle)));
    auto* marker = m->AddComponent<maps::MapMarker>();
    marker->Configure(maps::MapMarkerKind::FFASpawn, 1.0f);
    a.markers.push_back(marker);
    markers.emplace_back(marker);
  }

  MatchController::Roster roster;
  int index = 0;
  auto add = [&](common::TeamId team) {
    // Only the first combatant added can be the player, so the player is Blue when there are blue
    // tanks, otherwise Red, otherwise without a team.
    const bool player = o.playerFirst && index == 0;
    // Tanks start in a row from z = 100, 5 m apart, well away from the spawn points and the ring;
    // six of them reach z = 125.
    Combatant c = MakeCombatant(player ? "Player Tank" : "Tank " + std::to_string(index), team,
                                player, Vector3(0, 0, 100.0f + index * 5.0f));
    ++index;
    a.combatants.push_back(c);
    roster.emplace_back(c.match);
  };
  for (int i = 0; i < o.blue; ++i) add(common::TeamId::Blue);
  for (int i = 0; i < o.red; ++i) add(common::TeamId::Red);
  for (int i = 0; i < o.freeForAll; ++i) add(common::TeamId::None);

  auto safe = o.safeSpawns ? o.safeSpawns : std::make_shared<SafeSpawnSettings>();
  // Must follow the add loops, because the roster passed here and to the controller has to be
  // complete.
  a.spawns->ConfigureFreeForAll(markers, safe, roster, SpawnSystem::kDefaultSeed);
  a.controller->Configure(
      o.annihilation ? o.annihilation : MakeDefinition(common::GameModeKind::Annihilation), nullptr,
      a.annihilation, nullptr, a.teams, a.spawns, roster, o.initialMode, o.autoStart);
  a.controller->ConfigureFreeForAll(
      o.soloFFA ? o.soloFFA : MakeDefinition(common::GameModeKind::SoloFFA), a.soloFFA,
      o.allowSoloFFA);
  return a;
}

void MatchTest::SetUp() {
  engine::core::Runtime::Reset();
  engine::core::Runtime::SetDevMode(false);
  engine::assets::Resources::UnloadAll();
  frontend::FrontendSessionState::Clear();
  // The player's combatant carries the profile's display name.
  engine::platform::Preferences::DeleteAll();
  // Saved after the preferences are wiped, as the wipe would otherwise take the name with it.
  progression::LocalPlayerName::TrySave(kPlayerName);
}

void MatchTest::TearDown() {
  // The handlers hold a pointer to this fixture, so they are dropped before the runtime, and the
  // controller with it, is torn down.
  journalSubscriptions.Clear();
  engine::core::Runtime::Reset();
  engine::core::Runtime::SetDevMode(false);
  engine::assets::Resources::UnloadAll();
  frontend::FrontendSessionState::Clear();
}

std::string NameOf(const MatchCombatant* c) {
  // Null is accepted so that a kill without a killer can still be written down.
  return c ? c->DisplayName() : "none";
}

// Appends to events in the order the controller raises them, starting from this call; a second
// call for the same controller would record each event twice. A score of two to one reads "Score
// 2:1", blue first, and a finish without a winning team reads "Finished none".
void MatchTest::Journal(MatchController* controller) {
  journalSubscriptions += controller->StateChanged.Subscribe(
      [this](common::MatchState s) { events.push_back("State " + ToString(s)); });
  journalSubscriptions +=
      controller->MatchStarted.Subscribe([this] { events.push_back("Started"); });
  journalSubscriptions +=
      controller->MatchFinished.Subscribe([this](std::optional<common::TeamId> t) {
        events.push_back("Finished " + (t ? ToString(*t) : std::string("none")));
      });
  journalSubscriptions +=
      controller->TankKilled.Subscribe([this](MatchCombatant* victim, MatchCombatant* killer) {
        events.push_back("Killed " + NameOf(victim) + " by " + NameOf(killer));
      });
  journalSubscriptions += controller->ScoreChanged.Subscribe([this](int32_t blue, int32_t red) {
    events.push_back("Score " + std::to_string(blue) + ":" + std::to_string(red));
  });
}

}  // namespace brasswold::match::testing
