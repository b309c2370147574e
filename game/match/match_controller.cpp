/*
 * Runs a match through countdown, play and finish, and hands time and deaths to the rule set of
 * the selected mode. Selecting a mode ends the running rule set, moves the team system, spawn
 * system and combatants to the new mode, then starts a match; each start resets the rules, the
 * spawn order and the roster before the countdown. Ticks then advance the timers, and a finish
 * stores the result, ends the rules, freezes the roster and announces it, in that order. Events
 * are raised in the middle of these steps and subscribers may change the state, so the code tests
 * it again afterwards.
 */
#include "game/match/match_controller.h"

#include <algorithm>
#include <memory>

#include "engine/assets/resources.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/input/devices.h"
#include "game/characters/character_catalog.h"
#include "game/characters/hero_definition.h"
#include "game/characters/tank_loadout_definition.h"
#include "game/frontend/frontend_session_state.h"
#include "game/loadout/tank_loadout_controller.h"
#include "game/match/game_mode_base.h"
#include "game/match/match_combatant.h"
#include "game/match/match_controller_hooks.h"
#include "game/match/spawn_system.h"
#include "game/match/team_system.h"
#include "game/progression/local_hero_progression.h"
#include "game/progression/local_player_name.h"

namespace brasswold::match {

namespace {

constexpr const char* kLogTag = "Match";

// The player never enters with a hero the profile does not own: a locked hero gives way to the
// catalog's default hero.
void KeepPlayerHeroPlayable(MatchCombatant& player) {
  auto* loadouts = player.GetComponent<loadout::TankLoadoutController>();
  // Without a loadout controller, a current loadout or a hero there is nothing to check, and the
  // player is left as it is.
  if (!loadouts || !loadouts->Current() || !loadouts->Current()->Hero()) return;
  if (progression::LocalHeroProgression::IsUnlocked(loadouts->Current()->Hero()->Id())) return;
  const auto catalog = characters::CharacterCatalog::Load();
  const auto recruit =
      catalog ? catalog->Resolve(characters::CharacterCatalog::DefaultHeroId) : nullptr;
  // If the catalog or its default hero cannot be found, the locked hero stays rather than leaving
  // the player with none.
  if (recruit) loadouts->Apply(recruit);
}

// The controllers alive in the loaded scenes, for the damage gate.
std::vector<engine::core::Ref<MatchController>>& LiveControllers() {
  // Built on first use, so it does not depend on the order in which static objects are
  // initialised.
  static std::vector<engine::core::Ref<MatchController>> live;
  return live;
}

// The flag exists only so that its initialiser registers the callback once at program start; a
// runtime reset then empties the list.
bool resetHooked = [] {
  engine::core::Runtime::AddResetCallback([] { LiveControllers().clear(); });
  return true;
}();

void SetUpBushConcealment(MatchController* controller) {
  if (const auto& setUp = MatchControllerHooks::Get().setUpConcealment) setUp(*controller);
}

}  // namespace

// One finished controller is enough, even if another is still playing. Handles of destroyed
// controllers are dropped first, because the check dereferences each one left.
bool MatchController::AnyMatchFinished() {
  auto& live = LiveControllers();
  std::erase_if(live, [](const auto& ref) { return !ref; });
  return std::any_of(live.begin(), live.end(),
                     [](const auto& ref) { return ref->State() == common::MatchState::Finished; });
}

// Before the first selection this is the mode the controller was configured to start with.
common::GameModeKind MatchController::ActiveModeKind() const {
  return activeDefinition_ ? activeDefinition_->ModeKind() : initialMode_;
}

// A death in Battle Royale is final; in the other modes respawning stops as soon as play does.
bool MatchController::CanRespawn() const {
  return state_ == common::MatchState::Playing &&
         ActiveModeKind() != common::GameModeKind::BattleRoyale;
}

float MatchController::RespawnDelay() const {
  return activeDefinition_ ? activeDefinition_->RespawnDelay() : 0.0f;
}

float MatchController::SpawnProtectionDuration() const {
  return activeDefinition_ ? activeDefinition_->SpawnProtectionDuration() : 0.0f;
}

int32_t MatchController::BlueScore() const {
  return activeMode_ ? activeMode_->BlueScore() : 0;
}

int32_t MatchController::RedScore() const {
  return activeMode_ ? activeMode_->RedScore() : 0;
}

std::string MatchController::ObjectiveText() const {
  return activeMode_ ? activeMode_->ObjectiveText() : std::string();
}

void MatchController::Awake() {
  LiveControllers().push_back(this);
  // Configured while the scene was being built: the creation step ran before the scene's
  // grass was all in place, so the bushes are taken now.
  if (initialized_) {
    SetUpBushConcealment(this);
  } else {
    InitializeRuntime();
  }
}

void MatchController::OnDestroy() {
  // Also drops handles that have already expired, not just this controller's own.
  std::erase_if(LiveControllers(), [this](const auto& ref) { return !ref || ref.get() == this; });
}

void MatchController::InitializeRuntime() {
  if (initialized_) return;
  // Set before the work, so a call that comes back here from a rule set's Initialize returns at
  // once. Configure clears it to have new wiring bound.
  initialized_ = true;

  // The teams learn the roster before any rule set is handed the team system.
  if (TeamSystem* teams = teamSystem_.get()) teams->Configure(combatants_);
  for (const ModeSlot& slot : modes_) {
    if (GameModeBase* rules = slot.rules.get()) rules->Initialize(this, teamSystem_.get());
  }

  playerCombatant_ = nullptr;
  int botNumber = 1;
  for (const auto& ref : combatants_) {
    MatchCombatant* c = ref.get();
    if (!c) continue;
    c->BindMatch(this, spawnSystem_.get());
    // The first player-controlled combatant becomes the player; a further one would be named like
    // a bot. Empty entries and the player use up no number: a roster of bot, player, empty, bot
    // gives "Bot 1" and "Bot 2".
    if (!playerCombatant_ && c->IsPlayerControlled()) {
      playerCombatant_ = c;
      KeepPlayerHeroPlayable(*c);
      c->ConfigureIdentity(progression::LocalPlayerName::Value());
      continue;
    }
    c->ConfigureIdentity("Bot " + std::to_string(botNumber));
    ++botNumber;
  }
  // Before the controller wakes the scene may still be under construction; Awake sets the
  // bushes up then.
  if (awoken()) SetUpBushConcealment(this);
}

void MatchController::Start() {
  if (!autoStart_) return;
  if (!frontend::FrontendSessionState::CanEnterMatch(engine::core::Runtime::devMode())) {
    // A refused entry selects no mode, so no match is started before the hook is told.
    SetEnabled(false);
    if (const auto& reject = MatchControllerHooks::Get().rejectUnrequestedEntry) reject();
    return;
  }
  // Of the modes picked in the front end, only Battle Royale is taken over here. Any other choice,
  // or a scene that does not offer Battle Royale, starts the configured initial mode.
  if (frontend::FrontendSessionState::HasSelection() &&
      frontend::FrontendSessionState::SelectedMode() == common::GameModeKind::BattleRoyale &&
      Offers(common::GameModeKind::BattleRoyale)) {
    SelectMode(common::GameModeKind::BattleRoyale);
  } else {
    SelectMode(initialMode_);
  }
}

void MatchController::Update() {
  HandleDebugInput();
  Tick(engine::core::Time::deltaTime());
}

void MatchController::HandleDebugInput() {
  const engine::input::Keyboard* keyboard = engine::input::Keyboard::current();
  if (!keyboard) return;
  auto pressed = [keyboard](engine::input::Key key) {
    return keyboard->key(key).wasPressedThisFrame();
  };
  // At most one key acts per frame, F1 first. SelectMode ignores a mode the scene does not offer,
  // and R restarts only a finished match.
  if (pressed(engine::input::Key::F1)) {
    SelectMode(common::GameModeKind::Annihilation);
  } else if (pressed(engine::input::Key::F2)) {
    SelectMode(common::GameModeKind::ReactorRush);
  } else if (pressed(engine::input::Key::F3)) {
    SelectMode(common::GameModeKind::SoloFFA);
  } else if (pressed(engine::input::Key::R) && state_ == common::MatchState::Finished) {
    StartNewMatch();
  }
}

bool MatchController::Offers(common::GameModeKind kind) const {
  // Battle Royale runs on the free-for-all scene, so it is offered whenever that slot has rules,
  // whatever either slot's allowed flag says.
  if (kind == common::GameModeKind::BattleRoyale) {
    return static_cast<bool>(Slot(common::GameModeKind::SoloFFA).rules);
  }
  return Slot(kind).allowed;
}

void MatchController::SelectMode(common::GameModeKind modeKind) {
  if (!Offers(modeKind)) return;
  InitializeRuntime();

  ModeSlot& slot = Slot(modeKind);
  if (modeKind == common::GameModeKind::BattleRoyale) {
    // The Battle Royale rule set is authored on the free-for-all scene; its
    // definition may come from the built-in resources.
    const auto& ownRules = MatchControllerHooks::Get().battleRoyaleRules;
    // The hook is asked only while the slot is empty; its rule set is kept in the slot and used
    // again by later selections.
    if (!slot.rules && ownRules) slot.rules = ownRules(*this);
  }
  GameModeBase* rules = slot.rules.get();
  std::shared_ptr<GameModeDefinition> definition = slot.definition;
  if (!definition && modeKind == common::GameModeKind::BattleRoyale) {
    // The loaded definition is not written to the slot, so the slot stays empty and the next
    // selection loads it again.
    definition = engine::assets::Resources::Load<GameModeDefinition>(
        GameModeDefinition::ResourcePathFor(common::GameModeKind::BattleRoyale));
  }

  // An authoring fault: ending the running rule set here would leave its match
  // running forever without rules, so nothing changes.
  if (!rules || !definition) {
    engine::core::Log::Error(kLogTag, "cannot select " + ToString(modeKind) +
                                          ": the scene has no " +
                                          (rules ? "definition" : "rule set") + " for it");
    return;
  }
  // These rules may have entered the slot after InitializeRuntime went over the slots, so they are
  // initialised on each selection.
  if (modeKind == common::GameModeKind::BattleRoyale) rules->Initialize(this, teamSystem_.get());

  // From here on the switch goes through. The old rules end while the active mode and definition
  // are still theirs; selecting the running mode again ends and restarts it.
  if (GameModeBase* previous = activeMode_.get()) previous->EndMode();
  initialMode_ = modeKind;
  activeMode_ = rules;
  activeDefinition_ = definition;

  if (TeamSystem* teams = teamSystem_.get()) teams->SetMode(modeKind);
  if (SpawnSystem* spawns = spawnSystem_.get()) spawns->SetMode(modeKind, combatants_);
  const bool freeForAll = common::IsFreeForAll(modeKind);
  for (const auto& ref : combatants_) {
    if (MatchCombatant* c = ref.get()) c->SetFreeForAll(freeForAll);
  }
  // Comes after the team system and the combatants' teams have changed, since the colours depend
  // on who is hostile in the new mode.
  ShowRelations();
  // The rules need their definition before StartNewMatch resets them.
  rules->ConfigureDefinition(definition);
  StartNewMatch();
}

void MatchController::ShowRelations() {
  const MatchCombatant* player = playerCombatant_.get();
  for (const auto& ref : combatants_) {
    MatchCombatant* c = ref.get();
    if (!c) continue;
    // Hostility is asked from the player's side; without a team system nobody counts as hostile.
    c->ShowRelation(common::RelationToPlayer(c == player, IsHostile(player, c)));
  }
}

void MatchController::StartNewMatch() {
  GameModeBase* rules = activeMode_.get();
  if (!rules || !activeDefinition_) return;
  // Keep the definition alive through subscribers that might select another
  // mode.
  const std::shared_ptr<GameModeDefinition> definition = activeDefinition_;

  // A match can end with a winning team or a winning combatant, so both results are cleared.
  winningCombatant_ = nullptr;
  winner_.reset();
  if (IEnergyCellProducer* cells = cellSpawner_.get()) cells->ResetAll();
  rules->ResetMode();
  const bool battleRoyale = ActiveModeKind() == common::GameModeKind::BattleRoyale;
  if (SpawnSystem* spawns = spawnSystem_.get()) {
    // Battle Royale draws its spawn order anew every match; taken before the hero
    // distribution advances the match index.
    std::optional<int32_t> seed;
    const auto& drawSeed = MatchControllerHooks::Get().battleRoyaleSpawnSeed;
    if (battleRoyale && drawSeed) seed = drawSeed();
    spawns->ResetSequence(seed);
  }
  // Loadouts are handed out before the roster is prepared, so each combatant is prepared with the
  // hero it will play.
  if (const auto& distribute = MatchControllerHooks::Get().distributeLoadouts) distribute(*this);
  MatchCombatant* player = playerCombatant_.get();
  // In Battle Royale the player is prepared ahead of the bots, and the loop skips it so that it is
  // not placed twice. A roster of bot, player, bot is prepared as player, bot, bot.
  if (battleRoyale && player) player->PrepareForMatch(true);
  for (const auto& ref : combatants_) {
    MatchCombatant* c = ref.get();
    if (!c) continue;
    if (battleRoyale && c == player) continue;
    c->PrepareForMatch(true);
  }

  state_ = common::MatchState::Countdown;
  // Both timers are set before the event, so subscribers read the values of the new match.
  countdownRemaining_ = definition->CountdownDuration();
  matchRemaining_ = definition->MatchDuration();
  StateChanged.Raise(common::MatchState::Countdown);
  // A countdown of 0 starts play within this call instead of on the next tick. The state is tested
  // again because a subscriber may have moved the match on.
  if (state_ == common::MatchState::Countdown && countdownRemaining_ <= 0) BeginPlaying();
}

void MatchController::BeginPlaying() {
  if (state_ == common::MatchState::Countdown || state_ == common::MatchState::Playing) {
    state_ = common::MatchState::Playing;
    StateChanged.Raise(common::MatchState::Playing);
  }
  const float protection = SpawnProtectionDuration();
  // Combatants are released first, then the rules begin, and MatchStarted comes last so that its
  // listeners find both already running.
  for (const auto& ref : combatants_) {
    if (MatchCombatant* c = ref.get()) c->BeginPlaying(protection);
  }
  if (GameModeBase* rules = activeMode_.get()) rules->BeginMode();
  MatchStarted.Raise();
}

void MatchController::Tick(float deltaTime) {
  // A negative or NaN delta counts as 0, so the timers never run backwards.
  const float dt = deltaTime > 0 ? deltaTime : 0.0f;
  switch (state_) {
    case common::MatchState::Playing: {
      GameModeBase* rules = activeMode_.get();
      if (rules) {
        rules->TickMode(dt);
        // The rules may have finished the match in their tick; it must not then run into the
        // timeout as well.
        if (state_ != common::MatchState::Playing) return;
      }
      matchRemaining_ = std::max(0.0f, matchRemaining_ - dt);
      // The rules are read again because their tick may have changed the active mode. The time
      // stays at 0, so HandleTimeout is called on every tick until the match leaves play.
      if (matchRemaining_ <= 0 && (rules = activeMode_.get())) rules->HandleTimeout();
      break;
    }
    case common::MatchState::Countdown:
      // Time beyond zero is dropped: with 0.01 s left and a 0.05 s tick, play still begins with
      // the full match duration.
      countdownRemaining_ = std::max(0.0f, countdownRemaining_ - dt);
      if (countdownRemaining_ <= 0) BeginPlaying();
      break;
    case common::MatchState::Waiting:
    case common::MatchState::Finished:
      break;
  }
}

void MatchController::HandleTankDeath(MatchCombatant* victim, engine::core::GameObject* source) {
  // A death outside play changes neither kills nor score, so a late one cannot alter a finished
  // match.
  if (state_ != common::MatchState::Playing || !victim) return;
  MatchCombatant* killer = source ? source->GetComponentInParent<MatchCombatant>(true) : nullptr;
  TeamSystem* teams = teamSystem_.get();
  // Only a hostile victim counts as a kill, and none counts without a team system. The event and
  // the rules are still given the killer either way.
  if (killer && teams && teams->IsHostile(killer, victim)) killer->RegisterKill();
  // Handles: a subscriber may destroy either combatant.
  engine::core::Ref<MatchCombatant> victimRef(victim);
  engine::core::Ref<MatchCombatant> killerRef(killer);
  TankKilled.Raise(victim, killer);
  // If a subscriber destroyed the victim the rules hear nothing; if only the killer is gone they
  // get a null killer.
  if (GameModeBase* rules = activeMode_.get(); rules && victimRef) {
    rules->HandleTankKilled(victimRef.get(), killerRef.get());
  }
}

// A finish outside play would freeze everyone and announce a result while the
// state machine went on (a countdown would still release the combatants), so it
// is refused.
void MatchController::FinishMatch(std::optional<common::TeamId> winningTeam) {
  if (state_ != common::MatchState::Playing) return;
  // Stored before the transition, so listeners to StateChanged can already read the result. A
  // second finish is refused above, and the first result stands.
  winner_ = winningTeam;
  TransitionTo(common::MatchState::Finished);
  if (GameModeBase* rules = activeMode_.get()) rules->EndMode();
  FreezeRoster();
  MatchFinished.Raise(winner_);
}

// The winner is kept as a combatant, and MatchFinished carries no team; a listener has to ask the
// controller who won.
void MatchController::FinishFreeForAll(MatchCombatant* winner) {
  if (state_ != common::MatchState::Playing) return;
  winningCombatant_ = winner;
  winner_.reset();
  TransitionTo(common::MatchState::Finished);
  if (GameModeBase* rules = activeMode_.get()) rules->EndMode();
  FreezeRoster();
  MatchFinished.Raise(std::nullopt);
}

void MatchController::FreezeRoster() {
  for (const auto& ref : combatants_) {
    if (MatchCombatant* c = ref.get()) {
      // Cancelled before gameplay is switched off, so that no waiting respawn brings a combatant
      // back into a finished match.
      c->CancelRespawn();
      c->SetGameplayEnabled(false);
      c->BlockDamageUntilReset(this);
    }
  }
}

bool MatchController::IsHostile(const MatchCombatant* first, const MatchCombatant* second) const {
  const TeamSystem* teams = teamSystem_.get();
  return teams ? teams->IsHostile(first, second) : false;
}

void MatchController::NotifyScoreChanged() {
  ScoreChanged.Raise(BlueScore(), RedScore());
}

bool MatchController::CanTransitionTo(common::MatchState next) const {
  // Countdown can be entered from any state, which allows a restart at any time, and staying in
  // the same state is accepted. Finished needs Playing, so a countdown cannot end in a result.
  if (next == common::MatchState::Countdown || next == state_) return true;
  if (next == common::MatchState::Playing) return state_ == common::MatchState::Countdown;
  if (next == common::MatchState::Finished) return state_ == common::MatchState::Playing;
  return false;
}

// A refused change is silent. StartNewMatch and BeginPlaying set the state themselves and do not
// pass through here.
void MatchController::TransitionTo(common::MatchState next) {
  if (!CanTransitionTo(next)) return;
  state_ = next;
  StateChanged.Raise(next);
}

void MatchController::Configure(std::shared_ptr<GameModeDefinition> annihilation,
                                std::shared_ptr<GameModeDefinition> reactorRush,
                                GameModeBase* annihilationRules, GameModeBase* reactorRushRules,
                                TeamSystem* teams, SpawnSystem* spawns, Roster roster,
                                common::GameModeKind firstMode, bool startAutomatically) {
  Slot(common::GameModeKind::Annihilation).definition = std::move(annihilation);
  Slot(common::GameModeKind::ReactorRush).definition = std::move(reactorRush);
  Slot(common::GameModeKind::Annihilation).rules = annihilationRules;
  Slot(common::GameModeKind::ReactorRush).rules = reactorRushRules;
  teamSystem_ = teams;
  spawnSystem_ = spawns;
  combatants_ = std::move(roster);
  initialMode_ = firstMode;
  autoStart_ = startAutomatically;
  // Lets InitializeRuntime run again, so that a second Configure binds the new roster, teams and
  // rules.
  initialized_ = false;
  InitializeRuntime();
}

void MatchController::ConfigureSupportedModes(bool annihilation, bool reactorRush) {
  Slot(common::GameModeKind::Annihilation).allowed = annihilation;
  Slot(common::GameModeKind::ReactorRush).allowed = reactorRush;
}

// The form with two flags leaves the free-for-all flag untouched; this one sets all three.
void MatchController::ConfigureSupportedModes(bool annihilation, bool reactorRush, bool soloFFA) {
  ConfigureSupportedModes(annihilation, reactorRush);
  Slot(common::GameModeKind::SoloFFA).allowed = soloFFA;
}

void MatchController::ConfigureFreeForAll(std::shared_ptr<GameModeDefinition> definition,
                                          GameModeBase* rules, bool allowed) {
  ModeSlot& slot = Slot(common::GameModeKind::SoloFFA);
  slot.definition = std::move(definition);
  slot.rules = rules;
  slot.allowed = allowed;
  // Initialised here because Configure may already have gone over the slots while this one was
  // empty. If Configure comes later, it initialises these rules again.
  if (rules) rules->Initialize(this, teamSystem_.get());
}

// The rules are not initialised here; SelectMode does that. Filling this slot does not by itself
// offer the mode, because Offers looks at the free-for-all rules.
void MatchController::ConfigureBattleRoyale(std::shared_ptr<GameModeDefinition> definition,
                                            GameModeBase* rules) {
  ModeSlot& slot = Slot(common::GameModeKind::BattleRoyale);
  slot.definition = std::move(definition);
  slot.rules = rules;
}

// A new handle to a scene object in this class has to be remapped here too. Definitions are held
// by shared pointer and are left as they are.
void MatchController::RemapReferences(const engine::core::RefRemap& map) {
  for (ModeSlot& slot : modes_) slot.rules.Remap(map);
  teamSystem_.Remap(map);
  spawnSystem_.Remap(map);
  cellSpawner_.Remap(map);
  engine::core::RemapAll(combatants_, map);
  activeMode_.Remap(map);
  winningCombatant_.Remap(map);
  playerCombatant_.Remap(map);
}

}  // namespace brasswold::match
