#pragma once
// Measures the pace of a match on the device: how long after the start of play the first damage
// landed, how many deaths had a killer, and the final scores. It only listens; nothing in the
// game reads the figures.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace brasswold::match {

class MatchController;

class LocalMatchTelemetry : public engine::core::Component {
 public:
  // Seconds from the start of play to the first damage of the roster; -1 until then.
  float FirstDamageTime() const { return firstDamageTime_; }
  // Deaths during play whose TankKilled named a killer, unearned kills included.
  int32_t NaturalKills() const { return naturalKills_; }
  int32_t FinalBlueScore() const;
  int32_t FinalRedScore() const;

  void Configure(MatchController* match);

  void OnEnable() override { Attach(); }
  void OnDisable() override { Detach(); }
  void RemapReferences(const engine::core::RefRemap& map) override { matchController_.Remap(map); }

 private:
  void Attach();
  void Detach();

  engine::core::Ref<MatchController> matchController_;
  float matchStartTime_ = 0;
  // Attached while non-empty; copies start empty.
  engine::core::Subscriptions subscriptions_;
  float firstDamageTime_ = -1;
  int32_t naturalKills_ = 0;
};

}  // namespace brasswold::match
