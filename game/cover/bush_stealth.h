#pragma once
// A combatant's concealment. Standing inside a bush hides a combatant from its enemies unless
// it attacked or was hit within the reveal time (1 s by default) or a living enemy stands
// within the reveal radius (4 m, measured flat). Teammates always see each other.
//
// The component answers every visibility question of the game (MatchCombatant::IsVisibleTo
// forwards here) and drives its combatant's presentation: hidden from the local player when the
// player cannot see it, and, for the local player's own hero, drawn translucent while it hides
// with no enemy near. Whether it is concealed is never stored: position, life and the reveal
// timers decide at every question.
//
// Made and configured by the bush system of the match (BushStealthWorld::Initialize through
// BushStealth::Conceal); re-pointed at a new model by each loadout change;
// reset at every new life and at death; restored to normal when disabled or destroyed.

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/render/renderer.h"
#include "game/cover/bush_presentation.h"
#include "game/cover/bush_reveal_state.h"
#include "game/match/combatant_concealment.h"

namespace brasswold::abilities {
class RocketBarrageLauncher;
}
namespace brasswold::match {
class MatchCombatant;
}

namespace brasswold::cover {

class BushStealthWorld;

class BushStealth : public engine::core::Component, public match::ICombatantConcealment {
 public:
  using RendererList = match::ICombatantConcealment::RendererList;

  // The concealment on the combatant's object (added when missing), configured with the
  // combatant, the world and the model renderers, and handed to the combatant.
  static BushStealth* Conceal(match::MatchCombatant& combatant, BushStealthWorld* world);
  // The combatant's concealment; none when no bush system configured one.
  static BushStealth* Of(const match::MatchCombatant* combatant);

  BushStealth();
  // A copy starts unconfigured: it conceals nothing until its own bush system configures it.
  BushStealth(const BushStealth& other);
  ~BushStealth() override;

  const BushRevealState& Reveal() const { return reveal_; }
  // Bush volumes holding the combatant's position; 0 without a world, or for a missing or dead
  // combatant.
  int ContainingVolumeCount() const;
  bool IsInBush() const { return ContainingVolumeCount() > 0; }
  // In a bush and not revealed now.
  bool IsConcealed() const;
  // Visible to the match's player combatant.
  bool IsLocallyVisible() const;
  // The local player's own hero while it hides and no living enemy is within the radius.
  bool IsOwnerFaded() const;

  void Configure(match::MatchCombatant* owner, BushStealthWorld* environment,
                 RendererList modelRenderers);
  bool IsVisibleTo(const match::MatchCombatant* observer) const override;
  // A new model: the old presentation is restored, a new one built for these renderers.
  void SetRenderers(RendererList renderers) override;
  // Reveal timers cleared, presentation back to normal (shown, opaque).
  void ResetState() override;
  void RestorePresentation();
  // Shows, hides or fades the combatant for the local player as things stand now.
  void RefreshPresentation();

  match::MatchCombatant* Combatant() const { return combatant_.get(); }
  BushStealthWorld* World() const { return world_.get(); }
  const BushStealthPresentation* Presentation() const { return presentation_.get(); }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void HandleAttack();
  void HandleDamage(float amount);
  void Subscribe();
  void Unsubscribe();
  static float Now();

  engine::core::Ref<match::MatchCombatant> combatant_;
  engine::core::Ref<abilities::RocketBarrageLauncher> barrage_;
  engine::core::Ref<BushStealthWorld> world_;
  std::unique_ptr<BushStealthPresentation> presentation_;
  engine::core::Subscriptions subscriptions_;
  bool subscribed_ = false;
  BushRevealState reveal_;
};

}  // namespace brasswold::cover
