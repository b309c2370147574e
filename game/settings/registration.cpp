/*
 * Hands start-up registration to GameSettings, which installs its own hooks.
 */
#include "game/settings/registration.h"

#include "game/settings/game_settings.h"

namespace brasswold::settings {

void RegisterSettings() {
  GameSettings::RegisterStartupHooks();
}

}  // namespace brasswold::settings
