/*
 * Decides whether the touch controls apply and arranges the match UI to suit. Awake records the
 * authored rectangles, RefreshBindings finds the router and its touch source, and
 * RefreshVisibility then shows, lays out and enables the widgets from what those report. Update
 * repeats that pass each frame at little cost, and forces it in full when the screen size or
 * canvas scale changes. Requests from the widgets pass through SetMove, SetAttack and Trigger,
 * which drop them unless IsMobileActive holds, so input still held when the controls go inactive
 * is let go through ReleaseAll instead.
 */
#include "game/match_ui/mobile_controls_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/screen.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_utility.h"
#include "game/input/input_presentation_service.h"
#include "game/input/mobile_tank_command_source.h"
#include "game/input/player_input_router.h"
#include "game/match/match_combatant.h"
#include "game/match/match_controller.h"
#include "game/match_ui/mobile_aim_pad.h"

namespace brasswold::match_ui {

namespace {

using engine::Vector2;
using engine::Vector3;
using engine::Vector4;
using engine::core::GameObject;
using engine::render::Screen;
using engine::ui::RectTransform;
using Presentation = input::InputPresentationService;

// Gives null for a missing group as well as for one without the child, so callers need to test
// only the result.
RectTransform* Frame(RectTransform* group) {
  if (!group) return nullptr;
  engine::core::Transform* child = group->transform().Find(MobileControlsController::kFrameName);
  return child ? engine::ui::RectOf(child->gameObject()) : nullptr;
}

engine::ui::Graphic* FrameGraphic(RectTransform* group) {
  RectTransform* frame = Frame(group);
  return frame ? frame->GetComponent<engine::ui::Graphic>() : nullptr;
}

bool Portrait() {
  return Screen::width() < Screen::height();
}

// The group's Frame lands centred on `centre` (canvas units from the parent's bottom-right
// corner) drawn visualSize wide; its hit area reaches hitSize.
void PlaceGroup(RectTransform* root, Vector2 centre, float visualSize, float hitSize) {
  RectTransform* frame = Frame(root);
  if (!root || !frame) return;
  root->SetAnchors(Vector2(1, 0), Vector2(1, 0));
  const float s = visualSize / std::max(frame->width(), 1e-4f);
  root->transform().SetLocalScale(Vector3(s, s, s));
  const Vector2 f =
      engine::ui::RectTransformUtility::TransformPoint(frame, root, frame->rect().center());
  // f is the Frame's centre in the group's own unscaled units, so it is multiplied by s before
  // being taken off. This puts the Frame's centre, rather than the group's pivot, on the target.
  root->SetAnchoredPosition(centre - s * f);
  if (auto* graphic = frame->GetComponent<engine::ui::Graphic>()) {
    // Negative padding grows the hit area, and it is given in unscaled units. A Frame 130 wide
    // drawn at 260 has s = 2; for a hit size of 360 the padding is -(100 * 0.5 / 2) = -25, which
    // the scale turns into 50 more on each side.
    const float pad = -((hitSize - visualSize) * 0.5f / s);
    graphic->SetRaycastPadding(Vector4(pad, pad, pad, pad));
  }
}

// Hits on a control: its graphic takes pointers and the control itself runs.
void EnableHits(engine::core::Component& control, bool enabled) {
  if (auto* graphic = control.GetComponent<engine::ui::Graphic>())
    graphic->SetRaycastTarget(enabled);
  control.SetEnabled(enabled);
}

}  // namespace

// ---------------------------------------------------------------- RectState

MobileControlsController::RectState MobileControlsController::RectState::Of(
    const RectTransform& rect) {
  RectState state;
  state.Min = rect.anchorMin();
  state.Max = rect.anchorMax();
  state.Pivot = rect.pivot();
  state.Position = rect.anchoredPosition();
  state.Size = rect.sizeDelta();
  state.Scale = rect.transform().localScale();
  return state;
}

void MobileControlsController::RectState::Restore(RectTransform* rect) const {
  if (!rect) return;
  // Position and Size are relative to the anchors and pivot, so they describe the captured
  // rectangle only together with the captured anchors and pivot.
  rect->SetAnchors(Min, Max);
  rect->SetPivot(Pivot);
  rect->SetAnchoredPosition(Position);
  rect->SetSizeDelta(Size);
  rect->transform().SetLocalScale(Scale);
}

// ---------------------------------------------------------------- life cycle

MobileControlsController::MobileControlsController(const MobileControlsController& other)
    : Component(other),
      mobileControlsRoot(other.mobileControlsRoot),
      playerHudRoot(other.playerHudRoot),
      pcInputHints(other.pcInputHints),
      matchController(other.matchController),
      attackRoot(other.attackRoot),
      ultimateRoot(other.ultimateRoot),
      joystickCapture(other.joystickCapture),
      portraitHint(other.portraitHint),
      pauseMenu(other.pauseMenu) {}

void MobileControlsController::RemapReferences(const engine::core::RefRemap& map) {
  mobileControlsRoot.Remap(map);
  playerHudRoot.Remap(map);
  for (auto& hint : pcInputHints) hint.Remap(map);
  matchController.Remap(map);
  attackRoot.Remap(map);
  ultimateRoot.Remap(map);
  joystickCapture.Remap(map);
  portraitHint.Remap(map);
  pauseMenu.Remap(map);
}

void MobileControlsController::Awake() {
  canvas_ = GetComponent<engine::ui::Canvas>();
  if (!matchController)
    matchController = engine::core::FindFirstObjectByType<match::MatchController>();
  if (!pauseMenu) pauseMenu = GetComponentInChildren<PauseMenuController>(true);
  // The authored rectangles have to be read before the first ApplyTouchLayout overwrites them;
  // read later, the touch layout would be put back as the keyboard-and-mouse one.
  if (RectTransform* rect = playerHudRoot.get()) sharedState_ = RectState::Of(*rect);
  if (RectTransform* rect = attackRoot.get()) attackState_ = RectState::Of(*rect);
  if (RectTransform* rect = ultimateRoot.get()) ultimateState_ = RectState::Of(*rect);
  if (GameObject* root = mobileControlsRoot.get()) {
    for (size_t i = 0; i < root->transform().childCount(); ++i) {
      GameObject* child = root->transform().GetChild(i)->gameObject();
      if (child->name() == kMobilePauseName && !mobilePause_)
        mobilePause_ = engine::ui::RectOf(child);
    }
    // Hidden until RefreshVisibility finds the controls active, so the widgets don't show before a
    // router is bound.
    root->SetActive(false);
  }
}

void MobileControlsController::OnEnable() {
  // The bindings come first because the visibility pass reads the mode from the router they find.
  // It is forced so that the layout is redone even if mode and active state come out unchanged.
  presentationChanged_ = Presentation::Changed().Subscribe([this] {
    RefreshBindings();
    RefreshVisibility(true);
  });
}

void MobileControlsController::OnDisable() {
  presentationChanged_.Reset();
  // No further visibility pass runs from Update while this is disabled, so held touch commands are
  // released here.
  if (input::MobileTankCommandSource* source = mobileSource_.get()) source->ReleaseAll();
}

void MobileControlsController::Start() {
  RefreshBindings();
  RefreshVisibility(true);
}

void MobileControlsController::Update() {
  // The router may not exist yet when Start runs, so the search is repeated each frame until one
  // is found.
  if (!inputRouter_) RefreshBindings();
  const engine::ui::Canvas* canvas = canvas_.get();
  const float scale = canvas ? canvas->scaleFactor() : 1.0f;
  // Compared before the fields below are overwritten. The stored width is 0 until the first
  // Update, which therefore takes the full pass but, as firstFrame, cancels nothing.
  const bool sameScreen = Screen::width() == screenWidth_ && Screen::height() == screenHeight_;
  // The tolerance is relative with a floor of 1e-6: at scale 2 a difference of up to 2e-6 counts
  // as the same, so rounding doesn't force a new layout.
  const bool sameScale =
      std::fabs(scale - observedCanvasScale_) <= 1e-6f * std::max(std::fabs(scale), 1.0f);
  const bool firstFrame = screenWidth_ == 0;
  screenWidth_ = Screen::width();
  screenHeight_ = Screen::height();
  observedCanvasScale_ = scale;
  if (sameScreen && sameScale) {
    RefreshVisibility(false);
    return;
  }
  // A rotation or a resize moves every control from under the fingers.
  if (!firstFrame) Presentation::CancelInteractions();
  // Forced because the layout depends on the canvas scale even when mode and active state stay the
  // same. If a rotation ended in portrait, this pass also releases what the widgets could no
  // longer clear through SetMove.
  RefreshVisibility(true);
}

// ---------------------------------------------------------------- the player

void MobileControlsController::RefreshBindings() {
  input::PlayerInputRouter* router = nullptr;
  const match::MatchController* match = matchController.get();
  const match::MatchCombatant* player = match ? match->PlayerCombatant() : nullptr;
  // Once the match has a player, only that combatant's router counts: if it has none, the controls
  // stay unbound rather than taking another router in the scene.
  if (player) {
    router = player->GetComponent<input::PlayerInputRouter>();
  } else {
    router = engine::core::FindFirstObjectByType<input::PlayerInputRouter>();
  }
  inputRouter_ = router;
  mobileSource_ = router ? router->MobileSource() : nullptr;
}

bool MobileControlsController::IsMobileMode() const {
  const input::PlayerInputRouter* router = inputRouter_.get();
  return router && router->IsMobile();
}

bool MobileControlsController::IsMobileActive() const {
  const input::PlayerInputRouter* router = inputRouter_.get();
  // IsMobileMode comes first because it also proves that the router exists before IsLive is called
  // on it.
  return IsMobileMode() && router->IsLive() && Presentation::HasFocus() && !Portrait();
}

void MobileControlsController::SetMove(Vector2 value) {
  if (!IsMobileActive()) return;
  if (input::MobileTankCommandSource* source = mobileSource_.get()) source->SetMove(value);
}

void MobileControlsController::Trigger(MobileActionKind action) {
  if (!IsMobileActive()) return;
  if (action == MobileActionKind::Pause) {
    if (PauseMenuController* pause = pauseMenu.get()) pause->TogglePause();
    return;
  }
  // Pause has been handled above without the touch source; of the remaining kinds only the
  // ultimate is passed on.
  if (action != MobileActionKind::Ultimate) return;
  if (input::MobileTankCommandSource* source = mobileSource_.get()) source->PressUltimate();
}

void MobileControlsController::SetAttack(Vector2 direction, bool held) {
  if (!IsMobileActive()) return;
  if (input::MobileTankCommandSource* source = mobileSource_.get())
    source->SetAttack(direction, held);
}

// ---------------------------------------------------------------- visibility and layout

void MobileControlsController::RefreshVisibility(bool force) {
  const bool mode = IsMobileMode();
  const bool active = IsMobileActive();
  // The early return makes the call from Update cheap. Changes in focus, orientation or router
  // state still get through, since they alter the active state compared here.
  if (!force && viewInitialized_ && mode == lastMobileMode_ && active == lastControlsVisible_)
    return;
  lastMobileMode_ = mode;
  lastControlsVisible_ = active;
  viewInitialized_ = true;

  if (GameObject* root = mobileControlsRoot.get()) root->SetActive(active);
  if (GameObject* hint = portraitHint.get()) hint->SetActive(mode && Portrait());
  for (const auto& hint : pcInputHints) {
    if (GameObject* object = hint.get()) object->SetActive(!mode);
  }
  // ApplyTouchLayout uses the HUD rectangle without a null check, so this test must stay in front
  // of it. The layout follows the mode and not the active state: in portrait the touch layout is
  // kept while the widgets are hidden.
  if (playerHudRoot && attackRoot) {
    if (mode) {
      ApplyTouchLayout();
    } else {
      RestoreDesktopLayout();
    }
  }
  // Must follow SetActive on the root above, because the buttons' hits depend on whether they are
  // active in the hierarchy.
  EnableWidgetHits(active);
  if (!active) {
    // The setters ignore calls while inactive, so a stick or pad let go now could not clear its
    // own command.
    if (input::MobileTankCommandSource* source = mobileSource_.get()) source->ReleaseAll();
  }
}

void MobileControlsController::EnableWidgetHits(bool active) {
  for (MobileAimPad* pad : gameObject()->GetComponentsInChildren<MobileAimPad>(true))
    EnableHits(*pad, active);
  // Unlike the pads, a button must also be visible in the hierarchy to take hits, so one under a
  // hidden parent stays disabled even while the controls are active.
  for (MobileActionButton* button : gameObject()->GetComponentsInChildren<MobileActionButton>(true))
    EnableHits(*button, active && button->gameObject()->activeInHierarchy());
}

void MobileControlsController::RestoreDesktopLayout() {
  sharedState_.Restore(playerHudRoot.get());
  attackState_.Restore(attackRoot.get());
  ultimateState_.Restore(ultimateRoot.get());
  // Raycast padding is not part of RectState, so the enlarged touch hit areas are set back to zero
  // separately.
  for (RectTransform* group : {attackRoot.get(), ultimateRoot.get()}) {
    if (engine::ui::Graphic* graphic = FrameGraphic(group))
      graphic->SetRaycastPadding(Vector4(0, 0, 0, 0));
  }
}

void MobileControlsController::ApplyTouchLayout() {
  const engine::ui::Canvas* canvas = canvas_.get();
  // Logical units per canvas unit. Dividing a logical size by k gives canvas units, which is what
  // the rectangles below are set in.
  const float k =
      (canvas ? canvas->scaleFactor() : 1.0f) / input::WebInputEnvironment::PixelsPerLogicalUnit();
  const float a = kDesignWidth * k;
  // The factor that brings the designed width into 96 to 128 logical units. With k = 0.5, a is
  // 160, which is clamped to 128, so b = 0.8; with k = 0.35, a is 112, already in range, and b =
  // 1. The lower bounds on a and k avoid a division by zero.
  const float b = std::clamp(a, kMinimumSpan, kMaximumSpan) / std::max(a, 0.01f);
  const float d = kMarginUnits / std::max(k, 0.01f);

  RectTransform* hud = playerHudRoot.get();
  // Anchors from 0 to 1 with no offset or extra size stretch the HUD block over its whole parent.
  hud->Set(Vector2(0, 0), Vector2(1, 1), Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(0, 0));
  hud->transform().SetLocalScale(Vector3(1, 1, 1));
  // With k = 0.5, b = 0.8 and d = 32, so the attack centre is at (-184, 410.5), drawn 208 wide and
  // hittable over 288. The margin d is not scaled by b, so it stays 16 logical units.
  PlaceGroup(attackRoot.get(), Vector2(-190.0f * b - d, d + 473.125f * b), 260.0f * b, 360.0f * b);
  PlaceGroup(ultimateRoot.get(), Vector2(-480.0f * b - d, d + 185.0f * b), 220.0f * b, 310.0f * b);
  if (RectTransform* pause = mobilePause_.get()) {
    // How far the 48 logical units reach past each side of the button, or 0 if it is already that
    // large. With k = 0.5 and a width of 60, e = (96 - 60) / 2 = 18, giving position (-50, -132),
    // where the vertical offset is held at its minimum of 132.
    const float e = std::max((kPauseHitUnits / std::max(k, 0.01f) - pause->width()) * 0.5f, 0.0f);
    pause->SetAnchoredPosition(Vector2(-d - e, -std::max(d + e, 132.0f)));
  }
  if (RectTransform* stick = joystickCapture.get()) {
    stick->SetAnchoredPosition(Vector2(340.0f * b + d, 290.0f * b + d));
    stick->transform().SetLocalScale(Vector3(b, b, b));
  }
}

}  // namespace brasswold::match_ui
