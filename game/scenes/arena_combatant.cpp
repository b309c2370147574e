/*
 * Assembles one arena fighter as a single object. Body, ground discs and vitals come first, then
 * the bot brain if there is one, then movement, effects and the shot pool, then the weapon and
 * abilities that use them, and last the match hub, loadout and player input. The parts are linked
 * through their Configure calls, so a part has to exist before the one that takes it. The spec
 * selects either the bot brain or player input, not both. The shot template and the marker
 * materials are shared between combatants.
 */
#include "game/scenes/arena_combatant.h"

#include <utility>

#include "engine/core/runtime.h"
#include "engine/math/vector_math.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "game/abilities/rocket_barrage_launcher.h"
#include "game/abilities/tank_ability_controller.h"
#include "game/audio/combat_audio_emitter.h"
#include "game/bots/bot_tank_command_source.h"
#include "game/characters/character_catalog.h"
#include "game/combat/damage_modifier_controller.h"
#include "game/combat/health.h"
#include "game/combat/health_regeneration.h"
#include "game/combat/projectile.h"
#include "game/combat/projectile_pool.h"
#include "game/combat/tank_weapon.h"
#include "game/combat/ultimate_charge.h"
#include "game/hero_attacks/character_attack_executor.h"
#include "game/input/mobile_tank_command_source.h"
#include "game/input/player_input_router.h"
#include "game/input/player_tank_input.h"
#include "game/loadout/tank_actor.h"
#include "game/loadout/tank_loadout_controller.h"
#include "game/match/carried_cells.h"
#include "game/match/match_combatant.h"
#include "game/match/spawn_protection.h"
#include "game/tanks/tank_aim.h"
#include "game/tanks/tank_motor.h"
#include "game/vfx/combat_vfx_pool.h"
#include "game/vfx/effect_library.h"

namespace brasswold::scenes {

namespace {

using engine::Vector3;
using engine::Vector4;
using engine::core::GameObject;
namespace math = engine::math;
namespace physics = engine::physics;
namespace render = engine::render;

constexpr int kIgnoreRaycastLayer = 2;
constexpr float kShotRadius = 0.12f;
// Shots made in advance and kept at most per combatant.
constexpr int kPoolCapacity = 12;
constexpr int kPoolMaximum = 32;
// The bot's reach for loose energy cells outside Reactor Rush's wider search.
constexpr float kCellPickupRange = 6.0f;

// Makes a flat ground marker. The height is an offset above the parent's origin; callers pass
// 0.02, 0.03 and 0.04, so discs shown together don't lie in the same plane and flicker.
GameObject* Disc(const std::string& name, GameObject* parent, float diameter, float height,
                 const std::shared_ptr<render::Material>& material) {
  GameObject* g = render::CreatePrimitive(render::PrimitiveType::Cylinder, name, parent);
  g->transform().SetLocalPosition({0, height, 0});
  g->transform().SetLocalScale({diameter, 0.01f, diameter});
  g->GetComponent<render::MeshRenderer>()->SetSharedMaterial(material);
  return g;
}

// Builder registered by ArenaShotTemplate. The collider and the Projectile sit on the root and the
// visible sphere on a child, so stretching the model to 0.34 leaves the 0.12 hit radius as it is.
GameObject* BuildShot(GameObject* parent) {
  GameObject* root = GameObject::Create("Arena Shot", parent);
  root->SetLayer(kIgnoreRaycastLayer);
  auto* sphere = root->AddComponent<physics::SphereCollider>();
  sphere->SetRadius(kShotRadius);
  sphere->SetIsTrigger(true);
  GameObject* model = render::CreatePrimitive(render::PrimitiveType::Sphere, "Model", root);
  model->SetLayer(kIgnoreRaycastLayer);
  model->transform().SetLocalScale(Vector3(0.26f, 0.26f, 0.34f));
  // Made with the first shot and reused by later ones.
  static const auto material =
      render::CreateUnlitMaterial(Vector4(1.0f, 0.85f, 0.4f, 1.0f), "Arena Shot");
  model->GetComponent<render::MeshRenderer>()->SetSharedMaterial(material);
  root->AddComponent<combat::Projectile>()->projectileCollider = sphere;
  return root;
}

}  // namespace

std::shared_ptr<engine::core::ObjectTemplate> ArenaShotTemplate() {
  // Looking the name up first keeps a single registration, so the pools of all combatants use the
  // same template.
  if (auto existing = engine::core::Templates::Find(kArenaShotTemplate)) return existing;
  return engine::core::Templates::Register(std::string(kArenaShotTemplate), BuildShot);
}

match::MatchCombatant* BuildArenaCombatant(const ArenaCombatantSpec& spec, GameObject* parent) {
  engine::core::ConstructionScope scope;
  GameObject* g = GameObject::Create(spec.name, parent);
  g->transform().SetPosition(spec.position);
  // A zero facing has no direction to normalise, so the rotation stays as created.
  if (math::SqrMagnitude(spec.facing) > 0.0f) {
    g->transform().SetRotation(math::LookRotation(math::Normalized(spec.facing)));
  }

  // The body hovers at its height and only turns by the motor's hand.
  auto* body = g->AddComponent<physics::Rigidbody>();
  body->SetUseGravity(false);
  body->SetConstraints(physics::RigidbodyConstraints::FreezeRotation |
                       physics::RigidbodyConstraints::FreezePositionY);
  // The box serves plain tanks; the loadout switch turns it off for heroes.
  g->AddComponent<physics::BoxCollider>();

  // Unlit white, so the match's relation tint shows as authored under any light.
  static const auto markerColour =
      render::CreateUnlitMaterial(Vector4(1.0f, 1.0f, 1.0f, 1), "Relation Marker");
  GameObject* indicator = Disc("Team Indicator", g, 1.3f, 0.02f, markerColour);
  static const auto shieldColour =
      render::CreateUnlitMaterial(Vector4(0.85f, 0.95f, 1.0f, 1), "Spawn Shield");
  GameObject* shield = Disc("Spawn Shield", g, 1.7f, 0.03f, shieldColour);
  // Starts hidden; SpawnProtection is given this disc further down.
  shield->SetActive(false);
  static const auto abilityColour =
      render::CreateUnlitMaterial(Vector4(1.0f, 0.75f, 0.2f, 1), "Ability Active");
  GameObject* abilityIndicator = Disc("Ability Indicator", g, 2.0f, 0.04f, abilityColour);
  abilityIndicator->SetActive(false);

  auto* modifiers = g->AddComponent<combat::DamageModifierController>();
  auto* health = g->AddComponent<combat::Health>();
  g->AddComponent<combat::HealthRegeneration>();
  auto* charge = g->AddComponent<combat::UltimateCharge>();
  auto* member = g->AddComponent<match::TeamMember>(spec.team);
  member->Configure(spec.team, indicator);

  // The brain decides first in every frame, so the body acts on this frame's decision.
  bots::BotTankCommandSource* bot = nullptr;
  // Three cases: with player false the slot gets the brain whatever botDriven says; with both true
  // the player's slot gets the brain too; only player true with botDriven false gets real input.
  const bool playerInput = spec.player && !spec.botDriven;
  if (!playerInput) bot = g->AddComponent<bots::BotTankCommandSource>();

  auto* motor = g->AddComponent<tanks::TankMotor>();
  // For a player-driven slot bot is null, here and in the aim, weapon and abilities below; the
  // router added at the end fills that gap.
  motor->SetCommandSource(bot);
  auto* aim = g->AddComponent<tanks::TankAim>();
  aim->SetCommandSource(bot);

  auto* effects = g->AddComponent<vfx::CombatVfxPool>();
  vfx::UseDefaultTemplates(*effects);
  // Every effect instance the pools keep is made before play: one made in play allocates.
  effects->defaultCapacity = effects->maxSize;
  auto* audio = g->AddComponent<audio::CombatAudioEmitter>();
  audio->UseBuiltInDefaults();
  auto* pool = g->AddComponent<combat::ProjectilePool>();
  pool->Configure(ArenaShotTemplate(), kPoolCapacity, kPoolMaximum);

  auto* weapon = g->AddComponent<combat::TankWeapon>();
  weapon->Configure(nullptr, bot, nullptr, pool, g, effects, audio, false);
  auto* barrage = g->AddComponent<abilities::RocketBarrageLauncher>();
  // Takes the weapon as well as the pool, so the weapon has to be made before it.
  barrage->Configure(nullptr, pool, g, effects, audio, false, weapon);
  auto* abilityController = g->AddComponent<abilities::TankAbilityController>();
  abilityController->SetCommandSource(bot);
  abilityController->activeIndicator = abilityIndicator;
  g->AddComponent<hero_attacks::CharacterAttackExecutor>();

  auto* protection = g->AddComponent<match::SpawnProtection>();
  protection->Configure(modifiers, weapon, shield);
  auto* cells = g->AddComponent<match::CarriedCells>();

  // The hub receives these behaviours as one list. The bot is appended only when it exists, so the
  // list holds no null entry.
  match::MatchCombatant::ComponentList behaviours{motor, aim, weapon, abilityController};
  if (bot) behaviours.emplace_back(bot);
  auto* combatant = g->AddComponent<match::MatchCombatant>(spec.player);
  combatant->Configure(member, spec.player, health, weapon, abilityController, charge, modifiers,
                       cells, protection, body, std::move(behaviours), {}, {});
  // The hub and the carried cells refer to each other. The hub takes cells in its own Configure,
  // so the link back has to wait until the hub exists.
  cells->Configure(combatant);
  if (bot) bot->ConfigureMatch(spec.teams, combatant, spec.energyCells, kCellPickupRange);

  // The catalog's default hero until the rotation (or the lobby's choice) says otherwise.
  std::shared_ptr<characters::TankLoadoutDefinition> fallback;
  // Without a catalog, fallback stays null and the loadout controller is still added, just with no
  // hero passed to it.
  if (auto catalog = characters::CharacterCatalog::Load()) {
    fallback = catalog->Resolve(characters::CharacterCatalog::DefaultHeroId);
  }
  g->AddComponent<loadout::TankLoadoutController>(fallback);
  g->AddComponent<loadout::TankActor>();
  if (spec.player) g->AddComponent<loadout::FrontendPlayerTankHandoff>();

  // The router makes itself the command source of the motor, aim, weapon and abilities.
  if (playerInput) {
    // These come after the components the router takes over, which are all on the object by now.
    g->AddComponent<input::PlayerTankInput>();
    g->AddComponent<input::MobileTankCommandSource>();
    g->AddComponent<input::PlayerInputRouter>();
  }
  return combatant;
}

}  // namespace brasswold::scenes
