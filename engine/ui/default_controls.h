#pragma once
// Ready-made controls for scene builders: each call builds the usual object structure of a
// control with the generated sprites and a shared theme, so screens written in code only lay
// out and wire. Every function creates under `parent` (none: a scene root) and returns the
// control's main component; sizes are in canvas units.
//
//   button   "<name>" (Image, Button) > "Text" (Text)
//   slider   "<name>" (Slider) > "Background" (Image), "Fill Area" > "Fill" (Image),
//            "Handle Slide Area" > "Handle" (Image)
//   progress "<name>" (Slider) > "Background" (Image), "Fill Area" > "Fill" (Image)
//   scroll   "<name>" (Image, ScrollRect) > "Viewport" (Image, RectMask2D) > "Content"
//   field    "<name>" (Image, InputField) > "Text Area" (RectMask2D) > "Placeholder", "Text"

#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace engine::ui {

struct UiTheme {
  Color panel = Color32(24, 31, 46, 235);
  Color panelRaised = Color32(38, 48, 70, 255);
  Color button = Color32(58, 110, 214);
  Color buttonText = kWhite;
  Color accent = Color32(255, 196, 64);
  Color text = Color32(236, 240, 248);
  Color mutedText = Color32(150, 162, 186);
  Color field = Color32(14, 19, 30);
  Color placeholder = Color32(110, 120, 140);
  Color track = Color32(14, 19, 30);
  Color fill = Color32(87, 197, 245);
  Color danger = Color32(236, 86, 86);
  Color handle = kWhite;
  // Full-screen backdrops (loading, menus): a dark foot rising to a deep blue.
  Color backdropBottom = Color32(9, 12, 22);
  Color backdropTop = Color32(30, 46, 84);
  // Over what a modal covers: dims it and takes its clicks.
  Color shade = Color32(4, 7, 14, 176);
  float fontSize = 22;
  int radius = 12;

  // A settings choice (quality tier, control mode): its own colour scaled by these, lit for the
  // choice in force.
  Color settingsChoiceLit = Color(1, 1, 1, 1);
  Color settingsChoiceUnlit = Color(0.65f, 0.65f, 0.65f, 1);
  // A shop tab's label while another section is shown.
  Color shopTabIdle = Color(84 / 255.f, 198 / 255.f, 1, 1);
  // The power-up purple of the match screens.
  Color powerUpColor = Color32(210, 111, 255);
  // The tint of an opponent's card frame.
  Color opponentFrameTint = Color(1, 0.48f, 0.48f, 1);
  // The result banner by outcome.
  Color victoryBannerColor = Color32(255, 171, 32);
  Color defeatBannerColor = Color32(204, 63, 67);
  Color drawBannerColor = Color32(115, 126, 150);
  // The gold a ready ability's border moves toward.
  Color readyPulseGold = Color(1, 0.83f, 0.32f, 1);
  // An empty magazine slot; a crate bar's back and fill.
  Color ammoSlotColor = Color32(34, 47, 69);
  Color crateBarBackColor = Color32(24, 15, 19);
  Color crateBarFillColor = Color32(235, 47, 59);
  // The payment debug view over the account panel's card.
  Color paymentDebugBackground = Color(0.14f, 0.10f, 0.24f, 1);

  static const UiTheme& Default();
};

namespace controls {

// An overlay canvas that scales with the screen from a reference resolution, with a raycaster.
Canvas* CreateCanvas(const std::string& name, Vector2 referenceResolution = {1280, 720},
                     float matchWidthOrHeight = 0.5f, int sortingOrder = 0);
EventSystem* CreateEventSystem(const std::string& name = "EventSystem");

// A rounded, sliced panel.
Image* CreatePanel(const std::string& name, core::GameObject* parent, Color color,
                   int radius = UiTheme::Default().radius);
Image* CreateImage(const std::string& name, core::GameObject* parent,
                   std::shared_ptr<render::Sprite> sprite, Color color = kWhite);
Text* CreateText(const std::string& name, core::GameObject* parent, const std::string& text,
                 float size = UiTheme::Default().fontSize, Color color = UiTheme::Default().text,
                 TextAnchor alignment = TextAnchor::MiddleLeft);
Button* CreateButton(const std::string& name, core::GameObject* parent, const std::string& label,
                     Vector2 size = {220, 56});
Slider* CreateSlider(const std::string& name, core::GameObject* parent, Vector2 size = {320, 28});
// A slider without a handle that the player cannot move: a bar filled to its value (0..1).
Slider* CreateProgressBar(const std::string& name, core::GameObject* parent,
                          Vector2 size = {640, 20});
ScrollRect* CreateScrollView(const std::string& name, core::GameObject* parent, Vector2 size,
                             bool vertical = true, bool horizontal = false);
InputField* CreateInputField(const std::string& name, core::GameObject* parent,
                             const std::string& placeholder, Vector2 size = {320, 52});

// Places `rt` by its top-left corner at `offset` from its parent's top-left corner.
void PlaceTopLeft(RectTransform* rt, Vector2 offset, Vector2 size);

}  // namespace controls
}  // namespace engine::ui
