#pragma once
// The touch controls of a gameplay scene, on the canvas of the match's screens: the floating
// stick at the bottom left, the attack pad and the ultimate pad at the bottom right (inside the
// player's block that the touch layout spreads over the canvas), the pause button at the top
// right, the aim preview under them and the hint to turn a phone held upright. Hidden whenever the
// touch presentation is not in force. Built after the HUD and before the screens that cover the
// match (result, loading), so it draws between them.

#include "engine/core/game_object.h"

namespace brasswold::match_ui {

class MobileAimPreview;
class MobileControlsController;
class MobileVirtualJoystick;
class MobileAimPad;
class MobileActionButton;

struct TouchControls {
  MobileControlsController* controller = nullptr;
  MobileVirtualJoystick* stick = nullptr;
  MobileAimPad* attackPad = nullptr;
  MobileAimPad* ultimatePad = nullptr;
  MobileAimPreview* preview = nullptr;
  MobileActionButton* pauseButton = nullptr;
};

// Builds them under the canvas, whose object carries the controller; the controller finds the
// scene's match by itself. Makes the scene's event system when it has none.
TouchControls BuildTouchControls(engine::core::GameObject* canvas);

}  // namespace brasswold::match_ui
