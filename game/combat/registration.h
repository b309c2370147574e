#pragma once

namespace brasswold::combat {

// Weapon definitions (with their inline attack patterns).
void RegisterCombat();

}  // namespace brasswold::combat
