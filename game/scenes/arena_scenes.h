#pragma once
// The gameplay scenes of the kill-count modes, built as scene builders:
// - "Foundry", the Annihilation arena (27 x 21 cells): three against three, the player's slot
//   first in Blue;
// - "Quarry", the free-for-all arena (33 x 27 cells): the player's slot and nine bots, on the
//   free-for-all markers; Battle Royale is played here too once its rule set exists;
// - the Solo FFA launcher scene that the Solo FFA route leads to; it admits only a requested
//   match and hands over to its map (one map until the map pools exist).
// Each gameplay scene holds walls, cover, crates, barrels, bush beds and markers, the match
// object (teams, spawns, rule sets, controller), the roster and the follow camera.
//
// Until the match controller distributes the bots' heroes at every match start, each arena's
// match object does it once at creation, before the first match is prepared.

#include <string_view>

#include "engine/core/component.h"
#include "game/match/match_types.h"

namespace brasswold::scenes {

inline constexpr std::string_view kFoundryScene = "Assets/_Project/Scenes/BW_Foundry";
inline constexpr std::string_view kQuarryScene = "Assets/_Project/Scenes/BW_Quarry";
inline constexpr std::string_view kSoloFfaLauncherScene = "Assets/_Project/Scenes/BW_SoloFFA";
// The scene routes of the hand-off, an authored data asset.
inline constexpr std::string_view kSceneRoutingResource = "Brasswold/MatchSceneRouting";

inline constexpr int kFoundryTeamSize = 3;
inline constexpr int kQuarryRosterSize = 10;

// The player's slot is driven by a bot in the scenes built from now on (bots-only matches);
// headless runs always drive it by a bot.
void SetBotsOnly(bool botsOnly);
bool BotsOnly();

// The layouts, for tests and tools.
class ArenaLayout;
const ArenaLayout& FoundryLayout();
const ArenaLayout& QuarryLayout();

// Stands in for the map launcher until the map pools exist: at its first frame it sends an
// unrequested entry back to the lobby, else loads its map.
class SoloFfaLauncherShell : public engine::core::Component {
 public:
  std::string_view mapScene = kQuarryScene;
  void Start() override;
};

// The one-time hero distribution of an arena's match object (see above).
class ArenaBotHeroes : public engine::core::Component {
 public:
  void Awake() override;
};

void RegisterArenaScenes();

}  // namespace brasswold::scenes
