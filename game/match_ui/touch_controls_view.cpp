/*
 * Builds the touch controls as a tree of UI objects around one MobileControlsController on the
 * canvas. The controller is added first, because the pads, stick, preview and pause button take it
 * as their owner; the finished roots are then handed back to it. Small helpers make placed
 * rectangles and pictures, from which the Build functions assemble the controls. Creation order is
 * also drawing order among siblings, so the preview lies under the controls and the portrait hint
 * over them.
 */
#include "game/match_ui/touch_controls_view.h"

#include <string>

#include "engine/core/scene.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/sprites.h"
#include "engine/ui/text.h"
#include "game/localization/game_localization.h"
#include "game/match_ui/mobile_action_button.h"
#include "game/match_ui/mobile_aim_pad.h"
#include "game/match_ui/mobile_aim_preview.h"
#include "game/match_ui/mobile_controls_controller.h"
#include "game/match_ui/mobile_virtual_joystick.h"
#include "game/match_ui/touch_target.h"

namespace brasswold::match_ui {

namespace {

using engine::Vector2;
using engine::core::GameObject;
using engine::ui::Color;
using engine::ui::Image;
using engine::ui::RectTransform;
namespace controls = engine::ui::controls;
namespace sprites = engine::ui::sprites;

// The designed sizes: the layout scales each group so that its frame is drawn at the size
// the touch layout asks for.
constexpr float kAttackFrame = 260.0f;
constexpr float kUltimateFrame = 220.0f;
// Sets both the drawn base ring, 208 across, and the radius given to the joystick, so the two stay
// in step.
constexpr float kStickRadius = 104.0f;
constexpr float kPauseSize = 64.0f;

const engine::ui::UiTheme& Theme() {
  return engine::ui::UiTheme::Default();
}

// The colour comes in by value, so fading it leaves the theme's own colour as it was.
Color Faded(Color c, float alpha) {
  c.a = alpha;
  return c;
}

// The pivot is the centre, so the position runs from the anchor to the middle of the box. The
// player's block, 640 by 360 at (-320, 180) from the bottom right corner, therefore touches both
// screen edges there.
RectTransform* Box(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 position,
                   Vector2 size) {
  GameObject* object = engine::ui::CreateUiObject(name, parent);
  RectTransform* rect = engine::ui::RectOf(object);
  rect->Set(anchor, anchor, Vector2(0.5f, 0.5f), position, size);
  return rect;
}

RectTransform* Stretched(const std::string& name, GameObject* parent) {
  GameObject* object = engine::ui::CreateUiObject(name, parent);
  RectTransform* rect = engine::ui::RectOf(object);
  rect->SetStretch();
  return rect;
}

// Centres the picture on its parent. It takes no touches unless asked to, so that rings, knobs and
// icons lying over a control do not catch the finger in its place.
Image* Picture(const std::string& name, GameObject* parent,
               std::shared_ptr<engine::render::Sprite> sprite, Color color, Vector2 size,
               bool hits = false) {
  Image* image = controls::CreateImage(name, parent, std::move(sprite), color);
  image->rectTransform()->Set(Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f),
                              Vector2(0, 0), size);
  image->SetRaycastTarget(hits);
  return image;
}

// A pad group: a ring ("Frame") that takes the touches, its knob and the action's icon.
MobileAimPad* BuildPadGroup(const std::string& name, GameObject* parent,
                            MobileControlsController* owner, input::TankDiscreteAction action,
                            float frameSize, const char* icon, Color accent) {
  // The group's centre stands one frame size in from the right and bottom edges. This is a
  // starting place, as the touch layout moves and scales the group later.
  RectTransform* group = Box(name, parent, Vector2(1, 0), Vector2(-frameSize, frameSize),
                             Vector2(frameSize, frameSize));
  // The frame is the one picture of the group that takes hits, and it carries the pad component.
  Image* frame =
      Picture(MobileControlsController::kFrameName, group->gameObject(), sprites::Circle(256),
              Faded(Theme().panel, 0.45f), Vector2(frameSize, frameSize), true);
  Picture("Ring", frame->gameObject(), sprites::Ring(256, 10), Faded(accent, 0.85f),
          Vector2(frameSize, frameSize));
  // For the attack pad of 260 the knob is 109.2 wide, which leaves it (260 - 109.2) / 2 = 75.4
  // units of travel.
  const float knobSize = frameSize * 0.42f;
  Image* knob = Picture("Knob", frame->gameObject(), sprites::Circle(128),
                        Faded(Theme().panelRaised, 0.95f), Vector2(knobSize, knobSize));
  Picture("Icon", knob->gameObject(), sprites::Icon(icon), accent,
          Vector2(knobSize * 0.6f, knobSize * 0.6f));
  // No TouchTarget on the ring: the touch layout widens its hit area well past 48 units, and
  // a TouchTarget would put the narrower padding back every frame.
  auto* pad = frame->gameObject()->AddComponent<MobileAimPad>();
  // The knob stops at the ring's inner edge.
  pad->Configure(frame->rectTransform(), knob->rectTransform(), owner,
                 (frameSize - knobSize) * 0.5f, MobileAimPad::kDefaultDeadZone, action);
  return pad;
}

MobileVirtualJoystick* BuildStick(GameObject* parent, MobileControlsController* owner) {
  // The area the finger may land in; the layout places and scales it.
  RectTransform* area = Box("Stick Area", parent, Vector2(0, 0), Vector2(0, 0), Vector2(520, 440));
  // The image gives the area a graphic for touches to land on; its clear colour keeps it out of
  // sight, so the finger may go down beside the drawn ring.
  Image* catcher = area->gameObject()->AddComponent<Image>();
  catcher->SetColor(engine::ui::kClear);
  const float base = kStickRadius * 2.0f;
  Picture("Base", area->gameObject(), sprites::Ring(256, 10), Faded(Theme().text, 0.55f),
          Vector2(base, base));
  Image* knob = Picture("Knob", area->gameObject(), sprites::Circle(128),
                        Faded(Theme().panelRaised, 0.95f), Vector2(96, 96));
  Picture("Icon", knob->gameObject(), sprites::Icon("joystick"), Theme().fill, Vector2(56, 56));
  auto* stick = area->gameObject()->AddComponent<MobileVirtualJoystick>();
  // The whole area is passed as the joystick's rectangle, not the smaller base ring.
  stick->Configure(area, knob->rectTransform(), owner, kStickRadius,
                   MobileVirtualJoystick::kDefaultDeadZone);
  return stick;
}

MobileAimPreview* BuildPreview(GameObject* parent, MobileControlsController* owner) {
  RectTransform* root = Stretched("Aim Preview", parent);
  auto* preview = root->gameObject()->AddComponent<MobileAimPreview>();
  // The preview is given its owner, line and arrow as plain fields, where the pads and the stick
  // take theirs through Configure.
  preview->controls = owner;
  Image* line = Picture("Line", root->gameObject(), sprites::RoundedPanel(4),
                        Faded(Theme().accent, 0.8f), Vector2(100, MobileAimPreview::kThickness));
  // Slicing keeps the rounded ends in shape when the line is made longer than its authored 100
  // units.
  line->SetType(Image::Type::Sliced);
  preview->line = line;
  preview->arrow = Picture("Arrow", root->gameObject(), sprites::Icon("arrowhead"),
                           Faded(Theme().accent, 0.95f), Vector2(40, 40));
  // Both parts start hidden, so nothing shows before there is an aim to preview.
  line->gameObject()->SetActive(false);
  preview->arrow->gameObject()->SetActive(false);
  return preview;
}

// The round pause button at the top right; the layout keeps it clear of the screen's edge
// and of the top of the HUD, and its TouchTarget makes it 48 units wide to a finger.
MobileActionButton* BuildPauseButton(GameObject* parent, MobileControlsController* owner) {
  Image* face = Picture(MobileControlsController::kMobilePauseName, parent, sprites::Circle(128),
                        Faded(Theme().panel, 0.8f), Vector2(kPauseSize, kPauseSize), true);
  // Replaces the centred placing from Picture: anchor and pivot are both the top right corner, so
  // the button grows inwards from it and stays on the canvas.
  face->rectTransform()->Set(Vector2(1, 1), Vector2(1, 1), Vector2(1, 1), Vector2(0, 0),
                             Vector2(kPauseSize, kPauseSize));
  Picture("Icon", face->gameObject(), sprites::Icon("pause"), Theme().text,
          Vector2(kPauseSize * 0.55f, kPauseSize * 0.55f));
  face->gameObject()->AddComponent<TouchTarget>();
  auto* button = face->gameObject()->AddComponent<MobileActionButton>();
  // The face goes along as well, so the button has the picture it is drawn with.
  button->Configure(owner, MobileActionKind::Pause, face);
  return button;
}

GameObject* BuildPortraitHint(GameObject* parent) {
  Image* panel = controls::CreatePanel("Portrait Hint", parent, Theme().panel);
  panel->rectTransform()->Set(Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f),
                              Vector2(0, 0), Vector2(560, 180));
  // The text is translated once, at building; the hint keeps that wording until the controls are
  // built again.
  engine::ui::Text* label = controls::CreateText(
      "Label", panel->gameObject(),
      localization::GameLocalization::T("ROTATE YOUR DEVICE\nPlay in landscape"), 32, Theme().text,
      engine::ui::TextAnchor::MiddleCenter);
  label->rectTransform()->SetStretch();
  // The margins leave the label 512 by 148 units inside the 560 by 180 panel.
  label->rectTransform()->SetOffsetMin(Vector2(24, 16));
  label->rectTransform()->SetOffsetMax(Vector2(-24, -16));
  // A longer translation shrinks from size 32 down to 16 to fit the panel.
  label->SetResizeTextForBestFit(true);
  label->SetResizeTextMinSize(16);
  label->SetResizeTextMaxSize(32);
  // Starts hidden; the controller receives the object as portraitHint and can show it from there.
  panel->gameObject()->SetActive(false);
  return panel->gameObject();
}

}  // namespace

TouchControls BuildTouchControls(GameObject* canvas) {
  // Without an event system no pointer event would reach the controls. An existing one is kept,
  // since the canvas may share it with other screens.
  if (!engine::ui::EventSystem::current()) controls::CreateEventSystem();
  TouchControls built;
  // The controller takes its snapshots once the whole tree stands.
  engine::core::ConstructionScope scope;
  // The controller sits on the canvas itself, not on the layer below, so it is outside the objects
  // it is given to show and hide.
  auto* controller = canvas->AddComponent<MobileControlsController>();
  built.controller = controller;
  GameObject* layer = Stretched("Touch Controls", canvas)->gameObject();
  built.preview = BuildPreview(layer, controller);
  // The pads, stick and pause button hang from this root, while the preview and the portrait hint
  // hang from the layer. Switching the root off therefore leaves those two to be switched
  // separately.
  RectTransform* root = Stretched("Mobile Controls", layer);
  controller->mobileControlsRoot = root->gameObject();
  // The player's block as the keyboard-and-mouse layout has it; touch spreads it over the
  // canvas.
  RectTransform* block =
      Box("Player HUD", root->gameObject(), Vector2(1, 0), Vector2(-320, 180), Vector2(640, 360));
  controller->playerHudRoot = block;
  built.attackPad =
      BuildPadGroup("Attack", block->gameObject(), controller, input::TankDiscreteAction::Primary,
                    kAttackFrame, "target", Theme().accent);
  built.ultimatePad =
      BuildPadGroup("Ultimate", block->gameObject(), controller,
                    input::TankDiscreteAction::Ultimate, kUltimateFrame, "star", Theme().fill);
  // The pad component sits on the frame, so its parent is the group. The group is what the layout
  // has to scale, since that carries the ring, knob and icon along.
  controller->attackRoot = engine::ui::RectOf(built.attackPad->gameObject()->parent());
  controller->ultimateRoot = engine::ui::RectOf(built.ultimatePad->gameObject()->parent());
  built.pauseButton = BuildPauseButton(root->gameObject(), controller);
  built.stick = BuildStick(root->gameObject(), controller);
  // The joystick sits on the landing area, so this is the area's rectangle and not the knob's.
  controller->joystickCapture = engine::ui::RectOf(built.stick->gameObject());
  // Built last in the layer, so the panel covers the controls when it shows.
  controller->portraitHint = BuildPortraitHint(layer);
  return built;
}

}  // namespace brasswold::match_ui
