#include "game/cloud/backend_records.h"

#include "game/cloud/wire_json.h"

namespace brasswold::cloud {

namespace {
using engine::assets::FieldList;
}  // namespace

void CloudError::DescribeFields(FieldList<CloudError>& f) {
  TextField(f, "error", &CloudError::error);
}

void CloudChallenge::DescribeFields(FieldList<CloudChallenge>& f) {
  TextField(f, "challengeId", &CloudChallenge::challengeId);
  TextField(f, "wallet", &CloudChallenge::wallet);
  TextField(f, "message", &CloudChallenge::message);
  TextField(f, "expiresAt", &CloudChallenge::expiresAt);
  TextField(f, "domain", &CloudChallenge::domain);
}

void CloudProof::DescribeFields(FieldList<CloudProof>& f) {
  TextField(f, "challengeId", &CloudProof::challengeId);
  TextField(f, "wallet", &CloudProof::wallet);
  TextField(f, "signature", &CloudProof::signature);
}

void WalletLoginProof::DescribeFields(FieldList<WalletLoginProof>& f) {
  TextField(f, "challengeId", &WalletLoginProof::challengeId);
  TextField(f, "wallet", &WalletLoginProof::wallet);
  TextField(f, "signature", &WalletLoginProof::signature);
}

void CloudLogin::DescribeFields(FieldList<CloudLogin>& f) {
  CloudSnapshot::DescribeSnapshotFields(f);
  TextField(f, "accessToken", &CloudLogin::accessToken);
  TextField(f, "expiresAt", &CloudLogin::expiresAt);
}

void CloudMigration::DescribeFields(FieldList<CloudMigration>& f) {
  f.Bool("importLocal", &CloudMigration::importLocal);
  f.Int("revision", &CloudMigration::revision);
  f.OptionalRecord("profile", &CloudMigration::profile);
}

void CloudSettings::DescribeFields(FieldList<CloudSettings>& f) {
  TextField(f, "displayName", &CloudSettings::displayName);
  TextField(f, "locale", &CloudSettings::locale);
  TextField(f, "selectedHero", &CloudSettings::selectedHero);
}

void CloudPresentation::DescribeFields(FieldList<CloudPresentation>& f) {
  f.Int("revision", &CloudPresentation::revision);
  f.Record("settings", &CloudPresentation::settings);
}

void CloudMatchId::DescribeFields(FieldList<CloudMatchId>& f) {
  TextField(f, "matchId", &CloudMatchId::matchId);
}

void CloudStartMatch::DescribeFields(FieldList<CloudStartMatch>& f) {
  TextField(f, "requestId", &CloudStartMatch::requestId);
  TextField(f, "mode", &CloudStartMatch::mode);
  TextField(f, "heroId", &CloudStartMatch::heroId);
}

void CloudMatchSession::DescribeFields(FieldList<CloudMatchSession>& f) {
  TextField(f, "matchId", &CloudMatchSession::matchId);
  TextField(f, "nonce", &CloudMatchSession::nonce);
}

void CloudMatchResult::DescribeFields(FieldList<CloudMatchResult>& f) {
  f.Int("kills", &CloudMatchResult::kills);
  f.Int("placement", &CloudMatchResult::placement);
  f.Bool("victory", &CloudMatchResult::victory);
}

void CloudCompleteMatch::DescribeFields(FieldList<CloudCompleteMatch>& f) {
  TextField(f, "matchId", &CloudCompleteMatch::matchId);
  TextField(f, "nonce", &CloudCompleteMatch::nonce);
  f.Record("result", &CloudCompleteMatch::result);
}

void CloudActionInput::DescribeFields(FieldList<CloudActionInput>& f) {
  TextField(f, "heroId", &CloudActionInput::heroId);
  TextField(f, "currency", &CloudActionInput::currency);
  TextField(f, "offerId", &CloudActionInput::offerId);
  TextField(f, "track", &CloudActionInput::track);
  f.Int("tier", &CloudActionInput::tier);
}

void CloudAction::DescribeFields(FieldList<CloudAction>& f) {
  TextField(f, "requestId", &CloudAction::requestId);
  f.Int("revision", &CloudAction::revision);
  f.Record("input", &CloudAction::input);
}

void CloudProduct::DescribeFields(FieldList<CloudProduct>& f) {
  TextField(f, "id", &CloudProduct::id);
  TextField(f, "currency", &CloudProduct::currency);
  TextField(f, "amountAtomic", &CloudProduct::amountAtomic);
  TextField(f, "seasonId", &CloudProduct::seasonId);
  TextField(f, "kind", &CloudProduct::kind);
  TextField(f, "limit", &CloudProduct::limit);
  f.Int("gems", &CloudProduct::gems);
  f.Bool("available", &CloudProduct::available);
}

void CloudCapabilities::DescribeFields(FieldList<CloudCapabilities>& f) {
  f.Bool("cloudEnabled", &CloudCapabilities::cloudEnabled);
  f.Bool("paymentsEnabled", &CloudCapabilities::paymentsEnabled);
  f.Bool("paymentRecoveryEnabled", &CloudCapabilities::paymentRecoveryEnabled);
  TextField(f, "cluster", &CloudCapabilities::cluster);
  f.Array("products", &CloudCapabilities::products);
}

void CloudEntitlement::DescribeFields(FieldList<CloudEntitlement>& f) {
  TextField(f, "kind", &CloudEntitlement::kind);
  TextField(f, "seasonId", &CloudEntitlement::seasonId);
  f.Int("quantity", &CloudEntitlement::quantity);
}

void CloudOrder::DescribeFields(FieldList<CloudOrder>& f) {
  TextField(f, "orderId", &CloudOrder::orderId);
  TextField(f, "playerId", &CloudOrder::playerId);
  TextField(f, "productId", &CloudOrder::productId);
  TextField(f, "currency", &CloudOrder::currency);
  TextField(f, "amountAtomic", &CloudOrder::amountAtomic);
  TextField(f, "mint", &CloudOrder::mint);
  TextField(f, "recipient", &CloudOrder::recipient);
  TextField(f, "cluster", &CloudOrder::cluster);
  TextField(f, "reference", &CloudOrder::reference);
  TextField(f, "status", &CloudOrder::status);
  TextField(f, "signature", &CloudOrder::signature);
  TextField(f, "createdAt", &CloudOrder::createdAt);
  TextField(f, "expiresAt", &CloudOrder::expiresAt);
  TextField(f, "verifiedAt", &CloudOrder::verifiedAt);
  TextField(f, "grantedAt", &CloudOrder::grantedAt);
  TextField(f, "seasonId", &CloudOrder::seasonId);
  f.Record("entitlement", &CloudOrder::entitlement);
}

void CloudOrderRequest::DescribeFields(FieldList<CloudOrderRequest>& f) {
  TextField(f, "requestId", &CloudOrderRequest::requestId);
  TextField(f, "productId", &CloudOrderRequest::productId);
}

void CloudOrderId::DescribeFields(FieldList<CloudOrderId>& f) {
  TextField(f, "orderId", &CloudOrderId::orderId);
}

void CloudPreparedPayment::DescribeFields(FieldList<CloudPreparedPayment>& f) {
  f.Record("order", &CloudPreparedPayment::order);
  TextField(f, "transaction", &CloudPreparedPayment::transaction);
  TextField(f, "simulation", &CloudPreparedPayment::simulation);
  TextField(f, "lastValidBlockHeight", &CloudPreparedPayment::lastValidBlockHeight);
  TextField(f, "feePayer", &CloudPreparedPayment::feePayer);
  TextField(f, "recipient", &CloudPreparedPayment::recipient);
  TextField(f, "mint", &CloudPreparedPayment::mint);
  TextField(f, "amountAtomic", &CloudPreparedPayment::amountAtomic);
  TextField(f, "cluster", &CloudPreparedPayment::cluster);
}

void CloudSignedPayment::DescribeFields(FieldList<CloudSignedPayment>& f) {
  TextField(f, "orderId", &CloudSignedPayment::orderId);
  TextField(f, "signedTransactionBase64", &CloudSignedPayment::signedTransactionBase64);
}

void CloudPaymentProof::DescribeFields(FieldList<CloudPaymentProof>& f) {
  TextField(f, "orderId", &CloudPaymentProof::orderId);
  TextField(f, "signature", &CloudPaymentProof::signature);
}

void CloudPaymentResult::DescribeFields(FieldList<CloudPaymentResult>& f) {
  CloudSnapshot::DescribeSnapshotFields(f);
  f.Record("order", &CloudPaymentResult::order);
  f.Bool("broadcastRpcReturned", &CloudPaymentResult::broadcastRpcReturned);
}

void CloudPaymentRecovery::DescribeFields(FieldList<CloudPaymentRecovery>& f) {
  TextField(f, "orderId", &CloudPaymentRecovery::orderId);
  TextField(f, "signature", &CloudPaymentRecovery::signature);
  TextField(f, "signedTransactionBase64", &CloudPaymentRecovery::signedTransactionBase64);
}

void CloudOrders::DescribeFields(FieldList<CloudOrders>& f) {
  f.Array("orders", &CloudOrders::orders);
}

}  // namespace brasswold::cloud
