#pragma once
// The map scenes one mode can be played on, each with a selection weight. Select picks by
// weighted chance and avoids the map played just before whenever another one is selectable.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/data_asset.h"
#include "engine/assets/field_list.h"
#include "engine/math/random.h"
#include "game/common/match_types.h"
#include "game/maps/game_mode_map_entry.h"

namespace brasswold::maps {

class GameModeMapPool : public engine::assets::DataAsset {
 public:
  static constexpr std::string_view kAssetType = "GameModeMapPool";

  // Describes the pool; selection does not read it.
  common::GameModeKind ModeKind() const { return modeKind_; }
  // Entries may be missing (null in the data); they are never picked.
  const std::vector<std::optional<GameModeMapEntry>>& Maps() const { return maps_; }

  void Configure(common::GameModeKind kind, std::vector<std::optional<GameModeMapEntry>> entries);

  // A forced id (not blank) picks the first entry with that id, whatever its weight and scene,
  // or none. Otherwise a weighted pick among entries with a weight above 0 and a scene path,
  // leaving out the previous id while another id remains; none when there is no such entry.
  // Without a generator one seeded of its own is used. Ids compare exactly.
  const GameModeMapEntry* Select(engine::math::Random* generator, const std::string& previousId,
                                 const std::string& forcedId) const;

  static void DescribeFields(engine::assets::FieldList<GameModeMapPool>& f);

 private:
  common::GameModeKind modeKind_ = common::GameModeKind::Annihilation;
  std::vector<std::optional<GameModeMapEntry>> maps_;
};

}  // namespace brasswold::maps
