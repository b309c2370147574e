/*
 * Maps the records exchanged with the backend to JSON by listing, for each one, the keys and the
 * members they fill. The keys are the contract with the server: a member can be renamed without
 * effect on the message, but a changed string here changes the message itself. Records nest
 * through Record, Array and OptionalRecord, and two of them also carry the snapshot's keys at
 * their own top level. Times, amounts and status are passed on as text and not parsed here, so
 * their meaning is left to the code that reads the records.
 */
#include "game/cloud/backend_records.h"

#include "game/common/wire_json.h"

namespace brasswold::cloud {

namespace {
using engine::assets::FieldList;
}  // namespace

void CloudError::DescribeFields(FieldList<CloudError>& f) {
  common::TextField(f, "error", &CloudError::error);
}

// The two proofs below use the same challengeId and wallet keys beside their signature, so the
// spelling has to stay the same in all three records.
void CloudChallenge::DescribeFields(FieldList<CloudChallenge>& f) {
  common::TextField(f, "challengeId", &CloudChallenge::challengeId);
  common::TextField(f, "wallet", &CloudChallenge::wallet);
  common::TextField(f, "message", &CloudChallenge::message);
  common::TextField(f, "expiresAt", &CloudChallenge::expiresAt);
  common::TextField(f, "domain", &CloudChallenge::domain);
}

void CloudProof::DescribeFields(FieldList<CloudProof>& f) {
  common::TextField(f, "challengeId", &CloudProof::challengeId);
  common::TextField(f, "wallet", &CloudProof::wallet);
  common::TextField(f, "signature", &CloudProof::signature);
}

// Has the same three keys as CloudProof but is a separate type, so a key changed in one does not
// follow in the other.
void WalletLoginProof::DescribeFields(FieldList<WalletLoginProof>& f) {
  common::TextField(f, "challengeId", &WalletLoginProof::challengeId);
  common::TextField(f, "wallet", &WalletLoginProof::wallet);
  common::TextField(f, "signature", &WalletLoginProof::signature);
}

void CloudLogin::DescribeFields(FieldList<CloudLogin>& f) {
  // The snapshot adds its keys to this record's own list, so they lie beside accessToken and not
  // in a nested object. A key added to the snapshot must therefore not clash with the ones below.
  CloudSnapshot::DescribeSnapshotFields(f);
  common::TextField(f, "accessToken", &CloudLogin::accessToken);
  common::TextField(f, "expiresAt", &CloudLogin::expiresAt);
}

void CloudMigration::DescribeFields(FieldList<CloudMigration>& f) {
  f.Bool("importLocal", &CloudMigration::importLocal);
  f.Int("revision", &CloudMigration::revision);
  // An optional record can be absent altogether, which is different from a profile that is present
  // with empty fields.
  f.OptionalRecord("profile", &CloudMigration::profile);
}

void CloudSettings::DescribeFields(FieldList<CloudSettings>& f) {
  common::TextField(f, "displayName", &CloudSettings::displayName);
  common::TextField(f, "locale", &CloudSettings::locale);
  common::TextField(f, "selectedHero", &CloudSettings::selectedHero);
}

// The settings sit in an object of their own beside the revision, so a locale of en at revision 7
// has the shape {"revision":7,"settings":{"locale":"en"}}, with the other settings next to locale.
void CloudPresentation::DescribeFields(FieldList<CloudPresentation>& f) {
  f.Int("revision", &CloudPresentation::revision);
  f.Record("settings", &CloudPresentation::settings);
}

void CloudMatchId::DescribeFields(FieldList<CloudMatchId>& f) {
  common::TextField(f, "matchId", &CloudMatchId::matchId);
}

void CloudStartMatch::DescribeFields(FieldList<CloudStartMatch>& f) {
  common::TextField(f, "requestId", &CloudStartMatch::requestId);
  common::TextField(f, "mode", &CloudStartMatch::mode);
  common::TextField(f, "heroId", &CloudStartMatch::heroId);
}

void CloudMatchSession::DescribeFields(FieldList<CloudMatchSession>& f) {
  common::TextField(f, "matchId", &CloudMatchSession::matchId);
  common::TextField(f, "nonce", &CloudMatchSession::nonce);
}

void CloudMatchResult::DescribeFields(FieldList<CloudMatchResult>& f) {
  f.Int("kills", &CloudMatchResult::kills);
  f.Int("placement", &CloudMatchResult::placement);
  f.Bool("victory", &CloudMatchResult::victory);
}

// The matchId and nonce have the same keys as in CloudMatchSession, while the outcome is nested: 3
// kills and second place appear as "result":{"kills":3,"placement":2,"victory":false}, not as keys
// beside the nonce.
void CloudCompleteMatch::DescribeFields(FieldList<CloudCompleteMatch>& f) {
  common::TextField(f, "matchId", &CloudCompleteMatch::matchId);
  common::TextField(f, "nonce", &CloudCompleteMatch::nonce);
  f.Record("result", &CloudCompleteMatch::result);
}

// One shape of input serves whatever type is given to ActionAsync, so it has fields that a
// particular action may have no use for.
void CloudActionInput::DescribeFields(FieldList<CloudActionInput>& f) {
  common::TextField(f, "heroId", &CloudActionInput::heroId);
  common::TextField(f, "currency", &CloudActionInput::currency);
  common::TextField(f, "offerId", &CloudActionInput::offerId);
  common::TextField(f, "track", &CloudActionInput::track);
  f.Int("tier", &CloudActionInput::tier);
}

// The action's type, a separate argument of ActionAsync, is not part of this record; the revision
// and requestId are, and they stay outside the nested input.
void CloudAction::DescribeFields(FieldList<CloudAction>& f) {
  common::TextField(f, "requestId", &CloudAction::requestId);
  f.Int("revision", &CloudAction::revision);
  f.Record("input", &CloudAction::input);
}

void CloudProduct::DescribeFields(FieldList<CloudProduct>& f) {
  common::TextField(f, "id", &CloudProduct::id);
  common::TextField(f, "currency", &CloudProduct::currency);
  // Amounts are text here, in the order and in the prepared payment. A value such as
  // 9007199254740993, which a double cannot hold exactly, therefore keeps all its digits until a
  // reader converts it.
  common::TextField(f, "amountAtomic", &CloudProduct::amountAtomic);
  common::TextField(f, "seasonId", &CloudProduct::seasonId);
  common::TextField(f, "kind", &CloudProduct::kind);
  common::TextField(f, "limit", &CloudProduct::limit);
  f.Int("gems", &CloudProduct::gems);
  f.Bool("available", &CloudProduct::available);
}

void CloudCapabilities::DescribeFields(FieldList<CloudCapabilities>& f) {
  f.Bool("cloudEnabled", &CloudCapabilities::cloudEnabled);
  f.Bool("paymentsEnabled", &CloudCapabilities::paymentsEnabled);
  f.Bool("paymentRecoveryEnabled", &CloudCapabilities::paymentRecoveryEnabled);
  common::TextField(f, "cluster", &CloudCapabilities::cluster);
  f.Array("products", &CloudCapabilities::products);
}

void CloudEntitlement::DescribeFields(FieldList<CloudEntitlement>& f) {
  common::TextField(f, "kind", &CloudEntitlement::kind);
  common::TextField(f, "seasonId", &CloudEntitlement::seasonId);
  f.Int("quantity", &CloudEntitlement::quantity);
}

// The payment records below either nest this whole order or name it by the same orderId key, so a
// change to that key has to be made in each of them.
void CloudOrder::DescribeFields(FieldList<CloudOrder>& f) {
  common::TextField(f, "orderId", &CloudOrder::orderId);
  common::TextField(f, "playerId", &CloudOrder::playerId);
  common::TextField(f, "productId", &CloudOrder::productId);
  common::TextField(f, "currency", &CloudOrder::currency);
  common::TextField(f, "amountAtomic", &CloudOrder::amountAtomic);
  common::TextField(f, "mint", &CloudOrder::mint);
  common::TextField(f, "recipient", &CloudOrder::recipient);
  common::TextField(f, "cluster", &CloudOrder::cluster);
  common::TextField(f, "reference", &CloudOrder::reference);
  common::TextField(f, "status", &CloudOrder::status);
  common::TextField(f, "signature", &CloudOrder::signature);
  common::TextField(f, "createdAt", &CloudOrder::createdAt);
  common::TextField(f, "expiresAt", &CloudOrder::expiresAt);
  common::TextField(f, "verifiedAt", &CloudOrder::verifiedAt);
  common::TextField(f, "grantedAt", &CloudOrder::grantedAt);
  // The entitlement has a seasonId of its own; the two are separate members, and nesting keeps
  // their keys apart.
  common::TextField(f, "seasonId", &CloudOrder::seasonId);
  f.Record("entitlement", &CloudOrder::entitlement);
}

void CloudOrderRequest::DescribeFields(FieldList<CloudOrderRequest>& f) {
  common::TextField(f, "requestId", &CloudOrderRequest::requestId);
  common::TextField(f, "productId", &CloudOrderRequest::productId);
}

void CloudOrderId::DescribeFields(FieldList<CloudOrderId>& f) {
  common::TextField(f, "orderId", &CloudOrderId::orderId);
}

// The recipient, mint, amountAtomic and cluster keys occur twice in this message, once inside the
// nested order and once beside the transaction. They fill separate members, so code that reads one
// copy learns nothing about the other.
void CloudPreparedPayment::DescribeFields(FieldList<CloudPreparedPayment>& f) {
  f.Record("order", &CloudPreparedPayment::order);
  common::TextField(f, "transaction", &CloudPreparedPayment::transaction);
  common::TextField(f, "simulation", &CloudPreparedPayment::simulation);
  common::TextField(f, "lastValidBlockHeight", &CloudPreparedPayment::lastValidBlockHeight);
  common::TextField(f, "feePayer", &CloudPreparedPayment::feePayer);
  common::TextField(f, "recipient", &CloudPreparedPayment::recipient);
  common::TextField(f, "mint", &CloudPreparedPayment::mint);
  common::TextField(f, "amountAtomic", &CloudPreparedPayment::amountAtomic);
  common::TextField(f, "cluster", &CloudPreparedPayment::cluster);
}

void CloudSignedPayment::DescribeFields(FieldList<CloudSignedPayment>& f) {
  common::TextField(f, "orderId", &CloudSignedPayment::orderId);
  common::TextField(f, "signedTransactionBase64", &CloudSignedPayment::signedTransactionBase64);
}

void CloudPaymentProof::DescribeFields(FieldList<CloudPaymentProof>& f) {
  common::TextField(f, "orderId", &CloudPaymentProof::orderId);
  common::TextField(f, "signature", &CloudPaymentProof::signature);
}

void CloudPaymentResult::DescribeFields(FieldList<CloudPaymentResult>& f) {
  // As in CloudLogin, the snapshot's keys lie at the top level. The order is nested instead, so
  // its many keys, such as status or expiresAt, cannot clash with them.
  CloudSnapshot::DescribeSnapshotFields(f);
  f.Record("order", &CloudPaymentResult::order);
  f.Bool("broadcastRpcReturned", &CloudPaymentResult::broadcastRpcReturned);
}

// Joins the keys of CloudSignedPayment and CloudPaymentProof, so one request has room for both the
// signature and the signed transaction of an order.
void CloudPaymentRecovery::DescribeFields(FieldList<CloudPaymentRecovery>& f) {
  common::TextField(f, "orderId", &CloudPaymentRecovery::orderId);
  common::TextField(f, "signature", &CloudPaymentRecovery::signature);
  common::TextField(f, "signedTransactionBase64", &CloudPaymentRecovery::signedTransactionBase64);
}

// The list is wrapped under a key, so the message is an object even when there are no orders, not
// a bare array.
void CloudOrders::DescribeFields(FieldList<CloudOrders>& f) {
  f.Array("orders", &CloudOrders::orders);
}

}  // namespace brasswold::cloud
