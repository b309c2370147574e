#pragma once
// The summaries of one batch of candidates with the time it was produced. Equal signatures mark
// candidates with the same layout.

#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/data_asset.h"
#include "engine/assets/field_list.h"
#include "game/maps/authoring/map_candidate_summary.h"

namespace brasswold::maps::authoring {

class MapCandidateBatchReport : public engine::assets::DataAsset {
 public:
  static constexpr std::string_view kAssetType = "MapCandidateBatchReport";

  const std::vector<MapCandidateSummary>& Candidates() const { return candidates_; }
  const std::string& GeneratedUtc() const { return generatedUtc_; }

  void SetResults(std::vector<MapCandidateSummary> summaries, std::string generatedUtc);

  static void DescribeFields(engine::assets::FieldList<MapCandidateBatchReport>& f);

 private:
  std::vector<MapCandidateSummary> candidates_;
  std::string generatedUtc_;
};

}  // namespace brasswold::maps::authoring
