#pragma once
// The records the backend service and the client exchange beyond the profile snapshot: login,
// profile settings, matches, economy actions and USDC payments. Plain JSON records (see
// wire_json.h); amounts of USDC are decimal strings of atomic units (6 decimals).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/field_list.h"
#include "game/cloud/cloud_profile.h"
#include "game/cloud/cloud_snapshot.h"

namespace brasswold::cloud {

// A failure answer's machine code; also the empty body of logout.
struct CloudError {
  std::string error;
  static void DescribeFields(engine::assets::FieldList<CloudError>& f);
};

// ---- login and the profile

struct CloudChallenge {
  std::string challengeId;
  std::string wallet;
  std::string message;  // what the wallet signs
  std::string expiresAt;
  std::string domain;
  static void DescribeFields(engine::assets::FieldList<CloudChallenge>& f);
};

struct CloudProof {
  std::string challengeId;
  std::string wallet;
  std::string signature;  // standard Base64 of the wallet's signature bytes
  static void DescribeFields(engine::assets::FieldList<CloudProof>& f);
};

struct WalletLoginProof {
  std::string challengeId;
  std::string wallet;
  std::string signature;
  static void DescribeFields(engine::assets::FieldList<WalletLoginProof>& f);
};

// The answer of "auth/verify": a snapshot and the session's bearer token (memory only).
struct CloudLogin : CloudSnapshot {
  std::string accessToken;
  std::string expiresAt;
  static void DescribeFields(engine::assets::FieldList<CloudLogin>& f);
};

// A fresh start (importLocal false) carries no profile: the guest's progress stays on the device.
struct CloudMigration {
  bool importLocal = false;
  int32_t revision = 0;
  std::optional<CloudProfile> profile;
  static void DescribeFields(engine::assets::FieldList<CloudMigration>& f);
};

struct CloudSettings {
  std::string displayName;
  std::string locale;
  std::string selectedHero;
  static void DescribeFields(engine::assets::FieldList<CloudSettings>& f);
};

struct CloudPresentation {
  int32_t revision = 0;
  CloudSettings settings;
  static void DescribeFields(engine::assets::FieldList<CloudPresentation>& f);
};

// ---- matches and economy actions

struct CloudMatchId {
  std::string matchId;
  static void DescribeFields(engine::assets::FieldList<CloudMatchId>& f);
};

struct CloudStartMatch {
  std::string requestId;  // a new random GUID
  std::string mode;       // the mode kind's name
  std::string heroId;
  static void DescribeFields(engine::assets::FieldList<CloudStartMatch>& f);
};

struct CloudMatchSession {
  std::string matchId;
  std::string nonce;
  static void DescribeFields(engine::assets::FieldList<CloudMatchSession>& f);
};

struct CloudMatchResult {
  int32_t kills = 0;
  int32_t placement = 0;
  bool victory = false;
  static void DescribeFields(engine::assets::FieldList<CloudMatchResult>& f);
};

struct CloudCompleteMatch {
  std::string matchId;
  std::string nonce;
  CloudMatchResult result;
  static void DescribeFields(engine::assets::FieldList<CloudCompleteMatch>& f);
};

// Fields an action does not use stay empty and 0.
struct CloudActionInput {
  std::string heroId;
  std::string currency;
  std::string offerId;
  std::string track;
  int32_t tier = 0;
  static void DescribeFields(engine::assets::FieldList<CloudActionInput>& f);
};

struct CloudAction {
  std::string requestId;  // a GUID; a repeated one names the same action
  int32_t revision = 0;   // the profile revision the action was computed against
  CloudActionInput input;
  static void DescribeFields(engine::assets::FieldList<CloudAction>& f);
};

// ---- the "config" answer and payments

struct CloudProduct {
  std::string id;
  std::string currency;
  std::string amountAtomic;
  std::string seasonId;
  std::string kind;
  std::string limit;
  int32_t gems = 0;
  bool available = false;
  static void DescribeFields(engine::assets::FieldList<CloudProduct>& f);
};

struct CloudCapabilities {
  bool cloudEnabled = false;
  bool paymentsEnabled = false;
  bool paymentRecoveryEnabled = false;
  std::string cluster;
  std::vector<CloudProduct> products;
  static void DescribeFields(engine::assets::FieldList<CloudCapabilities>& f);
};

struct CloudEntitlement {
  std::string kind;
  std::string seasonId;
  int32_t quantity = 0;
  static void DescribeFields(engine::assets::FieldList<CloudEntitlement>& f);
};

struct CloudOrder {
  std::string orderId;
  std::string playerId;
  std::string productId;
  std::string currency;
  std::string amountAtomic;
  std::string mint;
  std::string recipient;
  std::string cluster;
  std::string reference;
  std::string status;  // "pending", "confirming", "fulfilled", "expired", ...
  std::string signature;
  std::string createdAt;
  std::string expiresAt;
  std::string verifiedAt;
  std::string grantedAt;
  std::string seasonId;
  CloudEntitlement entitlement;

  bool Granted() const { return status == "fulfilled"; }
  static void DescribeFields(engine::assets::FieldList<CloudOrder>& f);
};

struct CloudOrderRequest {
  std::string requestId;
  std::string productId;
  static void DescribeFields(engine::assets::FieldList<CloudOrderRequest>& f);
};

struct CloudOrderId {
  std::string orderId;
  static void DescribeFields(engine::assets::FieldList<CloudOrderId>& f);
};

struct CloudPreparedPayment {
  CloudOrder order;
  std::string transaction;  // unsigned wire transaction, standard Base64
  std::string simulation;   // "passed" when the server's simulation succeeded
  std::string lastValidBlockHeight;
  std::string feePayer;
  std::string recipient;
  std::string mint;
  std::string amountAtomic;
  std::string cluster;
  static void DescribeFields(engine::assets::FieldList<CloudPreparedPayment>& f);
};

struct CloudSignedPayment {
  std::string orderId;
  std::string signedTransactionBase64;
  static void DescribeFields(engine::assets::FieldList<CloudSignedPayment>& f);
};

struct CloudPaymentProof {
  std::string orderId;
  std::string signature;
  static void DescribeFields(engine::assets::FieldList<CloudPaymentProof>& f);
};

struct CloudPaymentResult : CloudSnapshot {
  CloudOrder order;
  bool broadcastRpcReturned = false;
  static void DescribeFields(engine::assets::FieldList<CloudPaymentResult>& f);
};

// The saved proof of a signed payment.
struct CloudPaymentRecovery {
  std::string orderId;
  std::string signature;
  std::string signedTransactionBase64;
  static void DescribeFields(engine::assets::FieldList<CloudPaymentRecovery>& f);
};

struct CloudOrders {
  std::vector<CloudOrder> orders;  // null reads as empty
  static void DescribeFields(engine::assets::FieldList<CloudOrders>& f);
};

}  // namespace brasswold::cloud
