/*
 * Plays one match without drawing and reports it as text or JSON. RunHeadlessMatch takes the
 * lobby's way in: a selection with a launch request, then the choice and loading of the scene,
 * then DriveMatch, which steps frames until the match ends or a limit is reached. A step that
 * cannot go on returns a Refusal, which ends the run with its status and message. During play
 * Sample adds each frame to the combatants' Watch records, and CollectResult turns these into the
 * result. The reward comes last, as waiting for it steps further frames.
 */
#include "game/headless/headless_match.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/anim/animator.h"
#include "engine/assets/resources.h"
#include "engine/core/core.h"
#include "engine/math/random.h"
#include "engine/math/vector_math.h"
#include "game/bots/bot_tank_command_source.h"
#include "game/bots/character_roster_rotation.h"
#include "game/characters/hero_definition.h"
#include "game/characters/tank_loadout_definition.h"
#include "game/combat/tank_weapon.h"
#include "game/combat/ultimate_charge.h"
#include "game/frontend/frontend_session_state.h"
#include "game/frontend/match_scene_routing.h"
#include "game/loadout/tank_loadout_controller.h"
#include "game/match/carried_cells.h"
#include "game/match/match_combatant.h"
#include "game/match/match_controller.h"
#include "game/match/modes/battle_royale_game_mode.h"
#include "game/match/modes/energy_cells.h"
#include "game/match/modes/reactor_rush_game_mode.h"
#include "game/match/modes/solo_ffa_game_mode.h"
#include "game/progression/local_hero_progression.h"
#include "game/progression/progression_commands.h"
#include "game/scenes/arena_scenes.h"
#include "game/scenes/solo_ffa_map_launcher.h"

namespace brasswold::headless {

namespace {

using engine::Vector3;
using engine::core::FrameDriver;
using engine::core::Ref;
namespace math = engine::math;

// A slot wanting to move (|move| >= this) yet staying within kStuckRadius of one spot counts
// as stuck; strafing (0.45) does not count as wanting to move.
constexpr float kStuckMove = 0.5f;
constexpr float kStuckRadius = 0.5f;
// Seconds of slack beyond the match's own length, so that a match ending by its clock finishes
// before TimeLimit cuts it off.
constexpr double kTimeMargin = 30.0;
// Frames allowed to reach a started match controller (a launcher hands over to its map).
constexpr int64_t kEntryFrames = 600;

// What is remembered of one combatant from frame to frame: the growing figures, and the previous
// values needed to notice a change. The bot and the charge may be null, and Sample then leaves out
// the figures that need them.
struct Watch {
  Ref<match::MatchCombatant> combatant;
  Ref<bots::BotTankCommandSource> bot;
  Ref<combat::UltimateCharge> charge;
  BotPlayFigures figures;
  // The anchor is the spot and time from which standing still is measured. Both mean something
  // only while this flag is set.
  bool anchored = false;
  Vector3 anchor{0, 0, 0};
  double anchoredAt = 0.0;
  // Sum and count stay apart until PlaceCombatants divides them, so each sampled frame weighs the
  // same.
  double aimErrorSum = 0.0;
  int64_t aimSamples = 0;
  float lastCharge = 0.0f;
  // The bot's own counters start again at every reset; the figures add up their rises.
  int32_t lastPlans = 0;
  int32_t lastStuck = 0;
  // What the combatant holds, looked up at its first frame of play (the power state comes with
  // the first Battle Royale reset).
  bool holdingsFound = false;
  Ref<match::CarriedCells> cells;
  Ref<match::modes::BattleRoyalePowerState> power;
  int32_t mostHeld = 0;
};

// Cells carried or cubes held now.
int32_t Held(Watch& w, const match::MatchCombatant& c) {
  if (!w.holdingsFound) {
    // Set even when both lookups find nothing, so a mode without cells or cubes does not search
    // again in every frame.
    w.holdingsFound = true;
    w.cells = c.GetComponent<match::CarriedCells>();
    w.power = c.GetComponent<match::modes::BattleRoyalePowerState>();
  }
  int32_t held = 0;
  if (const match::CarriedCells* cells = w.cells.get()) held = cells->Count();
  // A combatant that has both reports the larger number, not the sum.
  if (const match::modes::BattleRoyalePowerState* power = w.power.get())
    held = std::max(held, power->Cubes());
  return held;
}

// Figures of the two objective modes, in the order they are printed. Other modes give an empty
// list, which makes both report formats leave the objective section out.
std::vector<std::pair<std::string, double>> ObjectiveFigures(const match::MatchController& match) {
  std::vector<std::pair<std::string, double>> figures;
  if (const auto* rush =
          dynamic_cast<const match::modes::ReactorRushGameMode*>(match.ActiveMode())) {
    if (const match::modes::EnergyCellSpawner* cells = rush->CellSpawner()) {
      figures.emplace_back("cellsProduced", cells->CentralCellsSpawned());
      figures.emplace_back("cellsDropped", cells->DroppedCellsSpawned());
      figures.emplace_back("pickups", cells->PickupCount());
      figures.emplace_back("deathDrops", cells->DeathDropEvents());
      figures.emplace_back("looseCells", cells->LooseCellCount());
    }
    figures.emplace_back("countdownStarts", rush->CountdownStarts());
    figures.emplace_back("countdownResets", rush->CountdownResets());
  } else if (const auto* royale =
                 dynamic_cast<const match::modes::BattleRoyaleGameMode*>(match.ActiveMode())) {
    int broken = 0;
    // An empty entry does not count as broken, although it is part of the total given as "crates".
    for (const auto& crate : royale->Crates()) broken += crate && !crate->IsAvailable() ? 1 : 0;
    figures.emplace_back("crates", static_cast<double>(royale->Crates().size()));
    figures.emplace_back("cratesBroken", broken);
    figures.emplace_back("cubesLying", static_cast<double>(royale->Cubes().size()));
    figures.emplace_back("gasProgress", royale->ClosingProgress());
    figures.emplace_back("safeHalfWidth", royale->SafeHalfExtents().x);
  }
  return figures;
}

// Adds what a counter gained since the last sample. Going from 7 to 9 adds 2; going from 7 to 2
// means the counter was reset in between, so the 2 counted since then is added in full.
void AddRise(int32_t current, int32_t& last, int32_t& total) {
  total += current >= last ? current - last : current;
  last = current;
}

std::string TeamName(common::TeamId team) {
  return ToString(team);
}

// Samples one frame of play of a bot-driven combatant.
void Sample(Watch& w, double now, double dt) {
  match::MatchCombatant* c = w.combatant.get();
  // Stands before the bot check, so a combatant without a bot still gets its highest holding
  // recorded.
  if (c) w.mostHeld = std::max(w.mostHeld, Held(w, *c));
  bots::BotTankCommandSource* bot = w.bot.get();
  if (!c || !bot) return;
  if (combat::UltimateCharge* charge = w.charge.get()) {
    // An ultimate empties a full meter of a living combatant; a respawn's reset happens while
    // the combatant is still dead.
    if (w.lastCharge >= charge->MaxCharge() && charge->CurrentCharge() <= 0.0f && c->IsAlive()) {
      ++w.figures.ultimates;
    }
    // Kept up to date while the combatant is dead as well: a full meter emptied by the respawn is
    // then already known as empty when it lives again, and is not taken for an ultimate.
    w.lastCharge = charge->CurrentCharge();
  }
  if (!c->IsAlive()) {
    // Death ends the stuck stretch, so a respawned bot starts with a new anchor. The figures below
    // count living frames only.
    w.anchored = false;
    return;
  }
  BotPlayFigures& f = w.figures;
  const Vector3 position = c->transform().position();
  // The anchor moves whenever the bot gets more than 0.5 m away from it, so a walking bot keeps
  // restarting the clock. One that pushes against a wall from second 10 to second 14 gets 4
  // seconds. A frame with less wish to move drops the anchor.
  if (math::Magnitude(bot->Move()) >= kStuckMove) {
    if (!w.anchored || math::Distance(position, w.anchor) > kStuckRadius) {
      w.anchored = true;
      w.anchor = position;
      w.anchoredAt = now;
    }
    f.longestStuckSeconds = std::max(f.longestStuckSeconds, now - w.anchoredAt);
  } else {
    w.anchored = false;
  }
  if (bot->FollowedRoute()) f.routeSeconds += dt;
  if (bot->Sidestepped()) f.sidestepSeconds += dt;
  switch (bot->MoveIntent()) {
    case bots::BotMoveIntent::Strafe:
      f.strafeSeconds += dt;
      break;
    case bots::BotMoveIntent::BackOff:
      f.backOffSeconds += dt;
      break;
    case bots::BotMoveIntent::ReloadRetreat:
      f.reloadRetreatSeconds += dt;
      break;
    default:
      break;
  }
  if (bot->FireHeld()) f.firingSeconds += dt;
  if (bot->TargetDetected()) {
    f.engagedSeconds += dt;
    if (const auto* target = bot->CurrentTarget()) {
      Vector3 offset = target->transform().position() - position;
      // Height is removed, so a target on a ledge is measured by its ground distance.
      offset.y = 0.0f;
      const float distance = math::Magnitude(offset);
      // Fighting counts the whole exchange, not only the frames a shot leaves: between the
      // shots and while the magazine refills, as long as the bot stays on its target.
      const combat::TankWeapon* weapon = c->Weapon();
      if (bot->HasLineOfSight() && weapon && distance <= weapon->Range() &&
          bot->MoveIntent() != bots::BotMoveIntent::ReloadRetreat) {
        f.fightingSeconds += dt;
      }
      // The band is at least 1.5 wide on either side: with a desired range of 8 and a tolerance of
      // 1, distances from 6.5 to 9.5 count as in range.
      const float slack = std::max(1.5f, bot->RangeTolerance());
      if (std::fabs(distance - bot->DesiredCombatRange()) <= slack) f.inRangeSeconds += dt;
    }
    // Bots without a hero profile take no samples, and their mean is later reported as 0.
    if (bot->HeroProfile()) {
      w.aimErrorSum += std::fabs(bot->LastAimErrorDegrees());
      ++w.aimSamples;
    }
  }
  // Reached in living frames only; what a counter gained during death is picked up by the first
  // sample after it.
  AddRise(bot->RoutePlanCount(), w.lastPlans, f.routePlans);
  AddRise(bot->StuckCount(), w.lastStuck, f.stuckFound);
}

// Fills in identity and score. Placement and play figures are added by PlaceCombatants. The hero
// stays empty when there is no current loadout, which is what NotAsAsked looks for.
HeadlessCombatantResult Describe(const match::MatchCombatant& c) {
  HeadlessCombatantResult r;
  r.name = c.DisplayName();
  r.team = c.AuthoredTeam();
  r.player = c.IsPlayerControlled();
  r.kills = c.Kills();
  r.deaths = c.Deaths();
  if (const auto* loadouts = c.GetComponent<loadout::TankLoadoutController>()) {
    if (const auto& loadout = loadouts->Current()) {
      r.hero = loadout->CharacterId();
      if (loadout->Hero() && loadout->Hero()->BotProfile()) {
        r.role = characters::RoleName(loadout->Hero()->BotProfile()->Role());
      }
    }
  }
  return r;
}

std::string Fixed(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

// Rounds but stays a number, so JSON shows no quotes: 12.346 with 2 decimals becomes 1234.6, then
// 1235, then 12.35.
double Round(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  return std::round(value * scale) / scale;
}

// Whole figures print without decimals, fractions with two.
std::string Number(double value) {
  // 3.0 prints as "3" and 2.5 as "2.50".
  return value == std::floor(value) ? Fixed(value, 0) : Fixed(value, 2);
}

// Names the modes for which ObjectiveFigures has a branch and combatants hold something. A new
// objective mode needs a change here, there and in Held.
bool IsObjectiveMode(common::GameModeKind mode) {
  return mode == common::GameModeKind::ReactorRush || mode == common::GameModeKind::BattleRoyale;
}

// Frames allowed for an account's answer to a match completion.
constexpr int kRewardFrames = 1500;

// Why a match that ran is not the one asked for, or "" when it is: a combatant without a hero
// stands still all match, so its result (a draw, as often as not) means nothing.
std::string NotAsAsked(const HeadlessMatchResult& result) {
  std::string heroless;
  for (const HeadlessCombatantResult& c : result.combatants) {
    if (!c.hero.empty()) continue;
    heroless += (heroless.empty() ? "" : ", ") + c.name;
  }
  return heroless.empty() ? "" : "the match was played without a hero for " + heroless;
}

// The reward the result screen grants: victory is the player's team winning, or the player
// winning a free-for-all; the placement modes send the player's final position.
std::optional<HeadlessReward> AwardThePlayer(const match::MatchController& match,
                                             const HeadlessMatchResult& result, double dt) {
  const match::MatchCombatant* player = match.PlayerCombatant();
  // A match cut short, or one without a player combatant, earns nothing. That is no failure of the
  // run.
  if (!result.finished || !player) return std::nullopt;
  HeadlessReward reward;
  reward.kills = player->Kills();
  if (common::IsFreeForAll(result.mode)) {
    reward.victory = match.WinningCombatant() == player;
    for (const HeadlessCombatantResult& c : result.combatants) {
      // Reads the placement already worked out by PlaceCombatants, so the result must be collected
      // before the reward is asked for.
      if (c.player) reward.placement = c.placement;
    }
  } else {
    // A draw has no winner and therefore counts as no victory.
    reward.victory = match.Winner() && *match.Winner() == player->Team();
  }
  if (const auto* loadouts = player->GetComponent<loadout::TankLoadoutController>()) {
    if (loadouts->Current()) reward.hero = loadouts->Current()->TankId();
  }
  // Trouble with the reward is logged and drops only the reward: the match has been played and its
  // result stays valid. The catch also covers exceptions from the frames stepped while waiting.
  try {
    auto completion = progression::ProgressionCommands::CompleteMatch(
        reward.hero, reward.victory, reward.kills, result.mode, reward.placement);
    // Frames go on while the answer is awaited. At the default step of 0.02 s, 1500 frames are 30
    // simulated seconds.
    for (int frame = 0; !completion.IsCompleted() && frame < kRewardFrames; ++frame) {
      FrameDriver::Step(dt);
    }
    if (!completion.IsCompleted()) {
      engine::core::Log::Warning("Headless", "the match reward did not arrive in time");
      return std::nullopt;
    }
    reward.granted = completion.Result().reward;
    using progression::LocalHeroProgression;
    // Read after the answer has arrived; taken earlier, these totals would be those from before
    // the reward.
    reward.accountXp = LocalHeroProgression::TotalAccountXp();
    reward.accountLevel = LocalHeroProgression::AccountLevel();
    reward.coins = LocalHeroProgression::Coins();
    reward.heroCredits = LocalHeroProgression::HeroCredits();
    const cloud::SeasonProgress season = LocalHeroProgression::Season();
    reward.passXp = season.passXp;
    reward.passTier = season.currentTier;
  } catch (const std::exception& e) {
    engine::core::Log::Warning("Headless",
                               std::string("the match reward was not granted: ") + e.what());
    return std::nullopt;
  }
  return reward;
}

// A refusal is the status and message the caller gets; no refusal lets the match go on.
using Refusal = std::optional<HeadlessMatchStatus>;

// The lobby's side of the road: a selection and a launch request.
Refusal LaunchFromLobby(const HeadlessMatchOptions& options, std::string& message) {
  using frontend::FrontendSessionState;
  // Without a hero in the options the session's current one plays, which is "recruit" as long as
  // nothing has been selected.
  const std::string hero = options.heroId.value_or(FrontendSessionState::SelectedTankId());
  // Checked ahead of BeginMatch so that the message can name the id, which the session's own error
  // does not.
  if (!FrontendSessionState::NormalizeTankId(hero)) {
    message = "unknown hero \"" + hero + "\" (see --list-heroes)";
    return HeadlessMatchStatus::Failed;
  }
  FrontendSessionState::BeginMatch(options.mode, hero);
  if (!FrontendSessionState::HasMatchLaunchRequest()) {
    message = FrontendSessionState::SelectionError().value_or("the match launch was refused");
    return HeadlessMatchStatus::Failed;
  }
  // A selection that was swapped for another hero is still played, with a warning. When no hero
  // was asked for there is nothing to warn about.
  if (FrontendSessionState::SelectedTankId() != hero && options.heroId) {
    engine::core::Log::Warning("Headless", "hero \"" + hero +
                                               "\" is locked in this profile; playing \"" +
                                               FrontendSessionState::SelectedTankId() + "\"");
  }
  return std::nullopt;
}

// A scene named outright, a named free-for-all map, or the mode's own route.
Refusal FindMatchScene(const HeadlessMatchOptions& options, std::string& scenePath,
                       std::string& message) {
  // A scene named outright wins over a map id. Whether it suits the mode is not checked here:
  // DriveMatch refuses if the running match has another mode.
  if (options.scenePath) {
    scenePath = *options.scenePath;
  } else if (options.mapId) {
    if (!IsFreeForAll(options.mode)) {
      message = "a map is named for Solo FFA and Battle Royale only";
      return HeadlessMatchStatus::Failed;
    }
    const auto entry = scenes::FindFreeForAllMap(*options.mapId);
    // A map listed without a scene path is treated like an unknown one.
    if (!entry || entry->ScenePath().empty()) {
      std::string known;
      for (const std::string& id : scenes::FreeForAllMapIds()) {
        known += (known.empty() ? "" : ", ") + id;
      }
      message = "no free-for-all map \"" + *options.mapId + "\" (the maps: " + known + ")";
      return HeadlessMatchStatus::Failed;
    }
    scenePath = entry->ScenePath();
  } else {
    const auto routing = engine::assets::Resources::Load<frontend::MatchSceneRouting>(
        std::string(frontend::MatchSceneRouting::ResourceName));
    const frontend::MatchSceneRouting::Route* route = nullptr;
    // A missing routing asset and a missing route give the same answer. ModeUnavailable lets the
    // caller tell a mode that cannot be played yet from a faulty request, which gives Failed.
    if (!routing || !routing->TryGetRoute(options.mode, route) || !route) {
      message = "the " + ToString(options.mode) +
                " mode is not built yet: no gameplay scene route leads to it";
      return HeadlessMatchStatus::ModeUnavailable;
    }
    scenePath = route->ScenePath();
  }
  // Applies to all three ways of choosing a scene, so LoadMatchScene is reached only with a
  // registered path.
  if (!engine::core::SceneManager::IsRegistered(scenePath)) {
    message = "the " + ToString(options.mode) + " scene \"" + scenePath + "\" is not built yet";
    return HeadlessMatchStatus::ModeUnavailable;
  }
  return std::nullopt;
}

// Bots only, and no rig posed (nothing is drawn and no rule reads where a hero's parts are),
// for as long as the headless match lasts; what was set before comes back afterwards.
class HeadlessWorld {
 public:
  // Both switches are global, so their values are saved before they are changed and put back by
  // the destructor.
  HeadlessWorld() : botsOnly_(scenes::BotsOnly()) {
    scenes::SetBotsOnly(true);
    posing_ = engine::anim::Animator::posing();
    engine::anim::Animator::SetPosing(false);
  }
  ~HeadlessWorld() {
    engine::anim::Animator::SetPosing(posing_);
    scenes::SetBotsOnly(botsOnly_);
  }
  // A copy would put the saved values back a second time, perhaps while the original still needs
  // its own settings.
  HeadlessWorld(const HeadlessWorld&) = delete;
  HeadlessWorld& operator=(const HeadlessWorld&) = delete;

 private:
  bool botsOnly_;
  bool posing_ = false;
};

void LoadMatchScene(const std::string& scenePath, int32_t seed) {
  engine::core::SceneManager::LoadImmediate(scenePath);
  // A launcher scene picks its map by the clock; a headless match picks by its seed instead, so
  // that one seed replays one match.
  if (auto* launcher = engine::core::FindFirstObjectByType<scenes::SoloFfaMapLauncher>()) {
    // A launcher that already has a forced map keeps it, and one without a pool has nothing to
    // pick from.
    if (launcher->MapPool() && launcher->ForcedMapId().empty()) {
      // A generator of its own, so the pick takes no numbers from any shared random sequence.
      engine::math::Random pick(seed);
      if (const maps::GameModeMapEntry* entry = launcher->MapPool()->Select(&pick, "", "")) {
        // Writes the pick back as the forced map, before DriveMatch steps the first frame. If the
        // pool selects nothing, the launcher is left as it was.
        launcher->Configure(launcher->MapPool(), true, entry->MapId());
      }
    }
  }
}

// What driving the match leaves for its result.
struct MatchRun {
  // Starts as the scene asked for and is replaced by the active one once a match controller is
  // found.
  std::string scenePath;
  Ref<match::MatchController> controller;
  std::vector<Watch> watches;
  int64_t frames = 0;
  double started = 0.0;
  // Negative until the first frame of play, since 0 could be a real time.
  double playStart = -1.0;
  bool finished = false;
};

// Runs once, in the frame the controller is found. A combatant that joins later has no watch and
// appears in the result without play figures.
std::vector<Watch> WatchCombatants(const match::MatchController& match) {
  std::vector<Watch> watches;
  for (const auto& ref : match.Combatants()) {
    match::MatchCombatant* c = ref.get();
    if (!c) continue;
    Watch w;
    w.combatant = c;
    w.bot = c->GetComponent<bots::BotTankCommandSource>();
    w.charge = c->UltimateCharge();
    watches.push_back(w);
  }
  return watches;
}

// The whole match, its countdown and a margin, unless the caller set a limit.
double TimeLimit(const match::MatchController& match) {
  const auto& definition = match.ActiveDefinition();
  // A match of 120 s with a 3 s countdown gets 153 s. Without a definition the limit is 180 + 30 =
  // 210 s.
  return (definition ? definition->MatchDuration() + definition->CountdownDuration() : 180.0) +
         kTimeMargin;
}

// Steps frames until the match finishes or a limit cuts it short, sampling every combatant's
// play; a scene without a match, or with other rules than asked for, refuses.
Refusal DriveMatch(const HeadlessMatchOptions& options, double dt, MatchRun& run,
                   std::string& message) {
  double limit = options.timeLimit;
  run.started = engine::core::Time::time();
  while (true) {
    FrameDriver::Step(dt);
    ++run.frames;
    const double now = engine::core::Time::time();
    if (!run.controller) {
      run.controller = engine::core::FindFirstObjectByType<match::MatchController>();
      if (!run.controller) {
        // The controller is searched for again after each frame. At the default step, 600 frames
        // give the scene 12 simulated seconds to bring one.
        if (run.frames > kEntryFrames) {
          message = "the scene \"" + run.scenePath + "\" holds no match";
          return HeadlessMatchStatus::Failed;
        }
        continue;
      }
      // A launcher scene hands over to the map it picked: the result names the map played.
      if (const engine::core::Scene* played = engine::core::SceneManager::activeScene()) {
        run.scenePath = played->path();
      }
      run.watches = WatchCombatants(*run.controller.get());
    }
    match::MatchController* match = run.controller.get();
    if (!match) {
      message = "the match ended with its scene";
      return HeadlessMatchStatus::Failed;
    }
    if (!match->started()) continue;
    // Comes after the started check because a disabled controller counts as a refused entry only
    // once it has started.
    if (!match->enabled()) {
      message = "the match refused its entry";
      return HeadlessMatchStatus::Failed;
    }
    // A match still waiting after its start, or one running another mode, is not the match asked
    // for. The second case can arise from a scene named outright.
    if (match->State() == common::MatchState::Waiting || match->ActiveModeKind() != options.mode) {
      message = "the " + ToString(options.mode) + " mode is not built yet: its rules are missing";
      return HeadlessMatchStatus::ModeUnavailable;
    }
    // Worked out here and not before the loop, because it needs the definition of a match that has
    // started.
    if (limit <= 0.0) limit = TimeLimit(*match);
    if (match->State() == common::MatchState::Playing) {
      // The frame just stepped already belongs to play, so the start lies one step back.
      if (run.playStart < 0.0) run.playStart = now - dt;
      for (Watch& w : run.watches) Sample(w, now, dt);
    }
    // Tested before the limits, so a match that ends in the very frame a limit is reached still
    // counts as finished.
    if (match->State() == common::MatchState::Finished) {
      run.finished = true;
      return std::nullopt;
    }
    // Time counts from before the first frame, so entry and countdown use it up too. Returning no
    // refusal with run.finished still false marks a match cut short.
    if (now - run.started >= limit) return std::nullopt;
    // A frame limit of 0 or less means none.
    if (options.frameLimit > 0 && run.frames >= options.frameLimit) return std::nullopt;
  }
}

// The free-for-all standings, or every combatant (by kills, then fewest deaths, in a
// free-for-all without standings of its own).
std::vector<match::MatchCombatant*> PlacingOrder(const match::MatchController& match,
                                                 bool freeForAll) {
  std::vector<match::MatchCombatant*> order;
  // A mode with standings of its own decides the order itself; kills and deaths are compared only
  // for free-for-all modes without them.
  if (auto* ffa = dynamic_cast<match::modes::SoloFFAGameMode*>(match.ActiveMode())) {
    order = ffa->GetStandings();
  } else if (auto* royale = dynamic_cast<match::modes::BattleRoyaleGameMode*>(match.ActiveMode())) {
    order = royale->GetStandings();
  } else {
    for (const auto& ref : match.Combatants()) {
      if (ref) order.push_back(ref.get());
    }
    if (freeForAll) {
      // 5 kills with 2 deaths come before 5 kills with 3. Full ties keep the order of the roster,
      // because the sort is stable.
      std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) {
        if (a->Kills() != b->Kills()) return a->Kills() > b->Kills();
        return a->Deaths() < b->Deaths();
      });
    }
  }
  return order;
}

// Each combatant with its placement and what its watch saw of its play; a team match lists
// the winners first.
void PlaceCombatants(const match::MatchController& match, const MatchRun& run, bool freeForAll,
                     HeadlessMatchResult& result) {
  const std::vector<match::MatchCombatant*> order = PlacingOrder(match, freeForAll);
  std::map<const match::MatchCombatant*, const Watch*> byCombatant;
  for (const Watch& w : run.watches) byCombatant[w.combatant.get()] = &w;
  for (size_t i = 0; i < order.size(); ++i) {
    HeadlessCombatantResult r = Describe(*order[i]);
    if (freeForAll) {
      r.placement = static_cast<int32_t>(i) + 1;
    } else {
      const std::optional<common::TeamId> winner = result.finished ? match.Winner() : std::nullopt;
      // Without a winner everybody gets place 1; otherwise the winning team gets 1 and the other
      // 2.
      r.placement = !winner || r.team == *winner ? 1 : 2;
    }
    if (auto it = byCombatant.find(order[i]); it != byCombatant.end()) {
      const Watch& w = *it->second;
      // The whole record is copied first and the mean filled in after it, as the copy would
      // overwrite the mean.
      r.play = w.figures;
      r.play.meanAimErrorDegrees =
          w.aimSamples > 0 ? w.aimErrorSum / static_cast<double>(w.aimSamples) : 0.0;
      r.mostHeld = w.mostHeld;
    }
    result.combatants.push_back(std::move(r));
  }
  // Free-for-all results already stand in placing order. In a team match the stable sort brings
  // the winners forward and keeps the order within each team.
  if (!freeForAll) {
    std::stable_sort(result.combatants.begin(), result.combatants.end(),
                     [](const auto& a, const auto& b) { return a.placement < b.placement; });
  }
}

// Needs a living controller, so it may follow DriveMatch only when that returned no refusal.
void CollectResult(const MatchRun& run, HeadlessMatchResult& result) {
  const match::MatchController& match = *run.controller.get();
  result.finished = run.finished;
  result.scenePath = run.scenePath;
  result.frames = run.frames;
  // Counts everything since the first step, entry and countdown included, while the duration below
  // is meant to cover play alone.
  result.simulatedSeconds = engine::core::Time::time() - run.started;
  if (const auto& definition = match.ActiveDefinition()) {
    // Taken from the match clock: a 120 s match with 30 s remaining lasted 90 s. Without a
    // definition the time since the first frame of play is used instead.
    result.duration = definition->MatchDuration() - match.MatchRemaining();
  } else if (run.playStart >= 0.0) {
    result.duration = engine::core::Time::time() - run.playStart;
  }
  result.blueScore = match.BlueScore();
  result.redScore = match.RedScore();
  const bool freeForAll = common::IsFreeForAll(match.ActiveModeKind());
  if (!result.finished) {
    result.winner = "none (cut short)";
  } else if (freeForAll) {
    result.winner = match.WinningCombatant() ? match.WinningCombatant()->DisplayName() : "draw";
  } else {
    result.winner = match.Winner() ? ToString(*match.Winner()) : "draw";
  }
  PlaceCombatants(match, run, freeForAll, result);
  result.objective = ObjectiveFigures(match);
}

}  // namespace

HeadlessMatchStatus RunHeadlessMatch(const HeadlessMatchOptions& options,
                                     HeadlessMatchResult& result, std::string& message) {
  // Cleared first, so a caller may reuse the same result without figures of an earlier run showing
  // through, even after a refusal.
  result = HeadlessMatchResult{};
  result.mode = options.mode;
  // Set before the hero selection and the scene, so that nothing in this run draws from the old
  // session. The seed is then read back, which lets a run without a given seed report the one that
  // replays it.
  if (options.seed) bots::CharacterRosterRotation::ResetSession(*options.seed);
  result.seed = bots::CharacterRosterRotation::SessionSeed();
  message.clear();

  MatchRun run;
  if (const Refusal refused = LaunchFromLobby(options, message)) return *refused;
  if (const Refusal refused = FindMatchScene(options, run.scenePath, message)) return *refused;
  // Stands before the scene loads and lasts to the end of the function, so the reward's frames are
  // covered too. The old settings return on refusals and exceptions as well.
  const HeadlessWorld world;
  LoadMatchScene(run.scenePath, result.seed);

  // A missing or negative step falls back to 50 frames per simulated second.
  const double dt = options.frameStep > 0.0 ? options.frameStep : 0.02;
  if (const Refusal refused = DriveMatch(options, dt, run, message)) return *refused;
  CollectResult(run, result);
  message = NotAsAsked(result);
  // A broken match earns nothing.
  if (!message.empty()) return HeadlessMatchStatus::NotAsAsked;
  result.reward = AwardThePlayer(*run.controller.get(), result, dt);
  // Means that the run went through. A match stopped by a limit returns it as well, and
  // result.finished tells the two apart.
  return HeadlessMatchStatus::Finished;
}

std::string FormatHeadlessResultText(const HeadlessMatchResult& r) {
  std::ostringstream out;
  out << "mode: " << ToString(r.mode) << "\n";
  out << "seed: " << r.seed << "\n";
  out << "scene: " << r.scenePath << "\n";
  out << "winner: " << r.winner << "\n";
  out << "duration: " << Fixed(r.duration, 1) << " s\n";
  if (!common::IsFreeForAll(r.mode))
    out << "score: Blue " << r.blueScore << " - Red " << r.redScore << "\n";
  // Rows longer than 255 characters are cut by snprintf and cannot overrun the buffer.
  char line[256];
  // The objective modes add the most cells or cubes held at once. Names are as wide as the
  // longest display name the profile allows.
  const bool held = IsObjectiveMode(r.mode);
  // The widths have to match those of the rows below, or the columns drift apart. They pad short
  // text but do not shorten long text.
  std::snprintf(line, sizeof line, "%-5s  %-16s  %-4s  %-10s  %-10s  %5s  %6s", "place", "name",
                "team", "hero", "role", "kills", "deaths");
  out << line << (held ? "  held\n" : "\n");
  double longest = 0.0;
  std::string longestName;
  for (const auto& c : r.combatants) {
    std::snprintf(line, sizeof line, "%-5d  %-16s  %-4s  %-10s  %-10s  %5d  %6d", c.placement,
                  c.name.c_str(), TeamName(c.team).c_str(), c.hero.c_str(), c.role.c_str(), c.kills,
                  c.deaths);
    out << line;
    if (held) out << "  " << c.mostHeld;
    out << "\n";
    // Strictly greater, so the first of equals is named. If nobody was stuck the name stays empty
    // and the brackets are left out.
    if (c.play.longestStuckSeconds > longest) {
      longest = c.play.longestStuckSeconds;
      longestName = c.name;
    }
  }
  out << "longest stuck: " << Fixed(longest, 2) << " s";
  if (!longestName.empty()) out << " (" << longestName << ")";
  out << "\n";
  if (!r.objective.empty()) {
    out << "objective:";
    for (const auto& [name, value] : r.objective) out << " " << name << " " << Number(value);
    out << "\n";
  }
  if (const auto& reward = r.reward) {
    const cloud::MatchProgressReward& g = reward->granted;
    out << "reward: " << reward->hero << (reward->victory ? " victory" : " no victory") << ", +"
        << g.Xp << " XP, +" << g.Coins << " coins, +" << g.HeroCredits << " hero credits, +"
        << g.PassXp << " pass XP";
    // Tier 0 stands for no newly reached tier.
    if (g.UnlockedPassTier > 0) out << ", pass tier " << g.UnlockedPassTier << " reached";
    out << "\n";
    out << "profile: level " << reward->accountLevel << " (" << reward->accountXp << " XP), "
        << reward->coins << " coins, " << reward->heroCredits << " hero credits, pass XP "
        << reward->passXp << " (tier " << reward->passTier << ")\n";
  }
  return out.str();
}

std::string FormatHeadlessResultJson(const HeadlessMatchResult& r) {
  // The ordered type keeps keys as they are inserted; the library's plain type would sort them by
  // name.
  nlohmann::ordered_json j;
  j["mode"] = ToString(r.mode);
  j["seed"] = r.seed;
  j["scene"] = r.scenePath;
  j["finished"] = r.finished;
  j["winner"] = r.winner;
  j["duration"] = Round(r.duration, 2);
  if (!common::IsFreeForAll(r.mode)) {
    // A braced list of pairs that each begin with a string becomes a JSON object, not an array.
    j["score"] = {{"Blue", r.blueScore}, {"Red", r.redScore}};
  }
  j["combatants"] = nlohmann::ordered_json::array();
  double longest = 0.0;
  std::string longestName;
  for (const auto& c : r.combatants) {
    nlohmann::ordered_json e;
    e["name"] = c.name;
    e["player"] = c.player;
    e["team"] = TeamName(c.team);
    e["hero"] = c.hero;
    e["role"] = c.role;
    e["kills"] = c.kills;
    e["deaths"] = c.deaths;
    e["placement"] = c.placement;
    // Left out in the other modes, so a reader of the JSON must not count on this key.
    if (IsObjectiveMode(r.mode)) e["mostHeld"] = c.mostHeld;
    const BotPlayFigures& p = c.play;
    e["play"] = {{"longestStuckSeconds", Round(p.longestStuckSeconds, 2)},
                 {"routeSeconds", Round(p.routeSeconds, 2)},
                 {"sidestepSeconds", Round(p.sidestepSeconds, 2)},
                 {"strafeSeconds", Round(p.strafeSeconds, 2)},
                 {"backOffSeconds", Round(p.backOffSeconds, 2)},
                 {"reloadRetreatSeconds", Round(p.reloadRetreatSeconds, 2)},
                 {"firingSeconds", Round(p.firingSeconds, 2)},
                 {"fightingSeconds", Round(p.fightingSeconds, 2)},
                 {"engagedSeconds", Round(p.engagedSeconds, 2)},
                 {"inRangeSeconds", Round(p.inRangeSeconds, 2)},
                 {"routePlans", p.routePlans},
                 {"stuckFound", p.stuckFound},
                 {"ultimates", p.ultimates},
                 {"meanAimErrorDegrees", Round(p.meanAimErrorDegrees, 2)}};
    j["combatants"].push_back(std::move(e));
    // Same rule as in the text report, but here the entry is written even when nobody was stuck,
    // with 0 seconds and an empty name.
    if (p.longestStuckSeconds > longest) {
      longest = p.longestStuckSeconds;
      longestName = c.name;
    }
  }
  j["longestStuck"] = {{"seconds", Round(longest, 2)}, {"combatant", longestName}};
  if (!r.objective.empty()) {
    nlohmann::ordered_json objective = nlohmann::ordered_json::object();
    for (const auto& [name, value] : r.objective) objective[name] = Round(value, 2);
    j["objective"] = std::move(objective);
  }
  // "reward" and "profile" appear together or not at all, so their absence tells that nothing was
  // granted.
  if (const auto& reward = r.reward) {
    const cloud::MatchProgressReward& g = reward->granted;
    j["reward"] = {{"hero", reward->hero},
                   {"victory", reward->victory},
                   {"kills", reward->kills},
                   {"placement", reward->placement},
                   {"xp", g.Xp},
                   {"coins", g.Coins},
                   {"heroCredits", g.HeroCredits},
                   {"passXp", g.PassXp},
                   {"unlockedPassTier", g.UnlockedPassTier}};
    j["profile"] = {{"accountXp", reward->accountXp}, {"accountLevel", reward->accountLevel},
                    {"coins", reward->coins},         {"heroCredits", reward->heroCredits},
                    {"passXp", reward->passXp},       {"passTier", reward->passTier}};
  }
  j["simulatedSeconds"] = Round(r.simulatedSeconds, 2);
  j["frames"] = r.frames;
  // Indents by two spaces. With the library's default handling dump throws if a string, such as a
  // display name, is not valid UTF-8.
  return j.dump(2) + "\n";
}

}  // namespace brasswold::headless
