/*
 * Turns the safe area from SafeAreaService into anchors for the object's own rectangle. OnEnable
 * finds the rectangle and fits it once; Update then compares the screen with the values remembered
 * by the last fit and calls Fit again on a difference.
 */
#include "game/match_ui/safe_area_fitter.h"

#include "engine/render/screen.h"
#include "game/input/input_presentation_service.h"
#include "game/match_ui/safe_area_service.h"

namespace brasswold::match_ui {

namespace {
using engine::Vector2;
using engine::render::Screen;
}  // namespace

// The cached rectangle and remembered sizes are left out, so a copy looks up its own in OnEnable.
SafeAreaFitter::SafeAreaFitter(const SafeAreaFitter& other)
    : Component(other), landscapeHint(other.landscapeHint) {}

void SafeAreaFitter::RemapReferences(const engine::core::RefRemap& map) {
  landscapeHint.Remap(map);
}

void SafeAreaFitter::OnEnable() {
  rect_ = GetComponent<engine::ui::RectTransform>();
  Fit();
}

void SafeAreaFitter::Fit() {
  engine::ui::RectTransform* rect = rect_.get();
  const int width = Screen::width();
  const int height = Screen::height();
  if (!rect || width <= 0 || height <= 0) return;
  const engine::render::Rect safe = SafeAreaService::Current();
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  // Anchors are fractions of the screen: a safe area from 50 to 950 on a width of 1000 gives 0.05
  // and 0.95.
  rect->SetAnchors(Vector2(safe.x / w, safe.y / h), Vector2(safe.xMax() / w, safe.yMax() / h));
  rect->SetOffsetMin(Vector2(0, 0));
  rect->SetOffsetMax(Vector2(0, 0));
  previousSafeArea_ = safe;
  previousWidth_ = width;
  previousHeight_ = height;
}

void SafeAreaFitter::Update() {
  if (engine::core::GameObject* hint = landscapeHint.get())
    hint->SetActive(input::InputPresentationService::IsTouch() &&
                    Screen::width() < Screen::height());
  if (Screen::width() != previousWidth_ || Screen::height() != previousHeight_ ||
      SafeAreaService::Current() != previousSafeArea_)
    Fit();
}

}  // namespace brasswold::match_ui
