#pragma once
// A command source whose values a test sets directly, optionally with the touch source's
// one-shot actions and the player's aim intent.

#include <optional>

#include "game/input/command_source.h"

namespace brasswold::testing {

class ScriptedSource : public engine::core::Component, public input::ITankCommandSource {
 public:
  engine::Vector2 move{0, 0};
  engine::Vector2 aimScreen{0, 0};
  bool hasAim = false;
  engine::Vector3 aimWorld{0, 0, 0};
  bool hasWorldAim = false;
  bool fire = false;
  bool ultimate = false;

  engine::Vector2 Move() const override { return move; }
  engine::Vector2 AimScreenPosition() const override { return aimScreen; }
  bool HasAimInput() const override { return hasAim; }
  engine::Vector3 AimWorldPosition() const override { return aimWorld; }
  bool HasWorldAim() const override { return hasWorldAim; }
  bool FireHeld() const override { return fire; }
  bool UltimatePressed() const override { return ultimate; }

  void AimAt(engine::Vector3 point) {
    hasAim = hasWorldAim = true;
    aimWorld = point;
  }
};

// With one-shot actions: each pending action is consumed once; `asked` counts every ask.
class ScriptedTouchSource : public ScriptedSource, public input::ITankDiscreteActionSource {
 public:
  bool pendingPrimary = false;
  bool pendingUltimate = false;
  int asked = 0;
  bool TryConsumeAction(input::TankDiscreteAction action) override {
    ++asked;
    bool& pending = action == input::TankDiscreteAction::Primary ? pendingPrimary : pendingUltimate;
    if (!pending) return false;
    pending = false;
    return true;
  }
};

// A player's source: its aim intent and whether the hero's pivot snaps to the aim.
class ScriptedPlayerSource : public ScriptedSource, public input::IHeroAimIntentSource {
 public:
  bool intent = false;
  bool snaps = true;
  bool HasActiveAimIntent() const override { return intent; }
  bool SnapsHeroAim() const override { return snaps; }
};

}  // namespace brasswold::testing
