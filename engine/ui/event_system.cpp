/*
 * Turns each polled input frame into UI events on game objects. Process polls the source, lets the
 * selected object see the frame, runs each pointer sample through hit testing, hover, press, drag
 * and release, then ends touches missing from the frame and sends navigation. Per-pointer state
 * lives in pointers_ between frames, keyed by touch id or by -1, -2, -3 for the mouse buttons. The
 * hit test must come before the other pointer steps, because they read their target from
 * pointerCurrentRaycast. Enabled systems share one list, and the most recently enabled one is
 * current.
 */
#include "engine/ui/event_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/engine_input.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_utility.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

namespace {

// State shared by all event systems. The list is kept in enable order, which current() depends on.
struct EventState {
  std::vector<core::Ref<EventSystem>> systems;
  std::shared_ptr<IUiInputSource> (*factory)() = &MakeEngineUiInput;
  bool resetHooked = false;
};
// The reset callback is registered on first use. The flag is set first, so a nested call cannot
// register it twice. A reset empties the list but keeps the chosen input factory.
EventState& E() {
  static EventState s;
  if (!s.resetHooked) {
    s.resetHooked = true;
    core::Runtime::AddResetCallback([] { E().systems.clear(); });
  }
  return s;
}

// Compared with differences of unscaledTime: the longest gap between presses that still counts as
// a multiple click, then the wait before a held direction repeats, then the wait between later
// repeats.
constexpr double kDoubleClickTime = 0.3;
constexpr double kRepeatDelay = 0.5;
constexpr double kRepeatRate = 0.1;

// Finds the nearest object that is an ancestor of both, counting the objects themselves. For
// Panel/Button/Label and Panel/Icon it climbs from Label and returns Panel. Null when either is
// null or they share no ancestor.
core::GameObject* FindCommonRoot(core::GameObject* a, core::GameObject* b) {
  if (!a || !b) return nullptr;
  for (core::GameObject* x = a; x; x = x->parent())
    for (core::GameObject* y = b; y; y = y->parent())
      if (x == y) return x;
  return nullptr;
}

}  // namespace

core::GameObject* BaseEventData::selectedObject() const {
  return eventSystem_ ? eventSystem_->currentSelectedGameObject() : nullptr;
}

// Raycast looks for the raycaster on the same object as the drawing canvas, so a canvas is added
// where there is none yet.
void GraphicRaycaster::AddRequired(core::GameObject& g) {
  if (!g.GetComponent<Canvas>()) g.AddComponent<Canvas>();
}

// ---------------------------------------------------------------- event system

EventSystem::EventSystem(const EventSystem& other)
    : core::Component(other),
      dragThreshold_(other.dragThreshold_),
      sendNavigation_(other.sendNavigation_) {}

EventSystem::~EventSystem() = default;

// Walks the list backwards, so when the newest system is disabled or gone the one enabled before
// it takes over. Null when none is active.
EventSystem* EventSystem::current() {
  auto& list = E().systems;
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (EventSystem* s = it->get(); s && s->isActiveAndEnabled()) return s;
  return nullptr;
}

void EventSystem::SetDefaultInputFactory(std::shared_ptr<IUiInputSource> (*factory)()) {
  E().factory = factory;
}

void EventSystem::OnEnable() {
  auto& list = E().systems;
  // Removing this system's old entry together with dead ones keeps it from appearing twice, and
  // appending it makes it the current one.
  list.erase(
      std::remove_if(list.begin(), list.end(), [&](auto& r) { return !r || r.get() == this; }),
      list.end());
  list.emplace_back(this);
  // A source that is already set is kept, so a custom one survives disabling and enabling again.
  if (!input_ && E().factory) input_ = E().factory();
}

void EventSystem::OnDisable() {
  auto& list = E().systems;
  list.erase(
      std::remove_if(list.begin(), list.end(), [&](auto& r) { return !r || r.get() == this; }),
      list.end());
  // Let go of every pointer: pressed controls hear the release, hovered ones the exit.
  // A plain loop variable, not a structured binding: the fuzz build's compiler cannot capture
  // bindings in the lambdas below.
  for (auto& entry : pointers_) {
    auto& data = entry.second;
    // Pressed objects hear a release but no click or drop, since the interaction is being
    // abandoned rather than completed.
    if (data->pointerPress)
      ExecuteEvents::Execute<IPointerUpHandler>(data->pointerPress.get(),
                                                [&](auto* h) { h->OnPointerUp(*data); });
    if (data->pointerDrag && data->dragging)
      ExecuteEvents::Execute<IEndDragHandler>(data->pointerDrag.get(),
                                              [&](auto* h) { h->OnEndDrag(*data); });
    HandlePointerExitAndEnter(*data, nullptr);
  }
  pointers_.clear();
  if (input_) input_->SetTextInputActive(false, Rect(), false);
}

void EventSystem::SetSelectedGameObject(core::GameObject* object) {
  // Ignores calls made from inside OnSelect or OnDeselect, which would otherwise nest selection
  // changes.
  if (selecting_) return;
  if (object == selected_.get() && (object != nullptr || !selected_)) return;
  selecting_ = true;
  BaseEventData e(this);
  // The old object is told while it is still the selected one; the new object is told after the
  // switch, so each handler sees itself as currentSelectedGameObject.
  if (core::GameObject* old = selected_.get())
    ExecuteEvents::Execute<IDeselectHandler>(old, [&](auto* h) { h->OnDeselect(e); });
  selected_ = object;
  if (object) ExecuteEvents::Execute<ISelectHandler>(object, [&](auto* h) { h->OnSelect(e); });
  selecting_ = false;
}

// ---------------------------------------------------------------- raycasts

void EventSystem::Raycast(Vector2 screenPoint, std::vector<RaycastResult>& results) {
  results.clear();
  // Brings the drawn list and its depths up to date before they are tested.
  UiSystem::EnsureUpToDate();
  const auto& drawn = UiSystem::drawnGraphics();
  // Goes through the draw list from its end, so graphics drawn last, which lie on top, come first
  // in the results. HitUnder relies on this order.
  for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
    Graphic* g = it->graphic.get();
    Canvas* unit = it->canvas.get();
    if (!g || !unit || !g->isActiveAndEnabled() || !g->raycastTarget() || g->depth() < 0) continue;
    auto* raycaster = unit->GetComponent<GraphicRaycaster>();
    if (!raycaster || !raycaster->isActiveAndEnabled()) continue;
    render::Camera* camera = unit->eventCamera();
    bool overlay = unit->rootCanvas()->renderMode() == RenderMode::ScreenSpaceOverlay;
    // A canvas that is not an overlay needs a camera to turn the screen point into a ray.
    if (!overlay && !camera) continue;
    RectTransform* rt = g->rectTransform();
    if (!rt) continue;
    if (!RectTransformUtility::RectangleContainsScreenPoint(rt, screenPoint, camera,
                                                            g->raycastPadding()))
      continue;
    // For an overlay these values stand: distance 0 and the screen pixels as world position with z
    // 0.
    float distance = 0;
    Vector3 world(screenPoint, 0);
    if (!overlay) {
      const core::Transform& t = g->transform();
      Vector3 forward = t.rotation() * Vector3(0, 0, 1);
      Vector3 camForward = camera->transform().forward();
      // A dot product of zero or less means the graphic is edge-on or turned away. With both
      // forwards at (0,0,1) it is 1 and passes; a half turn about Y makes it -1 and the graphic is
      // skipped.
      if (raycaster->ignoreReversedGraphics() && glm::dot(camForward, forward) <= 0) continue;
      auto hit = RectTransformUtility::ScreenPointToWorldPointInRectangle(rt, screenPoint, camera);
      if (!hit) continue;
      world = *hit;
      // Depth along the camera's forward axis, not the straight-line length: a camera at the
      // origin looking along +z gives 10 for a hit at (3,0,10). Negative means behind the camera.
      distance = glm::dot(*hit - camera->transform().position(), camForward);
      if (distance < 0) continue;
    }
    // The graphic has the last word and can refuse a point inside its rectangle.
    if (!g->Raycast(screenPoint, camera)) continue;
    RaycastResult r;
    r.gameObject = g->gameObject();
    r.graphic = g;
    r.canvas = unit;
    r.camera = camera;
    r.distance = distance;
    r.depth = g->depth();
    r.worldPosition = world;
    r.screenPosition = screenPoint;
    results.push_back(std::move(r));
  }
}

void EventSystem::RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& results) const {
  Raycast(screenPoint, results);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  // The id -1 asks about the pointer in general: the left mouse record or any touch counts. Other
  // ids match just their own record.
  if (pointerId == -1) {
    for (auto& [id, data] : pointers_)
      if ((id == -1 || data->device != PointerDevice::Mouse) && data->pointerEnter) return true;
    return false;
  }
  auto it = pointers_.find(pointerId);
  return it != pointers_.end() && it->second->pointerEnter;
}

// Null for an unknown id. The record goes away when its touch ends or the system is disabled, so
// don't keep the pointer.
const PointerEventData* EventSystem::pointerData(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : it->second.get();
}

// Records are held by unique_ptr, so a returned reference stays valid when others are added;
// ProcessMouse depends on that. `created` tells the caller there is no earlier position to compute
// a delta from.
PointerEventData& EventSystem::GetPointerData(int id, bool& created) {
  auto it = pointers_.find(id);
  if (it != pointers_.end()) {
    created = false;
    return *it->second;
  }
  created = true;
  auto data = std::make_unique<PointerEventData>(this);
  data->pointerId = id;
  auto& ref = *data;
  pointers_[id] = std::move(data);
  return ref;
}

void EventSystem::HitUnder(PointerEventData& data) {
  std::vector<RaycastResult> hits;
  Raycast(data.position, hits);
  if (hits.empty())
    data.pointerCurrentRaycast.Clear();
  else
    data.pointerCurrentRaycast = hits.front();
}

// ---------------------------------------------------------------- processing

void EventSystem::Process() {
  if (!input_ && E().factory) input_ = E().factory();
  if (!input_) return;
  input_->Poll(frame_);
  // The selected object sees the frame first (a focused text field consumes the keys, and
  // then no navigation or submit is sent this frame).
  bool used = false;
  // The handler's Use() call is what blocks navigation below; pointer events are still processed.
  if (selected_) {
    BaseEventData e(this);
    ExecuteEvents::Execute<IUpdateSelectedHandler>(selected_.get(),
                                                   [&](auto* h) { h->OnUpdateSelected(e); });
    used = e.used();
  }
  for (const PointerSample& s : frame_.pointers) {
    if (s.device == PointerDevice::Mouse)
      ProcessMouse(s);
    else
      ProcessTouch(s);
  }
  ReleaseVanishedTouches(frame_);
  if (!used) ProcessNavigation(frame_);
}

void EventSystem::ReleaseVanishedTouches(const UiInputFrame& frame) {
  // Ids are collected first because erasing while looping over the map would invalidate the
  // iterator.
  std::vector<int> gone;
  for (auto& [id, data] : pointers_) {
    if (data->device == PointerDevice::Mouse) continue;
    bool present = false;
    for (auto& s : frame.pointers)
      if (s.device != PointerDevice::Mouse && s.touchId == id) present = true;
    if (!present) gone.push_back(id);
  }
  for (int id : gone) {
    PointerEventData& data = *pointers_[id];
    data.delta = Vector2(0, 0);
    // With nothing under the pointer, ProcessRelease can send neither a click nor a drop, yet the
    // press and any drag still end.
    data.pointerCurrentRaycast.Clear();
    ProcessRelease(data);
    HandlePointerExitAndEnter(data, nullptr);
    pointers_.erase(id);
  }
}

void EventSystem::ProcessTouch(const PointerSample& s) {
  bool created = false;
  PointerEventData& data = GetPointerData(s.touchId, created);
  data.device = s.device;
  data.touchId = s.touchId;
  data.deviceId = s.deviceId;
  data.button = PointerButton::Left;
  data.delta = created ? Vector2(0, 0) : s.position - data.position;
  data.position = s.position;
  data.scrollDelta = Vector2(0, 0);
  HitUnder(data);
  // A touch has no hover before it lands, so the enter event is sent here, ahead of the press. A
  // press and release in one frame run both branches and still make a tap.
  if (s.pressedThisFrame[0]) {
    core::GameObject* over = data.pointerCurrentRaycast.gameObject.get();
    if (data.pointerEnter.get() != over) HandlePointerExitAndEnter(data, over);
    ProcessPress(data);
  }
  if (s.releasedThisFrame[0]) {
    // A cancelled touch is released over nothing, so it neither clicks nor drops. A normal one
    // first applies its last movement to the drag.
    if (s.cancelled) {
      data.delta = Vector2(0, 0);
      data.pointerCurrentRaycast.Clear();
    } else {
      ProcessDrag(data);
    }
    ProcessRelease(data);
    HandlePointerExitAndEnter(data, nullptr);
    pointers_.erase(s.touchId);
    // The record was just erased, so `data` must not be used any more.
    return;
  }
  ProcessMove(data);
  ProcessDrag(data);
}

void EventSystem::ProcessMouse(const PointerSample& s) {
  if (!s.hasPosition) return;
  bool created = false;
  PointerEventData& left = GetPointerData(-1, created);
  // Must be read before the loop overwrites the left record's position. All three buttons share
  // this delta.
  Vector2 delta = created ? Vector2(0, 0) : s.position - left.position;
  for (int b = 0; b < 3; ++b) {
    bool c2 = false;
    PointerEventData& data = b == 0 ? left : GetPointerData(-1 - b, c2);
    data.device = PointerDevice::Mouse;
    data.touchId = 0;
    data.deviceId = s.deviceId;
    data.button = static_cast<PointerButton>(b);
    data.delta = delta;
    data.position = s.position;
    data.scrollDelta = b == 0 ? s.scroll : Vector2(0, 0);
  }
  // One hit test serves all three buttons, and its result is copied to the other two.
  HitUnder(left);
  for (int b = 1; b < 3; ++b) {
    bool c2 = false;
    GetPointerData(-1 - b, c2).pointerCurrentRaycast = left.pointerCurrentRaycast;
  }
  // Hover is tracked on the left record alone, so objects get one enter and one exit, not one for
  // each button.
  ProcessMove(left);
  for (int b = 0; b < 3; ++b) {
    bool c2 = false;
    PointerEventData& data = GetPointerData(-1 - b, c2);
    if (s.pressedThisFrame[b]) ProcessPress(data);
    if (s.releasedThisFrame[b]) {
      ProcessDrag(data);
      ProcessRelease(data);
      core::GameObject* over = left.pointerCurrentRaycast.gameObject.get();
      if (b == 0 && over != left.pointerEnter.get()) {
        // Passing null first empties the hover chain, so the new object and all its ancestors get
        // a fresh enter.
        HandlePointerExitAndEnter(left, nullptr);
        HandlePointerExitAndEnter(left, over);
      }
    } else {
      ProcessDrag(data);
    }
  }
  if (left.IsScrolling()) {
    core::GameObject* over = left.pointerCurrentRaycast.gameObject.get();
    ExecuteEvents::ExecuteHierarchy<IScrollHandler>(over, [&](auto* h) { h->OnScroll(left); });
  }
}

// Clears the selection when the press lands outside the selected object's own select handler.
// Pressing a plain label inside a selected button keeps it; pressing empty space clears it.
// Nothing is selected here.
void EventSystem::DeselectIfSelectionChanged(core::GameObject* currentOverGo) {
  core::GameObject* selectHandler = ExecuteEvents::GetEventHandler<ISelectHandler>(currentOverGo);
  if (selectHandler != selected_.get()) SetSelectedGameObject(nullptr);
}

void EventSystem::ProcessPress(PointerEventData& data) {
  core::GameObject* over = data.pointerCurrentRaycast.gameObject.get();
  data.eligibleForClick = true;
  data.delta = Vector2(0, 0);
  data.dragging = false;
  data.useDragThreshold = true;
  data.pressPosition = data.position;
  data.pointerPressRaycast = data.pointerCurrentRaycast;
  data.Reset();
  lastPressDevice_ = data.device;
  // Runs before the down event, so a control that selects itself in OnPointerDown is not
  // deselected again.
  DeselectIfSelectionChanged(over);
  core::GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
      over, [&](auto* h) { h->OnPointerDown(data); });
  core::GameObject* click = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
  // An object that handles clicks but not presses still counts as pressed, so repeated clicks on
  // it are counted.
  if (!pressed) pressed = click;
  double now = core::Time::unscaledTime();
  if (pressed && pressed == data.lastPress.get()) {
    // The gap is measured from the previous press, not the first. Presses on one object at 1.00,
    // 1.20 and 1.45 count 1, 2, 3; one at 1.80 is 0.35 later and starts again at 1.
    data.clickCount = now - data.clickTime < kDoubleClickTime ? data.clickCount + 1 : 1;
  } else {
    data.clickCount = 1;
  }
  data.clickTime = now;
  data.pointerPress = pressed;
  data.lastPress = pressed;
  data.rawPointerPress = over;
  data.pointerClick = click;
  data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
  // Sent before any movement, so the handler can turn off useDragThreshold, which was set back to
  // true above.
  if (core::GameObject* drag = data.pointerDrag.get())
    ExecuteEvents::Execute<IInitializePotentialDragHandler>(
        drag, [&](auto* h) { h->OnInitializePotentialDrag(data); });
}

void EventSystem::ProcessRelease(PointerEventData& data) {
  core::GameObject* over = data.pointerCurrentRaycast.gameObject.get();
  if (core::GameObject* p = data.pointerPress.get())
    ExecuteEvents::Execute<IPointerUpHandler>(p, [&](auto* h) { h->OnPointerUp(data); });
  core::GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
  // A click needs the same click handler at press and release, so sliding off a button cancels it,
  // while moving between its child graphics does not.
  if (data.pointerClick && data.pointerClick.get() == clickHandler && data.eligibleForClick)
    ExecuteEvents::Execute<IPointerClickHandler>(clickHandler,
                                                 [&](auto* h) { h->OnPointerClick(data); });
  // The drop comes before the end of the drag, while pointerDrag still tells the receiver what was
  // dragged.
  if (data.pointerDrag && data.dragging)
    ExecuteEvents::ExecuteHierarchy<IDropHandler>(over, [&](auto* h) { h->OnDrop(data); });
  data.eligibleForClick = false;
  data.pointerPress = nullptr;
  data.rawPointerPress = nullptr;
  data.pointerClick = nullptr;
  if (data.pointerDrag && data.dragging)
    ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag.get(),
                                            [&](auto* h) { h->OnEndDrag(data); });
  data.dragging = false;
  data.pointerDrag = nullptr;
}

void EventSystem::ProcessMove(PointerEventData& data) {
  core::GameObject* over = data.pointerCurrentRaycast.gameObject.get();
  // The second test covers an entered object that no longer exists while ancestors are still
  // listed as hovered; they need their exit.
  if (over != data.pointerEnter.get() || (!over && !data.hovered.empty()))
    HandlePointerExitAndEnter(data, over);
}

void EventSystem::ProcessDrag(PointerEventData& data) {
  core::GameObject* drag = data.pointerDrag.get();
  // A pointer that holds still sends no drag events, even during a drag.
  if (!drag || !data.IsPointerMoving()) return;
  if (!data.dragging) {
    Vector2 d = data.pressPosition - data.position;
    float threshold = float(dragThreshold_);
    // Compares squared lengths to avoid a square root. With a threshold of 10, a move of (6,8)
    // gives 100 >= 100 and starts the drag.
    if (!data.useDragThreshold || glm::dot(d, d) >= threshold * threshold) {
      ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](auto* h) { h->OnBeginDrag(data); });
      data.dragging = true;
    }
  }
  if (!data.dragging) return;
  // When the drag belongs to another object, such as a scrolling list around a button, the pressed
  // one is released early and loses its click.
  if (data.pointerPress && data.pointerPress.get() != drag) {
    ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.get(),
                                              [&](auto* h) { h->OnPointerUp(data); });
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
  }
  // Checked again because the handlers called above may have destroyed the dragged object.
  if (data.pointerDrag)
    ExecuteEvents::Execute<IDragHandler>(data.pointerDrag.get(), [&](auto* h) { h->OnDrag(data); });
}

void EventSystem::HandlePointerExitAndEnter(PointerEventData& data, core::GameObject* newEnter) {
  // Forget hovered objects that are gone.
  data.hovered.erase(
      std::remove_if(data.hovered.begin(), data.hovered.end(), [](auto& r) { return !r; }),
      data.hovered.end());
  if (!newEnter || !data.pointerEnter) {
    // Works on a copy, since handlers may change the hovered list while it is being walked.
    auto hovered = data.hovered;
    for (auto& h : hovered)
      ExecuteEvents::Execute<IPointerExitHandler>(h.get(),
                                                  [&](auto* x) { x->OnPointerExit(data); });
    data.hovered.clear();
    if (!newEnter) {
      data.pointerEnter = nullptr;
      return;
    }
  }
  if (data.pointerEnter.get() == newEnter && newEnter) return;
  // Ancestors shared by both objects hear nothing. Moving from Panel/Button to Panel/Icon sends
  // exit to Button and enter to Icon, while Panel stays hovered.
  core::GameObject* commonRoot = FindCommonRoot(data.pointerEnter.get(), newEnter);
  for (core::GameObject* t = data.pointerEnter.get(); t; t = t->parent()) {
    if (commonRoot && commonRoot == t) break;
    ExecuteEvents::Execute<IPointerExitHandler>(t, [&](auto* x) { x->OnPointerExit(data); });
    data.hovered.erase(std::remove_if(data.hovered.begin(), data.hovered.end(),
                                      [&](auto& r) { return r.get() == t; }),
                       data.hovered.end());
  }
  data.pointerEnter = newEnter;
  // Enters run from the new object upwards and stop below the shared ancestor, which is already in
  // the hovered list.
  for (core::GameObject* t = newEnter; t && t != commonRoot; t = t->parent()) {
    ExecuteEvents::Execute<IPointerEnterHandler>(t, [&](auto* x) { x->OnPointerEnter(data); });
    data.hovered.emplace_back(t);
  }
}

void EventSystem::ProcessNavigation(const UiInputFrame& frame) {
  if (!sendNavigation_) return;
  core::GameObject* sel = selected_.get();
  if (sel && frame.submit) {
    BaseEventData e(this);
    ExecuteEvents::Execute<ISubmitHandler>(sel, [&](auto* h) { h->OnSubmit(e); });
  }
  // Read again because the submit handler may have changed or destroyed the selection.
  sel = selected_.get();
  if (sel && frame.cancel) {
    BaseEventData e(this);
    ExecuteEvents::Execute<ICancelHandler>(sel, [&](auto* h) { h->OnCancel(e); });
  }
  Vector2 move = frame.move;
  MoveDirection dir = MoveDirection::None;
  // Weaker input counts as no direction. The larger axis wins, and a tie goes to the vertical one:
  // (0.8,-0.6) is Right, (0.7,0.7) is Up.
  if (std::fabs(move.x) > 0.5f || std::fabs(move.y) > 0.5f) {
    if (std::fabs(move.x) > std::fabs(move.y))
      dir = move.x > 0 ? MoveDirection::Right : MoveDirection::Left;
    else
      dir = move.y > 0 ? MoveDirection::Up : MoveDirection::Down;
  }
  if (dir == MoveDirection::None) {
    // Letting go resets the repeat, so the next push acts at once.
    lastMoveDir_ = MoveDirection::None;
    consecutiveMoves_ = 0;
    return;
  }
  double now = core::Time::unscaledTime();
  if (dir == lastMoveDir_ && now < nextMoveTime_) return;
  // A new direction acts at once and then waits the long delay; later repeats use the short one.
  // Held from time 0, moves fall due at 0, 0.5, 0.6 and 0.7.
  double wait = dir == lastMoveDir_ && consecutiveMoves_ > 0 ? kRepeatRate : kRepeatDelay;
  consecutiveMoves_ = dir == lastMoveDir_ ? consecutiveMoves_ + 1 : 1;
  lastMoveDir_ = dir;
  nextMoveTime_ = now + wait;
  // The repeat timing above advances even when nothing is selected.
  sel = selected_.get();
  if (!sel) return;
  AxisEventData e(this);
  e.moveVector = move;
  e.moveDir = dir;
  ExecuteEvents::Execute<IMoveHandler>(sel, [&](auto* h) { h->OnMove(e); });
}

}  // namespace engine::ui
