#pragma once
// The animator graph every hero rig plays, built once per attack style and shared.
//
// Parameters (the names HeroAnimationPresenter sets): MoveX and MoveZ (floats, the body's
// velocity in the hero's own frame, metres per second), Dead and Victory (booleans), Fire,
// Reload, Hit and Ultimate (triggers).
//
// Layer 0 "Base" poses the whole rig: "Locomotion" (a 2D blend of idle and runs forward, back
// and to either side on MoveX / MoveZ), "Victory" (jumping and waving while Victory holds) and
// "Death" (a fall held to the end while Dead holds; it wins over everything).
// Layer 1 "UpperBody" is masked to the torso, head and arms: it rests in "Rest" (nothing posed;
// the presenter drops the layer's weight to 0 there) and plays "Fire" (the style's attack),
// "Reload", "Hit" and "Ultimate" once each when their trigger is set, then returns to rest.
//
// Every rig names its joints alike (the paths below, under the animated "Model" node); joints
// rest at no rotation and carry each hero's own stance in a child, so the same clips move
// every silhouette. Only "Bob" (the whole body's lift and fall) is keyed in position.

#include <memory>
#include <string>

namespace engine::anim {
class AnimatorController;
}

namespace brasswold::hero_animation {

// How a hero's attack reads on screen.
enum class HeroAttackStyle {
  Shoot,      // one gun or tool held forward: recoil
  DualShoot,  // a gun in each hand: both kick
  Punch,      // a one-two with both fists
  Swing,      // a blade or claws swept across the front
  Throw,      // an overhand lob
  Spray,      // a nozzle held forward, shaking through the stream
  Bow,        // draw and loose
  Flick,      // a fast sideways throw
};

namespace hero_joints {
inline constexpr const char* kModel = "Model";
inline constexpr const char* kBob = "Bob";
inline constexpr const char* kHips = "Bob/Hips";
inline constexpr const char* kTorso = "Bob/Hips/Torso";
inline constexpr const char* kHead = "Bob/Hips/Torso/Head";
inline constexpr const char* kArmL = "Bob/Hips/Torso/ArmL";
inline constexpr const char* kArmR = "Bob/Hips/Torso/ArmR";
inline constexpr const char* kLegL = "Bob/Hips/LegL";
inline constexpr const char* kLegR = "Bob/Hips/LegR";
}  // namespace hero_joints

namespace hero_states {
inline constexpr const char* kBaseLayer = "Base";
inline constexpr const char* kUpperBodyLayer = "UpperBody";
inline constexpr const char* kLocomotion = "Locomotion";
inline constexpr const char* kVictory = "Victory";
inline constexpr const char* kDeath = "Death";
inline constexpr const char* kRest = "Rest";
inline constexpr const char* kFire = "Fire";
inline constexpr const char* kReload = "Reload";
inline constexpr const char* kHit = "Hit";
inline constexpr const char* kUltimate = "Ultimate";
}  // namespace hero_states

// The shared controller of a style (made on first use).
std::shared_ptr<engine::anim::AnimatorController> HeroAnimatorController(HeroAttackStyle style);

// Moving parts of a weapon that react to each shot, driven by their own animator (the hero
// presenter hands every such animator the "Fire" trigger). The part is the animated object
// itself and rests at no rotation and no offset.
enum class MechanicalMotion {
  Spin,    // a full turn about the part's forward axis
  Recoil,  // a kick back along the part's forward axis and home again
};
std::shared_ptr<engine::anim::AnimatorController> MechanicalFireController(MechanicalMotion motion);

std::string ToString(HeroAttackStyle style);

}  // namespace brasswold::hero_animation
