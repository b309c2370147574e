/*
 * Builds a pool entry in code or describes its fields for loading, with a floor of zero for the
 * weight on both paths.
 */
#include "game/maps/game_mode_map_entry.h"

#include <utility>

namespace brasswold::maps {

GameModeMapEntry::GameModeMapEntry(std::string mapId, std::string displayName,
                                   std::string scenePath, float weight)
    : mapId_(std::move(mapId)),
      displayName_(std::move(displayName)),
      scenePath_(std::move(scenePath)),
      // NaN is no weight either.
      weight_(weight > 0.0f ? weight : 0.0f) {}

void GameModeMapEntry::DescribeFields(engine::assets::FieldList<GameModeMapEntry>& f) {
  f.String("mapId", &GameModeMapEntry::mapId_);
  f.String("displayName", &GameModeMapEntry::displayName_);
  f.String("scenePath", &GameModeMapEntry::scenePath_);
  // Binding the member directly skips the constructor's check, so the floor is stated again; the
  // default repeats the member's initializer.
  f.Float("weight", &GameModeMapEntry::weight_, 1.0f).AtLeast(0.0f);
}

}  // namespace brasswold::maps
