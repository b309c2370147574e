#pragma once

namespace brasswold::updates {

// The reset of the start-up gates and the downloaded content at program start (and between
// tests).
void RegisterUpdates();

}  // namespace brasswold::updates
