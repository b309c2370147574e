#pragma once

namespace brasswold::updates {

// The updater configuration's asset type, and the reset of the start-up gates and the
// downloaded content at program start (and between tests).
void RegisterUpdates();

}  // namespace brasswold::updates
