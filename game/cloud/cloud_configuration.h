#pragma once
// The authored backend configuration: where the game's backend service lives. No backend exists
// for this build yet, so the shipped asset names none and every request is refused.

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

  // An absolute https origin: a host, no user information, no query, no fragment, and a path
  // of exactly "/" (an empty path counts as "/"). Anything else could send the bearer token
  // somewhere the configuration did not mean.
  bool IsConfigured() const { return IsValidOrigin(apiOrigin_); }
  static bool IsValidOrigin(std::string_view origin);

  static void DescribeFields(engine::assets::FieldList<CloudConfiguration>& f);

 private:
  std::string apiOrigin_;
};

}  // namespace brasswold::cloud
