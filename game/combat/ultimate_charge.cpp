/*
 * Charge moves between 0 and the maximum, and each change is announced through ChargeChanged.
 * Gains and reconfiguration go through NotifyChargeChanged, which also counts the step from short
 * of full to full; emptying raises the event directly, since it can't start a ready episode.
 */
#include "game/combat/ultimate_charge.h"

#include <algorithm>

namespace brasswold::combat {

float UltimateCharge::NormalizedCharge() const {
  if (maxCharge_ <= 0.0f) return 0.0f;
  return std::clamp(currentCharge_ / maxCharge_, 0.0f, 1.0f);
}

void UltimateCharge::Configure(float maximum, float perDamage) {
  // Taken before the maximum changes: with 60 of 100, a new maximum of 50 cuts the charge to 50
  // and counts one new episode.
  const bool wasReady = currentCharge_ >= maxCharge_;
  maxCharge_ = std::max(1.0f, maximum);
  chargePerDamage_ = std::max(0.0f, perDamage);
  currentCharge_ = std::min(currentCharge_, maxCharge_);
  NotifyChargeChanged(wasReady);
}

void UltimateCharge::RegisterDamageDealt(float damage) {
  AddCharge(std::max(0.0f, damage) * chargePerDamage_);
}

void UltimateCharge::AddCharge(float amount) {
  // The negated comparison also turns away NaN. Past this line the meter was short of full, hence
  // the false passed below.
  if (!(amount > 0.0f) || currentCharge_ >= maxCharge_) return;
  currentCharge_ = std::min(maxCharge_, currentCharge_ + amount);
  NotifyChargeChanged(false);
}

bool UltimateCharge::TryConsumeFullCharge() {
  if (currentCharge_ < maxCharge_) return false;
  currentCharge_ = 0.0f;
  ChargeChanged.Raise(0.0f, maxCharge_);
  return true;
}

void UltimateCharge::ResetCharge() {
  currentCharge_ = 0.0f;
  ChargeChanged.Raise(0.0f, maxCharge_);
}

void UltimateCharge::NotifyChargeChanged(bool wasReady) {
  // Unsigned: wraps at 2^32 by design.
  if (!wasReady && currentCharge_ >= maxCharge_) ++readySequence_;
  ChargeChanged.Raise(currentCharge_, maxCharge_);
}

}  // namespace brasswold::combat
