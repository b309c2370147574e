#pragma once
// What the match screens contribute before the first frame: the scene-routes asset type and
// the start-up hook that clears the lobby-to-match hand-off.

namespace brasswold::match_ui {

void RegisterMatchUi();

}  // namespace brasswold::match_ui
