/*
 * Switches off controls and records just the ones it changed, so a control that was already off
 * stays off after Release.
 */
#include "game/lobby/control_hold.h"

namespace brasswold::lobby {

void ControlHold::Hold(const engine::core::GameObject* except) {
  for (engine::ui::Selectable* s : engine::ui::Selectable::allSelectables()) {
    if (!s->gameObject()->activeInHierarchy() || !s->interactable()) continue;
    if (except && s->gameObject()->IsUnder(except)) continue;
    s->SetInteractable(false);
    held_.push_back(s);
  }
}

void ControlHold::Release() {
  for (const auto& held : held_)
    if (engine::ui::Selectable* s = held.get()) s->SetInteractable(true);
  // Emptying the list makes a second Release do nothing.
  held_.clear();
}

}  // namespace brasswold::lobby
