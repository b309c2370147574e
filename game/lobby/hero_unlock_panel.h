#pragma once
// The unlock side of the collection's details: for a locked hero the balances against both
// prices and a button per currency; for an unlocked one the upgrade preview instead. A gem
// unlock asks first; a completed unlock is announced with a dialog whose button selects the new
// hero. While the dialog is open every other control of the scene is held disabled, and the
// collection's navigation (tabs, Escape) stays still until the frame after it closed.
//
// The dialog: closed -> confirmation (gems button) -> announcement (gem unlock done) -> closed;
// closed -> announcement (credit unlock done). Cancel, Escape, leaving the screen and a failed
// gem unlock close it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/task.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/characters/hero_definition.h"
#include "game/lobby/control_hold.h"

namespace brasswold::lobby {

class HeroUnlockPanel : public engine::core::Component {
 public:
  using HeroPtr = std::shared_ptr<characters::HeroDefinition>;

  // Authored (labels, the preview and the price labels may be missing).
  engine::core::Ref<engine::core::GameObject> costsRoot;
  engine::core::Ref<engine::core::GameObject> upgradePreview;
  engine::core::Ref<engine::ui::Text> balancesLabel;
  engine::core::Ref<engine::ui::Text> creditsButtonLabel;
  engine::core::Ref<engine::ui::Text> gemsButtonLabel;
  engine::core::Ref<engine::ui::Text> creditsPriceLabel;
  engine::core::Ref<engine::ui::Text> gemsPriceLabel;
  engine::core::Ref<engine::ui::Button> creditsButton;
  engine::core::Ref<engine::ui::Button> gemsButton;
  engine::core::Ref<engine::core::GameObject> dialog;
  engine::core::Ref<engine::ui::Text> dialogTitle;
  engine::core::Ref<engine::ui::Text> dialogName;
  engine::core::Ref<engine::ui::Text> dialogBody;
  engine::core::Ref<engine::ui::Image> dialogPortrait;
  engine::core::Ref<engine::ui::Text> confirmLabel;
  engine::core::Ref<engine::ui::Text> cancelLabel;
  engine::core::Ref<engine::ui::Button> confirmButton;
  engine::core::Ref<engine::ui::Button> cancelButton;

  // Redraws the panel for that hero (none: nothing to unlock).
  void Show(HeroPtr hero);
  void Close();
  bool IsDialogOpen() const;
  // The dialog is open, or it closed during this frame.
  bool BlocksCollectionNavigation() const;
  // True while the open dialog asks to confirm a gem unlock; false for an announcement.
  bool IsGemConfirmation() const { return gemConfirmation_; }
  const HeroPtr& Inspected() const { return inspected_; }
  const HeroPtr& TransactionHero() const { return transactionHero_; }

  // The buttons' handlers.
  void UnlockCredits();
  void ConfirmGems();
  void Confirm();

  // The player asked to select the hero just unlocked.
  engine::core::Event<std::string>& SelectRequested() { return selectRequested_; }
  // Raised after the dialog closed and gave the held controls back: what lies beneath redraws
  // from the state of now, so that a control whose reason to be on went away meanwhile (coins
  // spent elsewhere) does not come back on.
  engine::core::Event<>& Closed() { return closed_; }

 protected:
  void Awake() override;
  void OnDestroy() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Open(HeroPtr hero, bool confirmation);
  void ShowAnnouncement();
  static engine::core::Task<void> RunCreditUnlock(engine::core::Ref<HeroUnlockPanel> self,
                                                  HeroPtr hero);
  static engine::core::Task<void> RunGemUnlock(engine::core::Ref<HeroUnlockPanel> self,
                                               HeroPtr hero);

  HeroPtr inspected_;
  HeroPtr transactionHero_;
  bool gemConfirmation_ = false;
  int64_t closeFrame_ = -1;
  ControlHold hold_;
  engine::core::Subscriptions clicks_;
  engine::core::Event<std::string> selectRequested_;
  engine::core::Event<> closed_;
};

}  // namespace brasswold::lobby
