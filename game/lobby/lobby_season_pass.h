#pragma once
// The lobby's season pass widget: the season, the player's tier and pass XP, and whether the
// Gold Pass is held, with a way to buy it. A click opens the full season pass screen through
// the lobby root above it.

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/lobby/gold_pass_dialog.h"

namespace brasswold::lobby {

class LobbySeasonPass : public engine::core::Component {
 public:
  template <class T>
  using Ref = engine::core::Ref<T>;

  // Authored; the premium button, its label and the dialog may be missing.
  Ref<engine::ui::Button> openButton;
  Ref<engine::ui::Text> seasonLabel;
  Ref<engine::ui::Text> tierLabel;
  Ref<engine::ui::Text> xpLabel;
  Ref<engine::ui::Text> goldLabel;
  Ref<engine::ui::Text> premiumHint;
  Ref<engine::ui::Button> premiumButton;
  Ref<engine::ui::Text> premiumLabel;
  Ref<GoldPassDialog> premiumDialog;
  Ref<engine::ui::Slider> xpBar;

  // Redraws from the profile.
  void Refresh();
  // The open button: the season pass screen, through the lobby root among the parents.
  void Open();
  // The premium button: the Gold Pass checkout.
  void ShowPremium();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::core::Subscriptions wiring_;
};

}  // namespace brasswold::lobby
