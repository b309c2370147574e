#pragma once
// One scored candidate of a batch: its seed, mode, archetype, profile, score, status, issue
// counts and layout signature. Immutable.

#include <cstdint>
#include <string>

#include "game/common/match_types.h"
#include "game/maps/authoring/map_validation_report.h"
#include "game/maps/map_definition.h"

namespace brasswold::maps::authoring {

class MapCandidateSummary {
 public:
  MapCandidateSummary() = default;
  // Without a map: seed 0, Annihilation, AnnihilationThreeLane, no profile; without a report:
  // status Error, one error, no warning.
  MapCandidateSummary(const MapDefinition* map, int32_t score, const MapValidationReport* report,
                      std::string signature);

  int32_t Seed() const { return seed_; }
  common::GameModeKind Mode() const { return mode_; }
  MapLayoutArchetype Archetype() const { return archetype_; }
  const std::string& ProfileName() const { return profileName_; }
  int32_t Score() const { return score_; }
  MapValidationSeverity Status() const { return status_; }
  int32_t ErrorCount() const { return errorCount_; }
  int32_t WarningCount() const { return warningCount_; }
  const std::string& Signature() const { return signature_; }

  static void DescribeFields(engine::assets::FieldList<MapCandidateSummary>& f);

 private:
  int32_t seed_ = 0;
  common::GameModeKind mode_ = common::GameModeKind::Annihilation;
  MapLayoutArchetype archetype_ = MapLayoutArchetype::AnnihilationThreeLane;
  std::string profileName_;
  int32_t score_ = 0;
  MapValidationSeverity status_ = MapValidationSeverity::Error;
  int32_t errorCount_ = 1;
  int32_t warningCount_ = 0;
  std::string signature_;
};

}  // namespace brasswold::maps::authoring
