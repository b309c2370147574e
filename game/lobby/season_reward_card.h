/*
 * Presents a reward card whose authored fields name both the reward and the widgets that show it.
 * Bind gives it the season to read from and draws it, and Refresh redraws it later. A claim, from
 * the button or a direct call, ends in a redraw if the card still exists, and a successful one is
 * then announced through Claimed().
 */
#pragma once
// One reward of one track and tier of the season pass, with its own Claim button. It holds no
// progression of its own: every redraw reads the reward's state afresh.

#include <array>
#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/task.h"
#include "engine/ui/default_controls.h"
#include "game/progression/economy_types.h"
#include "game/progression/season_claim_result.h"
#include "game/progression/season_definition.h"

namespace brasswold::lobby {

class SeasonRewardCard : public engine::core::Component {
 public:
  // Authored: the reward shown.
  progression::SeasonTrack track = progression::SeasonTrack::Free;
  // Together with track this picks the reward out of the bound season, so both need their values
  // before Bind draws.
  int32_t tier = 1;
  engine::core::Ref<engine::ui::Text> valueLabel;
  engine::core::Ref<engine::ui::Text> rewardLabel;
  engine::core::Ref<engine::ui::Text> statusLabel;
  engine::core::Ref<engine::ui::Image> icon;
  engine::core::Ref<engine::ui::Image> frame;
  engine::core::Ref<engine::core::GameObject> lockRoot;
  engine::core::Ref<engine::core::GameObject> claimedRoot;
  engine::core::Ref<engine::ui::Button> claimButton;
  engine::core::Ref<engine::ui::Text> claimLabel;
  std::shared_ptr<engine::render::Sprite> coinsIcon;
  std::shared_ptr<engine::render::Sprite> creditsIcon;
  std::shared_ptr<engine::render::Sprite> gemsIcon;
  std::array<engine::ui::Color, 5> rarityTints{};  // indexed by HeroRarity
  // The two frame sprites serve rewards drawn without a hero; a null one leaves the frame's
  // current sprite in place.
  std::shared_ptr<engine::render::Sprite> freeFrame;
  std::shared_ptr<engine::render::Sprite> goldFrame;
  engine::core::Ref<engine::ui::Image> surfaceHighlight;
  engine::core::Ref<engine::core::GameObject> availableGlow;

  void Bind(std::shared_ptr<progression::SeasonDefinition> definition);
  void Refresh();
  // Does not wait for the outcome, which shows up later as a redraw.
  void Claim();
  progression::SeasonRewardState State() const;
  progression::SeasonTrack Track() const { return track; }
  int32_t Tier() const { return tier; }
  engine::ui::Button* ClaimButton() const { return claimButton.get(); }
  engine::core::Event<const progression::SeasonClaimResult&>& Claimed() { return claimed_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  // Holds the card through a Ref rather than a raw pointer, so it can tell after the await whether
  // the card is gone.
  static engine::core::Task<void> RunClaim(engine::core::Ref<SeasonRewardCard> self,
                                           progression::SeasonTrack track, int32_t tier,
                                           std::shared_ptr<progression::SeasonDefinition> season);
  void ShowReward(const progression::SeasonReward& reward);
  void ShowState(progression::SeasonRewardState state);

  std::shared_ptr<progression::SeasonDefinition> season_;
  // The undimmed frame colour, kept between ShowReward and ShowState.
  engine::ui::Color frameColour_ = engine::ui::kWhite;
  engine::core::Event<const progression::SeasonClaimResult&> claimed_;
  engine::core::Subscription clicked_;
};

}  // namespace brasswold::lobby
