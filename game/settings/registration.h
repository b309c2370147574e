#pragma once
// What the settings store contributes before the first frame: its start-up hooks.

namespace brasswold::settings {

void RegisterSettings();

}  // namespace brasswold::settings
