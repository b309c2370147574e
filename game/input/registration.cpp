#include "game/input/registration.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "game/hero_attacks/character_attack_links.h"
#include "game/input/input_presentation_service.h"
#include "game/input/player_input_router.h"

namespace brasswold::input {

namespace {

// The attack executor aims with the player's router on the combatant; for any other combatant
// (a bot) the answer installed before this one stands.
struct RouterFirst {
  std::function<ITankCommandSource*(const engine::core::GameObject&)> previous;
  ITankCommandSource* operator()(const engine::core::GameObject& combatant) const {
    if (auto* router = combatant.GetComponent<PlayerInputRouter>()) return router;
    return previous ? previous(combatant) : nullptr;
  }
};

}  // namespace

void RegisterInput() {
  using engine::core::StartupHooks;
  StartupHooks::Register(StartupHooks::Stage::Reset, "InputPresentationService",
                         [] { InputPresentationService::ResetStatics(); });
  StartupHooks::Register(StartupHooks::Stage::BeforeFirstScene, "InputPresentationService",
                         [] { InputPresentationService::Bootstrap(); });
  static const bool resetWithRuntime = [] {
    engine::core::Runtime::AddResetCallback([] { InputPresentationService::ResetStatics(); });
    return true;
  }();
  (void)resetWithRuntime;

  auto& links = hero_attacks::CharacterAttackLinks::Edit();
  // Registering again keeps one layer over whatever answered before.
  RouterFirst answer;
  if (const auto* mine = links.aimSource.target<RouterFirst>()) {
    answer.previous = mine->previous;
  } else {
    answer.previous = std::move(links.aimSource);
  }
  links.aimSource = std::move(answer);
  links.subscribeCancel = [](std::function<void()> handler) {
    return InputPresentationService::Cancelled().Subscribe(std::move(handler));
  };
}

}  // namespace brasswold::input
