#pragma once
// The checks every login or deletion challenge passes before a wallet signs its message, on
// every path: the account client's own signing, and the wallet plug-ins that fetch and sign a
// login challenge themselves. A challenge is signed only when it names the player's wallet and
// the backend's own host name, its message starts with the service's fixed prefix (so the
// signature cannot be replayed as anything but a login of this service), and it expires soon
// (so a captured one is worth little).

#include <optional>
#include <string_view>

#include "game/cloud/backend_records.h"
#include "game/cloud/wallet_interfaces.h"

namespace brasswold::cloud {

class LoginChallenge {
 public:
  LoginChallenge() = delete;

  // The start of every challenge message of the backend service, the same text there.
  static constexpr std::string_view kMessagePrefix = "Quellmark ";
  // A challenge that claims to stay valid longer than this is not fresh.
  static constexpr double kLongestLifetimeSeconds = 15 * 60;

  // True when the challenge may be signed by `wallet`: its wallet is that wallet, its domain
  // and message prefix are the expected ones (exact, case-sensitive; an empty expected domain
  // accepts nothing), and its expiresAt is a UTC time after nowUtc and at most
  // kLongestLifetimeSeconds after it.
  static bool Acceptable(const CloudChallenge& challenge, std::string_view wallet,
                         const WalletLoginExpectations& expected, double nowUtc);

  // Unix seconds of an ISO 8601 UTC time ("2025-05-01T12:00:00Z", fractions of a second and
  // an offset of "+00:00" allowed); none for anything else.
  static std::optional<double> ParseUtc(std::string_view text);
};

}  // namespace brasswold::cloud
