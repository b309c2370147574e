/*
 * Puts a combatant into a loadout by passing it to the CharacterLoadoutController on the same
 * object, and does the same with the player's lobby choice. Apply finds or adds that switch, hands
 * it the authored defaults once and then forwards the loadout. The getters look the switch up
 * without adding one. A hand-off that acts before Awake keeps its loadout, and one that acts after
 * it replaces the default.
 */
#include "game/loadout/tank_loadout_controller.h"

#include <string>

#include "engine/core/log.h"
#include "game/characters/character_catalog.h"
#include "game/characters/tank_loadout_definition.h"
#include "game/frontend/frontend_session_state.h"
#include "game/loadout/character_loadout_controller.h"
#include "game/tanks/tank_visual_rig.h"

namespace brasswold::loadout {

namespace {
// Current returns a reference, so the empty answer needs an object that outlives the call.
const TankLoadoutController::LoadoutPtr kNone;
}

// application_ is left out, so the copy looks up the switch on its own object instead of driving
// the source's.
TankLoadoutController::TankLoadoutController(const TankLoadoutController& other)
    : engine::core::Component(other),
      defaultLoadout_(other.defaultLoadout_),
      authoredRig_(other.authoredRig_),
      authoredVisuals_(other.authoredVisuals_) {}

void TankLoadoutController::Configure(LoadoutPtr defaultLoadout, tanks::TankVisualRig* authoredRig,
                                      ObjectList authoredVisuals) {
  defaultLoadout_ = std::move(defaultLoadout);
  authoredRig_ = authoredRig;
  authoredVisuals_ = std::move(authoredVisuals);
}

void TankLoadoutController::RemapReferences(const engine::core::RefRemap& map) {
  authoredRig_.Remap(map);
  for (auto& v : authoredVisuals_) v.Remap(map);
  application_.Remap(map);
}

// A switch found by lookup is not stored, so application_ stays empty and the first Apply still
// configures it.
CharacterLoadoutController* TankLoadoutController::FindApplication() const {
  if (CharacterLoadoutController* a = application_.get()) return a;
  return GetComponent<CharacterLoadoutController>();
}

const TankLoadoutController::LoadoutPtr& TankLoadoutController::Current() const {
  const CharacterLoadoutController* a = FindApplication();
  return a ? a->Current() : kNone;
}

tanks::TankVisualRig* TankLoadoutController::Visual() const {
  const CharacterLoadoutController* a = FindApplication();
  return a ? a->Visual() : nullptr;
}

void TankLoadoutController::Awake() {
  // Whoever acted first at creation (this controller or the player's lobby hand-off) wins: the
  // default applies only while nothing is applied.
  if (!Current() && defaultLoadout_) Apply(defaultLoadout_);
}

void TankLoadoutController::Apply(LoadoutPtr loadout) {
  // An empty application_ marks the first Apply. ConfigureLegacy has to come before the switch's
  // Apply, which would otherwise run without the authored rig and visuals.
  if (!application_) {
    application_ = gameObject()->GetOrAddComponent<CharacterLoadoutController>();
    application_->ConfigureLegacy(defaultLoadout_, authoredRig_.get(), authoredVisuals_);
  }
  application_->Apply(std::move(loadout));
}

void FrontendPlayerTankHandoff::ApplyFrontendSelection() {
  // The id serves whatever the answer: without a selection it is the stored or default hero.
  std::string id;
  frontend::FrontendSessionState::TryGetSelectedTank(id);
  std::shared_ptr<characters::CharacterCatalog> catalog = characters::CharacterCatalog::Load();
  // A missing catalog and an unknown id both give null and end in the same logged error, with the
  // current loadout left as it is.
  std::shared_ptr<characters::TankLoadoutDefinition> loadout =
      catalog ? catalog->Resolve(id) : nullptr;
  if (!loadout) {
    engine::core::Log::Error("Loadout", "Unknown character loadout: " + id);
    return;
  }
  gameObject()->GetOrAddComponent<TankLoadoutController>()->Apply(std::move(loadout));
}

}  // namespace brasswold::loadout
