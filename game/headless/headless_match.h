#pragma once
// A whole match without a window: the mode's gameplay scene is entered the way the lobby
// enters it (the hand-off asks for the match, the scene routes name the scene), every slot is
// driven by a bot, and frames run on a fixed clock as fast as they can until the match ends.
// The result tells the mode, the seed, the winner, the duration and each combatant's hero,
// kills, deaths and placement, with a few figures of how the bots played.
//
// The seed starts the bot heroes' session, so one seed replays one match.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/cloud/match_progress_reward.h"
#include "game/common/match_types.h"

namespace brasswold::headless {

struct HeadlessMatchOptions {
  common::GameModeKind mode = common::GameModeKind::Annihilation;
  // The bot heroes' session seed; the program's own (taken at start) when none.
  std::optional<int32_t> seed;
  // The player's hero; the hand-off's selection (or "recruit") when none.
  std::optional<std::string> heroId;
  // Simulated seconds after which an unfinished match is given up; 0: the mode's match
  // duration and countdown plus a margin.
  double timeLimit = 0.0;
  // Frames after which an unfinished match is given up, like the time limit; 0: none.
  int64_t frameLimit = 0;
  // Seconds of game time per frame: one physics step per frame.
  double frameStep = 0.02;
  // A scene to play instead of the one the mode's route names (tools and tests).
  std::optional<std::string> scenePath;
  // A free-for-all map by its id in the Solo FFA map pool ("quarry"), for Solo FFA and Battle
  // Royale. Without one, Solo FFA goes through the launcher, which picks by the seed here (in
  // the game by the clock), and Battle Royale plays the route's map.
  std::optional<std::string> mapId;
};

// How one bot played, from its decisions sampled every frame of play.
struct BotPlayFigures {
  double longestStuckSeconds = 0.0;  // wanting to move, yet within 0.5 m of one spot
  double routeSeconds = 0.0;         // following a planned route around an obstacle
  double sidestepSeconds = 0.0;
  double strafeSeconds = 0.0;
  double backOffSeconds = 0.0;
  double reloadRetreatSeconds = 0.0;
  double firingSeconds = 0.0;    // frames in which the bot held fire
  double fightingSeconds = 0.0;  // target in sight and weapon range, not reload-retreating
  double inRangeSeconds = 0.0;   // target within preferred distance +- 1.5 m
  double engagedSeconds = 0.0;   // with a target in detection range
  int32_t routePlans = 0;
  int32_t stuckFound = 0;            // the bot's own stuck watch fired
  int32_t ultimates = 0;             // the meter emptied by an ultimate
  double meanAimErrorDegrees = 0.0;  // mean absolute error of the aim samples
};

struct HeadlessCombatantResult {
  std::string name;
  std::string hero;  // loadout id; empty without one
  std::string role;  // the hero's bot role; empty without a hero
  common::TeamId team = common::TeamId::None;
  bool player = false;
  int32_t kills = 0;
  int32_t deaths = 0;
  int32_t placement = 0;  // 1 is best; team modes place the winning team 1 (both 1 on a draw)
  // Reactor Rush: the most energy cells carried at once; Battle Royale: the most power cubes
  // held at once; 0 in the other modes.
  int32_t mostHeld = 0;
  BotPlayFigures play;
};

// What a finished match paid the player's profile (the guest profile of the data directory, or
// the account while one is in use), and where the profile stands afterwards.
struct HeadlessReward {
  std::string hero;
  bool victory = false;
  int32_t kills = 0;
  int32_t placement = 0;  // the final position in the placement modes, else 0
  cloud::MatchProgressReward granted;
  int32_t accountXp = 0;
  int32_t accountLevel = 0;
  int32_t coins = 0;
  int32_t heroCredits = 0;
  int32_t passXp = 0;
  int32_t passTier = 0;
};

struct HeadlessMatchResult {
  common::GameModeKind mode = common::GameModeKind::Annihilation;
  int32_t seed = 0;
  std::string scenePath;  // the scene of the match played (a launcher's pick, not the launcher)
  bool finished = false;  // the rules decided (false: the time limit cut it short)
  std::string winner;     // "Blue", "Red", a combatant's name, or "draw"
  double duration = 0.0;  // seconds of play
  double simulatedSeconds = 0.0;
  int64_t frames = 0;
  int32_t blueScore = 0;
  int32_t redScore = 0;
  std::vector<HeadlessCombatantResult> combatants;  // by placement, then roster order
  // What the objective modes did, by name in a fixed order: Reactor Rush's cells and control
  // countdowns, Battle Royale's crates, cubes and gas; empty in the kill-count modes.
  std::vector<std::pair<std::string, double>> objective;
  // None when the match was cut short, had no player, was not played as asked or the award
  // failed (logged).
  std::optional<HeadlessReward> reward;
};

enum class HeadlessMatchStatus {
  Finished,         // a result (finished, or cut short by the caller's time limit)
  NotAsAsked,       // a result, but of another match than the one asked for: a combatant
                    // played without a hero
  ModeUnavailable,  // the mode's rules or scene are not built
  Failed,           // bad options (an unknown hero) or a broken scene
};

// Plays the match; the runtime must have the game registered and its start-up hooks run.
// `message` explains anything but a finished match.
HeadlessMatchStatus RunHeadlessMatch(const HeadlessMatchOptions& options,
                                     HeadlessMatchResult& result, std::string& message);

std::string FormatHeadlessResultText(const HeadlessMatchResult& result);
std::string FormatHeadlessResultJson(const HeadlessMatchResult& result);

}  // namespace brasswold::headless
