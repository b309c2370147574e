#pragma once
// What the match screens contribute before the first frame: the scene-routes asset type, the
// start-up hook that clears the lobby-to-match hand-off, the one that forgets simulated safe
// areas, and the way back out of a match scene the lobby did not ask for.

namespace brasswold::match_ui {

void RegisterMatchUi();

}  // namespace brasswold::match_ui
