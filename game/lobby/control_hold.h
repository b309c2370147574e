#pragma once
// What a modal dialog does to the screen beneath it: every control that could be clicked is
// held off while the dialog is open, and exactly those are given back when it closes.

#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/selectable.h"

namespace brasswold::lobby {

class ControlHold {
 public:
  // Holds every active, interactable control that does not lie under `except` (none: all).
  void Hold(const engine::core::GameObject* except);
  // Gives back the held controls that still exist.
  void Release();

 private:
  std::vector<engine::core::Ref<engine::ui::Selectable>> held_;
};

}  // namespace brasswold::lobby
