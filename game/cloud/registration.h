#pragma once

namespace brasswold::cloud {

// The configuration asset type and the account client's start-up hooks.
void RegisterCloud();

}  // namespace brasswold::cloud
