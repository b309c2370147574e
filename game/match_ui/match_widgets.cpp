/*
 * Wraps the engine's default UI controls in the settings the match screens share. Place does the
 * positioning that Box and Panel build on, while Label and Fill stretch over their parent and so
 * take their size from it. Bar turns a stock slider into a display, and Tinted makes coloured
 * copies of sprites. Nothing is kept between calls.
 */
#include "game/match_ui/match_widgets.h"

#include <algorithm>
#include <vector>

#include "engine/ui/default_controls.h"

namespace brasswold::match_ui::widgets {

using engine::Vector2;
namespace ui = engine::ui;

const ui::UiTheme& Theme() {
  return ui::UiTheme::Default();
}

void SetShown(engine::core::GameObject* object, bool shown) {
  // Compares the object's own flag, not whether its parents are active, so a change made under a
  // hidden parent is still applied.
  if (object && object->activeSelf() != shown) object->SetActive(shown);
}

ui::RectTransform* Place(engine::core::GameObject* object, Vector2 anchor, Vector2 pivot,
                         Vector2 position, Vector2 size) {
  ui::RectTransform* rect = ui::RectOf(object);
  // With both anchors on one point the size stays fixed when the parent resizes. The position is
  // the pivot's offset from that point: kTop for both with {0, -16} puts the top edge 16 below the
  // parent's top.
  rect->Set(anchor, anchor, pivot, position, size);
  return rect;
}

engine::core::GameObject* Box(const std::string& name, engine::core::GameObject* parent,
                              Vector2 anchor, Vector2 pivot, Vector2 position, Vector2 size) {
  engine::core::GameObject* box = ui::CreateUiObject(name, parent);
  Place(box, anchor, pivot, position, size);
  return box;
}

ui::Image* Panel(const std::string& name, engine::core::GameObject* parent, ui::Color color,
                 Vector2 anchor, Vector2 pivot, Vector2 position, Vector2 size, int radius) {
  ui::Image* panel = ui::controls::CreatePanel(name, parent, color, radius);
  Place(panel->gameObject(), anchor, pivot, position, size);
  return panel;
}

ui::Text* Label(const std::string& name, engine::core::GameObject* parent, const std::string& text,
                float size, ui::Color color, ui::TextAnchor alignment, bool bold) {
  ui::Text* label = ui::controls::CreateText(name, parent, text, size, color, alignment);
  label->rectTransform()->SetStretch();
  label->SetFontStyle(bold ? ui::FontStyle::Bold : ui::FontStyle::Normal);
  label->SetSupportRichText(false);
  label->SetResizeTextForBestFit(true);
  // The cast drops the fraction: size 16 gives 9.6, so a minimum of 9.
  label->SetResizeTextMinSize(static_cast<int>(size * 0.6f));
  label->SetResizeTextMaxSize(static_cast<int>(size));
  return label;
}

ui::Slider* Bar(const std::string& name, engine::core::GameObject* parent, ui::Color fill,
                Vector2 size) {
  ui::Slider* bar = ui::controls::CreateSlider(name, parent, size);
  bar->SetInteractable(false);
  if (ui::RectTransform* handle = bar->handleRect()) {
    // The slider lets go of its handle first, then the handle's parent is hidden with the knob
    // inside it.
    bar->SetHandleRect(nullptr);
    handle->parentRect()->gameObject()->SetActive(false);
  }
  // The track and the fill take the whole height: a bar, not a slider's groove.
  for (const char* part : {"Background", "Fill Area"}) {
    // The parts are found by the names the default slider gives them; a missing part is skipped.
    if (engine::core::Transform* t = bar->transform().Find(part))
      ui::RectOf(t->gameObject())->SetStretch();
  }
  if (ui::RectTransform* fillRect = bar->fillRect()) {
    if (auto* image = fillRect->gameObject()->GetComponent<ui::Image>()) image->SetColor(fill);
  }
  // The bar starts full, and setting it this way raises no change event.
  bar->SetValueWithoutNotify(1);
  return bar;
}

ui::Image* Fill(const std::string& name, engine::core::GameObject* parent,
                std::shared_ptr<engine::render::Sprite> sprite, ui::Color color,
                ui::Image::FillMethod method, ui::Image::Origin origin) {
  ui::Image* image = ui::controls::CreateImage(name, parent, std::move(sprite), color);
  image->rectTransform()->SetStretch();
  image->SetType(ui::Image::Type::Filled);
  image->SetFillMethod(method);
  image->SetFillOrigin(origin);
  // The overlay covers its whole parent, so it must not catch pointers meant for what lies
  // beneath.
  image->SetRaycastTarget(false);
  return image;
}

// Multiplies the pixels into a new texture on each call, so keep the result instead of calling
// this every frame. `white` must not be null. A texture that is not a Texture2D has no pixels to
// read here, and the same sprite comes back uncoloured.
std::shared_ptr<engine::render::Sprite> Tinted(const std::shared_ptr<engine::render::Sprite>& white,
                                               ui::Color color) {
  auto source = std::dynamic_pointer_cast<engine::render::Texture2D>(white->texture());
  if (!source) return white;
  std::vector<uint8_t> pixels = source->pixels();
  const float tint[4] = {color.r, color.g, color.b, color.a};
  for (size_t i = 0; i < pixels.size(); ++i) {
    // Bytes cycle through r, g, b and a. A white byte of 255 with a tint of 0.5 gives 127.5,
    // stored as 127. The clamp keeps colours above 1 from leaving the byte range, where the cast
    // would be undefined.
    pixels[i] = static_cast<uint8_t>(std::clamp(pixels[i] * tint[i % 4], 0.0f, 255.0f));
  }
  auto texture = engine::render::Texture2D::Create(source->width(), source->height(), pixels);
  // The whole texture was copied at the same size, so the rectangle, pivot and border still fit.
  return engine::render::Sprite::Create(texture, white->rect(), white->pivot(), white->border(),
                                        white->pixelsPerUnit());
}

}  // namespace brasswold::match_ui::widgets
