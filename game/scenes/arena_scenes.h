#pragma once
// The gameplay scenes, built as scene builders:
// - "Foundry", the Annihilation arena (27 x 21 cells): three against three, the player's slot
//   first in Blue;
// - "Reactor Yard", the Reactor Rush arena (27 x 21 cells): three against three around the
//   reactor that produces the energy cells, with a deposit zone at each team's side;
// - "Quarry", the free-for-all arena (33 x 27 cells): the player's slot and nine bots, on the
//   free-for-all markers; Battle Royale, chosen through the hand-off, is played here too, with
//   its chests;
// - the Solo FFA launcher scene that the Solo FFA route leads to; it admits only a requested
//   match and hands over to its map (one map until the map pools exist).
// Each gameplay scene holds walls, cover, crates, barrels, bush beds and markers, the match
// object (teams, spawns, rule sets, controller), the roster and the follow camera.

#include <string_view>

#include "engine/core/component.h"
#include "game/common/match_types.h"

namespace brasswold::scenes {

inline constexpr std::string_view kFoundryScene = "Assets/_Project/Scenes/BW_Foundry";
inline constexpr std::string_view kQuarryScene = "Assets/_Project/Scenes/BW_Quarry";
inline constexpr std::string_view kReactorScene = "Assets/_Project/Scenes/BW_Reactor";
inline constexpr std::string_view kSoloFfaLauncherScene = "Assets/_Project/Scenes/BW_SoloFFA";
// The scene routes of the hand-off, an authored data asset.
inline constexpr std::string_view kSceneRoutingResource = "Brasswold/MatchSceneRouting";

// Players per team in the team arenas.
inline constexpr int kTeamSize = 3;
inline constexpr int kQuarryRosterSize = 10;

// The player's slot is driven by a bot in the scenes built from now on (bots-only matches);
// headless runs always drive it by a bot.
void SetBotsOnly(bool botsOnly);
bool BotsOnly();

// The layouts, for tests and tools.
class ArenaLayout;
const ArenaLayout& FoundryLayout();
const ArenaLayout& QuarryLayout();
const ArenaLayout& ReactorLayout();

// Stands in for the map launcher until the map pools exist: at its first frame it sends an
// unrequested entry back to the lobby, else loads its map.
class SoloFfaLauncherShell : public engine::core::Component {
 public:
  std::string_view mapScene = kQuarryScene;
  void Start() override;
};

void RegisterArenaScenes();

}  // namespace brasswold::scenes
