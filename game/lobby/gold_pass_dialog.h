#pragma once
// The modal dialog through which a product is bought for USDC: the season's Gold Pass (no shop
// offer) or a shop offer priced in USDC. It connects the wallet or settles the guest question
// when the account needs it, runs the account client's one-tap purchase and shows each stage
// as it happens, including the player-started recovery of an interrupted payment.
//
// Every flow it starts carries the checkout generation of its start; opening, closing and
// disabling advance it, so a flow that outlives its opening never touches a later one. While
// the dialog is open every other control of the scene is held non-interactable.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/task.h"
#include "engine/math/types.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/cloud/purchase_stage.h"
#include "game/lobby/control_hold.h"
#include "game/lobby/premium_dialog_step.h"
#include "game/progression/shop_offer.h"

namespace engine::render {
class Sprite;
}

namespace brasswold::lobby {

class GoldPassDialog : public engine::core::Component {
 public:
  // The Gold Pass's price while no server price is known.
  static constexpr const char* kDemoPrice = "9.99 USDC";
  static constexpr const char* kNotice = "SOLANA MAINNET · REAL USDC";
  static constexpr double kTransitionSeconds = 0.2;
  // The id the dialog reports for the Gold Pass (and for an offer without an id).
  static constexpr const char* kGoldPassOfferId = "gold-pass";
  static constexpr const char* kGoldPassProduct = "GOLD_PASS_SEASON_1";

  // Authored (any may be missing; what is missing is skipped).
  engine::core::Ref<engine::ui::RectTransform> panel;
  engine::core::Ref<engine::ui::CanvasGroup> fade;
  engine::core::Ref<engine::ui::Text> title;
  engine::core::Ref<engine::ui::Text> seasonLabel;
  engine::core::Ref<engine::ui::Text> price;
  engine::core::Ref<engine::ui::Text> primaryLabel;
  engine::core::Ref<engine::ui::Text> secondaryLabel;
  engine::core::Ref<engine::ui::Text> previewNotice;
  engine::core::Ref<engine::ui::Button> closeButton;
  engine::core::Ref<engine::ui::Button> primaryButton;
  engine::core::Ref<engine::ui::Button> secondaryButton;
  engine::core::Ref<engine::core::GameObject> productRoot;
  engine::core::Ref<engine::core::GameObject> goldContent;
  engine::core::Ref<engine::core::GameObject> shopContent;
  engine::core::Ref<engine::core::GameObject> messageRoot;
  // The block that holds the title and the season label.
  engine::core::Ref<engine::ui::RectTransform> titleBlock;
  engine::core::Ref<engine::ui::Image> illustration;
  engine::core::Ref<engine::ui::Image> glow;
  std::shared_ptr<engine::render::Sprite> goldTicket;
  std::shared_ptr<engine::render::Sprite> dailyChest;
  engine::core::Ref<engine::ui::Text> premiumTrack;
  engine::core::Ref<engine::ui::Text> includesLabel;
  engine::core::Ref<engine::ui::Text> heroesLabel;
  engine::core::Ref<engine::ui::Text> retroactiveLabel;
  std::vector<engine::core::Ref<engine::ui::Text>> currencyAmounts;
  std::vector<engine::core::Ref<engine::ui::Text>> currencyLabels;
  std::vector<engine::core::Ref<engine::ui::Text>> heroNames;
  std::vector<engine::core::Ref<engine::ui::Text>> heroBadges;
  engine::core::Ref<engine::ui::Text> quantity;
  engine::core::Ref<engine::ui::Text> bonus;
  engine::core::Ref<engine::ui::Text> valueBadge;
  engine::core::Ref<engine::ui::Text> shopNotice;
  engine::core::Ref<engine::ui::Text> messageTitle;
  engine::core::Ref<engine::ui::Text> messageBody;

  // Opens the dialog over whatever is on screen; no offer means the Gold Pass. Ignored while
  // it is visible.
  void Open(const progression::ShopOffer* subject = nullptr);
  // The Gold Pass.
  void Show() { Open(nullptr); }
  // Only an offer priced in USDC.
  void ShowOffer(const progression::ShopOffer& subject);
  // The shop's way in: an offer priced in USDC, while the dialog is hidden and the account
  // client is not busy. It opens on the product view; the player starts the purchase.
  void ShowOfferAndBuy(const progression::ShopOffer* subject);
  // The animated close; refused while hidden, closing, connecting or while the account client
  // is busy.
  void Dismiss();
  // The immediate close, for hosts that go away.
  void Close();
  // The dialog's object is active in the scene.
  bool IsVisible() const;
  // The primary button's action: connect, settle the guest question, buy, recover or finish.
  void Advance();
  // The secondary button's action: start fresh on the first connection, otherwise dismiss.
  void Secondary();

  PremiumDialogStep Step() const { return step_; }
  const std::optional<progression::ShopOffer>& Offer() const { return offer_; }
  std::string OfferId() const;
  // The server's price of the subject's product when known, else the offer's own price (or
  // the Gold Pass's) in USDC.
  std::string PriceLabel() const;
  engine::ui::Button* PrimaryButton() const { return primaryButton.get(); }
  engine::ui::Button* SecondaryButton() const { return secondaryButton.get(); }
  engine::ui::Button* CloseButton() const { return closeButton.get(); }
  // The panel's scale that fits the dialog's rectangle.
  engine::Vector3 FittedScale() const { return fittedScale_; }
  bool Closing() const { return closing_; }
  bool Connecting() const { return connecting_; }
  bool InTransition() const { return transition_.has_value(); }

  // Raised after the dialog closed and gave the held controls back, so the views beneath
  // redraw from the state of now.
  engine::core::Event<>& Closed() { return closed_; }

  // Redraws from the account client and the subject.
  void Refresh();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void LateUpdate() override;

 private:
  enum class Flow { Connect, MigrateImport, MigrateFresh, Purchase, Recover };
  struct Transition {
    bool opening = true;
    float start = 0;
    double elapsed = 0;
  };

  // What a redraw shows, from the account client, the subject and the dialog's own state.
  struct Shown {
    PremiumDialogStep view = PremiumDialogStep::Product;
    bool product = true, choosing = false, inCheckout = false;
    bool daily = false;
    bool accountBusy = false, busy = false;
    cloud::PurchaseStage stage = cloud::PurchaseStage::Ready;
    bool recovery = false, granted = false, insufficientSol = false;
    bool owned = false, ready = false;
  };
  Shown Evaluate() const;
  void RefreshHeader(const Shown& v);
  void RefreshButtons(const Shown& v);
  void RefreshMessage(const Shown& v);
  static std::string Status(const Shown& v);

  void StartFlow(Flow flow);
  static engine::core::Task<void> RunFlow(engine::core::Ref<GoldPassDialog> self, Flow flow,
                                          int32_t attempt);
  void StartTransition(bool opening);
  void StepTransition();
  void Fit();
  void ApplyLayout(PremiumDialogStep view, bool secondaryShown);
  void RefreshGoldContent();
  void RefreshShopContent();
  std::string SeasonName() const;

  ControlHold hold_;
  engine::core::Ref<engine::core::GameObject> previousSelection_;
  std::optional<progression::ShopOffer> offer_;
  std::optional<Transition> transition_;
  bool closing_ = false;
  engine::Vector3 fittedScale_{1, 1, 1};
  engine::Vector2 lastParentSize_{0, 0};
  bool checkout_ = false;
  bool connecting_ = false;
  std::optional<std::string> connectionNotice_;
  int32_t checkoutGeneration_ = 0;
  PremiumDialogStep step_ = PremiumDialogStep::Product;
  engine::core::Subscriptions wiring_;
  engine::core::Event<> closed_;
};

// The Gold Pass's controls on a view of the season (any may be missing).
struct GoldPassControls {
  engine::ui::Text* name = nullptr;
  engine::ui::Button* unlock = nullptr;
  engine::ui::Text* unlockLabel = nullptr;
  engine::ui::Text* price = nullptr;
};
// Shows whether the pass is held (the unlock button off once it is) and its price: the
// dialog's, which is the server's once the account knows it; the fixed one without a dialog.
void ShowGoldPass(const GoldPassControls& controls, bool held, const GoldPassDialog* dialog);

}  // namespace brasswold::lobby
