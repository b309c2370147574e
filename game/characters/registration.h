#pragma once

namespace brasswold::characters {

// Hero, presentation, bot-profile and catalog asset types, and the reset of the cached
// catalog at program start (and between tests).
void RegisterCharacters();

}  // namespace brasswold::characters
