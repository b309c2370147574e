#pragma once
// A small help popup of the lobby that explains power level, stars, coins and rarity.

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace brasswold::lobby {

class ProgressionInfoPopup : public engine::core::Component {
 public:
  static constexpr const char* kTitle = "PROGRESSION INFO";
  static constexpr const char* Explanation =
      "Power Level improves health and damage.\nStars show its tier, with no extra bonus.\nCoins "
      "buy the next Power Level.\nRarity is a category, with no stat bonus.";

  // Authored; each may be missing.
  engine::core::Ref<engine::ui::Button> openButton;
  engine::core::Ref<engine::ui::Button> closeButton;
  engine::core::Ref<engine::core::GameObject> panel;
  engine::core::Ref<engine::ui::Text> title;
  engine::core::Ref<engine::ui::Text> body;

  // Shows the panel above its siblings.
  void Open();
  void Close();
  bool IsOpen() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void RefreshTexts();

  engine::core::Subscriptions wiring_;
};

}  // namespace brasswold::lobby
