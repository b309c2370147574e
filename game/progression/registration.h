#pragma once

namespace brasswold::progression {

// A fresh power-level store between tests.
void RegisterProgression();

}  // namespace brasswold::progression
