/*
 * Keeps one process-wide set of answers in a function-local static that installing, editing,
 * clearing and reading share. Linking the player's input wraps the aim source it finds there, so a
 * later Install or Clear discards the wrapper.
 */
#include "game/hero_attacks/character_attack_links.h"

#include <utility>

#include "game/input/input_presentation_service.h"
#include "game/input/player_input_router.h"

namespace brasswold::hero_attacks {

namespace {
struct RouterFirst {
  std::function<input::ITankCommandSource*(const engine::core::GameObject&)> previous;
  input::ITankCommandSource* operator()(const engine::core::GameObject& combatant) const {
    if (auto* router = combatant.GetComponent<input::PlayerInputRouter>()) return router;
    // Calling an empty std::function throws, so a missing earlier answer becomes null here.
    return previous ? previous(combatant) : nullptr;
  }
};

CharacterAttackLinks::Answers& Current() {
  static CharacterAttackLinks::Answers answers;
  return answers;
}
}  // namespace

void CharacterAttackLinks::Install(Answers answers) {
  Current() = std::move(answers);
}

CharacterAttackLinks::Answers& CharacterAttackLinks::Edit() {
  return Current();
}

void CharacterAttackLinks::Clear() {
  Current() = Answers{};
}

const CharacterAttackLinks::Answers& CharacterAttackLinks::Get() {
  return Current();
}

void CharacterAttackLinks::LinkPlayerInput() {
  Answers& links = Current();
  RouterFirst answer;
  // An aim source that is already a RouterFirst gives up the answer beneath it, so linking twice
  // never makes a router wrap another router.
  if (const auto* mine = links.aimSource.target<RouterFirst>()) {
    answer.previous = mine->previous;
  } else {
    answer.previous = std::move(links.aimSource);
  }
  links.aimSource = std::move(answer);
  links.subscribeCancel = [](std::function<void()> handler) {
    return input::InputPresentationService::Cancelled().Subscribe(std::move(handler));
  };
}

}  // namespace brasswold::hero_attacks
