#pragma once
// The settings screen's view and the profile badge's, built under a canvas. The lobby and every
// gameplay scene hold one settings screen each; the match's opens from the pause menu. The name
// editor belongs to a badge: the lobby's shows the badge, a match builds the editor alone.

#include "engine/core/game_object.h"
#include "game/lobby/lobby_player_profile.h"
#include "game/lobby/settings_controller.h"

namespace brasswold::lobby {

// The badge at the top left of `canvas` with its name editor (hidden, a child of `canvas`). With
// `showBadge` false only the editor is built, for a hidden badge object that the settings screen
// borrows.
LobbyPlayerProfile* BuildProfileBadge(engine::core::GameObject* canvas, bool showBadge);

// The settings screen stretched over `canvas` (hidden) with its language popup; its name button
// opens `profile`'s editor.
SettingsController* BuildSettingsScreen(engine::core::GameObject* canvas,
                                        LobbyPlayerProfile* profile);

}  // namespace brasswold::lobby
