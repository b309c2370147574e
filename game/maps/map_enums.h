/*
 * Gives the map code its integer-backed enumerations and pairs each one with a DescribeEnum
 * overload that lists its values by name. The overload is chosen by argument type, so a caller
 * needs no enum-specific function name. EnumName goes the other way: it searches the name table of
 * a value's type and falls back to the number. Nothing here ties an enum to its table, so a new
 * enumerator has to be added to both. SupportedGameModes is the one enumeration built to be
 * combined, with its own operator| and HasFlag.
 */
#pragma once
// Map enumerations (values as stored). Map files and data assets write them by name.

#include <cstdint>
#include <string>

#include "engine/assets/enum_names.h"

namespace brasswold::maps {

// The numbers are explicit, so lines can be reordered without changing a value. A new kind should
// take the next free number, 8, rather than be inserted with renumbering.
enum class MapMarkerKind : int32_t {
  BlueSpawn = 0,
  RedSpawn = 1,
  Objective = 2,
  ReactorCore = 3,
  PointOfInterest = 4,
  BlueDepositZone = 5,
  RedDepositZone = 6,
  FFASpawn = 7,
};

// A placement carries its movement and sight blocking as separate stored flags, so changing the
// kind alone changes neither of them.
enum class MapPlacementKind : int32_t {
  Ground = 0,
  StaticCover = 1,
  DestructibleCover = 2,
  Decoration = 3,
  Structure = 4,
  Hazard = 5,
};

// ConfigureLayout turns this into dimensions through a preset, unless explicit dimensions are
// passed.
enum class MapSize : int32_t { Small = 0, Medium = 1, Large = 2 };

// Hazard is 4 here but 5 in MapPlacementKind. Both enums are scoped, so the two cannot be mixed
// without a cast.
enum class MapTheme : int32_t {
  Mixed = 0,
  Industrial = 1,
  Rocky = 2,
  Dungeon = 3,
  Hazard = 4,
  Grass = 5,
  Desert = 6,
  Frozen = 7,
  Random = 8,
};

// Bit flags.
enum class SupportedGameModes : int32_t {
  // None has no bits, so HasFlag returns false whenever it is either argument. A further mode
  // needs an unused power of two, 8 after SoloFFA, or it would overlap an existing one.
  None = 0,
  Annihilation = 1,
  ReactorRush = 2,
  SoloFFA = 4,
};
// A scoped enum has no built-in |, hence the casts. Annihilation | SoloFFA is 1 | 4 = 5, a valid
// set that matches no single enumerator.
constexpr SupportedGameModes operator|(SupportedGameModes a, SupportedGameModes b) {
  return static_cast<SupportedGameModes>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
// True when the two share at least one bit. With modes 5, flag ReactorRush gives 5 & 2 = 0 and
// false, while SoloFFA gives 5 & 4 = 4 and true. A combined flag passes as soon as one of its
// modes is present, not when all are.
constexpr bool HasFlag(SupportedGameModes modes, SupportedGameModes flag) {
  return (static_cast<int32_t>(modes) & static_cast<int32_t>(flag)) != 0;
}

enum class MapSourceKind : int32_t { Authored = 0, Generated = 1 };

enum class MapReviewStatus : int32_t {
  WorkInProgress = 0,
  CandidateHumanReviewPending = 1,
  Official = 2,
};

enum class MapAssetCategory : int32_t {
  Tank = 0,
  DestroyedVehicle = 1,
  ProjectileWeapon = 2,
  GroundTile = 3,
  DungeonStructureTile = 4,
  Slope = 5,
  Stair = 6,
  Water = 7,
  Ice = 8,
  Lava = 9,
  Obstacle = 10,
  Rock = 11,
  Plant = 12,
  Prop = 13,
  Collectible = 14,
  SelectionPointer = 15,
  Cloud = 16,
  Other = 17,
};

// A single choice, not a bit set: 1 and 2 look like flags, but no operator| is declared for this
// type.
enum class MapAssetUsage : int32_t { None = 0, Gameplay = 1, Decoration = 2 };

enum class MapGenerationStrategy : int32_t {
  CompetitiveSymmetric = 0,
  SemiSymmetric = 1,
  Organic = 2,
};

// The metadata stores the target mode beside the archetype. The map file reader hands both to the
// metadata constructor without comparing them.
enum class MapLayoutArchetype : int32_t {
  AnnihilationThreeLane = 0,
  AnnihilationOffsetCenter = 1,
  AnnihilationDualFlank = 2,
  AnnihilationOpenMid = 3,
  ReactorHubAndSpoke = 4,
  ReactorDiamondApproach = 5,
  ReactorOffsetCoverRing = 6,
  ReactorSplitApproach = 7,
  SoloDistributedRing = 8,
};

enum class MapRegionRole : int32_t {
  OpenArea = 0,
  CoverCluster = 1,
  StructureArea = 2,
  FlankArea = 3,
  ObjectiveArea = 4,
};

// Map files store the edge decorations whatever this value is, so None can still come with a
// non-empty list.
enum class MapEdgeTreatment : int32_t { None = 0, CloudBorder = 1 };

// The unnamed parameter only selects the overload; its value is not read. Should a value be listed
// twice, EnumName returns the first name.
inline engine::assets::EnumNames<MapMarkerKind> DescribeEnum(MapMarkerKind) {
  return {{"BlueSpawn", MapMarkerKind::BlueSpawn},
          {"RedSpawn", MapMarkerKind::RedSpawn},
          {"Objective", MapMarkerKind::Objective},
          {"ReactorCore", MapMarkerKind::ReactorCore},
          {"PointOfInterest", MapMarkerKind::PointOfInterest},
          {"BlueDepositZone", MapMarkerKind::BlueDepositZone},
          {"RedDepositZone", MapMarkerKind::RedDepositZone},
          {"FFASpawn", MapMarkerKind::FFASpawn}};
}

inline engine::assets::EnumNames<MapPlacementKind> DescribeEnum(MapPlacementKind) {
  return {{"Ground", MapPlacementKind::Ground},
          {"StaticCover", MapPlacementKind::StaticCover},
          {"DestructibleCover", MapPlacementKind::DestructibleCover},
          {"Decoration", MapPlacementKind::Decoration},
          {"Structure", MapPlacementKind::Structure},
          {"Hazard", MapPlacementKind::Hazard}};
}

inline engine::assets::EnumNames<MapSize> DescribeEnum(MapSize) {
  return {{"Small", MapSize::Small}, {"Medium", MapSize::Medium}, {"Large", MapSize::Large}};
}

inline engine::assets::EnumNames<MapTheme> DescribeEnum(MapTheme) {
  return {{"Mixed", MapTheme::Mixed},   {"Industrial", MapTheme::Industrial},
          {"Rocky", MapTheme::Rocky},   {"Dungeon", MapTheme::Dungeon},
          {"Hazard", MapTheme::Hazard}, {"Grass", MapTheme::Grass},
          {"Desert", MapTheme::Desert}, {"Frozen", MapTheme::Frozen},
          {"Random", MapTheme::Random}};
}

// Lists single flags only. A set such as 5 has no entry here, which is why map files use
// FlagsCodec for this type instead of the plain codec.
inline engine::assets::EnumNames<SupportedGameModes> DescribeEnum(SupportedGameModes) {
  return {{"None", SupportedGameModes::None},
          {"Annihilation", SupportedGameModes::Annihilation},
          {"ReactorRush", SupportedGameModes::ReactorRush},
          {"SoloFFA", SupportedGameModes::SoloFFA}};
}

inline engine::assets::EnumNames<MapSourceKind> DescribeEnum(MapSourceKind) {
  return {{"Authored", MapSourceKind::Authored}, {"Generated", MapSourceKind::Generated}};
}

inline engine::assets::EnumNames<MapReviewStatus> DescribeEnum(MapReviewStatus) {
  return {{"WorkInProgress", MapReviewStatus::WorkInProgress},
          {"CandidateHumanReviewPending", MapReviewStatus::CandidateHumanReviewPending},
          {"Official", MapReviewStatus::Official}};
}

inline engine::assets::EnumNames<MapAssetCategory> DescribeEnum(MapAssetCategory) {
  using C = MapAssetCategory;
  return {{"Tank", C::Tank},
          {"DestroyedVehicle", C::DestroyedVehicle},
          {"ProjectileWeapon", C::ProjectileWeapon},
          {"GroundTile", C::GroundTile},
          {"DungeonStructureTile", C::DungeonStructureTile},
          {"Slope", C::Slope},
          {"Stair", C::Stair},
          {"Water", C::Water},
          {"Ice", C::Ice},
          {"Lava", C::Lava},
          {"Obstacle", C::Obstacle},
          {"Rock", C::Rock},
          {"Plant", C::Plant},
          {"Prop", C::Prop},
          {"Collectible", C::Collectible},
          {"SelectionPointer", C::SelectionPointer},
          {"Cloud", C::Cloud},
          {"Other", C::Other}};
}

inline engine::assets::EnumNames<MapAssetUsage> DescribeEnum(MapAssetUsage) {
  return {{"None", MapAssetUsage::None},
          {"Gameplay", MapAssetUsage::Gameplay},
          {"Decoration", MapAssetUsage::Decoration}};
}

inline engine::assets::EnumNames<MapGenerationStrategy> DescribeEnum(MapGenerationStrategy) {
  return {{"CompetitiveSymmetric", MapGenerationStrategy::CompetitiveSymmetric},
          {"SemiSymmetric", MapGenerationStrategy::SemiSymmetric},
          {"Organic", MapGenerationStrategy::Organic}};
}

inline engine::assets::EnumNames<MapLayoutArchetype> DescribeEnum(MapLayoutArchetype) {
  using A = MapLayoutArchetype;
  return {{"AnnihilationThreeLane", A::AnnihilationThreeLane},
          {"AnnihilationOffsetCenter", A::AnnihilationOffsetCenter},
          {"AnnihilationDualFlank", A::AnnihilationDualFlank},
          {"AnnihilationOpenMid", A::AnnihilationOpenMid},
          {"ReactorHubAndSpoke", A::ReactorHubAndSpoke},
          {"ReactorDiamondApproach", A::ReactorDiamondApproach},
          {"ReactorOffsetCoverRing", A::ReactorOffsetCoverRing},
          {"ReactorSplitApproach", A::ReactorSplitApproach},
          {"SoloDistributedRing", A::SoloDistributedRing}};
}

inline engine::assets::EnumNames<MapRegionRole> DescribeEnum(MapRegionRole) {
  return {{"OpenArea", MapRegionRole::OpenArea},
          {"CoverCluster", MapRegionRole::CoverCluster},
          {"StructureArea", MapRegionRole::StructureArea},
          {"FlankArea", MapRegionRole::FlankArea},
          {"ObjectiveArea", MapRegionRole::ObjectiveArea}};
}

inline engine::assets::EnumNames<MapEdgeTreatment> DescribeEnum(MapEdgeTreatment) {
  return {{"None", MapEdgeTreatment::None}, {"CloudBorder", MapEdgeTreatment::CloudBorder}};
}

// The declared name of a value ("BlueDepositZone"), or its number when it has none; messages
// and reports name values this way.
template <engine::assets::DescribedEnum E>
std::string EnumName(E value) {
  // A linear search, as the tables are short. The result is a string of its own, so it does not
  // depend on the table's lifetime.
  for (const auto& [name, v] : engine::assets::EnumNamesOf<E>()) {
    if (v == value) return name;
  }
  // std::to_string takes no scoped enum, so the value is cast first; 64 bits hold every int32_t
  // value. A MapSize cast from 7 comes out as "7".
  return std::to_string(static_cast<int64_t>(value));
}

}  // namespace brasswold::maps
