// Validation settings, issues and reports.

#include <gtest/gtest.h>

#include "game/maps/authoring/map_validation_report.h"

namespace brasswold::maps::authoring {
namespace {

using Severity = MapValidationSeverity;

// Pins how a report derives its status and text from the issues added to it, and how the settings
// pull bad thresholds into range. The status is the worst severity held, the counts keep errors
// and warnings apart, and the text has one line per issue in the order added, with no line break
// at the end. AddPassIfClean belongs after the checks, since it adds its pass issue just to a
// report without issues.
TEST(ValidationModelTest, ReportStatusFollowsTheWorstIssue) {
  MapValidationReport report;
  EXPECT_EQ(report.ToMultilineString(), "");
  report.AddPassIfClean();
  ASSERT_EQ(report.Issues().size(), 1u);
  EXPECT_EQ(report.Issues()[0].Code(), "MAP_VALID");
  EXPECT_EQ(report.Status(), Severity::Pass);
  EXPECT_EQ(report.ErrorCount() + report.WarningCount(), 0);

  MapValidationReport warned;
  warned.Add(Severity::Warning, "LOW_COVER_DENSITY", "Cover density 3 % is below 6 %.");
  EXPECT_EQ(warned.Status(), Severity::Warning);
  warned.Add(Severity::Error, "SPAWN_BLOCKED", "Blue spawn 2 overlaps blocked geometry.");
  EXPECT_EQ(warned.Status(), Severity::Error);
  EXPECT_EQ(warned.ErrorCount(), 1);
  EXPECT_EQ(warned.WarningCount(), 1);
  warned.AddPassIfClean();
  EXPECT_EQ(warned.Issues().size(), 2u) << "no pass issue on a report with findings";
  EXPECT_EQ(warned.ToMultilineString(),
            "Warning: LOW_COVER_DENSITY \u2014 Cover density 3 % is below 6 %.\n"
            "Error: SPAWN_BLOCKED \u2014 Blue spawn 2 overlaps blocked geometry.");
}

TEST(ValidationModelTest, ConfigureClampsEachThreshold) {
  MapValidationSettings s;
  EXPECT_EQ(s.MinimumSpawnsPerTeam(), 3);
  EXPECT_EQ(s.MaximumDecorationToCoverRatio(), 0.45f);
  // Arguments follow the order of the getters checked below. Counts come up to 1, ratios are held
  // to 0..1, and NaN, which no ordinary comparison catches, has to end as 0.
  s.Configure(0, -5.0f, 2.0f, 0.2f, 0.1f, -1.0f, 9, 0, -4, 1.5f, std::nanf(""), 0, -0.5f);
  EXPECT_EQ(s.MinimumSpawnsPerTeam(), 1);
  EXPECT_EQ(s.MinimumOpposingSpawnDistance(), 0.0f);
  EXPECT_EQ(s.MaximumReactorDistanceImbalance(), 1.0f);
  EXPECT_EQ(s.MinimumCoverDensity(), 0.2f);
  EXPECT_EQ(s.MaximumCoverDensity(), 0.2f) << "never below the minimum";
  EXPECT_EQ(s.MinimumReachableRatio(), 0.0f);
  EXPECT_EQ(s.MinimumRoutes(), 4);
  EXPECT_EQ(s.MaximumRecommendedInstances(), 1);
  EXPECT_EQ(s.MaximumRecommendedColliders(), 1);
  EXPECT_EQ(s.MaximumDecorationDensity(), 1.0f);
  EXPECT_EQ(s.MinimumOpenSpaceRatio(), 0.0f);
  EXPECT_EQ(s.MaximumDecorationClusterSize(), 1);
  EXPECT_EQ(s.MaximumDecorationToCoverRatio(), 0.0f);
  // Routes have a limit on both sides: 9 came down to 4 above, and 0 goes up to 1 here.
  s.Configure(3, 16, 0.15f, 0.06f, 0.34f, 0.85f, 0, 500, 180, 0.04f, 0.8f, 2, 0.45f);
  EXPECT_EQ(s.MinimumRoutes(), 1);
}

}  // namespace
}  // namespace brasswold::maps::authoring
