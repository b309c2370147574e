/*
 * Condenses a candidate map and its validation report into plain values, copied out so that the
 * summary can be listed and kept without either of them. The map and the report are read
 * independently, and either may be null.
 */
#include "game/maps/authoring/map_candidate_summary.h"

#include <utility>

namespace brasswold::maps::authoring {

MapCandidateSummary::MapCandidateSummary(const MapDefinition* map, int32_t score,
                                         const MapValidationReport* report, std::string signature)
    : score_(score), signature_(std::move(signature)) {
  if (map) {
    seed_ = map->Seed();
    // A map without metadata still gives its seed; mode, archetype and profile name then keep
    // their initial values.
    if (const auto& metadata = map->GenerationMetadata()) {
      mode_ = metadata->TargetMode();
      archetype_ = metadata->Archetype();
      profileName_ = metadata->ProfileName();
    }
  }
  // Without a report, the status and both counts stay at their initial values.
  if (report) {
    status_ = report->Status();
    errorCount_ = report->ErrorCount();
    warningCount_ = report->WarningCount();
  }
}

void MapCandidateSummary::DescribeFields(engine::assets::FieldList<MapCandidateSummary>& f) {
  using S = MapCandidateSummary;
  f.Int("seed", &S::seed_);
  f.Enum("mode", &S::mode_, common::GameModeKind::Annihilation);
  f.Enum("archetype", &S::archetype_, MapLayoutArchetype::AnnihilationThreeLane);
  f.String("profileName", &S::profileName_);
  f.Int("score", &S::score_);
  f.Enum("status", &S::status_, MapValidationSeverity::Error);
  f.Int("errorCount", &S::errorCount_, 1);
  f.Int("warningCount", &S::warningCount_);
  f.String("signature", &S::signature_);
}

}  // namespace brasswold::maps::authoring
