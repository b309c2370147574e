/*
 * Drives one crate's bar by two routes. Health and availability arrive as events subscribed in
 * Bind and set the fill and whether the bar shows; placement is polled through Position, which
 * follows the crate and camera and hides the bar outside the view. Bind also reads the current
 * state once, since the events report only later changes.
 */
#include "game/match_ui/crate_health_overhead_view.h"

#include <vector>

#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "game/combat/health.h"
#include "game/match/modes/battle_royale_pickups.h"
#include "game/match_ui/match_widgets.h"

namespace brasswold::match_ui {

namespace {

// Every graphic of a subtree, depth first.
void CollectGraphics(engine::core::GameObject* object, std::vector<engine::ui::Graphic*>& out) {
  for (engine::ui::Graphic* g : object->GetComponents<engine::ui::Graphic>()) out.push_back(g);
  for (size_t i = 0; i < object->transform().childCount(); ++i)
    CollectGraphics(object->transform().GetChild(i)->gameObject(), out);
}

}  // namespace

void CrateHealthOverheadView::Bind(match::modes::BattleRoyaleCrate* source,
                                   engine::ui::Slider* healthSlider) {
  // Ends the subscriptions to an earlier crate first, so its events can't move a bar that now
  // belongs to another.
  crateEvents_.Clear();
  crate_ = source;
  slider_ = healthSlider;
  const engine::ui::UiTheme& theme = engine::ui::UiTheme::Default();
  if (healthSlider) {
    healthSlider->SetInteractable(false);
    engine::ui::Navigation none;
    none.mode = engine::ui::Navigation::Mode::None;
    healthSlider->SetNavigation(none);
    healthSlider->SetTransition(engine::ui::Transition::None);
    std::vector<engine::ui::Graphic*> graphics;
    CollectGraphics(healthSlider->gameObject(), graphics);
    // Gives the background colour to every graphic except texts, which are disabled. The fill is
    // among them, so its own colour has to be set after this loop.
    for (engine::ui::Graphic* g : graphics) {
      g->SetRaycastTarget(false);
      if (dynamic_cast<engine::ui::Text*>(g)) {
        g->SetEnabled(false);
      } else {
        g->SetColor(theme.crateBarBackColor);
      }
    }
    if (engine::ui::RectTransform* fill = healthSlider->fillRect()) {
      if (auto* image = fill->gameObject()->GetComponent<engine::ui::Image>())
        image->SetColor(theme.crateBarFillColor);
    }
  }
  offset_ = engine::Vector3(0, 2.5f, 0);
  if (!source) return;
  if (const auto* collider =
          source->gameObject()->GetComponentInChildren<engine::physics::Collider>()) {
    // Measured from the crate's origin, because Position adds it to the crate's position: a
    // collider top at y = 1.2 with the origin at y = 0 gives 1.75. Without a collider the 2.5 set
    // above stays.
    offset_ = engine::Vector3(
        0, collider->bounds().max().y - source->transform().position().y + 0.55f, 0);
  }
  if (combat::Health* health = source->Health()) {
    // The handlers capture this view, so the subscriptions are kept in crateEvents_, which
    // OnDestroy clears.
    crateEvents_.Add(health->HealthChanged.Subscribe(
        [this](float current, float max) { OnHealthChanged(current, max); }));
    OnHealthChanged(health->CurrentHealth(), health->MaxHealth());
  } else {
    ApplyAvailability();
  }
  crateEvents_.Add(source->AvailabilityChanged.Subscribe([this] { ApplyAvailability(); }));
}

// Maps health onto the slider's own range: 150 of 600 on a range from 0 to 1 gives 0.25. A maximum
// of 0 gives an empty bar.
void CrateHealthOverheadView::OnHealthChanged(float current, float max) {
  if (engine::ui::Slider* slider = slider_.get()) {
    const float min = slider->minValue();
    slider->SetValueWithoutNotify(min +
                                  (slider->maxValue() - min) * (max > 0 ? current / max : 0.0f));
  }
  ApplyAvailability();
}

void CrateHealthOverheadView::ApplyAvailability() {
  const match::modes::BattleRoyaleCrate* crate = crate_.get();
  const bool available = crate && crate->IsAvailable();
  widgets::SetShown(gameObject(), available);
}

void CrateHealthOverheadView::Position(const engine::render::Camera* camera) {
  const match::modes::BattleRoyaleCrate* crate = crate_.get();
  if (!crate) {
    widgets::SetShown(gameObject(), false);
    return;
  }
  // An unavailable crate's bar was already hidden by ApplyAvailability; returning here keeps the
  // view test below from showing it again.
  if (!crate->IsAvailable() || !camera) return;
  const engine::Vector3 at = crate->transform().position() + offset_;
  const engine::Quaternion facing = camera->transform().rotation();
  engine::core::Transform& placement = transform();
  // Writes only if the bar was not placed yet, its target or facing changed, or something else
  // touched the transform since. The bar takes the camera's rotation, so it lies parallel to the
  // view plane.
  if (placedStamp_ == 0 || at != placedAt_ || facing != placedFacing_ ||
      placement.changeStamp() != placedStamp_) {
    placement.SetPositionAndRotation(at, facing);
    placedAt_ = at;
    placedFacing_ = facing;
    // Read after the write, which may itself advance the stamp; an earlier value would make the
    // next frame write again.
    placedStamp_ = placement.changeStamp();
  }
  const engine::Vector3 viewport = camera->WorldToViewportPoint(at);
  // The view runs from 0 to 1, and the margin of 0.05 keeps a bar whose centre has just left it: x
  // = 1.03 still shows, x = 1.06 does not.
  const bool visible = viewport.z > 0 && viewport.x > -0.05f && viewport.x < 1.05f &&
                       viewport.y > -0.05f && viewport.y < 1.05f;
  widgets::SetShown(gameObject(), visible);
}

void CrateHealthOverheadView::RemapReferences(const engine::core::RefRemap& map) {
  crate_.Remap(map);
  slider_.Remap(map);
}

}  // namespace brasswold::match_ui
