#pragma once
// Drives a hero's animator from its combatant: the locomotion blend from the body's velocity,
// death, victory, reload, fire, ultimate and hit. It also shows the death: a hero killed in view
// stays visible for kDeathShowSeconds of game time and is then hidden until it lives again; one
// killed out of the local player's sight (in a bush) vanishes at once.
//
// It sits on a hero's visual template; the loadout switch binds it to the combatant after it
// made the visual. Plain tank visuals have none.
//
// The animator must define the parameters below; layer 1 is the upper-body layer, whose weight
// drops to 0 while it rests in kUpperBodyRestState (and while the hero is dead).

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace engine::anim {
class Animator;
}
namespace engine::physics {
class Rigidbody;
}
namespace engine::render {
class Renderer;
}
namespace brasswold::abilities {
class TankAbilityController;
}
namespace brasswold::combat {
class Health;
class TankWeapon;
}  // namespace brasswold::combat

namespace brasswold::hero_animation {

namespace hero_animation {
inline constexpr const char* kMoveX = "MoveX";
inline constexpr const char* kMoveZ = "MoveZ";
inline constexpr const char* kDead = "Dead";
inline constexpr const char* kVictory = "Victory";
inline constexpr const char* kReload = "Reload";
inline constexpr const char* kFire = "Fire";
inline constexpr const char* kUltimate = "Ultimate";
inline constexpr const char* kHit = "Hit";
inline constexpr int kUpperBodyLayer = 1;
inline constexpr const char* kUpperBodyRestState = "UpperBody.Rest";
// Seconds the locomotion blend takes to follow the velocity.
inline constexpr float kMoveDampTime = 0.1f;
// Seconds a hero killed in view stays visible.
inline constexpr float kDeathShowSeconds = 1.25f;
}  // namespace hero_animation

class HeroAnimationPresenter : public engine::core::Component {
 public:
  using GameObject = engine::core::GameObject;
  using SocketList = std::vector<engine::core::Ref<GameObject>>;

  HeroAnimationPresenter() = default;
  HeroAnimationPresenter(const HeroAnimationPresenter& other);
  ~HeroAnimationPresenter() override;

  // Authoring (the rig builders): the hero's animator and the positions shots leave from,
  // taken in turn by the hero attack executor.
  void Configure(engine::anim::Animator* animator, SocketList emissionSockets);

  // Binds to a combatant: its body, weapon, abilities, health and match combatant.
  void Bind(GameObject* actor);

  const SocketList& EmissionSockets() const { return emissionSockets_; }
  engine::anim::Animator* Animator() const { return animator_.get(); }
  // Dead, visible in its last living frame, and still within its time on show.
  bool ShowingDeath() const;
  // The game time at which a dead hero is hidden (infinity while none is due).
  double HiddenAt() const { return hiddenAt_; }
  bool HiddenForDeath() const { return hiddenForDeath_; }
  GameObject* BoundActor() const { return actor_.get(); }

  void Update() override;
  // The upper-body layer's weight, once this frame's animation has been stepped.
  void EndOfFrame() override;
  void OnDestroy() override;
  void RemapReferences(const engine::core::RefRemap& map) override;

 private:
  void Detach();
  void HandleFired();
  void HandleDied();
  bool IsDead() const;
  void RestoreRenderers();

  engine::core::Ref<engine::anim::Animator> animator_;
  SocketList emissionSockets_;
  engine::core::Ref<GameObject> actor_;
  engine::core::Ref<engine::physics::Rigidbody> body_;
  engine::core::Ref<combat::TankWeapon> weapon_;
  engine::core::Ref<abilities::TankAbilityController> abilities_;
  engine::core::Ref<combat::Health> health_;
  double hiddenAt_ = std::numeric_limits<double>::infinity();
  int32_t lastAmmo_ = 0;
  std::vector<engine::core::Ref<engine::anim::Animator>> mechanicalAnimators_;
  std::vector<engine::core::Ref<engine::render::Renderer>> renderers_;
  std::vector<bool> rendererEnabledBeforeDeath_;
  bool hiddenForDeath_ = false;
  bool lastVisible_ = true;
  engine::core::Subscriptions subscriptions_;
};

}  // namespace brasswold::hero_animation
