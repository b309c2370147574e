#pragma once
// Where a USDC checkout stands, as the account client holds it and the checkout dialog and the
// account panel show it.

#include <cstdint>

#include "engine/assets/enum_names.h"

namespace brasswold::cloud {

enum class PurchaseStage : int32_t {
  Ready = 0,             // nothing in progress, or the last order came to nothing
  Preparing = 1,         // order and prepared payment are being fetched
  AwaitingApproval = 2,  // a checked prepared payment waits to be signed
  OpeningWallet = 3,     // the wallet app is asked to sign
  Submitted = 4,         // declared for the screens; nothing sets it
  Confirming = 5,        // sent; waiting for the server's confirmation
  Granted = 6,           // granted, or owned already
  Failed = 7,            // failed, and no signed payment is saved
  RecoveryRequired = 8,  // a signed payment is saved or under way: recovery must settle it
  Cancelled = 9,         // the player declined in the wallet app
  Signed = 10,           // the signed transaction is saved on the device
  Broadcasting = 11,     // the signed transaction is being handed to the server
};

inline engine::assets::EnumNames<PurchaseStage> DescribeEnum(PurchaseStage) {
  return {{"Ready", PurchaseStage::Ready},
          {"Preparing", PurchaseStage::Preparing},
          {"AwaitingApproval", PurchaseStage::AwaitingApproval},
          {"OpeningWallet", PurchaseStage::OpeningWallet},
          {"Submitted", PurchaseStage::Submitted},
          {"Confirming", PurchaseStage::Confirming},
          {"Granted", PurchaseStage::Granted},
          {"Failed", PurchaseStage::Failed},
          {"RecoveryRequired", PurchaseStage::RecoveryRequired},
          {"Cancelled", PurchaseStage::Cancelled},
          {"Signed", PurchaseStage::Signed},
          {"Broadcasting", PurchaseStage::Broadcasting}};
}

}  // namespace brasswold::cloud
