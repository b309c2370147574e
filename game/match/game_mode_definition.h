#pragma once
// One mode's match parameters, authored as a data asset ("BW_Mode_Annihilation" and the like).

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/assets/data_asset.h"
#include "engine/assets/field_list.h"
#include "game/common/match_types.h"

namespace brasswold::match {

class GameModeDefinition : public engine::assets::DataAsset {
 public:
  static constexpr std::string_view kAssetType = "GameModeDefinition";
  // Where the game's own definition of a kind is: "BW_Mode_" + the kind's name.
  static std::string ResourcePathFor(common::GameModeKind kind);

  common::GameModeKind ModeKind() const { return modeKind_; }
  const std::string& DisplayName() const { return displayName_; }
  float MatchDuration() const { return matchDuration_; }
  float CountdownDuration() const { return countdownDuration_; }
  float RespawnDelay() const { return respawnDelay_; }
  float SpawnProtectionDuration() const { return spawnProtectionDuration_; }
  int32_t ScoreTarget() const { return scoreTarget_; }
  int32_t TeamSize() const { return teamSize_; }
  // The free-for-all kinds count players; the two-team kinds two full teams.
  int32_t PlayerCount() const;
  float CellSpawnInterval() const { return cellSpawnInterval_; }
  int32_t MaximumLooseCells() const { return maximumLooseCells_; }
  int32_t HeldCellTarget() const { return heldCellTarget_; }
  float CellSpawnRadius() const { return cellSpawnRadius_; }
  int32_t TotalCellLimit() const { return totalCellLimit_; }
  float ControlCountdownDuration() const { return controlCountdownDuration_; }

  // Stores every value with the authoring clamps. A blank display name takes the kind's name;
  // team size and player count are coupled by the kind (see the .cpp).
  void Configure(common::GameModeKind kind, std::string modeDisplayName, float duration,
                 float preMatchCountdown, float tankRespawnDelay, float protectionDuration,
                 int32_t targetScore, int32_t configuredTeamSize, float spawnInterval,
                 int32_t maximumCells, int32_t requiredHeldCells, int32_t configuredPlayerCount,
                 float configuredSpawnRadius, int32_t configuredTotalCellLimit,
                 float configuredControlCountdown);

  static void DescribeFields(engine::assets::FieldList<GameModeDefinition>& f);

 private:
  common::GameModeKind modeKind_ = common::GameModeKind::Annihilation;
  std::string displayName_ = "Annihilation";
  float matchDuration_ = 180.0f;
  float countdownDuration_ = 3.0f;
  float respawnDelay_ = 3.0f;
  float spawnProtectionDuration_ = 1.5f;
  int32_t scoreTarget_ = 10;
  int32_t teamSize_ = 3;
  int32_t playerCount_ = 6;
  float cellSpawnInterval_ = 7.0f;
  int32_t maximumLooseCells_ = 15;
  int32_t heldCellTarget_ = 10;
  float cellSpawnRadius_ = 0.85f;
  int32_t totalCellLimit_ = 29;
  float controlCountdownDuration_ = 15.0f;
};

}  // namespace brasswold::match
