/*
 * Keeps the visual state of interactive UI objects and moves the selection between them. Event
 * handlers record pointer and selection flags, then EvaluateAndTransition reduces the flags to one
 * state and DoStateTransition fades the target graphic to that state's colour. Enabled objects sit
 * in one shared registry, which OnEnable and OnDisable maintain and FindSelectable searches for a
 * neighbour in a direction. A move event goes through that search to Navigate, which asks the
 * target to select itself. Button adds a click event, raised by pointer or submit.
 */
#include "engine/ui/selectable.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/runtime.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"

namespace engine::ui {

namespace {
struct SelectableRegistry {
  std::vector<Selectable*> list;
  core::Event<Selectable*> enabled;
  core::Event<Selectable*> disabled;
  bool resetHooked = false;
};
SelectableRegistry& R() {
  static SelectableRegistry r;
  if (!r.resetHooked) {
    // Set before the callback is added, because the callback itself goes through R() and must not
    // register a second time. A reset empties the list but keeps the event subscribers.
    r.resetHooked = true;
    core::Runtime::AddResetCallback([] { R().list.clear(); });
  }
  return r;
}

Vector2 PointOnRectEdge(const RectTransform* rect, Vector2 dir) {
  if (!rect) return Vector2(0, 0);
  Rect r = rect->rect();
  // Dividing by the larger component stretches dir until it touches the edge of a unit box, which
  // is then scaled to the rectangle. For a 200 by 100 rectangle, (0.6, 0.3) becomes (1, 0.5), a
  // point 100 right and 25 up from the centre.
  if (dir != Vector2(0, 0)) dir /= std::max(std::fabs(dir.x), std::fabs(dir.y));
  return r.center() + r.size() * dir * 0.5f;
}
}  // namespace

// Copies settings only. Pointer, selection and registration flags start fresh, so a copy enters
// the registry through its own OnEnable.
Selectable::Selectable(const Selectable& other)
    : core::Component(other),
      interactable_(other.interactable_),
      transition_(other.transition_),
      colors_(other.colors_),
      targetGraphic_(other.targetGraphic_),
      navigation_(other.navigation_) {}

Selectable::~Selectable() {
  // Covers destruction while still registered, which would leave a dangling pointer in the shared
  // list.
  if (registered_) {
    auto& list = R().list;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
}

std::vector<Selectable*> Selectable::allSelectables() {
  // Returned by value, so a caller can loop over it while objects are enabled or disabled.
  return R().list;
}
int Selectable::allSelectableCount() {
  return static_cast<int>(R().list.size());
}
core::Event<Selectable*>& Selectable::selectableEnabled() {
  return R().enabled;
}
core::Event<Selectable*>& Selectable::selectableDisabled() {
  return R().disabled;
}

void Selectable::Awake() {
  if (!targetGraphic_) targetGraphic_ = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
  if (!registered_) {
    R().list.push_back(this);
    registered_ = true;
  }
  // The object may already be the selected one when this component is enabled, so the flag is read
  // from the event system instead of waiting for OnSelect.
  if (EventSystem* es = EventSystem::current();
      es && es->currentSelectedGameObject() == gameObject())
    hasSelection_ = true;
  pointerInside_ = pointerDown_ = false;
  EvaluateAndTransition(true);
  // Raised last, when the object is already listed and shows its state.
  R().enabled.Raise(this);
}

void Selectable::OnDisable() {
  if (registered_) {
    auto& list = R().list;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    registered_ = false;
  }
  pointerInside_ = pointerDown_ = hasSelection_ = false;
  // Without this the graphic would keep the colour of its last state after the component stops
  // managing it.
  if (Graphic* g = targetGraphic_.get(); g && transition_ == Transition::ColorTint)
    g->SetTint(kWhite);
  R().disabled.Raise(this);
}

void Selectable::SetInteractable(bool on) {
  if (interactable_ == on) return;
  interactable_ = on;
  // An object that can no longer be used gives up the selection, before its disabled look is
  // evaluated.
  if (!on) {
    if (EventSystem* es = EventSystem::current();
        es && es->currentSelectedGameObject() == gameObject())
      es->SetSelectedGameObject(nullptr);
  }
  if (isActiveAndEnabled()) EvaluateAndTransition();
}

bool Selectable::IsInteractable() const {
  return interactable_ && CanvasGroup::GroupsAllowInteraction(gameObject());
}

void Selectable::SetTransition(Transition t) {
  transition_ = t;
  if (isActiveAndEnabled()) EvaluateAndTransition(true);
}
void Selectable::SetColors(const ColorBlock& c) {
  colors_ = c;
  if (isActiveAndEnabled()) EvaluateAndTransition(true);
}
void Selectable::SetTargetGraphic(Graphic* g) {
  // The old graphic goes back to white, since later transitions reach only the new one.
  if (Graphic* old = targetGraphic_.get(); old && old != g) old->SetTint(kWhite);
  targetGraphic_ = g;
  if (isActiveAndEnabled()) EvaluateAndTransition(true);
}

void Selectable::RemapReferences(const core::RefRemap& map) {
  targetGraphic_.Remap(map);
  navigation_.selectOnUp.Remap(map);
  navigation_.selectOnDown.Remap(map);
  navigation_.selectOnLeft.Remap(map);
  navigation_.selectOnRight.Remap(map);
}

void Selectable::OnCanvasGroupChanged() {
  if (isActiveAndEnabled()) EvaluateAndTransition();
}

Selectable::SelectionState Selectable::currentSelectionState() const {
  // The order sets the priority. A pressed and selected object shows Pressed and falls back to
  // Selected on release; a blocked one shows Disabled whatever its flags say.
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pointerDown_) return SelectionState::Pressed;
  if (hasSelection_) return SelectionState::Selected;
  if (pointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

bool Selectable::IsPressed() const {
  return isActiveAndEnabled() && IsInteractable() && pointerDown_;
}
bool Selectable::IsHighlighted() const {
  return isActiveAndEnabled() && IsInteractable() && pointerInside_ && !pointerDown_ &&
         !hasSelection_;
}

void Selectable::EvaluateAndTransition(bool instant) {
  if (!isActiveAndEnabled()) return;
  DoStateTransition(currentSelectionState(), instant);
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
  if (transition_ != Transition::ColorTint) return;
  Graphic* g = targetGraphic_.get();
  if (!g) return;
  Color c = colors_.normalColor;
  switch (state) {
    case SelectionState::Normal:
      c = colors_.normalColor;
      break;
    case SelectionState::Highlighted:
      c = colors_.highlightedColor;
      break;
    case SelectionState::Pressed:
      c = colors_.pressedColor;
      break;
    case SelectionState::Selected:
      c = colors_.selectedColor;
      break;
    case SelectionState::Disabled:
      c = colors_.disabledColor;
      break;
  }
  float m = colors_.colorMultiplier;
  // The multiplier scales alpha as well as the colour channels. An instant change is a fade of
  // zero length.
  g->CrossFadeColor(Color(c.r * m, c.g * m, c.b * m, c.a * m), instant ? 0 : colors_.fadeDuration,
                    true, true);
}

void Selectable::Select() {
  EventSystem* es = EventSystem::current();
  // Selecting from within a selection change is ignored, so handlers cannot nest one change inside
  // another.
  if (!es || es->alreadySelecting()) return;
  es->SetSelectedGameObject(gameObject());
}

// Picks the best neighbour along a world-space direction, or null for a zero direction. Distances
// are measured from the point where the direction leaves this rectangle to each candidate's
// centre, so dir is turned into local space to find that starting point.
Selectable* Selectable::FindSelectable(Vector3 dir) const {
  float len = glm::length(dir);
  if (len <= 0) return nullptr;
  dir /= len;
  RectTransform* rt = GetComponent<RectTransform>();
  Vector3 localDir = glm::inverse(transform().rotation()) * dir;
  Vector3 pos = transform().TransformPoint(Vector3(PointOnRectEdge(rt, Vector2(localDir)), 0));
  float best = -std::numeric_limits<float>::infinity();
  float bestFurthest = -std::numeric_limits<float>::infinity();
  Selectable* bestPick = nullptr;
  Selectable* furthest = nullptr;
  bool wrap = navigation_.wrapAround && (navigation_.mode == Navigation::Mode::Vertical ||
                                         navigation_.mode == Navigation::Mode::Horizontal);
  for (Selectable* s : R().list) {
    if (s == this || !s->IsInteractable() || s->navigation_.mode == Navigation::Mode::None)
      continue;
    RectTransform* srt = s->GetComponent<RectTransform>();
    Vector2 center = srt ? srt->rect().center() : Vector2(0, 0);
    Vector3 v = s->transform().TransformPoint(Vector3(center, 0)) - pos;
    float dot = glm::dot(dir, v);
    // With wrapping on, candidates behind are ranked with the farthest back first. The winner is
    // used only when nothing lies ahead, which takes the last item of a list round to the first.
    if (wrap && dot < 0) {
      float score = -dot * glm::dot(v, v);
      if (score > bestFurthest) {
        bestFurthest = score;
        furthest = s;
      }
      continue;
    }
    if (dot <= 0) continue;
    // Favours near and well-aligned candidates. One 100 straight ahead scores 100 / 10000 = 0.01;
    // one 200 ahead scores 0.005, and so does one 100 ahead and 100 to the side.
    float score = dot / glm::dot(v, v);
    if (score > best) {
      best = score;
      bestPick = s;
    }
  }
  if (wrap && !bestPick) return furthest;
  return bestPick;
}

Selectable* Selectable::FindSelectableOnLeft() const {
  // An explicit link is returned as it is, even if null or inactive; Navigate checks it before
  // use. In the other modes the direction turns with the object, and a mode without this axis
  // yields null.
  if (navigation_.mode == Navigation::Mode::Explicit) return navigation_.selectOnLeft.get();
  if (navigation_.mode == Navigation::Mode::Horizontal ||
      navigation_.mode == Navigation::Mode::Automatic)
    return FindSelectable(transform().rotation() * Vector3(-1, 0, 0));
  return nullptr;
}
Selectable* Selectable::FindSelectableOnRight() const {
  if (navigation_.mode == Navigation::Mode::Explicit) return navigation_.selectOnRight.get();
  if (navigation_.mode == Navigation::Mode::Horizontal ||
      navigation_.mode == Navigation::Mode::Automatic)
    return FindSelectable(transform().rotation() * Vector3(1, 0, 0));
  return nullptr;
}
Selectable* Selectable::FindSelectableOnUp() const {
  if (navigation_.mode == Navigation::Mode::Explicit) return navigation_.selectOnUp.get();
  if (navigation_.mode == Navigation::Mode::Vertical ||
      navigation_.mode == Navigation::Mode::Automatic)
    return FindSelectable(transform().rotation() * Vector3(0, 1, 0));
  return nullptr;
}
Selectable* Selectable::FindSelectableOnDown() const {
  if (navigation_.mode == Navigation::Mode::Explicit) return navigation_.selectOnDown.get();
  if (navigation_.mode == Navigation::Mode::Vertical ||
      navigation_.mode == Navigation::Mode::Automatic)
    return FindSelectable(transform().rotation() * Vector3(0, -1, 0));
  return nullptr;
}

void Selectable::Navigate(AxisEventData& e, Selectable* target) {
  // The event is marked used only when there is an active target to go to.
  if (target && target->isActiveAndEnabled()) {
    e.Use();
    target->Select();
  }
}

void Selectable::OnMove(AxisEventData& e) {
  switch (e.moveDir) {
    case MoveDirection::Right:
      Navigate(e, FindSelectableOnRight());
      break;
    case MoveDirection::Up:
      Navigate(e, FindSelectableOnUp());
      break;
    case MoveDirection::Left:
      Navigate(e, FindSelectableOnLeft());
      break;
    case MoveDirection::Down:
      Navigate(e, FindSelectableOnDown());
      break;
    case MoveDirection::None:
      break;
  }
}

void Selectable::OnPointerDown(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  if (IsInteractable() && navigation_.mode != Navigation::Mode::None) {
    if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
  }
  // Recorded even when the object is not interactable; Disabled outranks it, and the true pointer
  // state is at hand if interaction comes back during the press.
  pointerDown_ = true;
  EvaluateAndTransition();
}

void Selectable::OnPointerUp(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  pointerDown_ = false;
  EvaluateAndTransition();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  pointerInside_ = true;
  EvaluateAndTransition();
}

void Selectable::OnPointerExit(PointerEventData&) {
  pointerInside_ = false;
  EvaluateAndTransition();
}

void Selectable::OnSelect(BaseEventData&) {
  hasSelection_ = true;
  EvaluateAndTransition();
}

void Selectable::OnDeselect(BaseEventData&) {
  hasSelection_ = false;
  EvaluateAndTransition();
}

// ---------------------------------------------------------------- button

void Button::Press() {
  // Clicks and submits both pass through this check, so neither can raise onClick_ on a disabled
  // button.
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick_.Raise();
}

void Button::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  Press();
}

void Button::OnSubmit(BaseEventData&) {
  Press();
  // Checked again because a click handler may have just disabled the button, and a pressed look or
  // a new routine would then be out of place.
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  // Show the press briefly, then the state the button is really in.
  DoStateTransition(SelectionState::Pressed, false);
  // The button and fade time are passed as arguments, not captured: a coroutine keeps its
  // parameters in its own frame, while captures would die with the temporary lambda before the
  // wait ends.
  StartRoutine([](Button* self, float fade) -> core::Routine {
    co_await core::RealSeconds(fade);
    self->EvaluateAndTransition();
  }(this, colors().fadeDuration));
}

}  // namespace engine::ui
