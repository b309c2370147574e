/*
 * Turns the state of one bound combatant into animation and death visibility for the visual this
 * component sits on. Bind looks up the actor's components, subscribes to their events and lists
 * the animators and renderers it will drive. From then on the event handlers set triggers at once,
 * Update feeds the steady parameters and the renderers, and EndOfFrame sets the upper-body weight.
 * Configure has to come before Bind if Bind is to switch off root motion.
 */
#include "game/hero_animation/hero_animation_presenter.h"

#include "engine/anim/animator.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "game/abilities/tank_ability_controller.h"
#include "game/combat/health.h"
#include "game/combat/tank_weapon.h"
#include "game/common/match_link.h"

namespace brasswold::hero_animation {

using engine::core::GameObject;
using engine::core::Time;
namespace anim = hero_animation;

// A copy carries the authored animator and sockets; it is bound anew by the loadout switch.
HeroAnimationPresenter::HeroAnimationPresenter(const HeroAnimationPresenter& other)
    : engine::core::Component(other),
      animator_(other.animator_),
      emissionSockets_(other.emissionSockets_) {}

HeroAnimationPresenter::~HeroAnimationPresenter() = default;

void HeroAnimationPresenter::Configure(engine::anim::Animator* animator,
                                       SocketList emissionSockets) {
  animator_ = animator;
  emissionSockets_ = std::move(emissionSockets);
}

void HeroAnimationPresenter::RemapReferences(const engine::core::RefRemap& map) {
  animator_.Remap(map);
  for (auto& s : emissionSockets_) s.Remap(map);
}

// Dropping the old subscriptions first keeps a second Bind from doubling the handlers. A null
// actor is allowed: the references taken from it become null, nothing is subscribed, and Update
// stops at the missing body.
void HeroAnimationPresenter::Bind(GameObject* actor) {
  Detach();
  actor_ = actor;
  body_ = actor ? actor->GetComponent<engine::physics::Rigidbody>() : nullptr;
  weapon_ = actor ? actor->GetComponent<combat::TankWeapon>() : nullptr;
  abilities_ = actor ? actor->GetComponent<abilities::TankAbilityController>() : nullptr;
  health_ = actor ? actor->GetComponent<combat::Health>() : nullptr;

  if (combat::TankWeapon* weapon = weapon_.get()) {
    subscriptions_ += weapon->Fired.Subscribe([this] { HandleFired(); });
    // Starts from the present count, so the first Update does not take a full magazine for a
    // reload.
    lastAmmo_ = weapon->CurrentAmmo();
  }
  if (abilities::TankAbilityController* abilities = abilities_.get()) {
    subscriptions_ += abilities->UltimateActivated.Subscribe([this] {
      if (engine::anim::Animator* a = animator_.get()) a->SetTrigger(anim::kUltimate);
    });
  }
  if (combat::Health* health = health_.get()) {
    subscriptions_ += health->Damaged.Subscribe([this](float, GameObject*) {
      engine::anim::Animator* a = animator_.get();
      if (a && !IsDead()) a->SetTrigger(anim::kHit);
    });
    subscriptions_ += health->Died.Subscribe([this](GameObject*) { HandleDied(); });
  }

  if (engine::anim::Animator* a = animator_.get()) a->SetApplyRootMotion(false);

  mechanicalAnimators_.clear();
  for (engine::anim::Animator* a : gameObject()->GetComponentsInChildren<engine::anim::Animator>())
    mechanicalAnimators_.emplace_back(a);
  renderers_.clear();
  rendererEnabledBeforeDeath_.clear();
  for (engine::render::Renderer* r :
       gameObject()->GetComponentsInChildren<engine::render::Renderer>()) {
    renderers_.emplace_back(r);
    // Kept index for index with renderers_, so a renderer authored as off stays off when the
    // others come back.
    rendererEnabledBeforeDeath_.push_back(r->enabled());
  }
  hiddenForDeath_ = false;
}

void HeroAnimationPresenter::Detach() {
  subscriptions_.Clear();
}

void HeroAnimationPresenter::OnDestroy() {
  Detach();
}

bool HeroAnimationPresenter::IsDead() const {
  const combat::Health* health = health_.get();
  // Missing health counts as dead here, while ShowingDeath needs a health component to answer
  // true.
  return !health || health->CurrentHealth() <= 0.0f;
}

bool HeroAnimationPresenter::ShowingDeath() const {
  const combat::Health* health = health_.get();
  // A death at 10 s sets hiddenAt_ to 11.25, so a hero last seen alive shows until just before
  // 11.25.
  return health && health->CurrentHealth() <= 0.0f && lastVisible_ && Time::time() < hiddenAt_;
}

void HeroAnimationPresenter::RestoreRenderers() {
  for (size_t i = 0; i < renderers_.size(); ++i) {
    if (engine::render::Renderer* r = renderers_[i].get())
      r->SetEnabled(rendererEnabledBeforeDeath_[i]);
  }
}

void HeroAnimationPresenter::Update() {
  // Unposed rigs are drawn nowhere: neither the animator's parameters nor the death's hiding
  // has a reader.
  if (!engine::anim::Animator::posing()) return;
  engine::anim::Animator* animator = animator_.get();
  engine::physics::Rigidbody* body = body_.get();
  if (!animator || !body) return;

  const bool dead = IsDead();
  if (dead) {
    if (!renderers_.empty()) {
      const bool showing = ShowingDeath();
      for (size_t i = 0; i < renderers_.size(); ++i) {
        if (engine::render::Renderer* r = renderers_[i].get())
          r->SetEnabled(showing && rendererEnabledBeforeDeath_[i]);
      }
      if (!showing) hiddenForDeath_ = true;
    }
  } else {
    const GameObject* actor = actor_.get();
    // Refreshed only while alive, so during death it still holds the answer from the last living
    // frame.
    lastVisible_ = !actor || common::MatchLink::IsLocallyVisible(actor);
    if (hiddenForDeath_) {
      RestoreRenderers();
      hiddenForDeath_ = false;
    }
  }

  // World velocity is turned into the hero's own frame: facing +X and moving at (5, 0, 0) gives z
  // = 5, a forward run.
  const engine::Vector3 local = transform().InverseTransformDirection(body->velocity());
  const float dt = Time::deltaTime();
  animator->SetFloat(anim::kMoveX, local.x, anim::kMoveDampTime, dt);
  animator->SetFloat(anim::kMoveZ, local.z, anim::kMoveDampTime, dt);
  animator->SetBool(anim::kDead, dead);

  const GameObject* actor = actor_.get();
  // A win needs a finished match: the cheap question first, every frame of play.
  animator->SetBool(anim::kVictory, common::MatchLink::MatchOver() &&
                                        common::MatchLink::HasWon(actor) &&
                                        common::MatchLink::IsAlive(actor));

  if (const combat::TankWeapon* weapon = weapon_.get()) {
    const int32_t ammo = weapon->CurrentAmmo();
    // Only a rise means a reload: 2 to 3 sets the trigger, 3 to 2 just moves lastAmmo_.
    if (ammo > lastAmmo_) animator->SetTrigger(anim::kReload);
    lastAmmo_ = ammo;
  }
}

void HeroAnimationPresenter::EndOfFrame() {
  if (!engine::anim::Animator::posing()) return;
  engine::anim::Animator* animator = animator_.get();
  if (!animator || animator->layerCount() < 2) return;
  const int layer = anim::kUpperBodyLayer;
  const bool resting =
      !animator->IsInTransition(layer) &&
      animator->GetCurrentAnimatorStateInfo(layer).IsName(anim::kUpperBodyRestState);
  // A transition counts as not resting, so the weight stays 1 while an action blends in or back
  // out. Death overrides that and leaves the whole body to the base layer.
  animator->SetLayerWeight(layer, resting || IsDead() ? 0.0f : 1.0f);
}

void HeroAnimationPresenter::HandleFired() {
  engine::anim::Animator* main = animator_.get();
  if (main) main->SetTrigger(anim::kFire);
  for (const auto& ref : mechanicalAnimators_) {
    engine::anim::Animator* other = ref.get();
    // The list may hold the main animator too, which has already had its trigger above.
    if (other && other != main && other->hasController()) other->SetTrigger(anim::kFire);
  }
}

void HeroAnimationPresenter::HandleDied() {
  // Fixes the moment of hiding that ShowingDeath compares with, and sets Dead without waiting for
  // the next Update.
  hiddenAt_ = Time::time() + anim::kDeathShowSeconds;
  if (engine::anim::Animator* a = animator_.get()) a->SetBool(anim::kDead, true);
}

}  // namespace brasswold::hero_animation
