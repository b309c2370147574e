/*
 * Moves a combatant to another loadout in a single pass: the old visual is retired, a new one is
 * chosen or built, and the components on the same object then receive their parts. The order
 * carries meaning, because the helpers read the visual and the current loadout from fields set
 * earlier in the pass, and the player's power overwrites base values the tank actor has just
 * written. The power step can also run alone, which the tank actor uses when it wakes after a
 * switch.
 */
#include "game/loadout/character_loadout_controller.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "game/abilities/ability_indicator.h"
#include "game/abilities/rocket_barrage_launcher.h"
#include "game/abilities/tank_ability_controller.h"
#include "game/characters/hero_definition.h"
#include "game/characters/tank_definition.h"
#include "game/characters/tank_loadout_definition.h"
#include "game/combat/combatant.h"
#include "game/combat/health.h"
#include "game/combat/health_regeneration.h"
#include "game/combat/tank_weapon.h"
#include "game/combat/target_respawn_controller.h"
#include "game/hero_animation/hero_animation_presenter.h"
#include "game/input/mobile_tank_command_source.h"
#include "game/loadout/loadout_listeners.h"
#include "game/loadout/tank_actor.h"
#include "game/progression/local_hero_progression.h"
#include "game/tanks/tank_aim.h"
#include "game/tanks/tank_motor.h"
#include "game/tanks/tank_visual_rig.h"

namespace brasswold::loadout {

using characters::TankLoadoutDefinition;
using engine::core::GameObject;
using engine::physics::BoxCollider;
using engine::physics::CapsuleCollider;
using engine::physics::Collider;
using tanks::TankVisualRig;

// The current loadout is copied along with the visual, so applying the same loadout to a copy
// takes the short path as long as its visual exists.
CharacterLoadoutController::CharacterLoadoutController(const CharacterLoadoutController& other)
    : engine::core::Component(other),
      defaultLoadout_(other.defaultLoadout_),
      authoredRig_(other.authoredRig_),
      authoredVisuals_(other.authoredVisuals_),
      current_(other.current_),
      visual_(other.visual_) {}

// Only object references are remapped; the loadouts are shared pointers, common to original and
// copy.
void CharacterLoadoutController::RemapReferences(const engine::core::RefRemap& map) {
  authoredRig_.Remap(map);
  for (auto& v : authoredVisuals_) v.Remap(map);
  visual_.Remap(map);
}

void CharacterLoadoutController::ConfigureLegacy(LoadoutPtr fallbackLoadout, TankVisualRig* rig,
                                                 ObjectList visuals) {
  defaultLoadout_ = std::move(fallbackLoadout);
  authoredRig_ = rig;
  authoredVisuals_ = std::move(visuals);
}

void CharacterLoadoutController::Apply(LoadoutPtr loadout) {
  // Hero and abilities are not required: the hero is tested before use, and the abilities are
  // passed on as they are.
  if (!loadout || !loadout->Visual() || !loadout->Tank() || !loadout->Weapon()) {
    throw ArgumentError(kIncompleteLoadoutMessage, "loadout");
  }
  // The visual is tested too: if it was destroyed or could not be built, applying the same loadout
  // again runs the whole switch and rebuilds it.
  if (loadout == current_ && visual_) {
    RefreshCombatantRenderers();
    return;
  }

  // Taken before current_ is overwritten below; ChooseRig needs the answer as well.
  const bool firstSwitch = current_ == nullptr;
  if (firstSwitch) HideBuiltInModel();
  for (const auto& v : authoredVisuals_) {
    if (GameObject* old = v.get()) old->SetActive(false);
  }
  // This can be the authored rig, if the first switch kept it. It is destroyed like any other, and
  // later switches instantiate their visual.
  if (TankVisualRig* previous = visual_.get()) {
    previous->gameObject()->SetActive(false);
    GameObject::Destroy(previous->gameObject());
  }
  visual_ = nullptr;

  TankVisualRig* rig = ChooseRig(*loadout, firstSwitch);
  visual_ = rig;
  if (rig) {
    rig->gameObject()->SetName(kVisualPrefix + loadout->TankId());
    rig->gameObject()->SetActive(true);
  }
  // Must precede ApplyPlayerPower, which reads the hero and body from this field.
  current_ = loadout;
  const TankLoadoutDefinition& l = *loadout;

  if (auto* motor = GetComponent<tanks::TankMotor>()) motor->SetHumanoid(l.IsHero());
  if (auto* touch = GetComponent<input::MobileTankCommandSource>()) touch->ReleaseAll();
  auto* abilities = GetComponent<abilities::TankAbilityController>();
  if (abilities) abilities->ResetState();
  // The actor writes the body's unscaled health and regeneration, so the power step has to come
  // after it; the other way round the scaling would be lost.
  if (auto* actor = GetComponent<TankActor>()) actor->SetDefinition(l.Tank());
  ApplyPlayerPower();

  // A visual that could not be built does not stop the switch: turret, muzzle and live visual go
  // out as null, and the body and abilities still change.
  GameObject* turret = rig ? rig->Turret() : nullptr;
  GameObject* muzzle = rig ? rig->Muzzle() : nullptr;
  if (auto* aim = GetComponent<tanks::TankAim>()) aim->SetVisualTurret(turret);
  if (auto* weapon = GetComponent<combat::TankWeapon>()) weapon->SetLoadout(l.Weapon(), muzzle);
  if (auto* barrage = GetComponent<abilities::RocketBarrageLauncher>()) barrage->SetMuzzle(muzzle);
  if (auto* bot = GetComponent<ILoadoutBotSource>()) {
    bot->SetAimForward(turret);
    bot->SetHeroProfile(l.Hero() ? l.Hero()->BotProfile() : nullptr);
  }
  // The state was reset above, before the new definitions arrive here.
  if (abilities) {
    abilities->SetDefinitions(l.Tactical(), l.Ultimate());
    abilities->SetIndicatorMaterial(
        abilities::ResolveIndicatorMaterial(l.AbilityIndicatorMaterial()));
  }
  auto* respawn = GetComponent<combat::TargetRespawnController>();
  if (respawn) respawn->SetLiveVisual(rig ? rig->gameObject() : nullptr);
  RefreshCombatantRenderers();

  ApplyBody(l);
  if (auto* body = GetComponent<engine::physics::Rigidbody>()) {
    body->SetMass(l.Mass());
    body->SetLinearDamping(l.LinearDamping());
    body->SetAngularDamping(l.AngularDamping());
  }
}

// Finds the model through the aim's turret and climbs to the direct child of this object: for
// Body/Hull/Turret below it, Body is hidden with everything in it.
void CharacterLoadoutController::HideBuiltInModel() {
  auto* aim = GetComponent<tanks::TankAim>();
  GameObject* node = aim ? aim->Turret() : nullptr;
  // A turret that is this object itself would switch off the whole combatant, and one outside its
  // hierarchy would lead the climb into a foreign tree.
  if (!node || node == gameObject() || !node->IsUnder(gameObject())) return;
  while (node->parent() && node->parent() != gameObject()) node = node->parent();
  node->SetActive(false);
}

TankVisualRig* CharacterLoadoutController::ChooseRig(const TankLoadoutDefinition& loadout,
                                                     bool firstSwitch) {
  TankVisualRig* authored = authoredRig_.get();
  // The authored rig is used only on the first switch, and only when the very same loadout object
  // is the default; an equal but separate definition does not count.
  if (firstSwitch && authored && defaultLoadout_.get() == &loadout) return authored;
  if (authored) authored->gameObject()->SetActive(false);

  GameObject* root = engine::core::Instantiate(*loadout.Visual(), gameObject());
  if (!root) {
    engine::core::Log::Error("Loadout", "the visual \"" + loadout.Visual()->path() + "\" of \"" +
                                            loadout.TankId() + "\" could not be built");
    return nullptr;
  }
  // A template without a rig component still serves as a visual, without pivot or muzzle.
  TankVisualRig* rig = root->GetComponent<TankVisualRig>();
  return rig ? rig : root->AddComponent<TankVisualRig>();
}

// Inactive children are included, so renderers hidden at the moment are handed over too. Without a
// visual an empty list is sent, which replaces the previous visual's renderers.
void CharacterLoadoutController::RefreshCombatantRenderers() {
  auto* combatant = GetComponent<ILoadoutCombatant>();
  if (!combatant) return;
  ILoadoutCombatant::RendererList list;
  if (TankVisualRig* rig = visual_.get()) {
    std::vector<engine::render::Renderer*> renderers;
    rig->gameObject()->GetComponentsInChildren(renderers, /*includeInactive=*/true);
    list.assign(renderers.begin(), renderers.end());
  }
  combatant->SetTankRenderers(std::move(list));
}

void CharacterLoadoutController::ApplyBody(const TankLoadoutDefinition& l) {
  auto* combatant = GetComponent<ILoadoutCombatant>();
  auto* respawn = GetComponent<combat::TargetRespawnController>();
  if (auto* box = GetComponent<BoxCollider>()) {
    // The box takes the loadout's size and centre even for a hero, where it is merely disabled.
    box->SetEnabled(!l.IsHero());
    box->SetCenter(l.ColliderCenter());
    box->SetSize(l.ColliderSize());
  }

  std::vector<engine::core::Ref<Collider>> colliders;
  if (l.IsHero()) {
    // Reused from one hero to the next, and only disabled for a tank, so switching back and forth
    // does not pile up capsules.
    auto* capsule = gameObject()->GetOrAddComponent<CapsuleCollider>();
    capsule->SetHeight(kHeroCapsuleHeight);
    capsule->SetRadius(kHeroCapsuleRadius);
    // Half the height, 0.9, puts the capsule between 0 and 1.8, with its lower end at the object's
    // origin.
    capsule->SetCenter({0.0f, kHeroCapsuleHeight * 0.5f, 0.0f});
    capsule->SetEnabled(true);
    colliders.emplace_back(capsule);
  } else {
    if (auto* capsule = GetComponent<CapsuleCollider>()) capsule->SetEnabled(false);
    for (BoxCollider* box : gameObject()->GetComponents<BoxCollider>()) colliders.emplace_back(box);
  }
  // Both receivers get the same list, the capsule alone for a hero and the boxes for a tank, so
  // neither is handed the shape disabled above.
  if (combatant) combatant->SetBodyColliders(colliders);
  if (respawn) respawn->SetBodyColliders(colliders);

  if (l.IsHero()) {
    if (TankVisualRig* rig = visual_.get()) {
      if (auto* presenter =
              rig->gameObject()->GetComponentInChildren<hero_animation::HeroAnimationPresenter>(
                  true)) {
        presenter->Bind(gameObject());
      }
    }
  }
}

void CharacterLoadoutController::ApplyPlayerPower() {
  const TankLoadoutDefinition* l = current_.get();
  // The hero is tested first, so a plain tank keeps the actor's values.
  if (!l || !l->Hero() || !l->Tank()) return;
  const auto* combatant = GetComponent<combat::ICombatant>();
  if (!combatant || !combatant->IsPlayerControlled()) return;

  using progression::LocalHeroProgression;
  const float m =
      LocalHeroProgression::PowerMultiplier(LocalHeroProgression::PowerLevel(l->Hero()->Id()));
  const characters::TankDefinition& body = *l->Tank();
  combat::Health* health = GetComponent<combat::Health>();
  // Scaled from the definition and not from the current maximum, so repeated calls do not
  // compound: 4000 with a multiplier of 1.2 gives 4800 each time. The maximum is never set below
  // 1, and current health is reset with it.
  if (health) health->ConfigureMaxHealth(std::max(1.0f, m * body.MaxHealth()), true);
  if (auto* regeneration = GetComponent<combat::HealthRegeneration>()) {
    // Only the rate is scaled; the delay stays the body's own.
    regeneration->Configure(health, body.HealthRegenerationEnabled(), body.RegenerationDelay(),
                            m * body.RegenerationPerSecond());
  }
}

}  // namespace brasswold::loadout
