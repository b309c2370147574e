#pragma once

namespace brasswold::tanks {

// Body and loadout asset types, the loader through which data assets refer to object
// templates by path, and the placeholder rigs.
void RegisterTanks();

}  // namespace brasswold::tanks
