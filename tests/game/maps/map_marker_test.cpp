// Map markers and the authoring components of a map scene.

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "game/maps/map_marker.h"

namespace brasswold::maps {
namespace {

class MapMarkerTest : public ::testing::Test {
 protected:
  // The tests keep raw pointers to the objects they create and never delete them, so the runtime
  // is reset on both sides of each test.
  void SetUp() override { engine::core::Runtime::Reset(); }
  void TearDown() override { engine::core::Runtime::Reset(); }
};

TEST_F(MapMarkerTest, DefaultsAndRadiusFloor) {
  auto* marker = engine::core::GameObject::Create("Marker")->AddComponent<MapMarker>();
  EXPECT_EQ(marker->Kind(), MapMarkerKind::BlueSpawn);
  EXPECT_EQ(marker->Radius(), 1.0f);
  // Radii below 0.1 are raised to it, negative ones and NaN included, while 2.5 is kept. The kind
  // is stored whatever happens to the radius.
  for (auto [given, stored] :
       {std::pair{0.0f, 0.1f}, {-3.0f, 0.1f}, {0.05f, 0.1f}, {2.5f, 2.5f}, {std::nanf(""), 0.1f}}) {
    marker->Configure(MapMarkerKind::FFASpawn, given);
    EXPECT_EQ(marker->Kind(), MapMarkerKind::FFASpawn);
    EXPECT_EQ(marker->Radius(), stored) << given;
  }
}

TEST_F(MapMarkerTest, OverlayColoursByKind) {
  using engine::assets::Color;
  const Color blue(0.15f, 0.55f, 1.0f, 0.9f);
  const Color red(1.0f, 0.2f, 0.15f, 0.9f);
  const Color violet(0.85f, 0.35f, 1.0f, 0.9f);
  EXPECT_EQ(MapMarker::OverlayColor(MapMarkerKind::BlueSpawn), blue);
  // Deposit zones share the colour of their team's spawns, so the colour alone does not tell the
  // two kinds apart.
  EXPECT_EQ(MapMarker::OverlayColor(MapMarkerKind::BlueDepositZone), blue);
  EXPECT_EQ(MapMarker::OverlayColor(MapMarkerKind::RedSpawn), red);
  EXPECT_EQ(MapMarker::OverlayColor(MapMarkerKind::RedDepositZone), red);
  EXPECT_EQ(MapMarker::OverlayColor(MapMarkerKind::Objective), Color(1.0f, 0.85f, 0.15f, 0.9f));
  EXPECT_EQ(MapMarker::OverlayColor(MapMarkerKind::ReactorCore), Color(0.15f, 1.0f, 0.7f, 0.9f));
  EXPECT_EQ(MapMarker::OverlayColor(MapMarkerKind::PointOfInterest), violet);
  EXPECT_EQ(MapMarker::OverlayColor(MapMarkerKind::FFASpawn), violet);
  // Violet is also the fallback: a value outside the enum gets a visible colour and no error.
  EXPECT_EQ(MapMarker::OverlayColor(static_cast<MapMarkerKind>(42)), violet);
}

TEST_F(MapMarkerTest, PlacedAssetFootprintAndIdentity) {
  auto* placed = engine::core::GameObject::Create("Crate")->AddComponent<MapPlacedAssetAuthoring>();
  // An index of -1 stands for no catalogue entry, as 0 is a valid index.
  EXPECT_EQ(placed->CatalogIndex(), -1);
  EXPECT_EQ(placed->Footprint(), engine::Vector2Int(1, 1));
  // The footprint sides are floored at 1 separately, so {0, 2} becomes {1, 2} and keeps its valid
  // side. A blank id is stored as it is, unlike a map's id, which would be generated.
  placed->Configure(4, "", MapPlacementKind::DestructibleCover, {0, 2}, true, false);
  EXPECT_EQ(placed->CatalogIndex(), 4);
  EXPECT_EQ(placed->CatalogAssetId(), "");
  EXPECT_EQ(placed->PlacementKind(), MapPlacementKind::DestructibleCover);
  EXPECT_EQ(placed->Footprint(), engine::Vector2Int(1, 2));
  EXPECT_TRUE(placed->BlocksMovement());
  EXPECT_FALSE(placed->BlocksLineOfSight());
  // The two blocking flags are the reverse of the first call, so swapping them in Configure would
  // show up.
  placed->Configure(0, "rock_a", MapPlacementKind::StaticCover, {-3, 5}, false, true);
  EXPECT_EQ(placed->CatalogAssetId(), "rock_a");
  EXPECT_EQ(placed->Footprint(), engine::Vector2Int(1, 5));
  EXPECT_TRUE(placed->BlocksLineOfSight());
}

TEST_F(MapMarkerTest, AuthoringRootStoresItsValues) {
  auto* root = engine::core::GameObject::Create("Map")->AddComponent<MapAuthoringRoot>();
  EXPECT_EQ(root->Definition(), nullptr);
  EXPECT_TRUE(root->SnapEnabled());
  // A null definition is accepted, and snapping, which is on by default, can be switched off
  // without one.
  root->Configure(nullptr, false);
  EXPECT_FALSE(root->SnapEnabled());
}

}  // namespace
}  // namespace brasswold::maps
