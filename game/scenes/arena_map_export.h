#pragma once
// The map definition of a hand-built arena, as its scene builder lays it out: walls and low
// cover runs as one placement each (their footprint covers the run), crates, barrels and chests
// as breakable cover, bush beds as ground dressing, the markers and the authored region graph.
// The map tool validates the shipped arenas through it.

#include <string>
#include <vector>

#include "game/common/match_types.h"
#include "game/maps/map_definition.h"
#include "game/scenes/arena_layout.h"

namespace brasswold::scenes {

struct ArenaMapInfo {
  std::string mapId;
  std::string displayName;
  // The mode the arena is judged as, and every mode it hosts.
  common::GameModeKind mode = common::GameModeKind::Annihilation;
  maps::SupportedGameModes modes = maps::SupportedGameModes::Annihilation;
  maps::MapLayoutArchetype archetype = maps::MapLayoutArchetype::AnnihilationThreeLane;
  int32_t contestRadiusCells = 0;
  std::vector<maps::MapRegion> regions;
  std::vector<maps::MapRegionConnection> connections;
};

// The catalogue is the map asset catalogue resource; pieces it does not list keep index -1.
maps::MapDefinition ExportArenaMap(const ArenaLayout& layout, const ArenaMapInfo& info);

// A connection between two regions of a list, running straight from centre to centre.
maps::MapRegionConnection Connect(const std::vector<maps::MapRegion>& regions, int32_t from,
                                  int32_t to);

struct ShippedArena {
  std::string key;  // "quarry": how the map tool names it
  maps::MapDefinition map;
};

// The map definitions of the gameplay arenas, in the order of the scene list.
std::vector<ShippedArena> ShippedArenaMaps();

}  // namespace brasswold::scenes
