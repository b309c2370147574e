#pragma once
// The timed effects of hero attacks on one combatant: slows put on it by enemy hits, and the
// self effects of its own special actions (protection, overdrive, empower) with their lasting
// visual. Times are game time (scaled seconds since start); an end time of 0 means no effect.
//
// Slows do not add up: the strongest active one applies, and a repeated slow of the same
// strength only extends it. The motor modifier and the incoming-damage multiplier are keyed by
// this component, so they combine with those of abilities and other owners. Protection and
// slows are removed actively when they run out; overdrive and empower simply stop counting.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace brasswold::tanks {
class TankMotor;
}
namespace brasswold::characters {
struct UltimateVfxProfile;
}  // namespace brasswold::characters

namespace brasswold::vfx {
class PooledCombatVfx;
}  // namespace brasswold::vfx

namespace brasswold::combat {

class DamageModifierController;

class CharacterCombatEffects : public engine::core::Component {
 public:
  struct SlowEntry {
    float amount = 0;  // 0..1
    double until = 0;  // game time
  };

  CharacterCombatEffects() { slows_.reserve(kSlowRoom); }
  // A copy (a template instantiated) starts with no effect running.
  CharacterCombatEffects(const CharacterCombatEffects& other) : Component(other) {
    slows_.reserve(kSlowRoom);
  }

  // Cuts the movement speed by `amount` (clamped to 0..1) for `duration` seconds; a slow of a
  // strength already running takes the later of the two end times.
  void Slow(float amount, float duration);
  // For `duration` seconds the combatant takes 1 - `reduction` (clamped to 0..1) of incoming
  // damage. Replaces any earlier protection, value and end time alike.
  void Protect(float reduction, float duration);
  // For `duration` seconds the weapon waits `multiplier` times its fire interval.
  void Overdrive(float multiplier, float duration);
  // The next primary attack started within `duration` seconds deals `value` more.
  void Empower(float value, float duration);
  // Takes the empower bonus, once (0 when none is pending). Ends the lasting visual of a
  // consumed bonus.
  float ConsumeBonus();
  // The overdrive factor while it lasts, else 1.
  float FireIntervalMultiplier() const;
  // Shows the lasting visual of a self effect for `seconds` (replacing the previous one);
  // when it runs its full time it ends with the profile's finish effect and sound.
  void Present(const std::shared_ptr<characters::UltimateVfxProfile>& profile, float seconds);
  // Ends everything at once.
  void ResetEffects();

  // ---- state, read-only
  float SlowAmount() const { return slowAmount_; }
  double ProtectionUntil() const { return protectionUntil_; }
  double OverdriveUntil() const { return overdriveUntil_; }
  double EmpowerUntil() const { return empowerUntil_; }
  float PendingBonus() const { return bonus_; }
  const std::vector<SlowEntry>& Slows() const { return slows_; }
  vfx::PooledCombatVfx* ActivePresentation() const { return activePresentation_.get(); }

  void Update() override;
  void OnDisable() override;
  void RemapReferences(const engine::core::RefRemap& map) override;

 private:
  void RefreshSlow();
  void StopPresentation();

  engine::core::Ref<tanks::TankMotor> motor_;
  engine::core::Ref<DamageModifierController> defense_;
  float slowAmount_ = 0;
  double protectionUntil_ = 0;
  double overdriveUntil_ = 0;
  double empowerUntil_ = 0;
  // Slows of different strengths at once: a handful, so the first slow in play allocates nothing.
  static constexpr size_t kSlowRoom = 8;
  std::vector<SlowEntry> slows_;
  float fireRate_ = 1;
  float bonus_ = 0;
  engine::core::Ref<vfx::PooledCombatVfx> activePresentation_;
  uint32_t presentationGeneration_ = 0;
};

}  // namespace brasswold::combat
