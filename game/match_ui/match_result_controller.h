#pragma once
// The result screen of a gameplay scene. It waits for the match to finish (or, in Battle
// Royale, for the player to be eliminated and placed), works out the player's outcome and final
// position, grants the match reward exactly once through the progression commands (the
// account's completion while one is in use, else the local profile), shows outcome, statistics
// and rewards, and offers Play Again (same mode and hero, through the scene's loading screen)
// and the way back to the lobby.
//
// The reward's completion says whether it was granted: only a confirmed completion shows its
// figures; a refused, failed or throwing one ends in "CLOUD REWARDS NOT CONFIRMED" with the
// match's own result still shown, never in the saving state. A new match started in the scene
// (the match controller's debug keys) hides the screen at its countdown and arms the next
// match's own reward, so every finished match is rewarded once and no result is left standing
// behind a running match.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/task.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/cloud/match_progress_reward.h"
#include "game/common/match_types.h"
#include "game/match_ui/match_loading_controller.h"

namespace brasswold::match {
class MatchCombatant;
class MatchController;
}  // namespace brasswold::match

namespace brasswold::match_ui {

enum class MatchResultOutcome : int32_t {
  Victory = 0,
  Defeat = 1,
  Draw = 2,
};

class MatchResultController : public engine::core::Component {
 public:
  // The lobby scene the way back loads when the scene has no loading screen.
  static constexpr const char* kMainMenuScenePath = "Assets/_Project/Scenes/BW_MainMenu";
  static constexpr const char* kPlayAgainWithoutLoading =
      "Brasswold UI-6: Match Loading is not configured for Play Again.";

  // Where the account's reward stands.
  enum class CloudRewardState : int32_t { None = 0, Saving = 1, Confirmed = 2, NotConfirmed = 3 };

  template <class T>
  using Ref = engine::core::Ref<T>;
  using Text = engine::ui::Text;

  // Authored.
  Ref<match::MatchController> matchController;
  // The in-match HUD content hidden while the result shows; without one, the "Safe Area"
  // among the children of this object's parent.
  Ref<engine::core::GameObject> matchHudContentRoot;
  Ref<engine::core::GameObject> resultView;
  Ref<Text> resultLabel;
  Ref<Text> contextLabel;
  Ref<Text> tankLabel;
  Ref<Text> killsLabel;
  Ref<Text> deathsLabel;
  Ref<Text> primaryResultLabel;
  Ref<Text> targetLabel;
  Ref<engine::ui::Image> resultBanner;
  Ref<engine::core::GameObject> victoryFxRoot;
  // Used only with exactly three (XP, coins, hero credits) and exactly four titles.
  std::vector<Ref<Text>> rewardLabels;
  std::vector<Ref<Text>> rewardTitles;
  std::vector<Ref<engine::ui::CanvasGroup>> rewardCards;
  Ref<Text> accountXpLabel;
  Ref<Text> accountLevelLabel;
  Ref<engine::ui::Slider> accountXpBar;
  Ref<Text> passXpRewardLabel;
  Ref<Text> passTierFeedbackLabel;
  Ref<engine::ui::Button> playAgainButton;
  Ref<engine::ui::Button> backToLobbyButton;
  Ref<MatchLoadingController> matchLoading;

  // ---- read-only
  match::MatchController* MatchController() const { return matchController.get(); }
  engine::core::GameObject* ResultView() const { return resultView.get(); }
  MatchLoadingController* MatchLoading() const { return matchLoading.get(); }
  MatchResultOutcome Outcome() const { return outcome_; }
  const std::string& DisplayedMap() const { return displayedMap_; }
  int32_t FinalPosition() const { return finalPosition_; }
  const cloud::MatchProgressReward& DisplayedReward() const { return displayedReward_; }
  CloudRewardState RewardState() const { return cloudRewardState_; }
  bool RewardGranted() const { return progressionRewardGranted_; }
  bool NavigationInProgress() const { return navigationInProgress_; }
  bool IsShown() const { return resultView && resultView->activeSelf(); }

  // Renders the result; the first call for a finished match grants its reward.
  void ShowResult();
  // Takes a match to follow (the scene's is found by itself).
  void Bind(match::MatchController* source);
  void PlayAgain();
  void BackToLobby();

  static MatchResultOutcome ResolveOutcome(const match::MatchController* match,
                                           const match::MatchCombatant* player,
                                           int32_t& finalPosition, int32_t& totalCombatants);
  // "LAST STAND NIGHT", "LAST STAND DESERT" and "CRYSTAL RUSH" for the paths that name them
  // (ignoring case); otherwise the file name without "BW_", with spaces for '_', upper-cased;
  // "ARENA" for a blank one. Map titles are never translated.
  static std::string ResolveMapLabel(std::string_view scenePath);
  // 1ST, 2ND, 3RD, 4TH, 11TH, 21ST; "—" for 0 or less. Not translated.
  static std::string FormatOrdinal(int32_t position);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const engine::core::RefRemap& map) override;

 private:
  bool TryBind();
  void Unbind();
  engine::core::Routine RetryBind();
  void OnScoreChanged();
  void OnStateChanged(common::MatchState state);
  void GrantReward(const match::MatchCombatant& player);
  void TakeCompletion(const cloud::MatchCompletion& completion);
  // The completion of a finished task; a failed one is logged and counts as not confirmed.
  static cloud::MatchCompletion Settled(const engine::core::Task<cloud::MatchCompletion>& task);
  static engine::core::Task<void> AwaitCompletion(Ref<MatchResultController> self, uint32_t match,
                                                  engine::core::Task<cloud::MatchCompletion> task);
  void DrawRewards();
  void DrawAccount();
  void DrawLabels(const match::MatchCombatant& player);
  std::string HeroId(const match::MatchCombatant& player) const;
  void SetHudContentVisible(bool visible);
  engine::core::Routine RevealRewards();
  void FinishRewardEntrance();
  void RestoreCards();

  engine::core::RoutineHandle bindRoutine_;
  engine::core::RoutineHandle rewardEntrance_;
  engine::core::Subscriptions matchSubscriptions_;
  bool subscribed_ = false;
  engine::core::Subscription languageSubscription_;
  engine::core::Subscription playAgainClick_;
  engine::core::Subscription backClick_;
  bool navigationInProgress_ = false;
  bool progressionRewardGranted_ = false;
  // Counts the matches this screen has armed a reward for; a completion that arrives for an
  // earlier one changes nothing.
  uint32_t rewardedMatch_ = 0;
  cloud::MatchProgressReward displayedReward_;
  CloudRewardState cloudRewardState_ = CloudRewardState::None;
  common::GameModeKind displayedMode_ = common::GameModeKind::Annihilation;
  std::string displayedTankId_ = "recruit";
  MatchResultOutcome outcome_ = MatchResultOutcome::Draw;
  std::string displayedMap_;
  int32_t finalPosition_ = 0;
  int32_t totalCombatants_ = 0;
};

}  // namespace brasswold::match_ui
