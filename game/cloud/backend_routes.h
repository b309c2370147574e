#pragma once
// The backend service's operations: every path lies under origin + "/api/". Requests with a
// body are POST, the others GET; the routes marked authenticated carry the session's bearer
// token. Which record each takes and answers is written beside it.

#include <array>
#include <string>
#include <string_view>

namespace brasswold::cloud {

struct BackendRoute {
  std::string_view path;
  bool post = false;
  bool authenticated = false;
  std::string_view body;    // the record sent, empty for none
  std::string_view answer;  // the record read, empty when the answer is not read
};

namespace routes {
inline constexpr std::string_view Config = "config";                   // -> CloudCapabilities
inline constexpr std::string_view AuthChallenge = "auth/challenge";    // query: wallet, purpose
inline constexpr std::string_view AuthVerify = "auth/verify";          // CloudProof -> CloudLogin
inline constexpr std::string_view AuthLogout = "auth/logout";          // CloudError
inline constexpr std::string_view Profile = "profile";                 // -> CloudSnapshot
inline constexpr std::string_view ProfileMigrate = "profile/migrate";  // CloudMigration
inline constexpr std::string_view ProfilePresentation = "profile/presentation";
inline constexpr std::string_view ProfileDelete = "profile/delete";  // CloudProof
inline constexpr std::string_view EconomyPrefix = "economy/";        // + action type
inline constexpr std::string_view MatchesAbandon = "matches/abandon";
inline constexpr std::string_view MatchesStart = "matches/start";
inline constexpr std::string_view MatchesComplete = "matches/complete";
inline constexpr std::string_view PaymentsOrders = "payments/orders";
inline constexpr std::string_view PaymentsPrepare = "payments/prepare";
inline constexpr std::string_view PaymentsBroadcast = "payments/broadcast";
inline constexpr std::string_view PaymentsVerify = "payments/verify";
inline constexpr std::string_view PaymentsRecover = "payments/recover";
inline constexpr std::string_view PaymentsPending = "payments/pending";
inline constexpr std::string_view PaymentsHistory = "payments/history";
}  // namespace routes

// The economy action types ("economy/" + type).
namespace actions {
inline constexpr std::string_view Upgrade = "upgrade";
inline constexpr std::string_view Unlock = "unlock";
inline constexpr std::string_view Claim = "claim";
inline constexpr std::string_view ClaimAll = "claim-all";
inline constexpr std::string_view Shop = "shop";
inline constexpr std::string_view OpenChest = "open-chest";
}  // namespace actions

// Every route of the service, the economy route standing for each action type.
const std::array<BackendRoute, 19>& BackendRoutes();

// The route a request path belongs to (its part before any "?", and "economy/" + any type);
// none for a path the service does not offer.
const BackendRoute* FindBackendRoute(std::string_view path);

// "auth/challenge?wallet=" + the escaped wallet key + "&purpose=" + purpose.
std::string ChallengePath(std::string_view wallet, std::string_view purpose);
// Percent-encoding of everything but unreserved characters (RFC 3986).
std::string EscapeQueryValue(std::string_view value);

}  // namespace brasswold::cloud
