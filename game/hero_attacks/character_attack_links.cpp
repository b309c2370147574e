#include "game/hero_attacks/character_attack_links.h"

#include <utility>

namespace brasswold::hero_attacks {

namespace {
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

}  // namespace brasswold::hero_attacks
