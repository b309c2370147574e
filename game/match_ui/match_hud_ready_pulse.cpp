/*
 * Drives a highlight through its canvas group, scale, icon and border. SetReady flips the state
 * and stamps the start time, ApplyVisibility puts everything back to its resting look, and Update
 * then animates from that look while ready.
 */
#include "game/match_ui/match_hud_ready_pulse.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/ui/default_controls.h"

namespace brasswold::match_ui {

void MatchHudReadyPulse::Awake() {
  if (!canvasGroup) canvasGroup = gameObject()->GetComponent<engine::ui::CanvasGroup>();
  // The resting scale and colour must be read before ApplyVisibility, which writes both back.
  iconScale_ = icon ? icon->transform().localScale() : engine::Vector3(1, 1, 1);
  borderColor_ = border ? border->color() : engine::ui::Color(1, 1, 1, 1);
  ApplyVisibility();
}

void MatchHudReadyPulse::SetReady(bool ready) {
  // Repeating the same state must not reach readySince_, or a caller that reports ready every
  // frame would hold the pulse at its start.
  if (ready == isReady_) return;
  isReady_ = ready;
  if (ready) readySince_ = engine::core::Time::unscaledTime();
  ApplyVisibility();
}

void MatchHudReadyPulse::ApplyVisibility() {
  if (canvasGroup) canvasGroup->SetAlpha(isReady_ ? maximumAlpha : 0.0f);
  transform().SetLocalScale(engine::Vector3(1, 1, 1));
  if (icon) icon->transform().SetLocalScale(iconScale_);
  if (border) border->SetColor(borderColor_);
}

void MatchHudReadyPulse::Update() {
  if (!isReady_ || !canvasGroup) return;
  const double since = engine::core::Time::unscaledTime() - readySince_;
  // At the start cos(0) gives k = 1, the brightest point; at speed 2.5 it falls to 0 after about
  // 1.26 seconds.
  const float k = std::clamp(static_cast<float>((std::cos(since * speed) + 1.0) * 0.5), 0.0f, 1.0f);
  canvasGroup->SetAlpha(minimumAlpha + (maximumAlpha - minimumAlpha) * k);
  const float scale = 1 + (maximumScale - 1) * k;
  transform().SetLocalScale(engine::Vector3(scale, scale, scale));
  if (icon) icon->transform().SetLocalScale(iconScale_ * (1 + 0.12f * k));
  if (border) {
    const engine::ui::Color gold = engine::ui::UiTheme::Default().readyPulseGold;
    border->SetColor(engine::ui::Color(borderColor_.r + (gold.r - borderColor_.r) * k,
                                       borderColor_.g + (gold.g - borderColor_.g) * k,
                                       borderColor_.b + (gold.b - borderColor_.b) * k,
                                       borderColor_.a + (gold.a - borderColor_.a) * k));
  }
}

void MatchHudReadyPulse::OnDisable() {
  // Clearing the flag lets the next SetReady(true) start a new pulse.
  isReady_ = false;
  ApplyVisibility();
}

void MatchHudReadyPulse::RemapReferences(const engine::core::RefRemap& map) {
  canvasGroup.Remap(map);
  icon.Remap(map);
  border.Remap(map);
}

}  // namespace brasswold::match_ui
