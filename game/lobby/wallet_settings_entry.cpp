/*
 * Runs the settings row that opens the wallet panel through an opener installed from outside, so
 * this code needs no knowledge of the panel. While enabled, the row listens for clicks and
 * language changes; both paths ask the settings screen above it whether it was opened from pause.
 */
#include "game/lobby/wallet_settings_entry.h"

#include <utility>

#include "engine/core/game_object.h"
#include "game/lobby/settings_controller.h"
#include "game/localization/game_localization.h"

namespace brasswold::lobby {

namespace {

WalletSettingsEntry::PanelOpener& Opener() {
  static WalletSettingsEntry::PanelOpener opener;
  return opener;
}

}  // namespace

void WalletSettingsEntry::SetPanelOpener(PanelOpener opener) {
  Opener() = std::move(opener);
}

void WalletSettingsEntry::Awake() {
  button_ = GetComponent<engine::ui::Button>();
  for (engine::ui::Text* text : gameObject()->GetComponentsInChildren<engine::ui::Text>()) {
    label_ = text;
    break;
  }
}

void WalletSettingsEntry::OnEnable() {
  if (engine::ui::Button* button = button_.get())
    wiring_ += button->onClick().Subscribe([this] { OnClick(); });
  // OnDisable clears these subscriptions; otherwise a second enable would subscribe again and one
  // click would open the panel twice.
  wiring_ += localization::GameLocalization::Changed().Subscribe([this] { Refresh(); });
  Refresh();
}

void WalletSettingsEntry::OnDisable() {
  wiring_.Clear();
}

SettingsController* WalletSettingsEntry::Settings() const {
  return gameObject()->GetComponentInParent<SettingsController>(true);
}

bool WalletSettingsEntry::FromPause() const {
  const SettingsController* settings = Settings();
  return settings && settings->ReturnContext() == settings::SettingsReturnContext::Pause;
}

void WalletSettingsEntry::Refresh() {
  if (engine::ui::Text* label = label_.get())
    label->SetText(localization::GameLocalization::T(kLabel));
  if (engine::ui::Button* button = button_.get()) button->SetInteractable(!FromPause());
}

void WalletSettingsEntry::OnClick() {
  // Checked again here because Refresh sets the button only on enabling and on a language change.
  if (FromPause()) return;
  if (const PanelOpener& open = Opener()) open(gameObject());
}

}  // namespace brasswold::lobby
