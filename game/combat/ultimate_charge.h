#pragma once
// A combatant's ultimate meter: filled by the damage its combatant deals, emptied whole when
// the ultimate fires. ReadySequence counts the times it became full, so a listener can tell a
// new ready episode from a repeated notification of the same one.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace brasswold::combat {

class UltimateCharge : public engine::core::Component {
 public:
  UltimateCharge() = default;
  // The authored settings, used as they stand (only Configure clamps).
  UltimateCharge(float maxCharge, float chargePerDamage)
      : maxCharge_(maxCharge), chargePerDamage_(chargePerDamage) {}

  float CurrentCharge() const { return currentCharge_; }
  float MaxCharge() const { return maxCharge_; }
  float ChargePerDamage() const { return chargePerDamage_; }
  uint32_t ReadySequence() const { return readySequence_; }
  // 0..1; 0 when the maximum is 0 or less.
  float NormalizedCharge() const;
  bool IsReady() const { return currentCharge_ >= maxCharge_; }

  // Maximum at least 1, rate at least 0; the charge is cut to the new maximum. Lowering the
  // maximum to or below a partial charge makes the meter ready (a new ready episode).
  void Configure(float maximum, float perDamage);
  // Adds max(0, damage) x the charge per damage.
  void RegisterDamageDealt(float damage);
  // Nothing for a non-positive amount or a full meter (no event then).
  void AddCharge(float amount);
  // Empties a full meter (true); a meter short of full is left alone (false, no event).
  bool TryConsumeFullCharge();
  void ResetCharge();

  // (current, max), raised after every change.
  engine::core::Event<float, float> ChargeChanged;

 private:
  void NotifyChargeChanged(bool wasReady);

  float maxCharge_ = 100.0f;
  float chargePerDamage_ = 1.0f;
  float currentCharge_ = 0.0f;
  uint32_t readySequence_ = 0;
};

}  // namespace brasswold::combat
