#pragma once

namespace brasswold::updates::boot {

// The boot overlay's template, which the updater configuration names.
void RegisterUpdateBoot();

}  // namespace brasswold::updates::boot
