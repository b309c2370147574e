#pragma once

namespace brasswold::updates {

// The updater configuration's asset type, the reset of the start-up gates and the downloaded
// content at program start (and between tests), and the updater's load hook before the first
// scene.
void RegisterUpdates();

}  // namespace brasswold::updates
