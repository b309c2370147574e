#pragma once
// Event data and handler interfaces of the UI event system. A component receives an event by
// implementing the handler interface; the event system finds the handler on the hit object
// or its nearest ancestor that has one (only live components receive events).

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/math/types.h"
#include "engine/render/camera.h"

namespace engine::ui {

class EventSystem;
class Graphic;
class Canvas;

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };
enum class PointerDevice { Mouse, Touchscreen, Pen };
enum class MoveDirection { Left, Up, Right, Down, None };

// What a pointer ray hit.
struct RaycastResult {
  core::Ref<core::GameObject> gameObject;
  core::Ref<Graphic> graphic;
  core::Ref<Canvas> canvas;          // the canvas that draws the graphic
  core::Ref<render::Camera> camera;  // its event camera (none for an overlay)
  float distance = 0;
  int depth = 0;  // draw index: higher is on top
  Vector3 worldPosition{0, 0, 0};
  Vector2 screenPosition{0, 0};
  bool isValid() const { return static_cast<bool>(gameObject); }
  void Clear() { *this = RaycastResult{}; }
};

class BaseEventData {
 public:
  explicit BaseEventData(EventSystem* system = nullptr) : eventSystem_(system) {}
  virtual ~BaseEventData() = default;
  EventSystem* eventSystem() const { return eventSystem_; }
  // A handler marks the event as consumed.
  void Use() { used_ = true; }
  bool used() const { return used_; }
  void Reset() { used_ = false; }
  core::GameObject* selectedObject() const;

 private:
  EventSystem* eventSystem_;
  bool used_ = false;
};

class PointerEventData : public BaseEventData {
 public:
  using BaseEventData::BaseEventData;

  // -1, -2, -3 for the mouse's left, right and middle buttons; the touch id for a touch.
  int pointerId = -1;
  PointerDevice device = PointerDevice::Mouse;
  // The touch's id on its touchscreen; 0 when the pointer is not a touch.
  int touchId = 0;
  // The input device's id (engine::input::InputDevice::deviceId), 0 when unknown.
  int deviceId = 0;
  PointerButton button = PointerButton::Left;  // every touch is the primary (left) button

  Vector2 position{0, 0};
  Vector2 delta{0, 0};
  Vector2 pressPosition{0, 0};
  Vector2 scrollDelta{0, 0};
  double clickTime = 0;
  int clickCount = 0;
  bool eligibleForClick = false;
  // Whether a drag starts only after the event system's pixel threshold; a handler of the
  // potential-drag event may switch it off for this press.
  bool useDragThreshold = true;
  bool dragging = false;

  core::Ref<core::GameObject> pointerEnter;
  core::Ref<core::GameObject> pointerPress;
  core::Ref<core::GameObject> lastPress;
  core::Ref<core::GameObject> rawPointerPress;
  core::Ref<core::GameObject> pointerDrag;
  core::Ref<core::GameObject> pointerClick;
  std::vector<core::Ref<core::GameObject>> hovered;

  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;

  // The camera of the canvas under the pointer / under the press (none for an overlay).
  render::Camera* enterEventCamera() const { return pointerCurrentRaycast.camera.get(); }
  render::Camera* pressEventCamera() const { return pointerPressRaycast.camera.get(); }
  bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
  bool IsScrolling() const { return scrollDelta.x != 0 || scrollDelta.y != 0; }
};

class AxisEventData : public BaseEventData {
 public:
  using BaseEventData::BaseEventData;
  Vector2 moveVector{0, 0};
  MoveDirection moveDir = MoveDirection::None;
};

class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};
class IDropHandler {
 public:
  virtual ~IDropHandler() = default;
  virtual void OnDrop(PointerEventData& e) = 0;
};
class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(PointerEventData& e) = 0;
};
class ISelectHandler {
 public:
  virtual ~ISelectHandler() = default;
  virtual void OnSelect(BaseEventData& e) = 0;
};
class IDeselectHandler {
 public:
  virtual ~IDeselectHandler() = default;
  virtual void OnDeselect(BaseEventData& e) = 0;
};
// Called every frame on the selected object (text fields read their typing here).
class IUpdateSelectedHandler {
 public:
  virtual ~IUpdateSelectedHandler() = default;
  virtual void OnUpdateSelected(BaseEventData& e) = 0;
};
class IMoveHandler {
 public:
  virtual ~IMoveHandler() = default;
  virtual void OnMove(AxisEventData& e) = 0;
};
class ISubmitHandler {
 public:
  virtual ~ISubmitHandler() = default;
  virtual void OnSubmit(BaseEventData& e) = 0;
};
class ICancelHandler {
 public:
  virtual ~ICancelHandler() = default;
  virtual void OnCancel(BaseEventData& e) = 0;
};

// Delivery helpers.
class ExecuteEvents {
 public:
  // Calls `fn(handler)` on every live component of `target` implementing H; true when any.
  template <class H, class F>
  static bool Execute(core::GameObject* target, F&& fn) {
    if (!target || !target->alive() || !target->activeInHierarchy()) return false;
    std::vector<H*> handlers;
    for (auto& c : target->components()) {
      if (!c->alive() || !c->isActiveAndEnabled()) continue;
      if (H* h = dynamic_cast<H*>(c.get())) handlers.push_back(h);
    }
    core::Ref<core::GameObject> keep(target);
    for (H* h : handlers) {
      if (!keep) break;
      auto* comp = dynamic_cast<core::Component*>(h);
      if (!comp || !comp->alive() || !comp->isActiveAndEnabled()) continue;
      fn(h);
    }
    return !handlers.empty();
  }
  template <class H>
  static bool CanHandle(const core::GameObject* g) {
    if (!g || !g->alive() || !g->activeInHierarchy()) return false;
    for (auto& c : g->components())
      if (c->alive() && c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return true;
    return false;
  }
  // The object itself or its nearest ancestor that handles H.
  template <class H>
  static core::GameObject* GetEventHandler(core::GameObject* root) {
    for (core::GameObject* g = root; g; g = g->parent())
      if (CanHandle<H>(g)) return g;
    return nullptr;
  }
  // Delivers to the nearest handler at or above `root`; returns it.
  template <class H, class F>
  static core::GameObject* ExecuteHierarchy(core::GameObject* root, F&& fn) {
    core::GameObject* target = GetEventHandler<H>(root);
    if (target) Execute<H>(target, fn);
    return target;
  }
};

}  // namespace engine::ui
