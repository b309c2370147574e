#pragma once
// The match intro's view: a backdrop over the whole screen with the mode's title and
// subtitle, the grid of participant cards and the countdown line.

#include "engine/core/game_object.h"
#include "game/match_ui/match_intro_controller.h"

namespace brasswold::match_ui {

MatchIntroController* BuildMatchIntro(engine::core::GameObject* canvas);

}  // namespace brasswold::match_ui
