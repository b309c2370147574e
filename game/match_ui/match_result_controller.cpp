/*
 * Follows one match through event subscriptions and turns its end into a result screen. The match
 * events lead to ShowResult, which works out the outcome, grants the reward on its first run for a
 * match, and then redraws everything from the stored fields, so it can be called again for a
 * language change or a late reward. A countdown resets that state for the next match. The granted
 * flag keeps redraws from paying twice, the match counter rejects late completions, and the
 * navigation flag silences match events once the player is leaving.
 */
#include "game/match_ui/match_result_controller.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <span>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/text/case_mapping.h"
#include "engine/text/format.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/event_system.h"
#include "game/characters/tank_loadout_definition.h"
#include "game/cloud/cloud_account_service.h"
#include "game/frontend/frontend_session_state.h"
#include "game/input/input_presentation_service.h"
#include "game/loadout/tank_loadout_controller.h"
#include "game/localization/game_localization.h"
#include "game/localization/hero_name.h"
#include "game/match/match_combatant.h"
#include "game/match/match_controller.h"
#include "game/match/modes/battle_royale_game_mode.h"
#include "game/match/modes/solo_ffa_game_mode.h"
#include "game/match_ui/hud_values.h"
#include "game/match_ui/match_loading_controller.h"
#include "game/progression/local_hero_progression.h"
#include "game/progression/progression_commands.h"

namespace brasswold::match_ui {

namespace {

// Changes only a to z and does not depend on the locale, so the bytes of accented UTF-8 letters
// pass through untouched.
char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Ordinal search ignoring ASCII case: the fragments looked for are ASCII.
bool ContainsIgnoringCase(std::string_view text, std::string_view fragment) {
  auto it = std::search(text.begin(), text.end(), fragment.begin(), fragment.end(),
                        [](char a, char b) { return AsciiUpper(a) == AsciiUpper(b); });
  return it != text.end();
}

std::string_view FileNameWithoutExtension(std::string_view path) {
  // The folders are cut before the dot is looked for, so a dot in a folder name cannot truncate
  // the result. Only the last extension goes: "maps/Old.v2.unity" gives "Old.v2".
  const size_t slash = path.find_last_of("/\\");
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  const size_t dot = path.find_last_of('.');
  if (dot != std::string_view::npos) path = path.substr(0, dot);
  return path;
}

bool IsBlank(std::string_view text) {
  // The unsigned parameter matters: isspace is undefined for negative values, which UTF-8 bytes
  // have where char is signed. Empty text counts as blank.
  return std::all_of(text.begin(), text.end(),
                     [](unsigned char c) { return std::isspace(c) != 0; });
}

}  // namespace

std::string MatchResultController::ResolveMapLabel(std::string_view scenePath) {
  if (ContainsIgnoringCase(scenePath, "LastStandNight")) return "LAST STAND NIGHT";
  if (ContainsIgnoringCase(scenePath, "LastStandDesert")) return "LAST STAND DESERT";
  if (ContainsIgnoringCase(scenePath, "CrystalRush") ||
      ContainsIgnoringCase(scenePath, "ReactorRush")) {
    return "CRYSTAL RUSH";
  }
  // No known fragment matched, so the title comes from the file name: "Scenes/BW_Iron_Yard.unity"
  // becomes "BW_Iron_Yard", then "Iron_Yard", then "IRON YARD".
  const std::string_view name = FileNameWithoutExtension(scenePath);
  if (IsBlank(name)) return "ARENA";
  std::string label(name);
  // The search resumes where the erased text stood, so two prefixes in a row are both removed.
  for (size_t at = label.find("BW_"); at != std::string::npos; at = label.find("BW_", at)) {
    label.erase(at, 3);
  }
  std::replace(label.begin(), label.end(), '_', ' ');
  // Scene names may carry accented letters ("BW_Forêt_Noire"): they upper-case too.
  return engine::text::ToUpperInvariant(label);
}

namespace {

using common::GameModeKind;
using engine::core::GameObject;
using localization::GameLocalization;
using match::MatchCombatant;

std::string T(std::string_view english) {
  return GameLocalization::T(english);
}

// Lets callers pass mixed arguments as a braced list. The span only views that list, which lives
// until the call has returned, so it must not be kept.
std::string Format(std::string_view format, std::initializer_list<engine::text::FormatArg> args) {
  return engine::text::FormatList(
      format, std::span<const engine::text::FormatArg>(args.begin(), args.size()));
}

// Labels are optional: a screen that lacks one simply does not show that text.
void SetText(engine::ui::Text* label, std::string text) {
  if (label) label->SetText(std::move(text));
}

std::string ModeTitle(GameModeKind mode) {
  switch (mode) {
    case GameModeKind::SoloFFA:
      return T("SOLO FFA");
    case GameModeKind::BattleRoyale:
      return T("BATTLE ROYALE");
    case GameModeKind::ReactorRush:
      return T("REACTOR RUSH");
    default:
      return T("ANNIHILATION");
  }
}

// Returns the English key, not the text to show; DrawLabels passes it through T.
std::string_view OutcomeName(MatchResultOutcome outcome) {
  switch (outcome) {
    case MatchResultOutcome::Victory:
      return "VICTORY";
    case MatchResultOutcome::Defeat:
      return "DEFEAT";
    case MatchResultOutcome::Draw:
      break;
  }
  return "DRAW";
}

// The way back when the scene has no loading screen; the load itself is the scene manager's.
void LoadMainMenu() {
  engine::core::SceneManager::LoadAsync(MatchResultController::kMainMenuScenePath);
}

}  // namespace

// ---- binding

void MatchResultController::Awake() {
  // Whatever state the view was authored in, it starts hidden, because IsShown is later read as "a
  // result is already on screen".
  if (resultView) resultView->SetActive(false);
  if (matchLoading) matchLoading->Hide();
}

void MatchResultController::OnEnable() {
  languageSubscription_ = GameLocalization::Changed().Subscribe([this] {
    // The granted check keeps a language change from being the call that pays the reward; it may
    // only redraw a result that has already been granted.
    if (!navigationInProgress_ && progressionRewardGranted_ && IsShown()) ShowResult();
  });
  if (playAgainButton)
    playAgainClick_ = playAgainButton->onClick().Subscribe([this] { PlayAgain(); });
  if (backToLobbyButton)
    backClick_ = backToLobbyButton->onClick().Subscribe([this] { BackToLobby(); });
  // The match controller may not exist yet when this object is enabled. One immediate try is made,
  // and if it fails a routine repeats it every frame until it succeeds.
  if (!TryBind() && !bindRoutine_.IsRunning()) bindRoutine_ = StartRoutine(RetryBind());
}

// Undoes OnEnable. The subscriptions capture this object, so they are dropped here, and the card
// reveal is finished rather than left half faded.
void MatchResultController::OnDisable() {
  languageSubscription_ = {};
  FinishRewardEntrance();
  playAgainClick_ = {};
  backClick_ = {};
  if (bindRoutine_.IsRunning()) StopRoutine(bindRoutine_);
  bindRoutine_ = {};
  Unbind();
}

bool MatchResultController::TryBind() {
  if (!matchController)
    matchController = engine::core::FindFirstObjectByType<match::MatchController>();
  match::MatchController* match = matchController.get();
  if (!match) return false;
  // The flag makes repeated calls harmless: without it every further TryBind would add a second
  // set of handlers. Unbind clears it but keeps the match reference, so enabling again subscribes
  // to the same match.
  if (!subscribed_) {
    subscribed_ = true;
    matchSubscriptions_.Add(match->MatchFinished.Subscribe([this](std::optional<common::TeamId>) {
      if (!navigationInProgress_) ShowResult();
    }));
    matchSubscriptions_.Add(
        match->ScoreChanged.Subscribe([this](int32_t, int32_t) { OnScoreChanged(); }));
    matchSubscriptions_.Add(
        match->StateChanged.Subscribe([this](common::MatchState state) { OnStateChanged(state); }));
  }
  return true;
}

void MatchResultController::Unbind() {
  matchSubscriptions_.Clear();
  subscribed_ = false;
}

engine::core::Routine MatchResultController::RetryBind() {
  while (!TryBind()) co_await engine::core::NextFrame();
  bindRoutine_ = {};
}

// Dropping the old subscriptions comes first, since TryBind skips subscribing while the flag is
// set. Given null, TryBind looks for the scene's own match, and nothing is drawn here.
void MatchResultController::Bind(match::MatchController* source) {
  Unbind();
  matchController = source;
  TryBind();
  if (!source) return;
  // The finish event of a match that is already over will not come again, so its result is shown
  // directly. Otherwise the player may already have been eliminated, which OnScoreChanged checks.
  if (source->State() == common::MatchState::Finished) {
    ShowResult();
  } else {
    OnScoreChanged();
  }
}

// The Battle Royale player is placed when eliminated: the result shows at once.
void MatchResultController::OnScoreChanged() {
  const match::MatchController* match = matchController.get();
  if (navigationInProgress_ || !match || match->ActiveModeKind() != GameModeKind::BattleRoyale)
    return;
  const MatchCombatant* player = match->PlayerCombatant();
  // Score changes continue after the player is out, so a result already on screen is not rendered
  // again for each of them.
  if (!player || player->IsAlive() || IsShown()) return;
  const auto* rules = dynamic_cast<const match::modes::BattleRoyaleGameMode*>(match->ActiveMode());
  // A place of 0 means the player has not been ranked yet; the screen waits for a later score
  // change or for the match to finish.
  if (rules && rules->GetPlace(player) > 0) ShowResult();
}

// A new match in the same scene (the debug keys) takes the screen down and arms its own reward.
void MatchResultController::OnStateChanged(common::MatchState state) {
  if (state != common::MatchState::Countdown || navigationInProgress_) return;
  // Nothing was granted or shown, as in the first countdown of a scene, so there is nothing to
  // reset.
  if (!progressionRewardGranted_ && !IsShown()) return;
  FinishRewardEntrance();
  progressionRewardGranted_ = false;
  // A completion still pending for the previous match carries the older number and is ignored when
  // it arrives.
  ++rewardedMatch_;
  displayedReward_ = {};
  cloudRewardState_ = CloudRewardState::None;
  if (resultView) resultView->SetActive(false);
  SetHudContentVisible(true);
}

// ---- the result

void MatchResultController::ShowResult() {
  match::MatchController* match = matchController.get();
  const MatchCombatant* player = match ? match->PlayerCombatant() : nullptr;
  // Without a match or a player there is nothing to judge, so the screen stays as it was and no
  // reward is used up. The methods called below rely on this check and use the match without
  // testing it.
  if (!player) return;
  displayedMode_ = match->ActiveModeKind();
  displayedTankId_ = HeroId(*player);
  const engine::core::Scene* scene = engine::core::SceneManager::activeScene();
  displayedMap_ = ResolveMapLabel(scene ? scene->path() : std::string());
  finalPosition_ = 0;
  // Must run before GrantReward, which sends the outcome, position, hero and mode stored here.
  outcome_ = ResolveOutcome(match, player, finalPosition_, totalCombatants_);
  const bool granting = !progressionRewardGranted_;
  // Comes before the drawing calls: a completion that is ready at once has then already filled in
  // the reward and its state, and the first drawing shows them.
  if (granting) GrantReward(*player);
  DrawRewards();
  DrawAccount();
  // A scene entered without a selection adopts the mode and hero just played; an existing
  // selection is left alone.
  if (!frontend::FrontendSessionState::HasSelection())
    frontend::FrontendSessionState::SetSelection(displayedMode_, displayedTankId_);
  DrawLabels(*player);
  if (resultBanner) {
    const engine::ui::UiTheme& theme = engine::ui::UiTheme::Default();
    resultBanner->SetColor(outcome_ == MatchResultOutcome::Victory  ? theme.victoryBannerColor
                           : outcome_ == MatchResultOutcome::Defeat ? theme.defeatBannerColor
                                                                    : theme.drawBannerColor);
  }
  if (victoryFxRoot) victoryFxRoot->SetActive(outcome_ == MatchResultOutcome::Victory);
  input::InputPresentationService::CancelInteractions();
  SetHudContentVisible(false);
  if (resultView) resultView->SetActive(true);
  // The cards animate only on the call that grants the reward. Redraws for a language change or a
  // late completion leave them still.
  if (granting && isActiveAndEnabled() && !rewardCards.empty()) {
    FinishRewardEntrance();
    rewardEntrance_ = StartRoutine(RevealRewards());
  }
  if (matchLoading) matchLoading->gameObject()->SetActive(false);
  if (engine::ui::EventSystem* events = engine::ui::EventSystem::current();
      events && playAgainButton)
    events->SetSelectedGameObject(playAgainButton->gameObject());
}

void MatchResultController::GrantReward(const MatchCombatant& player) {
  // Set before the request, so a further ShowResult cannot send it again. It stays set when the
  // request fails: a match gets one attempt, and only a new countdown clears it.
  progressionRewardGranted_ = true;
  ++rewardedMatch_;
  // Saving is set before the completion is looked at, because TakeCompletion replaces it with the
  // final state even when the task is already finished.
  if (cloud::CloudAccountService::UsesCloud()) cloudRewardState_ = CloudRewardState::Saving;
  engine::core::Task<cloud::MatchCompletion> completion =
      progression::ProgressionCommands::CompleteMatch(
          displayedTankId_, outcome_ == MatchResultOutcome::Victory, player.Kills(), displayedMode_,
          finalPosition_);
  // The local rule answers at once; the account's completion is awaited without holding the
  // screen, which shows the saving state meanwhile.
  if (completion.IsCompleted()) {
    TakeCompletion(Settled(completion));
  } else {
    // The wait holds a Ref and the match number instead of relying on this object, which may be
    // destroyed or have moved on to another match before the answer comes.
    AwaitCompletion(Ref<MatchResultController>(this), rewardedMatch_, std::move(completion))
        .Detach("match reward");
  }
}

cloud::MatchCompletion MatchResultController::Settled(
    const engine::core::Task<cloud::MatchCompletion>& task) {
  // Result throws again what the task failed with. Both handlers log it and fall through to an
  // empty completion, so callers need no handling of their own.
  try {
    return task.Result();
  } catch (const std::exception& e) {
    engine::core::Log::Error("Result",
                             std::string("the match reward was not granted: ") + e.what());
  } catch (...) {
    engine::core::Log::Error("Result", "the match reward was not granted");
  }
  return {};
}

engine::core::Task<void> MatchResultController::AwaitCompletion(
    Ref<MatchResultController> self, uint32_t match,
    engine::core::Task<cloud::MatchCompletion> task) {
  try {
    co_await task;
  } catch (...) {
    // Settled reads and reports the failure.
  }
  MatchResultController* screen = self.get();
  // Checked after the wait, since either may have changed during it. If the reward was requested
  // as number 1 and a new countdown raised the counter to 2, the answer for 1 is dropped here.
  if (!screen || screen->rewardedMatch_ != match) co_return;
  screen->TakeCompletion(Settled(task));
  if (screen->isActiveAndEnabled() && screen->IsShown()) screen->ShowResult();
}

// Only a confirmed completion shows its figures. A local grant keeps the plain state; anything
// not granted, locally or by the account, ends as not confirmed.
void MatchResultController::TakeCompletion(const cloud::MatchCompletion& completion) {
  displayedReward_ = completion.confirmed ? completion.reward : cloud::MatchProgressReward{};
  if (cloudRewardState_ == CloudRewardState::Saving || !completion.confirmed) {
    cloudRewardState_ =
        completion.confirmed ? CloudRewardState::Confirmed : CloudRewardState::NotConfirmed;
  }
}

void MatchResultController::DrawRewards() {
  const cloud::MatchProgressReward& r = displayedReward_;
  // The figures and titles are matched to labels by index, so a list of another length is left
  // untouched rather than filled wrongly.
  if (rewardLabels.size() == 3) {
    const int32_t figures[3] = {r.Xp, r.Coins, r.HeroCredits};
    for (size_t i = 0; i < 3; ++i) SetText(rewardLabels[i].get(), Format("+{0}", {figures[i]}));
  }
  if (rewardTitles.size() == 4) {
    const char* titles[4] = {"ACCOUNT XP", "COINS", "HERO CREDITS", "PASS XP"};
    for (size_t i = 0; i < 4; ++i) SetText(rewardTitles[i].get(), T(titles[i]));
  }
  SetText(passXpRewardLabel.get(), Format("+{0}", {r.PassXp}));
  SetText(passTierFeedbackLabel.get(),
          r.UnlockedPassTier >= 1 ? Format(T("PASS TIER {0} UNLOCKED!"), {r.UnlockedPassTier})
                                  : std::string());
  // The figures above are kept for a local or confirmed grant. In the other two states they are
  // overwritten with dashes, so that a zero is not mistaken for the real reward.
  if (cloudRewardState_ != CloudRewardState::Saving &&
      cloudRewardState_ != CloudRewardState::NotConfirmed)
    return;
  for (const auto& label : rewardLabels) SetText(label.get(), "—");
  SetText(passXpRewardLabel.get(), "—");
  SetText(passTierFeedbackLabel.get(), cloudRewardState_ == CloudRewardState::Saving
                                           ? T("SAVING CLOUD REWARDS")
                                           : T("CLOUD REWARDS NOT CONFIRMED"));
}

void MatchResultController::DrawAccount() {
  using progression::LocalHeroProgression;
  // Zero to the next level is treated as the top level: the text reads "MAX", the bar is full and
  // the division is avoided. Otherwise 150 of 600 gives "150/600" and a bar at 0.25.
  const int32_t toNext = LocalHeroProgression::AccountXpToNext();
  const int32_t inLevel = LocalHeroProgression::AccountXpInLevel();
  SetText(accountXpLabel.get(), toNext == 0
                                    ? std::string("MAX")
                                    : Format("{0} {1}/{2}", {T("ACCOUNT XP"), inLevel, toNext}));
  SetText(accountLevelLabel.get(), std::to_string(LocalHeroProgression::AccountLevel()));
  SetNormalized(accountXpBar.get(), toNext == 0 ? 1.0f : static_cast<float>(inLevel) / toNext);
}

void MatchResultController::DrawLabels(const MatchCombatant& player) {
  const match::MatchController* match = matchController.get();
  // An eliminated player reads "ELIMINATED" in place of the outcome's name; the banner colour
  // still follows the outcome.
  const bool eliminated = displayedMode_ == GameModeKind::BattleRoyale && !player.IsAlive();
  SetText(resultLabel.get(), eliminated ? T("ELIMINATED") : T(OutcomeName(outcome_)));
  SetText(contextLabel.get(), ModeTitle(displayedMode_) + "  •  " + displayedMap_);
  SetText(tankLabel.get(), T("HERO") + "\n" + localization::UpperHeroName(displayedTankId_));
  SetText(killsLabel.get(), Format("{0}\n{1}", {T("KILLS"), player.Kills()}));
  SetText(deathsLabel.get(), Format("{0}\n{1}", {T("DEATHS"), player.Deaths()}));
  const auto& definition = match->ActiveDefinition();
  // A match without a definition shows a target of 0.
  const int32_t target = definition ? definition->ScoreTarget() : 0;
  switch (displayedMode_) {
    case GameModeKind::BattleRoyale:
      SetText(primaryResultLabel.get(),
              Format("{0}\n#{1} / {2}", {T("PLACE"), finalPosition_, totalCombatants_}));
      SetText(targetLabel.get(), T("GOAL") + "\n" + T("LAST ALIVE"));
      // Returns instead of breaking, because the goal text would otherwise be replaced by the
      // numeric target after the switch.
      return;
    case GameModeKind::SoloFFA: {
      const bool english = GameLocalization::Current() == localization::GameLanguage::English;
      // The suffixes of FormatOrdinal are English, so other languages get the bare number: "2ND /
      // 8" against "2 / 8".
      const std::string position =
          english ? FormatOrdinal(finalPosition_) : std::to_string(finalPosition_);
      SetText(primaryResultLabel.get(),
              Format("{0}\n{1} / {2}", {T("FINAL POSITION"), position, totalCombatants_}));
      break;
    }
    default:
      SetText(primaryResultLabel.get(),
              Format("{0}\n{1} {2}  •  {3} {4}",
                     {T(displayedMode_ == GameModeKind::ReactorRush ? "HELD CELLS" : "FINAL SCORE"),
                      T("BLUE"), match->BlueScore(), T("RED"), match->RedScore()}));
      break;
  }
  SetText(targetLabel.get(), Format("{0}\n{1}", {T("TARGET"), target}));
}

std::string MatchResultController::HeroId(const MatchCombatant& player) const {
  // What the player's object actually carries comes first, then the hero selected for the session,
  // then the default, so the id is found even without a loadout.
  if (const auto* loadout = player.gameObject()->GetComponent<loadout::TankLoadoutController>()) {
    if (loadout->Current()) return loadout->Current()->TankId();
  }
  std::string selected;
  if (frontend::FrontendSessionState::TryGetSelectedTank(selected)) return selected;
  return frontend::FrontendSessionState::kDefaultTankId;
}

void MatchResultController::SetHudContentVisible(bool visible) {
  GameObject* root = matchHudContentRoot.get();
  // The fallback is looked up again on each call and not stored. With neither an assigned root nor
  // a "Safe Area" beside this object, the call does nothing.
  if (!root && gameObject()->parent()) {
    if (engine::core::Transform* safeArea = gameObject()->parent()->transform().Find("Safe Area"))
      root = safeArea->gameObject();
  }
  if (root) root->SetActive(visible);
}

MatchResultOutcome MatchResultController::ResolveOutcome(const match::MatchController* match,
                                                         const MatchCombatant* player,
                                                         int32_t& finalPosition,
                                                         int32_t& totalCombatants) {
  // Both outputs are written before any return, so callers never read stale values; a position of
  // 0 means unranked.
  finalPosition = 0;
  totalCombatants = match ? static_cast<int32_t>(match->Combatants().size()) : 0;
  if (!match || !player) return MatchResultOutcome::Draw;
  switch (match->ActiveModeKind()) {
    case GameModeKind::BattleRoyale: {
      const auto* rules =
          dynamic_cast<const match::modes::BattleRoyaleGameMode*>(match->ActiveMode());
      finalPosition = rules ? rules->GetPlace(player) : 0;
      // An eliminated player has lost even while others fight on and no winner exists yet; without
      // this, the winner check at the end would report a draw.
      if (!player->IsAlive() && finalPosition > 0) return MatchResultOutcome::Defeat;
      break;
    }
    case GameModeKind::SoloFFA:
      if (const auto* rules =
              dynamic_cast<const match::modes::SoloFFAGameMode*>(match->ActiveMode())) {
        const std::vector<MatchCombatant*> standings = rules->GetStandings();
        // The standings replace the earlier count, so the position and the total come from the
        // same list. The index is counted from 0: the third entry is position 3, and a player not
        // listed gets 0.
        totalCombatants = static_cast<int32_t>(standings.size());
        const auto at = std::find(standings.begin(), standings.end(), player);
        finalPosition =
            at == standings.end() ? 0 : static_cast<int32_t>(at - standings.begin()) + 1;
      }
      break;
    default:
      // The remaining modes are decided by team: no winning team is a draw, otherwise the player's
      // team is compared with it. The position stays 0.
      if (!match->Winner()) return MatchResultOutcome::Draw;
      return *match->Winner() == player->Team() ? MatchResultOutcome::Victory
                                                : MatchResultOutcome::Defeat;
  }
  const MatchCombatant* winner = match->WinningCombatant();
  if (!winner) return MatchResultOutcome::Draw;
  return winner == player ? MatchResultOutcome::Victory : MatchResultOutcome::Defeat;
}

std::string MatchResultController::FormatOrdinal(int32_t position) {
  if (position <= 0) return "—";
  const int32_t hundred = position % 100;
  const char* suffix = "TH";
  // 11 to 13 keep "TH" in every hundred, which is why the last two digits are tested first: 112
  // gives "112TH", while 122 goes on to its last digit and gives "122ND".
  if (hundred < 11 || hundred > 13) {
    switch (position % 10) {
      case 1:
        suffix = "ST";
        break;
      case 2:
        suffix = "ND";
        break;
      case 3:
        suffix = "RD";
        break;
      default:
        break;
    }
  }
  return std::to_string(position) + suffix;
}

// ---- leaving

void MatchResultController::PlayAgain() {
  FinishRewardEntrance();
  // From here on, match events no longer bring the result back or reset it. The flag is lowered
  // again only when there is no loading screen to leave through.
  navigationInProgress_ = true;
  std::string selected;
  // The session's current selection takes precedence over the hero shown in the result.
  if (frontend::FrontendSessionState::TryGetSelectedTank(selected)) displayedTankId_ = selected;
  MatchLoadingController* loading = matchLoading.get();
  if (!loading) {
    // Nothing could carry the player on: the result stays, so the lobby is still reachable.
    engine::core::Log::Error("Result", kPlayAgainWithoutLoading);
    navigationInProgress_ = false;
    return;
  }
  frontend::FrontendSessionState::BeginMatch(displayedMode_, displayedTankId_);
  if (resultView) resultView->SetActive(false);
  loading->Show(displayedMode_, displayedTankId_);
}

void MatchResultController::BackToLobby() {
  FinishRewardEntrance();
  navigationInProgress_ = true;
  // Stored before the lobby is entered, so the session holds this match's mode and hero when the
  // scene changes.
  frontend::FrontendSessionState::SetSelection(displayedMode_, displayedTankId_);
  frontend::FrontendSessionState::EnterLobby();
  if (MatchLoadingController* loading = matchLoading.get()) {
    loading->ShowLobby();
  } else {
    LoadMainMenu();
  }
}

// ---- the reveal

engine::core::Routine MatchResultController::RevealRewards() {
  double elapsed = 0;
  // Card i starts 0.07 s after the one before and takes 0.22 s, so the fifth ends at 0.28 + 0.22 =
  // 0.5 s. With more cards the loop time must grow, or the later ones jump to their end state.
  while (elapsed < 0.5) {
    for (size_t i = 0; i < rewardCards.size(); ++i) {
      engine::ui::CanvasGroup* card = rewardCards[i].get();
      if (!card) continue;
      const float a = std::clamp(static_cast<float>((elapsed - 0.07 * i) / 0.22), 0.0f, 1.0f);
      // Smoothstep eases both ends. At 0.18 s the second card has a = (0.18 - 0.07) / 0.22 = 0.5,
      // so b = 0.75 - 0.25 = 0.5 and the scale is 0.97.
      const float b = 3 * a * a - 2 * a * a * a;
      card->SetAlpha(b);
      const float scale = 0.94f + 0.06f * b;
      card->transform().SetLocalScale(engine::Vector3(scale, scale, scale));
    }
    // Unscaled time keeps the reveal running when the game's time scale is slowed or zero.
    elapsed += engine::core::Time::unscaledDeltaTime();
    co_await engine::core::NextFrame();
  }
  RestoreCards();
  rewardEntrance_ = {};
}

// Can be called at any time, running or not. Stopping the routine alone would leave the cards
// partly transparent and shrunk, so they are always put back to full.
void MatchResultController::FinishRewardEntrance() {
  if (rewardEntrance_.IsRunning()) StopRoutine(rewardEntrance_);
  rewardEntrance_ = {};
  RestoreCards();
}

void MatchResultController::RestoreCards() {
  for (const auto& card : rewardCards) {
    if (!card) continue;
    card->SetAlpha(1);
    card->transform().SetLocalScale(engine::Vector3(1, 1, 1));
  }
}

// Nothing lists the authored references automatically: a Ref added to the class must be added here
// too, or it is left out of the remapping.
void MatchResultController::RemapReferences(const engine::core::RefRemap& map) {
  for (auto* ref : {&resultLabel, &contextLabel, &tankLabel, &killsLabel, &deathsLabel,
                    &primaryResultLabel, &targetLabel, &accountXpLabel, &accountLevelLabel,
                    &passXpRewardLabel, &passTierFeedbackLabel}) {
    ref->Remap(map);
  }
  for (auto& ref : rewardLabels) ref.Remap(map);
  for (auto& ref : rewardTitles) ref.Remap(map);
  for (auto& ref : rewardCards) ref.Remap(map);
  matchController.Remap(map);
  matchHudContentRoot.Remap(map);
  resultView.Remap(map);
  resultBanner.Remap(map);
  victoryFxRoot.Remap(map);
  accountXpBar.Remap(map);
  playAgainButton.Remap(map);
  backToLobbyButton.Remap(map);
  matchLoading.Remap(map);
}

}  // namespace brasswold::match_ui
