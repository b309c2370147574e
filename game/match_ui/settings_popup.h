#pragma once
// What the pause menu asks of the settings screen it opens over a match. The screen itself is
// a lobby screen (it also serves the lobby), on a floor above the match's screens; the gameplay
// scene's builder hands its screen to the pause menu as this view.

#include <functional>

#include "game/settings/settings_return_context.h"

namespace brasswold::match_ui {

class ISettingsPopup {
 public:
  virtual ~ISettingsPopup() = default;
  // Shows the screen, refreshed from the settings store, with the back button focused; `back`
  // runs once, when the screen is left through Back.
  virtual void Show(settings::SettingsReturnContext context, std::function<void()> back) = 0;
  // Closes an open inner popup only; otherwise saves the settings, hides the screen and runs
  // the back action. Nothing while hidden or while the player's name is being edited.
  virtual void Back() = 0;
  virtual bool IsVisible() const = 0;
  // The player's name is being edited over the screen (the editor takes Escape itself).
  virtual bool IsEditingName() const = 0;
  // Deactivates the screen without running the back action (which saves the settings too).
  virtual void Hide() = 0;
};

}  // namespace brasswold::match_ui
