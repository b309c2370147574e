#pragma once
// The UI demo ("--scene ui-demo"): one screen with every widget of engine/ui: buttons (with a
// disabled one), sliders, a text field, a scroll view of texts in the five languages and of the
// heroes, a grid of the generated icons, filled and radial images, a canvas group fade, a touch
// drag pad with widened hit padding and a world-space canvas. Mouse, touches and the keyboard
// all drive it. Its labels are texts of the built-in tables in the current language; the header's
// language button steps through the five and keeps the choice.

namespace brasswold::scenes::dev {

inline constexpr const char* kUiDemoScene = "Dev/UiDemo";

// Registers the scene with the scene manager under kUiDemoScene.
void RegisterUiDemoScene();

}  // namespace brasswold::scenes::dev
