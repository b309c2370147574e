#pragma once
// The gameplay scenes, built as scene builders:
// - "Foundry", the Annihilation arena (27 x 21 cells): three against three, the player's slot
//   first in Blue;
// - "Reactor Yard", the Reactor Rush arena (27 x 21 cells): three against three around the
//   reactor that produces the energy cells, with a deposit zone at each team's side;
// - "Quarry" (33 x 27 cells) and "Driftwood Docks" (27 x 21), the free-for-all arenas: the
//   player's slot and nine bots, on the free-for-all markers; Battle Royale, chosen through the
//   hand-off, is played on them too, with their chests;
// - the Solo FFA launcher scene that the Solo FFA route leads to: its launcher picks one of the
//   free-for-all arenas from the Solo FFA map pool.
// Each gameplay scene holds walls, cover, crates, barrels, bush beds and markers, the match
// object (teams, spawns, rule sets, controller), the roster and the follow camera.

#include <string_view>

#include "game/common/match_types.h"

namespace brasswold::scenes {

inline constexpr std::string_view kFoundryScene = "Assets/_Project/Scenes/BW_Foundry";
inline constexpr std::string_view kQuarryScene = "Assets/_Project/Scenes/BW_Quarry";
inline constexpr std::string_view kDocksScene = "Assets/_Project/Scenes/BW_Driftwood_Docks";
inline constexpr std::string_view kReactorScene = "Assets/_Project/Scenes/BW_Reactor";
inline constexpr std::string_view kSoloFfaLauncherScene = "Assets/_Project/Scenes/BW_SoloFFA";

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
const ArenaLayout& DocksLayout();
const ArenaLayout& ReactorLayout();

void RegisterArenaScenes();

}  // namespace brasswold::scenes
