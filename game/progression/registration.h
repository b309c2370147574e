#pragma once

namespace brasswold::progression {

// The economy and season asset types, and the profile's seams into the account client (its
// change notification and the guest export).
void RegisterProgression();

}  // namespace brasswold::progression
