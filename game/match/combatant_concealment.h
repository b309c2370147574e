#pragma once
// What the combatant asks of its concealment. The bush system that conceals combatants sits
// floors above the match, so the combatant holds it through this and the bush system hands it
// over when it configures the combatant.

#include <vector>

#include "engine/core/object.h"

namespace engine::render {
class Renderer;
}

namespace brasswold::match {

class MatchCombatant;

class ICombatantConcealment {
 public:
  using RendererList = std::vector<engine::core::Ref<engine::render::Renderer>>;

  virtual ~ICombatantConcealment() = default;
  virtual bool IsVisibleTo(const MatchCombatant* observer) const = 0;
  // A new model to hide, fade or show.
  virtual void SetRenderers(RendererList renderers) = 0;
  // A new life or a death: nothing revealed any more, the model shown as normal.
  virtual void ResetState() = 0;
};

}  // namespace brasswold::match
