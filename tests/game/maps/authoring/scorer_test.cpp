// The candidate scorer's worked examples, and candidate summaries and batch reports.

#include <gtest/gtest.h>

#include "game/maps/authoring/map_candidate_batch_report.h"
#include "game/maps/authoring/map_candidate_scorer.h"

namespace brasswold::maps::authoring {
namespace {

using common::GameModeKind;
using Severity = MapValidationSeverity;

// Every ratio at 1 and every mode figure at its target: nothing costs a point.
MapValidationReport PerfectReport() {
  MapValidationReport report;
  MapValidationMetrics& m = report.Metrics();
  m.reachableRatio = m.spawnDistanceBalance = m.objectiveDistanceBalance = 1.0f;
  m.symmetryRatio = m.assetVarietyRatio = 1.0f;
  m.approachRouteCount = 3;
  m.flankRouteCount = 2;
  m.combatPocketRegionCount = 3;
  m.alternateRouteCount = 3;
  m.contestRingCoverCount = 4;
  report.AddPassIfClean();
  return report;
}

MapDefinition MapFor(std::optional<GameModeKind> mode,
                     SupportedGameModes modes = SupportedGameModes::Annihilation) {
  MapDefinition map;
  std::optional<MapGenerationMetadata> metadata;
  if (mode) {
    metadata.emplace(*mode, MapLayoutArchetype::AnnihilationDualFlank, "Dual Flank", 0,
                     MapGenerationStrategy::CompetitiveSymmetric, 1, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                     2, 1);
  }
  map.ConfigureLayout(41001, MapSize::Medium, MapTheme::Mixed, modes, 2, nullptr, metadata);
  return map;
}

TEST(ScorerTest, WorkedExamples) {
  const MapDefinition annihilation = MapFor(GameModeKind::Annihilation);
  EXPECT_EQ(MapCandidateScorer::Score(&annihilation, nullptr), 0);
  MapValidationReport report = PerfectReport();
  EXPECT_EQ(MapCandidateScorer::Score(&annihilation, &report), 100);

  report.Add(Severity::Error, "E", "e");
  report.Add(Severity::Warning, "W", "w");
  report.Add(Severity::Warning, "W", "w");
  EXPECT_EQ(MapCandidateScorer::Score(&annihilation, &report), 57)
      << "the pass issue costs nothing";
  report.Add(Severity::Error, "E", "e");
  report.Add(Severity::Error, "E", "e");
  EXPECT_EQ(MapCandidateScorer::Score(&annihilation, &report), 0) << "clamped";

  // Symmetry costs outside Solo FFA only.
  report = PerfectReport();
  report.Metrics().symmetryRatio = 0.0f;
  const MapDefinition solo = MapFor(GameModeKind::SoloFFA, SupportedGameModes::SoloFFA);
  EXPECT_EQ(MapCandidateScorer::Score(&solo, &report), 100);
  EXPECT_EQ(MapCandidateScorer::Score(&annihilation, &report), 88);

  // Ties go to the even integer: 72.5 gives 72 and 73.5 gives 74.
  report = PerfectReport();
  report.Metrics().spawnDistanceBalance = -0.375f;  // 20 x 1.375 = 27.5 points off
  EXPECT_EQ(MapCandidateScorer::Score(&annihilation, &report), 72);
  report.Metrics().spawnDistanceBalance = -0.325f;
  EXPECT_EQ(MapCandidateScorer::Score(&annihilation, &report), 74);
}

TEST(ScorerTest, ModePenalties) {
  // Reactor Rush: two blocked contest cells, a ring of 2, two approaches, two open sectors:
  // 24 + 6 + 7 + 6 = 43.
  MapValidationReport report = PerfectReport();
  MapValidationMetrics& m = report.Metrics();
  m.contestAreaBlockedCells = 2;
  m.contestRingCoverCount = 2;
  m.approachRouteCount = 2;
  m.alternateRouteCount = 2;
  const MapDefinition rush = MapFor(GameModeKind::ReactorRush);
  EXPECT_EQ(MapCandidateScorer::Score(&rush, &report), 57);
  // Without metadata a map that supports Reactor Rush takes its penalties.
  const MapDefinition supportsRush =
      MapFor(std::nullopt, SupportedGameModes::Annihilation | SupportedGameModes::ReactorRush);
  EXPECT_EQ(MapCandidateScorer::Score(&supportsRush, &report), 57);

  // Annihilation: one lane, one flank and one pocket short, and a central choke:
  // 5 + 8 + 5 + 15 = 33; with no map the Annihilation penalties apply too.
  report = PerfectReport();
  report.Metrics().approachRouteCount = 2;
  report.Metrics().flankRouteCount = 1;
  report.Metrics().combatPocketRegionCount = 2;
  report.Metrics().centralChokeMandatory = true;
  const MapDefinition annihilation = MapFor(GameModeKind::Annihilation);
  EXPECT_EQ(MapCandidateScorer::Score(&annihilation, &report), 67);
  EXPECT_EQ(MapCandidateScorer::Score(nullptr, &report), 67);
  // Battle Royale and Solo FFA pay no mode penalty.
  const MapDefinition royale = MapFor(GameModeKind::BattleRoyale);
  EXPECT_EQ(MapCandidateScorer::Score(&royale, &report), 100);
}

TEST(ScorerTest, SummariesAndBatchReports) {
  const MapCandidateSummary bare(nullptr, 42, nullptr, "");
  EXPECT_EQ(bare.Seed(), 0);
  EXPECT_EQ(bare.Mode(), GameModeKind::Annihilation);
  EXPECT_EQ(bare.Archetype(), MapLayoutArchetype::AnnihilationThreeLane);
  EXPECT_EQ(bare.ProfileName(), "");
  EXPECT_EQ(bare.Score(), 42);
  EXPECT_EQ(bare.Status(), Severity::Error);
  EXPECT_EQ(bare.ErrorCount(), 1);
  EXPECT_EQ(bare.WarningCount(), 0);

  const MapDefinition map = MapFor(GameModeKind::BattleRoyale);
  MapValidationReport report = PerfectReport();
  report.Add(Severity::Warning, "W", "w");
  const MapCandidateSummary full(&map, 96, &report, "abc");
  EXPECT_EQ(full.Seed(), 41001);
  EXPECT_EQ(full.Mode(), GameModeKind::BattleRoyale);
  EXPECT_EQ(full.Archetype(), MapLayoutArchetype::AnnihilationDualFlank);
  EXPECT_EQ(full.ProfileName(), "Dual Flank");
  EXPECT_EQ(full.Status(), Severity::Warning);
  EXPECT_EQ(full.WarningCount(), 1);
  EXPECT_EQ(full.Signature(), "abc");

  MapCandidateBatchReport batch;
  batch.SetResults({bare, full}, "2024-05-01T10:00:00Z");
  EXPECT_EQ(batch.Candidates().size(), 2u);
  EXPECT_EQ(batch.GeneratedUtc(), "2024-05-01T10:00:00Z");
  batch.SetResults({}, "");
  EXPECT_TRUE(batch.Candidates().empty());
  EXPECT_EQ(batch.GeneratedUtc(), "");
}

}  // namespace
}  // namespace brasswold::maps::authoring
