#pragma once
// Turns a catalogue of placeable assets and generation settings into a candidate map: ground
// tiles, spawn and objective markers, a region graph, kept-clear routes, cover of three kinds,
// decoration, a visual theme and an optional cloud border. The same catalogue, settings and
// seed always give the same map: every draw comes from one generator seeded with the settings'
// seed, in a fixed stage order (the visual pass draws from two of its own).
//
// Pure over its inputs: calls share nothing mutable, so a batch may generate on several threads
// once the templates' bounds are measured (MapVisualPass::PrepareTemplateBounds).

#include <memory>

#include "game/maps/authoring/map_generation_settings.h"
#include "game/maps/map_asset_catalog.h"
#include "game/maps/map_definition.h"

namespace brasswold::maps::authoring {

class ProceduralMapGenerator {
 public:
  ProceduralMapGenerator() = delete;

  // The cell size of every generated map.
  static constexpr float kCellSize = 2.0f;

  // Throws std::invalid_argument naming "catalog" or "settings" when one is missing, or for
  // size presets beyond 1024 cells on a side; MapAuthoringError from the visual pass.
  static MapDefinition Generate(const std::shared_ptr<MapAssetCatalog>& catalog,
                                const MapGenerationSettings* settings);

  // The mirror probability of an Organic map (and the value stored in the metadata).
  static float EffectiveSymmetry(const MapGenerationSettings& settings);
};

}  // namespace brasswold::maps::authoring
