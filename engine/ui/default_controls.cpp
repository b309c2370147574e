/*
 * Builds whole controls out of objects, rectangles and components, styled from one shared theme.
 * The composite builders create the background and children first, then add the controlling
 * component and hand it the parts it drives. Insets are expressed as a negative sizeDelta on
 * stretched anchors, so they hold when the control is resized.
 */
#include "engine/ui/default_controls.h"

#include "engine/ui/canvas_group.h"
#include "engine/ui/sprites.h"

namespace engine::ui {

const UiTheme& UiTheme::Default() {
  // Built on the first call and shared from then on; default arguments in the header read it too.
  static const UiTheme theme;
  return theme;
}

namespace controls {

namespace {
core::GameObject* Child(const std::string& name, core::GameObject* parent) {
  return CreateUiObject(name, parent);
}
}  // namespace

void PlaceTopLeft(RectTransform* rt, Vector2 offset, Vector2 size) {
  // Anchors and pivot all sit at the top left, where y grows upward, so the offset is negated:
  // (10, 20) becomes the anchored position (10, -20).
  rt->Set({0, 1}, {0, 1}, {0, 1}, Vector2(offset.x, -offset.y), size);
}

Canvas* CreateCanvas(const std::string& name, Vector2 referenceResolution, float match,
                     int sortingOrder) {
  auto* go = CreateUiObject(name);
  auto* canvas = go->AddComponent<Canvas>();
  canvas->SetSortingOrder(sortingOrder);
  auto* scaler = go->AddComponent<CanvasScaler>();
  // The scaler starts in constant pixel size, and each setter reapplies the factor while it is
  // active, so the factor is final only after the match is set.
  scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
  scaler->SetReferenceResolution(referenceResolution);
  scaler->SetMatchWidthOrHeight(match);
  go->AddComponent<GraphicRaycaster>();
  return canvas;
}

EventSystem* CreateEventSystem(const std::string& name) {
  auto* go = core::GameObject::Create(name);
  return go->AddComponent<EventSystem>();
}

Image* CreatePanel(const std::string& name, core::GameObject* parent, Color color, int radius) {
  auto* go = Child(name, parent);
  auto* image = go->AddComponent<Image>();
  image->SetSprite(sprites::RoundedPanel(radius));
  image->SetType(Image::Type::Sliced);
  image->SetColor(color);
  return image;
}

Image* CreateImage(const std::string& name, core::GameObject* parent,
                   std::shared_ptr<render::Sprite> sprite, Color color) {
  auto* go = Child(name, parent);
  auto* image = go->AddComponent<Image>();
  image->SetSprite(std::move(sprite));
  image->SetColor(color);
  return image;
}

Text* CreateText(const std::string& name, core::GameObject* parent, const std::string& text,
                 float size, Color color, TextAnchor alignment) {
  auto* go = Child(name, parent);
  auto* label = go->AddComponent<Text>();
  label->SetText(text);
  label->SetFontSize(size);
  label->SetColor(color);
  label->SetAlignment(alignment);
  // Labels take no pointer hits, so a click on a button's text reaches the button's background.
  label->SetRaycastTarget(false);
  return label;
}

Button* CreateButton(const std::string& name, core::GameObject* parent, const std::string& label,
                     Vector2 size) {
  const UiTheme& theme = UiTheme::Default();
  Image* bg = CreatePanel(name, parent, theme.button);
  bg->rectTransform()->SetSizeDelta(size);
  auto* button = bg->gameObject()->AddComponent<Button>();
  button->SetTargetGraphic(bg);
  Text* text = CreateText("Text", bg->gameObject(), label, theme.fontSize, theme.buttonText,
                          TextAnchor::MiddleCenter);
  text->rectTransform()->SetStretch();
  text->SetFontStyle(FontStyle::Bold);
  // A label wider than the button runs past its edges instead of wrapping.
  text->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
  return button;
}

namespace {
// The track and the fill of a slider or a bar, between `low` and `high` of its height.
Image* CreateTrack(core::GameObject* go, float low, float high, int radius) {
  const UiTheme& theme = UiTheme::Default();
  Image* bg = CreatePanel("Background", go, theme.track, radius);
  // A zero sizeDelta makes the rectangle exactly the anchored band: with height 28 and the range
  // 0.25 to 0.75 it spans 7 to 21.
  bg->rectTransform()->Set({0, low}, {1, high}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  auto* area = Child("Fill Area", go);
  // The area repeats the track's band, so the fill inside it is laid out relative to the track and
  // not to the whole control.
  area->GetComponent<RectTransform>()->Set({0, low}, {1, high}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  Image* fill = CreatePanel("Fill", area, theme.fill, radius);
  fill->rectTransform()->SetStretch();
  fill->SetRaycastTarget(false);
  return fill;
}
}  // namespace

Slider* CreateSlider(const std::string& name, core::GameObject* parent, Vector2 size) {
  const UiTheme& theme = UiTheme::Default();
  auto* go = Child(name, parent);
  go->GetComponent<RectTransform>()->SetSizeDelta(size);
  float h = size.y;
  // The track is half the height, so a quarter of the height rounds its ends fully: height 28
  // gives a track of 14 and a radius of 7. The floor of 2 covers very thin sliders.
  int r = std::max(2, int(h * 0.25f));
  Image* fill = CreateTrack(go, 0.25f, 0.75f, r);
  auto* handleArea = Child("Handle Slide Area", go);
  // The area is narrower by one handle width, half at each end. At 320x28 it runs from 14 to 306,
  // so a handle centred on either end stays within the slider.
  handleArea->GetComponent<RectTransform>()->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-h, 0});
  Image* handle = CreateImage("Handle", handleArea, sprites::Circle(64), theme.handle);
  // Stretched in height and h wide, the handle is a square centred on the left end of its area.
  handle->rectTransform()->Set({0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {h, 0});
  auto* slider = go->AddComponent<Slider>();
  slider->SetFillRect(fill->rectTransform());
  slider->SetHandleRect(handle->rectTransform());
  slider->SetTargetGraphic(handle);
  return slider;
}

Slider* CreateProgressBar(const std::string& name, core::GameObject* parent, Vector2 size) {
  auto* go = Child(name, parent);
  go->GetComponent<RectTransform>()->SetSizeDelta(size);
  // Here the track takes the full height, so half the height gives round ends: 20 gives 10.
  Image* fill = CreateTrack(go, 0, 1, std::max(2, int(size.y * 0.5f)));
  auto* bar = go->AddComponent<Slider>();
  bar->SetFillRect(fill->rectTransform());
  bar->SetInteractable(false);
  return bar;
}

ScrollRect* CreateScrollView(const std::string& name, core::GameObject* parent, Vector2 size,
                             bool vertical, bool horizontal) {
  const UiTheme& theme = UiTheme::Default();
  Image* bg = CreatePanel(name, parent, theme.field);
  bg->rectTransform()->SetSizeDelta(size);
  auto* viewport = Child("Viewport", bg->gameObject());
  auto* vrt = viewport->GetComponent<RectTransform>();
  // Together with the offset below this leaves a margin of 4 on each side: a panel 300 wide gets a
  // viewport from 4 to 296.
  vrt->Set({0, 0}, {1, 1}, {0, 1}, {0, 0}, {-8, -8});
  vrt->SetAnchoredPosition({4, -4});
  viewport->AddComponent<RectMask2D>();
  auto* content = Child("Content", viewport);
  auto* crt = content->GetComponent<RectTransform>();
  // Content spans the viewport's width and hangs from its top edge with no height of its own, so
  // the caller has to size it before there is anything to scroll vertically.
  crt->Set({0, 1}, {1, 1}, {0, 1}, {0, 0}, {0, 0});
  auto* scroll = bg->gameObject()->AddComponent<ScrollRect>();
  scroll->SetViewport(vrt);
  scroll->SetContent(crt);
  scroll->SetVertical(vertical);
  scroll->SetHorizontal(horizontal);
  return scroll;
}

InputField* CreateInputField(const std::string& name, core::GameObject* parent,
                             const std::string& placeholder, Vector2 size) {
  const UiTheme& theme = UiTheme::Default();
  Image* bg = CreatePanel(name, parent, theme.field, 8);
  bg->rectTransform()->SetSizeDelta(size);
  auto* area = Child("Text Area", bg->gameObject());
  // Leaves 14 at the left and right and 4 above and below: a 320x52 field has a text area of
  // 292x44.
  area->GetComponent<RectTransform>()->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-28, -8});
  area->AddComponent<RectMask2D>();
  Text* hint = CreateText("Placeholder", area, placeholder, theme.fontSize, theme.placeholder);
  hint->rectTransform()->SetStretch();
  hint->SetFontStyle(FontStyle::Italic);
  Text* text = CreateText("Text", area, "", theme.fontSize, theme.text);
  text->rectTransform()->SetStretch();
  // A long entry runs on past the area instead of wrapping, and the mask on the area cuts it off
  // there.
  text->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
  auto* field = bg->gameObject()->AddComponent<InputField>();
  field->SetTargetGraphic(bg);
  field->SetTextComponent(text);
  field->SetPlaceholder(hint);
  field->SetCaretColor(theme.text);
  return field;
}

}  // namespace controls
}  // namespace engine::ui
