/*
 * Replaces a report's candidates and time together, so that one batch's summaries never stand
 * beside another's time, and lists both as named fields. Both arguments are taken by value and
 * moved in.
 */
#include "game/maps/authoring/map_candidate_batch_report.h"

#include <utility>

namespace brasswold::maps::authoring {

void MapCandidateBatchReport::SetResults(std::vector<MapCandidateSummary> summaries,
                                         std::string generatedUtc) {
  candidates_ = std::move(summaries);
  generatedUtc_ = std::move(generatedUtc);
}

void MapCandidateBatchReport::DescribeFields(
    engine::assets::FieldList<MapCandidateBatchReport>& f) {
  f.Array("candidates", &MapCandidateBatchReport::candidates_);
  f.String("generatedUtc", &MapCandidateBatchReport::generatedUtc_);
}

}  // namespace brasswold::maps::authoring
