#pragma once

namespace brasswold::abilities {

// Ability definitions.
void RegisterAbilities();

}  // namespace brasswold::abilities
