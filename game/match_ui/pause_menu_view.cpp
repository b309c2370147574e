/*
 * Assembles the pause menu in code: a root object carrying PauseMenuController, with two dialogs
 * beneath it, the pause panel and the leave confirmation. CreateDialog makes a shade with a titled
 * panel on it, and CreateMenuButton places the buttons on that panel. BuildPauseMenu then passes
 * the finished parts to the controller through Configure and hides both dialogs, leaving it to the
 * controller to show them.
 */
#include "game/match_ui/pause_menu_view.h"

#include <string>

#include "engine/ui/default_controls.h"
#include "game/match_ui/match_widgets.h"

namespace brasswold::match_ui {

namespace {

using engine::Vector2;
using engine::core::GameObject;
namespace ui = engine::ui;
namespace w = widgets;

constexpr Vector2 kButtonSize{360, 64};
constexpr Vector2 kPairButtonSize{260, 64};
// Distance between the centres of stacked buttons: 64 of button height plus a gap of 16.
constexpr float kButtonStep = 80;

// The shade is the root and the panel its child, so switching the root on or off handles the whole
// dialog, while contents are added to the panel.
struct Dialog {
  GameObject* root = nullptr;
  GameObject* panel = nullptr;
};

// A centred panel over a full-screen shade (it dims the match and takes its clicks), with its
// title at the top.
Dialog CreateDialog(const std::string& name, GameObject* canvas, Vector2 size,
                    const std::string& title) {
  ui::Image* shade = ui::controls::CreateImage(name, canvas, nullptr, w::Theme().shade);
  shade->rectTransform()->SetStretch();
  ui::Image* panel = w::Panel("Panel", shade->gameObject(), w::Theme().panel, w::kCentre,
                              w::kCentre, {0, 0}, size);
  GameObject* heading =
      w::Box("Title", panel->gameObject(), w::kTop, w::kTop, {0, -24}, {size.x - 48, 64});
  w::Label("Label", heading, title, w::kHeadline, w::Theme().text, ui::TextAnchor::MiddleCenter);
  return {shade->gameObject(), panel->gameObject()};
}

// A button whose bold label shrinks to fit long translations.
ui::Button* CreateMenuButton(const std::string& name, GameObject* parent,
                             const std::string& english, ui::Color colour, ui::Color textColour,
                             Vector2 anchor, Vector2 position, Vector2 size) {
  ui::Button* button = ui::controls::CreateButton(name, parent, "", size);
  button->targetGraphic()->SetColor(colour);
  w::Place(button->gameObject(), anchor, w::kCentre, position, size);
  // The control's own label gives way to one in the screens' type scale.
  ui::Text* own = button->GetComponentInChildren<ui::Text>();
  // The lookup runs before the new label is added below, so it can only find the control's own
  // text. It relies on CreateButton making one even for an empty string.
  own->gameObject()->SetActive(false);
  GameObject* box = w::Box("Label", button->gameObject(), w::kCentre, w::kCentre, {0, 0},
                           {size.x - 32, size.y - 12});
  w::Label("Text", box, english, w::kLarge, textColour, ui::TextAnchor::MiddleCenter);
  return button;
}

}  // namespace

PauseMenuController* BuildPauseMenu(GameObject* canvas) {
  const ui::UiTheme& theme = w::Theme();
  GameObject* root = ui::CreateUiObject("Pause Menu", canvas);
  root->GetComponent<ui::RectTransform>()->SetStretch();
  // The controller sits on the root, which stays active, and not on a dialog: it must keep polling
  // Escape while both dialogs are hidden.
  auto* pause = root->AddComponent<PauseMenuController>();

  const Dialog view = CreateDialog("PauseView", root, {440, 400}, "PAUSE");
  // The three buttons are centred at 56, -24 and -104. In a panel 400 high the title ends at 112,
  // 24 above the first button, and the last button ends at -136, 64 above the bottom edge.
  ui::Button* resume = CreateMenuButton("Button_Resume", view.panel, "RESUME", theme.accent,
                                        theme.field, w::kCentre, {0, 56}, kButtonSize);
  ui::Button* settings =
      CreateMenuButton("Button_Settings", view.panel, "SETTINGS", theme.button, theme.buttonText,
                       w::kCentre, {0, 56 - kButtonStep}, kButtonSize);
  ui::Button* leave =
      CreateMenuButton("Button_BackToLobby", view.panel, "BACK TO LOBBY", theme.panelRaised,
                       theme.text, w::kCentre, {0, 56 - 2 * kButtonStep}, kButtonSize);

  const Dialog confirm = CreateDialog("LeaveConfirmation", root, {640, 320}, "LEAVE MATCH?");
  GameObject* body = w::Box("Body", confirm.panel, w::kCentre, w::kCentre, {0, 16}, {576, 96});
  w::Label("Text", body, "RETURN TO THE LOBBY?\nCURRENT MATCH PROGRESS WILL BE LOST.", w::kBody,
           theme.mutedText, ui::TextAnchor::MiddleCenter, false);
  // Two buttons 260 wide centred at -140 and 140 cover -270 to -10 and 10 to 270, which leaves 20
  // between them and 50 to each side of the 640 panel.
  ui::Button* cancel = CreateMenuButton("Button_Cancel", confirm.panel, "CANCEL", theme.button,
                                        theme.buttonText, w::kBottom, {-140, 64}, kPairButtonSize);
  ui::Button* confirmLeave =
      CreateMenuButton("Button_Leave", confirm.panel, "LEAVE", theme.danger, theme.buttonText,
                       w::kBottom, {140, 64}, kPairButtonSize);

  // The two nulls are the settings popup and the result controller. Until a popup is assigned,
  // OpenSettings returns without doing anything; the result controller is searched for in the
  // scene.
  pause->Configure(view.root, resume, settings, leave, nullptr, confirm.root, confirmLeave, cancel,
                   nullptr);
  view.root->SetActive(false);
  confirm.root->SetActive(false);
  return pause;
}

}  // namespace brasswold::match_ui
