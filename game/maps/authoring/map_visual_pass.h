#pragma once
// Dresses a laid-out map: resolves its theme (Random becomes Grass, Desert or Frozen by the
// seed), swaps ground tiles and decoration for the theme's objects, fits the ground tiles to the
// cells, records the theme, and builds the edge decoration (a ring of clouds below the edges of
// the play area when the settings ask for a cloud border). Two generators of its own, seeded
// from the map seed, make the swaps and the clouds, so the layout's draws are untouched.
//
// Errors are MapAuthoringError with the author's message. TemplateBounds builds the template once
// to measure it and remembers the answer: the first call for a template belongs on the main
// thread (PrepareTemplateBounds measures a catalogue's and the settings' templates up front).

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/math/bounds.h"
#include "game/maps/authoring/map_generation_settings.h"
#include "game/maps/map_definition.h"

namespace brasswold::maps::authoring {

class MapVisualPass {
 public:
  MapVisualPass() = delete;

  static constexpr int32_t kDefaultSmallCloudCount = 8;
  static constexpr int32_t kDefaultMediumCloudCount = 10;
  static constexpr int32_t kDefaultLargeCloudCount = 14;
  static constexpr int32_t kDefaultMaxHeavyCloudCount = 1;
  // Weights of the cloud variants by template object name.
  static const std::map<std::string, float>& DefaultCloudVariantWeights();

  static MapTheme ResolveTheme(MapTheme requested, int32_t seed);
  static void Apply(MapDefinition& map, const MapGenerationSettings& settings);
  // The union of the world bounds of every renderer of the template and its children, inactive
  // ones included.
  static engine::Bounds TemplateBounds(const MapTemplate& objectTemplate);
  // Measures every template a generation with these inputs may ask TemplateBounds about.
  static void PrepareTemplateBounds(const MapAssetCatalog* catalog,
                                    const MapGenerationSettings& settings);

  static std::vector<MapPlacedAsset> CreateClouds(const MapDefinition& map,
                                                  MapEdgeTreatment treatment);
  static std::vector<MapPlacedAsset> CreateClouds(const MapDefinition& map,
                                                  MapEdgeTreatment treatment, int32_t small,
                                                  int32_t medium, int32_t large);
  // Counts are held to 1..64; without weights every variant weighs 1.
  static std::vector<MapPlacedAsset> CreateClouds(const MapDefinition& map,
                                                  MapEdgeTreatment treatment, int32_t small,
                                                  int32_t medium, int32_t large,
                                                  const std::map<std::string, float>* weights,
                                                  int32_t maximumHeavy);
};

}  // namespace brasswold::maps::authoring
