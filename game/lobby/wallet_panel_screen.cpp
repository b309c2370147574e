#include "game/lobby/wallet_panel_screen.h"

#include <string>

#include "engine/core/scene.h"
#include "engine/ui/default_controls.h"
#include "game/lobby/lobby_widgets.h"
#include "game/lobby/wallet_account_panel.h"
#include "game/lobby/wallet_settings_entry.h"
#include "game/localization/ui_localization_root.h"

namespace brasswold::lobby {

namespace {

using engine::Vector2;
using engine::core::GameObject;
namespace ui = engine::ui;
namespace controls = engine::ui::controls;

// The card is laid out in units a little under twice the canvas' and scaled to fit, like the
// settings popup; the buttons are placed from the card's centre.
constexpr float kPadding = 72;
constexpr float kTitleFont = 64;
constexpr float kStatusFont = 44;
constexpr float kDetailsFont = 38;
constexpr float kButtonFont = 40;
constexpr float kManageRowY = -250;
constexpr float kActionRowY = -420;

ui::Text* HeaderLine(const std::string& name, GameObject* card, float top, float height, float size,
                     ui::Color colour) {
  ui::Text* line = widgets::CreateFittedText(name, card, size, int(size * 0.6f), colour,
                                             ui::TextAnchor::MiddleLeft, true);
  line->rectTransform()->Set({0, 1}, {1, 1}, {0, 1}, {kPadding, -top},
                             {-2 * kPadding - 160, height});
  return line;
}

ui::Button* ActionButton(const std::string& name, GameObject* card, Vector2 centre, Vector2 size,
                         ui::Color colour, ui::Color labelColour,
                         engine::core::Ref<ui::Text>& label) {
  ui::Button* button = widgets::CreateStateButton(name, card, size, kButtonFont);
  button->GetComponent<ui::RectTransform>()->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, centre,
                                                 size);
  button->targetGraphic()->SetColor(colour);
  label = button->GetComponentInChildren<ui::Text>();
  label->SetColor(labelColour);
  return button;
}

// Refresh, disconnect and delete: only while an account is in use.
void BuildManageRow(WalletAccountPanel& p, GameObject* card) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  constexpr Vector2 kSize{540, 104};
  p.refresh = ActionButton("Button_Refresh", card, {-580, kManageRowY}, kSize, theme.button,
                           theme.buttonText, p.refreshLabel);
  p.disconnect = ActionButton("Button_Disconnect", card, {0, kManageRowY}, kSize, theme.button,
                              theme.buttonText, p.disconnectLabel);
  p.deleteButton = ActionButton("Button_Delete", card, {580, kManageRowY}, kSize, theme.danger,
                                theme.buttonText, p.deleteLabel);
}

// The choice of the moment at the bottom right, the way out (or the fresh start) beside it.
void BuildActionRow(WalletAccountPanel& p, GameObject* card) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  p.secondary = ActionButton("Button_Secondary", card, {-60, kActionRowY}, {480, 120},
                             theme.panelRaised, theme.text, p.secondaryLabel);
  p.primary = ActionButton("Button_Primary", card, {540, kActionRowY}, {640, 120}, theme.accent,
                           theme.field, p.primaryLabel);
}

}  // namespace

GameObject* BuildWalletPanel(GameObject* parent) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  ui::Image* shade = controls::CreateImage("WalletPanel", parent, nullptr, theme.shade);
  shade->rectTransform()->SetStretch();
  GameObject* root = shade->gameObject();
  // Opaque: the settings beneath would read through the card's text.
  ui::Color cardColour = theme.panel;
  cardColour.a = 1;
  ui::Image* cardImage = controls::CreatePanel("Panel", root, cardColour);
  cardImage->rectTransform()->SetSizeDelta({kWalletCardWidth, kWalletCardHeight});
  GameObject* card = cardImage->gameObject();

  auto* p = root->AddComponent<WalletAccountPanel>();
  p->panel = cardImage->rectTransform();
  p->title = HeaderLine("Title", card, 48, 96, kTitleFont, theme.text);
  p->status = HeaderLine("Status", card, 160, 64, kStatusFont, theme.accent);
  p->status->SetSupportRichText(false);  // it ends in the server's wallet
  ui::Text* details = controls::CreateText("Details", card, "", kDetailsFont, theme.text,
                                           ui::TextAnchor::UpperLeft);
  details->SetResizeTextForBestFit(true);
  details->SetResizeTextMinSize(24);
  details->SetResizeTextMaxSize(int(kDetailsFont));
  // Product and order ids are the server's: shown as they are, never as markup.
  details->SetSupportRichText(false);
  details->rectTransform()->Set({0, 1}, {1, 1}, {0, 1}, {kPadding, -248}, {-2 * kPadding, 500});
  p->details = localization::UiLocalizationRoot::Exempt(details);
  p->close = widgets::CreateCloseButton(card, 110, 40);
  BuildManageRow(*p, card);
  BuildActionRow(*p, card);
  return root;
}

void RegisterWalletPanel() {
  engine::core::Templates::Register(WalletAccountPanel::kTemplatePath, &BuildWalletPanel);
  WalletSettingsEntry::SetPanelOpener(&WalletAccountPanel::Open);
}

}  // namespace brasswold::lobby
