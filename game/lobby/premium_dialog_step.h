#pragma once
// The three views of the Gold Pass checkout dialog.

#include <cstdint>

namespace brasswold::lobby {

enum class PremiumDialogStep : int32_t {
  Product = 0,       // what is bought, and the way to connect or buy
  Confirmation = 1,  // the first connection: import the guest save or start fresh
  ComingSoon = 2,    // the purchase under way, and how it ended
};

}  // namespace brasswold::lobby
