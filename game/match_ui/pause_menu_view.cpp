#include "game/match_ui/pause_menu_view.h"

#include <string>

#include "engine/ui/default_controls.h"

namespace brasswold::match_ui {

namespace {

using engine::Vector2;
using engine::core::GameObject;
namespace ui = engine::ui;
namespace controls = engine::ui::controls;

constexpr Vector2 kButtonSize{360, 64};
constexpr float kButtonGap = 16;

struct Dialog {
  GameObject* root = nullptr;
  GameObject* panel = nullptr;
};

// A centred panel over a full-screen shade, with its title at the top.
Dialog CreateDialog(const std::string& name, GameObject* canvas, Vector2 size,
                    const std::string& title) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  ui::Image* shade = controls::CreateImage(name, canvas, nullptr, theme.shade);
  shade->rectTransform()->SetStretch();
  ui::Image* panel = controls::CreatePanel("Panel", shade->gameObject(), theme.panel);
  panel->rectTransform()->SetSizeDelta(size);
  ui::Text* heading = controls::CreateText("Title", panel->gameObject(), title, 44, theme.text,
                                           ui::TextAnchor::MiddleCenter);
  heading->SetFontStyle(ui::FontStyle::Bold);
  heading->SetResizeTextForBestFit(true);
  heading->SetResizeTextMinSize(24);
  heading->SetResizeTextMaxSize(44);
  heading->rectTransform()->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, -24}, {-48, 64});
  return {shade->gameObject(), panel->gameObject()};
}

// A button whose label shrinks to fit long translations.
ui::Button* CreateMenuButton(const std::string& name, GameObject* parent,
                             const std::string& english, ui::Color colour, ui::Color textColour) {
  ui::Button* button = controls::CreateButton(name, parent, english, kButtonSize);
  button->targetGraphic()->SetColor(colour);
  ui::Text* label = button->GetComponentInChildren<ui::Text>();
  label->SetColor(textColour);
  label->SetFontStyle(ui::FontStyle::Bold);
  label->SetAlignment(ui::TextAnchor::MiddleCenter);
  label->SetResizeTextForBestFit(true);
  label->SetResizeTextMinSize(14);
  label->SetResizeTextMaxSize(26);
  label->rectTransform()->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-32, -12});
  return button;
}

void Place(ui::Button* button, Vector2 anchor, Vector2 position) {
  button->GetComponent<ui::RectTransform>()->Set(anchor, anchor, {0.5f, 0.5f}, position,
                                                 kButtonSize);
}

}  // namespace

PauseMenuController* BuildPauseMenu(GameObject* canvas) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  GameObject* root = ui::CreateUiObject("Pause Menu", canvas);
  root->GetComponent<ui::RectTransform>()->SetStretch();
  auto* pause = root->AddComponent<PauseMenuController>();

  const Dialog view = CreateDialog("PauseView", root, {440, 400}, "PAUSE");
  ui::Button* resume =
      CreateMenuButton("Button_Resume", view.panel, "RESUME", theme.accent, theme.field);
  ui::Button* settings =
      CreateMenuButton("Button_Settings", view.panel, "SETTINGS", theme.button, theme.buttonText);
  ui::Button* leave = CreateMenuButton("Button_BackToLobby", view.panel, "BACK TO LOBBY",
                                       theme.panelRaised, theme.text);
  const float step = kButtonSize.y + kButtonGap;
  Place(resume, {0.5f, 0.5f}, {0, 56});
  Place(settings, {0.5f, 0.5f}, {0, 56 - step});
  Place(leave, {0.5f, 0.5f}, {0, 56 - 2 * step});

  const Dialog confirm = CreateDialog("LeaveConfirmation", root, {640, 320}, "LEAVE MATCH?");
  ui::Text* body = controls::CreateText(
      "Body", confirm.panel, "RETURN TO THE LOBBY?\nCURRENT MATCH PROGRESS WILL BE LOST.", 22,
      theme.mutedText, ui::TextAnchor::MiddleCenter);
  body->SetResizeTextForBestFit(true);
  body->SetResizeTextMinSize(14);
  body->SetResizeTextMaxSize(22);
  body->rectTransform()->Set({0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 16}, {-64, 96});
  ui::Button* cancel =
      CreateMenuButton("Button_Cancel", confirm.panel, "CANCEL", theme.button, theme.buttonText);
  ui::Button* confirmLeave =
      CreateMenuButton("Button_Leave", confirm.panel, "LEAVE", theme.danger, theme.buttonText);
  Place(cancel, {0.5f, 0}, {-140, 64});
  Place(confirmLeave, {0.5f, 0}, {140, 64});
  cancel->GetComponent<ui::RectTransform>()->SetSizeDelta({260, kButtonSize.y});
  confirmLeave->GetComponent<ui::RectTransform>()->SetSizeDelta({260, kButtonSize.y});

  pause->Configure(view.root, resume, settings, leave, nullptr, confirm.root, confirmLeave, cancel,
                   nullptr);
  view.root->SetActive(false);
  confirm.root->SetActive(false);
  return pause;
}

}  // namespace brasswold::match_ui
