/*
 * Small factory functions build configured bodies, weapons, abilities and loadouts in code, and
 * BuildCombatant assembles one wired game object from CombatantOptions and hands back its parts as
 * raw pointers. Tests derive from CombatantTest, because the projectile pool and the loadouts look
 * up their templates by path, and SetUp is where those are registered. HeroLoadout also puts each
 * hero it makes into a list shared by the whole program, which TearDown walks to release the
 * definitions. A test's objects, catalog and heroes therefore last from one SetUp to the matching
 * TearDown.
 */
#pragma once
// A headless combatant for the loadout, ability and hero-animation tests: one object carrying
// every combat component a combatant template carries (body, vitals, motor, aim, weapon with
// its projectile pool, rocket barrage, abilities with an indicator, tank actor, match hub,
// loadout controller and a scripted touch source), built the way a template is, and code-
// built loadouts for heroes and plain tanks.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/core/core.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/preferences.h"
#include "engine/render/renderer.h"
#include "game/abilities/rocket_barrage_launcher.h"
#include "game/abilities/tank_ability_controller.h"
#include "game/characters/ability_definition.h"
#include "game/characters/character_catalog.h"
#include "game/characters/hero_definition.h"
#include "game/characters/tank_definition.h"
#include "game/characters/tank_loadout_definition.h"
#include "game/characters/weapon_definition.h"
#include "game/combat/damage_modifier_controller.h"
#include "game/combat/health.h"
#include "game/combat/health_regeneration.h"
#include "game/combat/projectile.h"
#include "game/combat/projectile_pool.h"
#include "game/combat/tank_weapon.h"
#include "game/combat/ultimate_charge.h"
#include "game/game.h"
#include "game/hero_animation/rigs/hero_rigs.h"
#include "game/hero_attacks/character_attack_executor.h"
#include "game/input/command_source.h"
#include "game/loadout/character_loadout_controller.h"
#include "game/loadout/tank_actor.h"
#include "game/loadout/tank_loadout_controller.h"
#include "game/match/match_combatant.h"
#include "game/tanks/tank_aim.h"
#include "game/tanks/tank_motor.h"
#include "tests/fakes/scripted_source.h"

namespace brasswold::testing {

using engine::Vector2;
using engine::Vector3;
using engine::core::GameObject;
using LoadoutPtr = std::shared_ptr<characters::TankLoadoutDefinition>;

// SetUp registers the projectile template under this path and BuildCombatant looks it up by the
// same one, so both sides must keep using the constant.
inline constexpr const char* kTestProjectile = "Tests/Projectile";

// ---- definitions

inline std::shared_ptr<characters::TankDefinition> Body(float health = 100, float regeneration = 10,
                                                        float delay = 4, float speed = 5) {
  auto d = std::make_shared<characters::TankDefinition>();
  // The arguments arrive in another order than Body takes them: speed goes second, and delay comes
  // before regeneration. Body(300, 5) thus means health 300 and regeneration 5, with delay 4 and
  // speed 5 left at their defaults.
  d->Configure(health, speed, 24, 360, 540, true, delay, regeneration, 100, 1);
  return d;
}

// Only the damage varies. No attack pattern is set here, which is what separates this weapon from
// one made by HeroWeapon.
inline std::shared_ptr<characters::WeaponDefinition> PlainWeapon(float damage = 25) {
  auto w = std::make_shared<characters::WeaponDefinition>();
  w->Configure(damage, 0.45f, 18, 3, 3, 1.5f, 0);
  return w;
}

// Starts from PlainWeapon and adds the pattern, which has a damage of its own:
// HeroWeapon(Hitscan()) carries 25 in the weapon and 20 in the pattern.
inline std::shared_ptr<characters::WeaponDefinition> HeroWeapon(characters::AttackPattern pattern) {
  auto w = PlainWeapon();
  w->ConfigurePattern(pattern);
  return w;
}

// Pattern fields not set here keep the defaults of AttackPattern.
inline characters::AttackPattern Hitscan(float damage = 20, float range = 10) {
  characters::AttackPattern p;
  p.delivery = characters::AttackDelivery::Hitscan;
  p.damage = damage;
  p.range = range;
  return p;
}

inline std::shared_ptr<characters::AbilityDefinition> Ability(characters::AbilityEffectType type,
                                                              float cooldown = 6,
                                                              float duration = 2,
                                                              float speedMultiplier = 1,
                                                              float incomingMultiplier = 1) {
  auto a = std::make_shared<characters::AbilityDefinition>();
  // One speedMultiplier fills two neighbouring parameters, so a test cannot vary them separately
  // through this helper.
  a->Configure(characters::EffectTypeName(type), type, cooldown, duration, speedMultiplier,
               speedMultiplier, incomingMultiplier, 2.0f, 2.5f, 3, 0.18f, 34, 16, 3.5f, 3);
  return a;
}

// A CharacterAction ultimate (no cooldown, no duration of its own).
inline std::shared_ptr<characters::AbilityDefinition> AttackUltimate(
    characters::AttackPattern pattern) {
  auto a = std::make_shared<characters::AbilityDefinition>();
  a->ConfigurePattern("ATTACK", pattern);
  return a;
}

// Heroes made by HeroLoadout: hero and loadout refer to each other, so the tests break the
// cycle when they end.
inline std::vector<std::shared_ptr<characters::HeroDefinition>>& MadeHeroes() {
  // A static inside an inline function is one object for the whole program, so TearDown sees the
  // heroes whichever test source made them. The list also keeps each hero alive when the test
  // drops its loadout early.
  static std::vector<std::shared_ptr<characters::HeroDefinition>> heroes;
  return heroes;
}

// A hero loadout whose hero has the same id; its visual is the registered rig at rigPath.
inline LoadoutPtr HeroLoadout(const std::string& id,
                              std::shared_ptr<characters::TankDefinition> body,
                              std::shared_ptr<characters::WeaponDefinition> weapon,
                              std::shared_ptr<characters::AbilityDefinition> ultimate,
                              const std::string& rigPath = "Brasswold/Rigs/Recruit",
                              std::shared_ptr<characters::AbilityDefinition> tactical = nullptr) {
  auto hero = std::make_shared<characters::HeroDefinition>();
  auto loadout = std::make_shared<characters::TankLoadoutDefinition>();
  // Each side needs a pointer to the other, so the hero is given a loadout that is still blank;
  // the loadout is filled in just below, before anyone else can see it. The id doubles as the
  // display name.
  hero->Configure(id, id, characters::HeroRarity::Rare, loadout);
  MadeHeroes().push_back(hero);
  // The tactical ability goes before the ultimate here, the reverse of this function's own
  // parameters. The rig is looked up at once, so it must be registered before the call.
  loadout->Configure(id, hero, std::move(body), std::move(weapon), std::move(tactical),
                     std::move(ultimate), engine::core::Templates::Find(rigPath));
  loadout->ConfigureBody({0, 0.9f, 0}, {0.84f, 1.8f, 0.84f}, 2.0f, 0.0f, 0.05f);
  return loadout;
}

// Passing no hero is what makes this a plain tank: InjectCatalog skips it, and there is no
// reference cycle for TearDown to break. Its body has health 300 and regeneration 5, its weapon
// damage 34.
inline LoadoutPtr TankLoadout(const std::string& id,
                              std::shared_ptr<characters::AbilityDefinition> ultimate,
                              const std::string& rigPath = "Brasswold/Rigs/TankHeavy") {
  auto loadout = std::make_shared<characters::TankLoadoutDefinition>();
  loadout->Configure(id, nullptr, Body(300, 5), PlainWeapon(34), nullptr, std::move(ultimate),
                     engine::core::Templates::Find(rigPath));
  loadout->ConfigureBody({0, 0.6f, 0}, {1.8f, 1.2f, 2.4f}, 6.0f, 0.2f, 0.4f,
                         "Brasswold/Indicators/Tank");
  return loadout;
}

// The catalog the power levels are read against: every hero of the given loadouts.
inline void InjectCatalog(std::initializer_list<LoadoutPtr> loadouts) {
  std::vector<std::shared_ptr<characters::HeroDefinition>> heroes;
  // Null loadouts and those without a hero are passed over, so tank loadouts may stand in the
  // list. The order is kept, and a hero given twice is listed twice.
  for (const LoadoutPtr& l : loadouts)
    if (l && l->Hero()) heroes.push_back(l->Hero());
  auto catalog = std::make_shared<characters::CharacterCatalog>();
  catalog->Configure(std::move(heroes));
  // The catalog is global and stays in force until TearDown injects null.
  characters::CharacterCatalog::InjectForTests(catalog);
}

// ---- the combatant

struct CombatantOptions {
  // Chooses the object's name, "Player" or "Bot", and is handed on to MatchCombatant.
  bool player = false;
  LoadoutPtr defaultLoadout;
  // The loadout controller is created before the tank actor (as templates list them), or last.
  bool loadoutControllerFirst = true;
  // When false, Combatant::actor stays null.
  bool withTankActor = true;
  // When false, Combatant::box stays null.
  bool withBox = true;
  Vector3 position{0, 0, 0};
  // A team member is added unless the team is None.
  common::TeamId team = common::TeamId::None;
};

// Plain pointers into one game object. The struct deletes nothing, and a copy refers to the same
// object.
struct Combatant {
  GameObject* go = nullptr;
  GameObject* builtInModel = nullptr;
  GameObject* indicator = nullptr;
  engine::physics::Rigidbody* body = nullptr;
  engine::physics::BoxCollider* box = nullptr;
  combat::Health* health = nullptr;
  combat::HealthRegeneration* regeneration = nullptr;
  combat::UltimateCharge* charge = nullptr;
  combat::DamageModifierController* modifiers = nullptr;
  tanks::TankMotor* motor = nullptr;
  tanks::TankAim* aim = nullptr;
  combat::ProjectilePool* pool = nullptr;
  combat::TankWeapon* weapon = nullptr;
  abilities::RocketBarrageLauncher* barrage = nullptr;
  abilities::TankAbilityController* abilities = nullptr;
  loadout::TankActor* actor = nullptr;
  match::MatchCombatant* match = nullptr;
  loadout::TankLoadoutController* loadout = nullptr;
  ScriptedTouchSource* source = nullptr;

  // Looked up on every call, so a component added after BuildCombatant has returned is found too.
  loadout::CharacterLoadoutController* Switch() const {
    return go->GetComponent<loadout::CharacterLoadoutController>();
  }
  // Adds a whole meter's worth, which is enough from any starting level.
  void FillMeter() const { charge->AddCharge(charge->MaxCharge()); }
};

inline Combatant BuildCombatant(const CombatantOptions& o) {
  // Stays open until the function returns, so every component is added and wired inside the scope.
  engine::core::ConstructionScope scope;
  Combatant c;
  c.go = GameObject::Create(o.player ? "Player" : "Bot");
  c.go->transform().SetPosition(o.position);
  // The template's own model, with the aim pivot inside it, hidden by the first switch.
  c.builtInModel = GameObject::Create("BuiltIn", c.go);
  GameObject* builtInTurret = GameObject::Create("Turret", c.builtInModel);
  c.indicator = engine::render::CreatePrimitive(engine::render::PrimitiveType::Cylinder,
                                                "AbilityIndicator", c.go);
  c.body = c.go->AddComponent<engine::physics::Rigidbody>();
  // No ground is built here, so with gravity on the body would fall as soon as physics is stepped.
  c.body->SetUseGravity(false);
  if (o.withBox) c.box = c.go->AddComponent<engine::physics::BoxCollider>();
  c.modifiers = c.go->AddComponent<combat::DamageModifierController>();
  c.health = c.go->AddComponent<combat::Health>();
  c.regeneration = c.go->AddComponent<combat::HealthRegeneration>();
  c.charge = c.go->AddComponent<combat::UltimateCharge>();
  c.source = c.go->AddComponent<ScriptedTouchSource>();
  c.motor = c.go->AddComponent<tanks::TankMotor>();
  // Motor, aim, weapon and abilities all get this same source, so a test drives the four of them
  // by scripting c.source.
  c.motor->SetCommandSource(c.source);
  c.aim = c.go->AddComponent<tanks::TankAim>();
  c.aim->SetCommandSource(c.source);
  c.aim->SetVisualTurret(builtInTurret);
  c.pool = c.go->AddComponent<combat::ProjectilePool>();
  c.pool->Configure(engine::core::Templates::Find(kTestProjectile), 4, 16);
  c.weapon = c.go->AddComponent<combat::TankWeapon>();
  // The weapon and the rocket barrage share one pool, so shots of both draw on the same
  // projectiles.
  c.weapon->projectilePool = c.pool;
  c.weapon->SetCommandSource(c.source);
  c.barrage = c.go->AddComponent<abilities::RocketBarrageLauncher>();
  c.barrage->projectilePool = c.pool;
  c.abilities = c.go->AddComponent<abilities::TankAbilityController>();
  c.abilities->SetCommandSource(c.source);
  c.abilities->activeIndicator = c.indicator;
  if (o.team != common::TeamId::None) c.go->AddComponent<match::TeamMember>(o.team);
  c.match = c.go->AddComponent<match::MatchCombatant>(o.player);
  auto addLoadout = [&] {
    c.loadout = c.go->AddComponent<loadout::TankLoadoutController>(o.defaultLoadout);
  };
  // Exactly one of the two addLoadout calls runs, as they test the same flag in opposite senses.
  if (o.loadoutControllerFirst) addLoadout();
  // Health 60 and regeneration 2 differ from the defaults of Body and from TankLoadout, so a test
  // can tell the actor's own body from a loadout's.
  if (o.withTankActor) c.actor = c.go->AddComponent<loadout::TankActor>(Body(60, 2));
  if (!o.loadoutControllerFirst) addLoadout();
  return c;
}

// Registers the game once and resets the runtime around every test.
class CombatantTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::core::Runtime::Reset();
    // The static makes the lambda run in the first SetUp only. GoogleTest creates a new fixture
    // object for each test, so a member flag would not last. Later tests rely on the registrations
    // outliving Runtime::Reset.
    static const bool registered = [] {
      brasswold::RegisterGame();
      hero_animation::rigs::RegisterHeroRigs();
      engine::core::Templates::Register(kTestProjectile, [](GameObject* parent) {
        GameObject* shot = GameObject::Create("Projectile", parent);
        shot->AddComponent<engine::physics::SphereCollider>()->SetRadius(0.1f);
        shot->AddComponent<combat::Projectile>();
        return shot;
      });
      return true;
    }();
    (void)registered;
    // Each case starts from an empty profile.
    engine::platform::Preferences::DeleteAll();
  }
  // The runtime is reset before the heroes lose their loadouts, so the definitions stay whole for
  // as long as the test's objects may use them. The time scale is global and goes back to 1 in
  // case a test changed it.
  void TearDown() override {
    engine::core::Time::SetTimeScale(1.0f);
    characters::CharacterCatalog::InjectForTests(nullptr);
    engine::core::Runtime::Reset();
    // Each hero is configured again with its own values but no loadout. Clearing the list alone
    // would leave hero and loadout holding each other.
    for (const auto& hero : MadeHeroes())
      hero->Configure(hero->Id(), hero->DisplayName(), hero->Rarity(), nullptr);
    MadeHeroes().clear();
  }
};

}  // namespace brasswold::testing
