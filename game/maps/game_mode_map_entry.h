#pragma once
// One map of a mode's pool: its id, title, scene and selection weight. Immutable.

#include <string>

#include "engine/assets/field_list.h"

namespace brasswold::maps {

class GameModeMapEntry {
 public:
  GameModeMapEntry() = default;
  // A negative weight is stored as 0.
  GameModeMapEntry(std::string mapId, std::string displayName, std::string scenePath, float weight);

  const std::string& MapId() const { return mapId_; }
  const std::string& DisplayName() const { return displayName_; }
  const std::string& ScenePath() const { return scenePath_; }
  float Weight() const { return weight_; }

  static void DescribeFields(engine::assets::FieldList<GameModeMapEntry>& f);

 private:
  std::string mapId_;
  std::string displayName_;
  std::string scenePath_;
  float weight_ = 1.0f;
};

}  // namespace brasswold::maps
