#pragma once

namespace brasswold::maps::authoring {

// The map tools' object templates and asset types (validation settings, candidate batch
// reports, visual themes, generation settings).
void RegisterMapAuthoring();

}  // namespace brasswold::maps::authoring
