#pragma once
// What the match screens contribute before the first frame: the scene-routes asset type, the
// start-up hook that clears the lobby-to-match hand-off and the one that forgets simulated safe
// areas.

namespace brasswold::match_ui {

void RegisterMatchUi();

}  // namespace brasswold::match_ui
