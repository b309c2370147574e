#pragma once
// The settings row that opens the wallet and account panel. It is switched off while the
// settings screen was opened from a match's pause menu: account operations do not run under a
// paused match.

#include <functional>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace brasswold::lobby {

class SettingsController;

class WalletSettingsEntry : public engine::core::Component {
 public:
  static constexpr const char* kLabel = "WALLET & CLOUD ACCOUNT";

  // How a click opens the wallet and account panel; `caller` is this row's object. The panel
  // installs it when it registers (once per program); until then the row opens nothing.
  using PanelOpener = std::function<void(engine::core::GameObject* caller)>;
  static void SetPanelOpener(PanelOpener opener);

  // Found at creation: the button on this object and the first active label below it.
  engine::ui::Button* Button() const { return button_.get(); }
  engine::ui::Text* Label() const { return label_.get(); }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  SettingsController* Settings() const;
  bool FromPause() const;
  void Refresh();
  void OnClick();

  engine::core::Ref<engine::ui::Button> button_;
  engine::core::Ref<engine::ui::Text> label_;
  engine::core::Subscriptions wiring_;
};

}  // namespace brasswold::lobby
