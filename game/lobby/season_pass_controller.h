#pragma once
// The season pass screen: the season's countdown, the player's pass XP and tier, balances, the
// two reward tracks as a scrolling row of cards with tier markers, Claim All and the feedback of
// the last claim. It redraws from the progression on every change and keeps only the feedback.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/task.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "game/lobby/gold_pass_dialog.h"
#include "game/lobby/season_reward_card.h"
#include "game/progression/season_claim_result.h"
#include "game/progression/season_definition.h"

namespace brasswold::lobby {

class SeasonPassController : public engine::core::Component {
 public:
  std::shared_ptr<progression::SeasonDefinition> season;
  engine::core::Ref<engine::ui::Button> backButton;
  engine::core::Ref<engine::ui::Button> homeButton;
  engine::core::Ref<engine::ui::Button> claimAllButton;
  engine::core::Ref<engine::ui::Text> claimAllLabel;
  engine::core::Ref<engine::ui::Button> activateButton;
  engine::core::Ref<engine::ui::Text> activateLabel;
  engine::core::Ref<GoldPassDialog> premiumDialog;
  engine::core::Ref<engine::ui::Text> premiumPrice;
  engine::core::Ref<engine::ui::Text> freeActiveHint;
  engine::core::Ref<engine::ui::Text> goldPremiumHint;
  engine::core::Ref<engine::ui::Text> seasonLabel;
  engine::core::Ref<engine::ui::Text> timerCaption;
  engine::core::Ref<engine::ui::Text> timerLabel;
  engine::core::Ref<engine::ui::Text> passXpLabel;
  engine::core::Ref<engine::ui::Text> tierLabel;
  engine::core::Ref<engine::ui::Text> freeLabel;
  engine::core::Ref<engine::ui::Text> goldLabel;
  engine::core::Ref<engine::ui::Text> coinsLabel;
  engine::core::Ref<engine::ui::Text> gemsLabel;
  engine::core::Ref<engine::ui::Text> feedbackLabel;
  engine::core::Ref<engine::ui::Slider> xpBar;
  engine::core::Ref<engine::ui::ScrollRect> scroll;
  std::vector<engine::core::Ref<SeasonRewardCard>> cards;
  // Marker i shows whether tier i + 1 is reached.
  std::vector<engine::core::Ref<engine::ui::Image>> tierMarkers;
  std::shared_ptr<engine::render::Sprite> reachedMarker;
  std::shared_ptr<engine::render::Sprite> lockedMarker;

  // `back` runs when the screen closes by Back.
  void Show(std::function<void()> back);
  // Stays open while an inner dialog takes the press.
  void Back();
  void Hide();
  void Refresh();
  // Scrolls the row so that the tier's cards come into view.
  void FocusTier(int32_t tier);
  bool IsVisible() const;
  const std::shared_ptr<progression::SeasonDefinition>& Definition() const { return season; }
  std::vector<SeasonRewardCard*> Cards() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  static engine::core::Task<void> RunClaimAll(engine::core::Ref<SeasonPassController> self,
                                              std::shared_ptr<progression::SeasonDefinition> s);
  void RefreshTimer();
  void RefreshFeedback();
  void RefreshCards();
  void ClaimAll();
  void ShowClaim(const progression::SeasonClaimResult& result);
  void ShowPremium();

  std::function<void()> onBack_;
  std::optional<progression::SeasonClaimResult> lastClaim_;
  int32_t lastClaimAll_ = 0;
  double nextTimer_ = 0;
  engine::core::Subscriptions wiring_;
};

}  // namespace brasswold::lobby
