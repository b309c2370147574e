#pragma once
// The authored backend configuration: where the game's backend service lives, the host name its
// login challenges name, and the treasury account every payment goes to. No backend exists for
// this build yet, so the shipped asset names none: every request is refused, no challenge is
// ever accepted and no payment can be prepared.

#include <string>
#include <string_view>

#include "engine/assets/field_list.h"

namespace brasswold::cloud {

class CloudConfiguration : public engine::assets::DataAsset {
 public:
  static constexpr std::string_view kAssetType = "CloudConfiguration";
  static constexpr std::string_view ResourceName = "Brasswold/CloudConfiguration";

  const std::string& apiOrigin() const { return apiOrigin_; }
  void SetApiOrigin(std::string origin) { apiOrigin_ = std::move(origin); }
  // The backend's host name, which every login challenge must name; empty accepts none.
  const std::string& challengeDomain() const { return challengeDomain_; }
  void SetChallengeDomain(std::string domain) { challengeDomain_ = std::move(domain); }
  // The treasury account (a Solana public key in base58) that receives every payment; empty
  // refuses every prepared payment.
  const std::string& paymentRecipient() const { return paymentRecipient_; }
  void SetPaymentRecipient(std::string recipient) { paymentRecipient_ = std::move(recipient); }

  // An absolute https origin: a host, no user information, no query, no fragment, and a path
  // of exactly "/" (an empty path counts as "/"). Anything else could send the bearer token
  // somewhere the configuration did not mean.
  bool IsConfigured() const { return IsValidOrigin(apiOrigin_); }
  static bool IsValidOrigin(std::string_view origin);

  static void DescribeFields(engine::assets::FieldList<CloudConfiguration>& f);

 private:
  std::string apiOrigin_;
  std::string challengeDomain_;
  std::string paymentRecipient_;
};

}  // namespace brasswold::cloud
