/*
 * Builds animation clips from keyframes written in code and assembles them into animator
 * controllers, one per attack style and one per mechanical motion. The two public controller
 * functions look in a cache first and build only on a miss, so callers asking for the same style
 * get the same object. A hero's graph has a base layer for the whole body and a masked upper layer
 * for short actions; styles differ only in the controller's name and the clip in the upper layer's
 * fire state. The parameter names are a contract with the presenter that sets them.
 */
#include "game/hero_animation/hero_animator_graph.h"

#include <array>
#include <map>

#include "engine/anim/animator.h"

namespace brasswold::hero_animation {

using engine::Vector3;
using engine::anim::AnimationClip;
using engine::anim::AnimatorController;
using engine::anim::AnimatorLayer;
using engine::anim::ConditionMode;
using engine::anim::Motion;
using engine::anim::ParameterType;
using engine::anim::TrackProperty;
namespace j = hero_joints;
namespace s = hero_states;

namespace {

using ClipPtr = std::shared_ptr<AnimationClip>;

// Rotation keys are Euler degrees of a joint that rests at none; positions only lift "Bob".
struct ClipBuilder {
  // Shared ownership lets a chain end in .clip: the temporary builder dies with the statement, the
  // clip lives on in the returned pointer.
  ClipPtr clip;
  ClipBuilder(const char* name, float length, bool loop)
      : clip(std::make_shared<AnimationClip>(name, length, loop)) {}
  // Returns the builder itself so that the tracks of a clip can be chained. Key times are seconds
  // from the clip's start and are listed in rising order.
  ClipBuilder& Rot(const char* path, std::initializer_list<std::pair<float, Vector3>> keys) {
    for (const auto& [t, v] : keys) clip->Key(path, TrackProperty::LocalRotation, t, v);
    return *this;
  }
  ClipBuilder& Pos(const char* path, std::initializer_list<std::pair<float, Vector3>> keys) {
    for (const auto& [t, v] : keys) clip->Key(path, TrackProperty::LocalPosition, t, v);
    return *this;
  }
};

// Idle, Run and Strafe share this length, so the clips mixed in the locomotion blend keep one
// beat. Changing it for one of them alone would let the legs drift apart.
constexpr float kStride = 0.7f;  // one locomotion cycle
constexpr float kHalf = kStride * 0.5f;
// A bounce peaks at 0.175 s and again at 0.525 s, midway through each of the two steps.
constexpr float kQuarter = kStride * 0.25f;

// The first and last keys of each track are equal, so the loop closes without a jump.
ClipPtr Idle() {
  return ClipBuilder("Idle", kStride, true)
      .Pos(j::kBob, {{0, {0, 0, 0}}, {kHalf, {0, 0.025f, 0}}, {kStride, {0, 0, 0}}})
      .Rot(j::kTorso, {{0, {0, 0, 0}}, {kHalf, {2, 0, 0}}, {kStride, {0, 0, 0}}})
      .Rot(j::kHead, {{0, {0, 0, 0}}, {kHalf, {-2, 3, 0}}, {kStride, {0, 0, 0}}})
      .Rot(j::kArmL, {{0, {0, 0, -3}}, {kHalf, {0, 0, -6}}, {kStride, {0, 0, -3}}})
      .Rot(j::kArmR, {{0, {0, 0, 3}}, {kHalf, {0, 0, 6}}, {kStride, {0, 0, 3}}})
      .clip;
}

// A stride along the hero's own Z (sign +1 forward, -1 backward): legs swing, arms counter
// swing a little (they may hold a weapon), the body bounces twice per cycle.
ClipPtr Run(const char* name, float sign) {
  // For a forward run the left leg goes from -38 to 38 degrees in the first half cycle and back in
  // the second, the right leg the opposite way. The sign swaps the two legs' phase for the
  // backward run.
  const float leg = 38.0f * sign;
  const float arm = 12.0f * sign;
  // Positive X tips the torso forward, so a forward run leans 9 degrees into the motion and a
  // backward run 6 degrees away from it.
  const float lean = sign > 0 ? 9.0f : -6.0f;
  const float bounce = 0.07f;
  return ClipBuilder(name, kStride, true)
      .Pos(j::kBob, {{0, {0, 0, 0}},
                     {kQuarter, {0, bounce, 0}},
                     {kHalf, {0, 0, 0}},
                     {kHalf + kQuarter, {0, bounce, 0}},
                     {kStride, {0, 0, 0}}})
      .Rot(j::kLegL, {{0, {-leg, 0, 0}}, {kHalf, {leg, 0, 0}}, {kStride, {-leg, 0, 0}}})
      .Rot(j::kLegR, {{0, {leg, 0, 0}}, {kHalf, {-leg, 0, 0}}, {kStride, {leg, 0, 0}}})
      .Rot(j::kArmL, {{0, {arm, 0, -4}}, {kHalf, {-arm, 0, -4}}, {kStride, {arm, 0, -4}}})
      .Rot(j::kArmR, {{0, {-arm, 0, 4}}, {kHalf, {arm, 0, 4}}, {kStride, {-arm, 0, 4}}})
      .Rot(j::kTorso, {{0, {lean, -5, 0}}, {kHalf, {lean, 5, 0}}, {kStride, {lean, -5, 0}}})
      .clip;
}

// A side step toward the hero's own X (sign +1 right, -1 left), leaning into it.
ClipPtr Strafe(const char* name, float sign) {
  // The leg reaches this far toward the step and only 0.3 of it the other way. Going right, the
  // right leg starts at 24 degrees and passes to -7.2 at half cycle, while the left leg does the
  // reverse.
  const float out = 24.0f * sign;
  const float bounce = 0.06f;
  return ClipBuilder(name, kStride, true)
      .Pos(j::kBob, {{0, {0, 0, 0}},
                     {kQuarter, {0, bounce, 0}},
                     {kHalf, {0, 0, 0}},
                     {kHalf + kQuarter, {0, bounce, 0}},
                     {kStride, {0, 0, 0}}})
      .Rot(j::kLegL,
           {{0, {0, 0, -out * 0.3f}}, {kHalf, {0, 0, out}}, {kStride, {0, 0, -out * 0.3f}}})
      .Rot(j::kLegR, {{0, {0, 0, out}}, {kHalf, {0, 0, -out * 0.3f}}, {kStride, {0, 0, out}}})
      .Rot(j::kTorso,
           {{0, {4, 0, -6 * sign}}, {kHalf, {4, 0, -8 * sign}}, {kStride, {4, 0, -6 * sign}}})
      .clip;
}

// The jump fills the first half of the loop: 0.35 up at 0.2 s, down at 0.4 s, then on the ground
// until 0.8 s. The arms are raised throughout and reach highest at the top of the jump.
ClipPtr Victory() {
  return ClipBuilder("Victory", 0.8f, true)
      .Pos(j::kBob, {{0, {0, 0, 0}}, {0.2f, {0, 0.35f, 0}}, {0.4f, {0, 0, 0}}, {0.8f, {0, 0, 0}}})
      .Rot(j::kArmL, {{0, {-100, 0, -30}},
                      {0.2f, {-150, 0, -40}},
                      {0.4f, {-100, 0, -30}},
                      {0.8f, {-100, 0, -30}}})
      .Rot(
          j::kArmR,
          {{0, {-100, 0, 30}}, {0.2f, {-150, 0, 40}}, {0.4f, {-100, 0, 30}}, {0.8f, {-100, 0, 30}}})
      .Rot(j::kHead, {{0, {-15, 0, 0}}, {0.4f, {-15, 20, 0}}, {0.8f, {-15, -20, 0}}})
      .Rot(j::kTorso, {{0, {-5, 0, 0}}, {0.4f, {-5, 15, 0}}, {0.8f, {-5, -15, 0}}})
      .Rot(j::kLegL, {{0, {0, 0, 0}}, {0.2f, {-20, 0, -8}}, {0.4f, {0, 0, 0}}})
      .Rot(j::kLegR, {{0, {0, 0, 0}}, {0.2f, {-20, 0, 8}}, {0.4f, {0, 0, 0}}})
      .clip;
}

// A fall onto the back, held; the lift keeps the lying body above the ground.
ClipPtr Death() {
  // The body first tips 10 degrees forward, then goes over to -92 and settles at -88, which gives
  // the landing a small bounce. Not looping matters, since a repeat would stand the body up again.
  // Turn and lift are both keyed on the same joint and both arrive at 0.5 s.
  return ClipBuilder("Death", 0.7f, false)
      .Rot(j::kBob, {{0, {0, 0, 0}}, {0.15f, {10, 0, 0}}, {0.5f, {-92, 0, 0}}, {0.7f, {-88, 0, 0}}})
      .Pos(j::kBob, {{0, {0, 0, 0}}, {0.5f, {0, 0.16f, 0}}})
      .Rot(j::kArmL, {{0, {0, 0, 0}}, {0.5f, {-20, 0, -70}}})
      .Rot(j::kArmR, {{0, {0, 0, 0}}, {0.5f, {-20, 0, 70}}})
      .Rot(j::kHead, {{0, {0, 0, 0}}, {0.15f, {15, 0, 0}}, {0.5f, {-20, 25, 0}}})
      .Rot(j::kLegL, {{0, {0, 0, 0}}, {0.5f, {-12, 0, -10}}})
      .Rot(j::kLegR, {{0, {0, 0, 0}}, {0.5f, {8, 0, 10}}})
      .clip;
}

// Each style gives its clip the same name and brings every joint back to zero by the end, so the
// graph can treat them alike and blend to rest without a visible step. Only the torso and arms are
// keyed, which the upper layer's mask lets through.
ClipPtr Fire(HeroAttackStyle style) {
  switch (style) {
    case HeroAttackStyle::Shoot:
      return ClipBuilder("Fire", 0.3f, false)
          .Rot(j::kArmR, {{0, {0, 0, 0}}, {0.05f, {-18, 0, 0}}, {0.3f, {0, 0, 0}}})
          .Rot(j::kArmL, {{0, {0, 0, 0}}, {0.05f, {-12, 0, 0}}, {0.3f, {0, 0, 0}}})
          .Rot(j::kTorso, {{0, {0, 0, 0}}, {0.05f, {-7, 0, 0}}, {0.3f, {0, 0, 0}}})
          .clip;
    // Right gun first, left gun 0.1 s later. The extra zero key at 0.1 s holds the left arm still
    // until its turn; without it the arm would creep up from the start.
    case HeroAttackStyle::DualShoot:
      return ClipBuilder("Fire", 0.3f, false)
          .Rot(j::kArmR, {{0, {0, 0, 0}}, {0.05f, {-22, 0, 0}}, {0.2f, {0, 0, 0}}})
          .Rot(j::kArmL,
               {{0, {0, 0, 0}}, {0.1f, {0, 0, 0}}, {0.15f, {-22, 0, 0}}, {0.3f, {0, 0, 0}}})
          .Rot(j::kTorso,
               {{0, {0, 0, 0}}, {0.05f, {-4, 6, 0}}, {0.15f, {-4, -6, 0}}, {0.3f, {0, 0, 0}}})
          .clip;
    // The right fist lands at 0.1 s and the left at 0.3 s, with the torso turning from -25 to 25
    // degrees between them. The left arm's zero key at 0.2 s holds it back until then.
    case HeroAttackStyle::Punch:
      return ClipBuilder("Fire", 0.45f, false)
          .Rot(j::kArmR, {{0, {0, 0, 0}}, {0.1f, {-70, 0, -10}}, {0.22f, {0, 0, 0}}})
          .Rot(j::kArmL,
               {{0, {0, 0, 0}}, {0.2f, {0, 0, 0}}, {0.3f, {-70, 0, 10}}, {0.45f, {0, 0, 0}}})
          .Rot(j::kTorso,
               {{0, {0, 0, 0}}, {0.1f, {6, -25, 0}}, {0.3f, {6, 25, 0}}, {0.45f, {0, 0, 0}}})
          .clip;
    // A short wind-up to -70 degrees of yaw, then 150 degrees across in 0.12 s. The slow return
    // takes the remaining 0.2 s.
    case HeroAttackStyle::Swing:
      return ClipBuilder("Fire", 0.4f, false)
          .Rot(j::kArmR,
               {{0, {0, 0, 0}}, {0.08f, {-40, -70, 0}}, {0.2f, {-50, 80, 0}}, {0.4f, {0, 0, 0}}})
          .Rot(j::kTorso,
               {{0, {0, 0, 0}}, {0.08f, {0, -30, 0}}, {0.2f, {8, 35, 0}}, {0.4f, {0, 0, 0}}})
          .Rot(j::kArmL, {{0, {0, 0, 0}}, {0.2f, {-20, 0, -25}}, {0.4f, {0, 0, 0}}})
          .clip;
    // The arm draws back to 60 degrees, then whips 210 degrees overhead between 0.12 and 0.25 s,
    // while the torso goes from leaning back to leaning forward.
    case HeroAttackStyle::Throw:
      return ClipBuilder("Fire", 0.45f, false)
          .Rot(j::kArmR,
               {{0, {0, 0, 0}}, {0.12f, {60, 0, 10}}, {0.25f, {-150, 0, 0}}, {0.45f, {0, 0, 0}}})
          .Rot(j::kTorso,
               {{0, {0, 0, 0}}, {0.12f, {-12, -12, 0}}, {0.25f, {18, 8, 0}}, {0.45f, {0, 0, 0}}})
          .Rot(j::kArmL,
               {{0, {0, 0, 0}}, {0.12f, {-40, 0, 0}}, {0.3f, {10, 0, 0}}, {0.45f, {0, 0, 0}}})
          .clip;
    // Both arms pitch together but yaw in opposite directions, so the shaking stays symmetrical
    // about the stream.
    case HeroAttackStyle::Spray:
      return ClipBuilder("Fire", 0.35f, false)
          .Rot(j::kArmR, {{0, {0, 0, 0}},
                          {0.07f, {-7, -3, 0}},
                          {0.14f, {2, 3, 0}},
                          {0.21f, {-7, -3, 0}},
                          {0.35f, {0, 0, 0}}})
          .Rot(j::kArmL, {{0, {0, 0, 0}},
                          {0.07f, {-5, 3, 0}},
                          {0.14f, {2, -3, 0}},
                          {0.21f, {-5, 3, 0}},
                          {0.35f, {0, 0, 0}}})
          .Rot(j::kTorso,
               {{0, {0, 0, 0}}, {0.1f, {-3, -5, 0}}, {0.2f, {-3, 5, 0}}, {0.35f, {0, 0, 0}}})
          .clip;
    // The right arm draws for 0.2 s and lets go within 0.08 s. The left arm, which holds the bow,
    // moves only slightly, peaking at the release.
    case HeroAttackStyle::Bow:
      return ClipBuilder("Fire", 0.5f, false)
          .Rot(j::kArmR,
               {{0, {0, 0, 0}}, {0.2f, {35, 0, 0}}, {0.28f, {-12, 0, 0}}, {0.5f, {0, 0, 0}}})
          .Rot(j::kArmL, {{0, {0, 0, 0}}, {0.28f, {-8, 0, 0}}, {0.5f, {0, 0, 0}}})
          .Rot(j::kTorso,
               {{0, {0, 0, 0}}, {0.2f, {0, -12, 0}}, {0.3f, {0, 4, 0}}, {0.5f, {0, 0, 0}}})
          .clip;
    // Sweeps the opposite way to Swing: yaw goes from 45 to -50 degrees in 0.08 s.
    case HeroAttackStyle::Flick:
      return ClipBuilder("Fire", 0.3f, false)
          .Rot(j::kArmR,
               {{0, {0, 0, 0}}, {0.08f, {-60, 45, 0}}, {0.16f, {-70, -50, 0}}, {0.3f, {0, 0, 0}}})
          .Rot(j::kTorso,
               {{0, {0, 0, 0}}, {0.08f, {0, 15, 0}}, {0.16f, {4, -20, 0}}, {0.3f, {0, 0, 0}}})
          .clip;
  }
  // Reached only by a value that names no enumerator; every listed style returns above.
  return nullptr;
}

// The left arm dips to -35 degrees twice, with a lift to -10 between, while head and torso look
// down at the weapon. The right arm has no track because it holds the weapon.
ClipPtr Reload() {
  return ClipBuilder("Reload", 0.6f, false)
      .Rot(j::kTorso, {{0, {0, 0, 0}}, {0.15f, {14, 0, 0}}, {0.45f, {14, 0, 0}}, {0.6f, {0, 0, 0}}})
      .Rot(j::kHead, {{0, {0, 0, 0}}, {0.15f, {15, 0, 0}}, {0.45f, {15, 0, 0}}, {0.6f, {0, 0, 0}}})
      .Rot(j::kArmL, {{0, {0, 0, 0}},
                      {0.2f, {-35, 0, 10}},
                      {0.32f, {-10, 0, 10}},
                      {0.45f, {-35, 0, 10}},
                      {0.6f, {0, 0, 0}}})
      .clip;
}

// The joints snap back within 0.06 s and ease home over the other 0.24 s, which makes the blow
// read as sudden.
ClipPtr Hit() {
  return ClipBuilder("Hit", 0.3f, false)
      .Rot(j::kTorso, {{0, {0, 0, 0}}, {0.06f, {-16, 0, 0}}, {0.3f, {0, 0, 0}}})
      .Rot(j::kHead, {{0, {0, 0, 0}}, {0.06f, {-20, 0, 0}}, {0.3f, {0, 0, 0}}})
      .Rot(j::kArmL, {{0, {0, 0, 0}}, {0.06f, {0, 0, -20}}, {0.3f, {0, 0, 0}}})
      .Rot(j::kArmR, {{0, {0, 0, 0}}, {0.06f, {0, 0, 20}}, {0.3f, {0, 0, 0}}})
      .clip;
}

// A full turn of the upper body with the arms flung out: the ultimate reads from afar.
ClipPtr Ultimate() {
  // The turn ends at 360 degrees rather than 0. Both are the same pose, but a last key at 0 would
  // spin the torso backward during the final 0.2 s.
  return ClipBuilder("Ultimate", 0.7f, false)
      .Rot(j::kTorso,
           {{0, {0, 0, 0}}, {0.1f, {-8, 0, 0}}, {0.5f, {-8, 360, 0}}, {0.7f, {0, 360, 0}}})
      .Rot(j::kArmL,
           {{0, {0, 0, 0}}, {0.1f, {-30, 0, -80}}, {0.5f, {-30, 0, -80}}, {0.7f, {0, 0, 0}}})
      .Rot(j::kArmR,
           {{0, {0, 0, 0}}, {0.1f, {-30, 0, 80}}, {0.5f, {-30, 0, 80}}, {0.7f, {0, 0, 0}}})
      .Rot(j::kHead, {{0, {0, 0, 0}}, {0.1f, {-15, 0, 0}}, {0.7f, {0, 0, 0}}})
      .clip;
}

std::shared_ptr<AnimatorController> Build(HeroAttackStyle style) {
  auto ctrl = std::make_shared<AnimatorController>("Hero" + ToString(style));
  // These names must equal the strings the presenter sets, which are written separately in its
  // header; renaming one means renaming both.
  ctrl->AddParameter("MoveX", ParameterType::Float);
  ctrl->AddParameter("MoveZ", ParameterType::Float);
  ctrl->AddParameter("Dead", ParameterType::Bool);
  ctrl->AddParameter("Victory", ParameterType::Bool);
  ctrl->AddParameter("Fire", ParameterType::Trigger);
  ctrl->AddParameter("Reload", ParameterType::Trigger);
  ctrl->AddParameter("Hit", ParameterType::Trigger);
  ctrl->AddParameter("Ultimate", ParameterType::Trigger);

  // Run positions sit at a hero's usual top speed, so a running hero plays a clean run.
  constexpr float kRunSpeed = 5.0f;
  AnimatorLayer& base = ctrl->AddLayer(s::kBaseLayer);
  // The points are (MoveX, MoveZ) in metres per second. At (0, 5) the forward run plays alone; at
  // (0, 2.5) the hero is halfway between idle and running.
  base.AddState(s::kLocomotion, Motion::Blend2D("MoveX", "MoveZ",
                                                {{{0, 0}, Idle()},
                                                 {{0, kRunSpeed}, Run("RunForward", 1)},
                                                 {{0, -kRunSpeed}, Run("RunBackward", -1)},
                                                 {{kRunSpeed, 0}, Strafe("StrafeRight", 1)},
                                                 {{-kRunSpeed, 0}, Strafe("StrafeLeft", -1)}}));
  base.AddState(s::kVictory, Motion::Clip(Victory()));
  base.AddState(s::kDeath, Motion::Clip(Death()));
  // Death can be entered from any state and is left only when Dead is cleared, so a hero that
  // lives again goes straight back to locomotion.
  base.AddTransition("Any", s::kDeath).When("Dead", ConditionMode::If).Duration(0.08f);
  base.AddTransition(s::kDeath, s::kLocomotion).When("Dead", ConditionMode::IfNot).Duration(0.1f);
  // Requiring Dead to be false keeps this from competing with the death transition when both flags
  // are set.
  base.AddTransition("Any", s::kVictory)
      .When("Victory", ConditionMode::If)
      .When("Dead", ConditionMode::IfNot)
      .Duration(0.2f);
  base.AddTransition(s::kVictory, s::kLocomotion)
      .When("Victory", ConditionMode::IfNot)
      .Duration(0.2f);

  // Must be the second layer added: the presenter addresses it by index 1 and names its resting
  // state "UpperBody.Rest". The mask leaves the legs to the base layer, so a hero can shoot while
  // running.
  AnimatorLayer& upper =
      ctrl->AddLayer(s::kUpperBodyLayer, 0.0f, {j::kTorso, j::kHead, j::kArmL, j::kArmR});
  upper.AddState(s::kRest, Motion{}, 1.0f, true);
  upper.AddState(s::kFire, Motion::Clip(Fire(style)));
  upper.AddState(s::kReload, Motion::Clip(Reload()));
  upper.AddState(s::kHit, Motion::Clip(Hit()));
  upper.AddState(s::kUltimate, Motion::Clip(Ultimate()));
  upper.defaultState = upper.FindState(s::kRest);
  // In priority order: an ultimate wins over a shot, a shot over a flinch, a flinch over a
  // reload. A repeated shot restarts its swing.
  {
    auto& t = upper.AddTransition("Any", s::kUltimate).When("Ultimate", ConditionMode::If);
    t.Duration(0.05f);
    t.canTransitionToSelf = true;
  }
  {
    auto& t = upper.AddTransition("Any", s::kFire).When("Fire", ConditionMode::If);
    t.Duration(0.04f);
    // Without this, a shot fired during the previous shot's clip would show no new kick.
    t.canTransitionToSelf = true;
  }
  upper.AddTransition("Any", s::kHit).When("Hit", ConditionMode::If).Duration(0.04f);
  upper.AddTransition("Any", s::kReload).When("Reload", ConditionMode::If).Duration(0.08f);
  for (const char* state : {s::kFire, s::kReload, s::kHit, s::kUltimate}) {
    // Each action plays to its full length whatever that is, then blends out. A 0.3 s shot is back
    // at rest after about 0.4 s, and only then does the presenter drop the layer's weight.
    upper.AddTransition(state, s::kRest).ExitTime(1.0f).Duration(0.1f);
  }
  return ctrl;
}

}  // namespace

// Supplies the suffix of a controller's name, such as "HeroBow".
std::string ToString(HeroAttackStyle style) {
  switch (style) {
    case HeroAttackStyle::Shoot:
      return "Shoot";
    case HeroAttackStyle::DualShoot:
      return "DualShoot";
    case HeroAttackStyle::Punch:
      return "Punch";
    case HeroAttackStyle::Swing:
      return "Swing";
    case HeroAttackStyle::Throw:
      return "Throw";
    case HeroAttackStyle::Spray:
      return "Spray";
    case HeroAttackStyle::Bow:
      return "Bow";
    case HeroAttackStyle::Flick:
      return "Flick";
  }
  // A value outside the enum is named like the first style.
  return "Shoot";
}

std::shared_ptr<AnimatorController> HeroAnimatorController(HeroAttackStyle style) {
  // Controllers are immutable once built and shared by every rig of the style.
  static auto* cache = new std::map<HeroAttackStyle, std::shared_ptr<AnimatorController>>();
  // The lookup inserts an empty pointer for a new style, which the next line takes as the sign to
  // build.
  auto& slot = (*cache)[style];
  if (!slot) slot = Build(style);
  return slot;
}

std::shared_ptr<AnimatorController> MechanicalFireController(MechanicalMotion motion) {
  static auto* cache = new std::map<MechanicalMotion, std::shared_ptr<AnimatorController>>();
  auto& slot = (*cache)[motion];
  if (slot) return slot;
  // Any motion other than Spin gets the recoil graph, here and in the choices below.
  auto ctrl =
      std::make_shared<AnimatorController>(motion == MechanicalMotion::Spin ? "Spin" : "Recoil");
  ctrl->AddParameter("Fire", ParameterType::Trigger);
  AnimatorLayer& layer = ctrl->AddLayer(s::kBaseLayer);
  layer.AddState("Idle", Motion{}, 1.0f, true);
  ClipBuilder clip("Fire", motion == MechanicalMotion::Spin ? 0.4f : 0.25f, false);
  if (motion == MechanicalMotion::Spin) {
    // One full turn ends in the pose it began with, so the cut back to the idle state does not
    // show.
    clip.Rot("", {{0, {0, 0, 0}}, {0.4f, {0, 0, 360}}});
  } else {
    // The part is thrown back 0.18 in 0.04 s and slides home over the remaining 0.21 s.
    clip.Pos("", {{0, {0, 0, 0}}, {0.04f, {0, 0, -0.18f}}, {0.25f, {0, 0, 0}}});
  }
  layer.AddState("Fire", Motion::Clip(clip.clip));
  {
    // No blend and a restart from itself: each shot cuts straight to the first key, even while the
    // previous motion is still running.
    auto& t = layer.AddTransition("Any", "Fire").When("Fire", ConditionMode::If);
    t.Duration(0.0f);
    t.canTransitionToSelf = true;
  }
  layer.AddTransition("Fire", "Idle").ExitTime(1.0f).Duration(0.0f);
  // Stored only once the graph is complete; later calls return at the check above.
  slot = ctrl;
  return slot;
}

}  // namespace brasswold::hero_animation
