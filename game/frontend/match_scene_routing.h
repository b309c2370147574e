#pragma once
// Which gameplay scene each mode loads, with the titles the loading screen shows. Authored with
// the scenes; the first route of a mode wins.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/data_asset.h"
#include "engine/assets/field_list.h"
#include "game/common/match_types.h"

namespace brasswold::frontend {

class MatchSceneRouting : public engine::assets::DataAsset {
 public:
  static constexpr std::string_view kAssetType = "MatchSceneRouting";
  static constexpr std::string_view ResourceName = "Brasswold/MatchSceneRouting";

  class Route {
   public:
    Route() = default;
    Route(common::GameModeKind mode, std::string modeLabel, std::string mapLabel,
          std::string scenePath);

    common::GameModeKind Mode() const { return mode_; }
    // English mode title; the loading screen upper-cases and translates it.
    const std::string& ModeLabel() const { return modeLabel_; }
    // Map title; shown upper-cased, never translated.
    const std::string& MapLabel() const { return mapLabel_; }
    const std::string& ScenePath() const { return scenePath_; }

    static void DescribeFields(engine::assets::FieldList<Route>& f);

   private:
    common::GameModeKind mode_ = common::GameModeKind::Annihilation;
    std::string modeLabel_;
    std::string mapLabel_;
    std::string scenePath_;
  };

  // The first present route of the mode; false (and route null) when there is none.
  bool TryGetRoute(common::GameModeKind mode, const Route*& route) const;
  // Every entry, missing ones included.
  int32_t Count() const { return static_cast<int32_t>(routes_.size()); }
  const std::vector<std::optional<Route>>& Routes() const { return routes_; }

  // Replaces the routes (authoring and tests).
  void SetRoutes(std::vector<std::optional<Route>> routes) { routes_ = std::move(routes); }

  static void DescribeFields(engine::assets::FieldList<MatchSceneRouting>& f);

 private:
  std::vector<std::optional<Route>> routes_;
};

}  // namespace brasswold::frontend
