/*
 * Holds the table of backend operations and the helpers that match a request path to its row and
 * build the challenge path. A lookup cuts the query off first and then walks the table in order,
 * so it accepts the same string that is sent. The economy row matches by prefix; the others need
 * an exact match. No mutable state is kept, so returned references and pointers stay valid for the
 * whole run.
 */
#include "game/cloud/backend_routes.h"

#include <cctype>

namespace brasswold::cloud {

const std::array<BackendRoute, 19>& BackendRoutes() {
  // The size is part of the type and repeated in the header. A row too many fails to compile, but
  // a row too few leaves a default one whose empty path would match an empty request path.
  static constexpr std::array<BackendRoute, 19> kRoutes{{
      {routes::Config, false, false, "", "CloudCapabilities"},
      {routes::AuthChallenge, false, false, "", "CloudChallenge"},
      {routes::AuthVerify, true, false, "CloudProof", "CloudLogin"},
      {routes::AuthLogout, true, true, "CloudError", ""},
      {routes::Profile, false, true, "", "CloudSnapshot"},
      {routes::ProfileMigrate, true, true, "CloudMigration", "CloudSnapshot"},
      {routes::ProfilePresentation, true, true, "CloudPresentation", "CloudSnapshot"},
      {routes::ProfileDelete, true, true, "CloudProof", ""},
      {routes::EconomyPrefix, true, true, "CloudAction", "CloudSnapshot"},
      {routes::MatchesAbandon, true, true, "CloudMatchId", ""},
      {routes::MatchesStart, true, true, "CloudStartMatch", "CloudMatchSession"},
      {routes::MatchesComplete, true, true, "CloudCompleteMatch", "CloudSnapshot"},
      {routes::PaymentsOrders, true, true, "CloudOrderRequest", "CloudOrder"},
      {routes::PaymentsPrepare, true, true, "CloudOrderId", "CloudPreparedPayment"},
      {routes::PaymentsBroadcast, true, true, "CloudSignedPayment", "CloudPaymentResult"},
      {routes::PaymentsVerify, true, true, "CloudPaymentProof", "CloudPaymentResult"},
      {routes::PaymentsRecover, true, true, "CloudOrderId", "CloudPaymentResult"},
      {routes::PaymentsPending, false, true, "", "CloudOrders"},
      {routes::PaymentsHistory, false, true, "", "CloudOrders"},
  }};
  return kRoutes;
}

const BackendRoute* FindBackendRoute(std::string_view path) {
  // Without a "?" find gives npos, which substr clamps to the end, so the whole path is kept.
  const std::string_view bare = path.substr(0, path.find('?'));
  for (const BackendRoute& route : BackendRoutes()) {
    if (route.path == routes::EconomyPrefix) {
      // The size test refuses a bare "economy/" with no type. The type itself is not checked here:
      // "economy/shop" and an unknown type both match.
      if (bare.size() > route.path.size() && bare.starts_with(route.path)) return &route;
    } else if (bare == route.path) {
      return &route;
    }
  }
  return nullptr;
}

std::string EscapeQueryValue(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The bytes must be unsigned: a negative char is undefined for isalnum and would index kHex
  // below zero.
  for (unsigned char c : value) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      // High half first: a space, 0x20, becomes "%20".
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

std::string ChallengePath(std::string_view wallet, std::string_view purpose) {
  return std::string(routes::AuthChallenge) + "?wallet=" + EscapeQueryValue(wallet) +
         "&purpose=" + EscapeQueryValue(purpose);
}

}  // namespace brasswold::cloud
