/*
 * Builds labels from the engine's UI parts: tilted plates on world-space canvases, and a panel of
 * text columns on a screen canvas. Both functions return plain pointers to texts owned by the
 * scene, so a caller can change the wording later but must not use them once the scene is gone.
 */
#include "game/scenes/dev/range_labels.h"

#include <algorithm>
#include <cmath>

#include "engine/math/vector_math.h"
#include "engine/ui/canvas.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/rect_transform.h"

namespace brasswold::scenes::dev {

namespace {

namespace ui = engine::ui;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

// Turns 0 to 1 into 0 to 255, cutting off the fraction: 0.65 becomes 165. Alpha is not carried
// over.
ui::Color Tint(Vector4 colour) {
  return ui::Color32(int(colour.x * 255), int(colour.y * 255), int(colour.z * 255));
}

}  // namespace

GroundPlate CreateGroundPlate(engine::core::GameObject* parent, engine::render::Camera* camera,
                              Vector3 at, const std::string& title, const std::string& detail,
                              Vector4 colour, const GroundPlateStyle& style) {
  engine::core::GameObject* go = ui::CreateUiObject(title + " Plate");
  // The position below is set in world space but scale and tilt are local, so the parent should be
  // neither scaled nor turned.
  go->transform().SetParent(&parent->transform(), false);
  auto* canvas = go->AddComponent<ui::Canvas>();
  canvas->SetRenderMode(ui::RenderMode::WorldSpace);
  canvas->SetWorldCamera(camera);
  go->GetComponent<ui::RectTransform>()->SetSizeDelta(style.size);
  // Tilted toward the camera about its middle, the plate's lower half would sink into the
  // floor: its centre stands half its tilted height above the point.
  const float scale = 1.0f / style.unitsPerMetre;
  // In the default style 44 units become 0.44 m, and half of that times the sine of 55 degrees
  // lifts the centre by about 0.18 m.
  const float height = style.size.y * scale;
  go->transform().SetPosition(
      at + Vector3(0, 0.5f * height * std::sin(engine::math::kDeg2Rad * style.tilt), 0));
  go->transform().SetLocalScale({scale, scale, scale});
  go->transform().SetLocalEulerAngles({style.tilt, 0, 0});

  ui::Image* plate = ui::controls::CreatePanel("Plate", go, ui::Color32(18, 22, 32, 210), 10);
  plate->rectTransform()->SetStretch();
  GroundPlate result;
  result.title = ui::controls::CreateText("Title", go, title, style.titleSize, Tint(colour),
                                          ui::TextAnchor::MiddleCenter);
  result.title->SetFontStyle(ui::FontStyle::Bold);
  // Without a detail line the title takes the whole plate and result.detail stays null.
  if (detail.empty()) {
    result.title->rectTransform()->SetStretch();
    return result;
  }
  // The two lines share the height by their sizes: a line taller than its box is not drawn.
  const float split = style.titleSize / (style.titleSize + style.detailSize);
  // The default sizes give 26 / 44, so the title gets the upper 26 units and the detail the lower
  // 18. A custom plate should be at least as high as both sizes together.
  result.title->rectTransform()->SetStretch({0, 1 - split}, {1, 1});
  result.detail =
      ui::controls::CreateText("Detail", go, detail, style.detailSize, ui::Color32(222, 228, 238),
                               ui::TextAnchor::MiddleCenter);
  result.detail->rectTransform()->SetStretch({0, 0}, {1, 1 - split});
  return result;
}

std::vector<ui::Text*> CreateFiguresPanel(const std::string& name, const std::string& heading,
                                          Vector2 at, Vector2 size, int columns) {
  ui::Canvas* canvas = ui::controls::CreateCanvas(name, {1280, 720}, 0.5f);
  const ui::UiTheme& theme = ui::UiTheme::Default();
  ui::Image* panel =
      ui::controls::CreatePanel("Panel", canvas->gameObject(), ui::Color32(16, 21, 33, 215));
  // Pointer presses pass through the panel to whatever lies beneath it.
  panel->SetRaycastTarget(false);
  ui::controls::PlaceTopLeft(panel->rectTransform(), at, size);
  ui::Text* title =
      ui::controls::CreateText("Heading", panel->gameObject(), heading, 20, theme.accent);
  title->SetFontStyle(ui::FontStyle::Bold);
  ui::controls::PlaceTopLeft(title->rectTransform(), {14, 8}, {size.x - 28, 26});
  std::vector<ui::Text*> texts;
  // Margins of 14 are kept on both sides, and a count below one is treated as one. A panel 428
  // wide with two columns gives 200 each, starting at 14 and 214.
  const float width = (size.x - 28) / float(std::max(1, columns));
  for (int i = 0; i < std::max(1, columns); ++i) {
    ui::Text* lines =
        ui::controls::CreateText("Figures " + std::to_string(i + 1), panel->gameObject(), "", 17,
                                 theme.text, ui::TextAnchor::UpperLeft);
    // The lines start below the heading, which ends at 34, and stop 8 short of the bottom, so the
    // panel must be higher than 46.
    ui::controls::PlaceTopLeft(lines->rectTransform(), {14 + width * float(i), 38},
                               {width, size.y - 46});
    texts.push_back(lines);
  }
  return texts;
}

}  // namespace brasswold::scenes::dev
