#pragma once
// The shop screen: the balances, four sections on one horizontally scrolling page reached by
// tabs, the offer of the day, and a card per offer. Offers priced in gems (coin packs, chests)
// are bought in the screen's own purchase dialog; offers priced in USDC go to the checkout
// dialog. A chest the player already keeps is opened instead of bought.
//
// The purchase dialog runs through closed, open, in flight and showing a result; the in-flight
// state is marked by an InvalidOffer result, so a second confirmation sends nothing and a redraw
// meanwhile keeps the confirm button off. A result is applied only to the dialog that asked
// for it.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/task.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "game/lobby/control_hold.h"
#include "game/lobby/gold_pass_dialog.h"
#include "game/lobby/shop_offer_card.h"
#include "game/progression/economy_types.h"
#include "game/progression/shop_catalog.h"

namespace brasswold::lobby {

class ShopController : public engine::core::Component {
 public:
  static constexpr size_t kSectionCount = 4;
  // The English names of the tabs and section headings, by ShopSection.
  static constexpr std::array<const char*, kSectionCount> SectionKeys = {"DAILY", "CHEST",
                                                                         "GOLD PACK", "GEM PACK"};

  std::shared_ptr<progression::ShopCatalog> catalog;
  engine::core::Ref<engine::ui::Button> backButton;
  engine::core::Ref<engine::ui::Button> homeButton;
  std::vector<engine::core::Ref<engine::ui::Button>> tabs;
  std::vector<engine::core::Ref<engine::ui::Text>> tabLabels;
  // A heading may be missing.
  std::vector<engine::core::Ref<engine::ui::Text>> sectionLabels;
  std::vector<engine::core::Ref<engine::ui::RectTransform>> sections;
  engine::core::Ref<engine::ui::ScrollRect> scroll;
  engine::core::Ref<engine::ui::RectTransform> focus;
  engine::core::Ref<engine::ui::Text> titleLabel;
  engine::core::Ref<engine::ui::Text> coinsLabel;
  engine::core::Ref<engine::ui::Text> gemsLabel;
  engine::core::Ref<engine::ui::Text> demoLabel;
  engine::core::Ref<engine::ui::Text> dailyTitle;
  engine::core::Ref<engine::ui::Text> dailySubtitle;
  engine::core::Ref<engine::ui::Text> dailyBonus;
  engine::core::Ref<engine::ui::Text> dailyComparison;
  engine::core::Ref<engine::ui::Text> dailyDiscount;
  engine::core::Ref<engine::ui::Text> dailyRewardType;
  std::vector<engine::core::Ref<ShopOfferCard>> cards;
  engine::core::Ref<engine::core::GameObject> dialog;
  engine::core::Ref<engine::ui::Text> dialogTitle;
  engine::core::Ref<engine::ui::Text> dialogBody;
  engine::core::Ref<engine::ui::Text> dialogPrice;
  engine::core::Ref<engine::ui::Text> confirmLabel;
  engine::core::Ref<engine::ui::Text> cancelLabel;
  engine::core::Ref<engine::ui::Image> dialogIcon;
  engine::core::Ref<engine::ui::Button> confirmButton;
  engine::core::Ref<engine::ui::Button> cancelButton;
  engine::core::Ref<engine::core::GameObject> dialogRewards;
  engine::core::Ref<engine::ui::Text> dialogCoins;
  engine::core::Ref<engine::ui::Text> dialogCredits;
  engine::core::Ref<engine::ui::Image> dialogPriceIcon;  // optional
  // What the dialog shows for an offer the catalogue gives no illustration, by ShopReward.
  std::array<std::shared_ptr<engine::render::Sprite>, 4> rewardIcons{};
  // The checkout for offers sold in USDC; the shop works without one.
  engine::core::Ref<GoldPassDialog> premiumDialog;

  // `back` runs when the screen closes by Back. Opens on the daily section with no dialog.
  void Show(std::function<void()> back);
  void Hide();
  // Closes an open dialog and stays; otherwise leaves.
  void Back();
  bool IsVisible() const;
  // The purchase dialog, or the checkout dialog over the shop.
  bool IsDialogOpen() const;
  void SelectSection(progression::ShopSection section);
  void Refresh();
  void OpenOffer(const std::string& id);
  void CloseDialog();

  const std::shared_ptr<progression::ShopCatalog>& Catalog() const { return catalog; }
  std::vector<ShopOfferCard*> Cards() const;
  progression::ShopSection SelectedSection() const { return selectedSection_; }
  const std::optional<progression::ShopPurchaseResult>& LastResult() const { return lastResult_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  static engine::core::Task<void> RunConfirm(engine::core::Ref<ShopController> self,
                                             std::string offerId, bool stored,
                                             std::shared_ptr<progression::ShopCatalog> c);
  bool IsPurchaseDialogOpen() const;
  const progression::ShopOffer* PendingOffer() const;
  void Confirm();
  void ShowResult(progression::ShopPurchaseResult result);
  void RefreshDialog();
  void RefreshDaily();
  engine::core::Routine ChestPulse();

  std::function<void()> onBack_;
  std::optional<std::string> pendingOfferId_;
  ControlHold hold_;
  std::optional<progression::ShopPurchaseResult> lastResult_;
  progression::ShopSection selectedSection_ = progression::ShopSection::Daily;
  bool openingStored_ = false;
  engine::core::Subscriptions wiring_;
};

}  // namespace brasswold::lobby
