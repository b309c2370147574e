#pragma once
// The event system: once per frame (early in Update) it reads the input source, casts every
// pointer into the canvases and delivers pointer events; it keeps the selected object and
// sends it navigation, submit, cancel and per-frame update events.
//
// Pointer routing: enter and exit follow what lies under the pointer (the hit object and its
// ancestors); press goes to the nearest press handler above the hit (else the click handler);
// release goes to the pressed object, and a click follows when the release happens over the
// same click handler; a drag starts on the nearest drag handler above the press once the
// pointer moved the pixel drag threshold (or at once when a potential-drag handler switched the
// threshold off), and drag and end-drag go to it. A touch leaves (exit) when it lifts.
//
// The event system is optional: EventSystem::current() is none when no scene has one.

#include <map>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/event_data.h"
#include "engine/ui/ui_input.h"

namespace engine::ui {

// Makes the graphics drawn by its canvas hittable by pointers.
class GraphicRaycaster : public core::Component {
 public:
  static void AddRequired(core::GameObject& g);
  GraphicRaycaster() = default;
  GraphicRaycaster(const GraphicRaycaster&) = default;
  // Skip graphics whose front faces away from the camera (world-space canvases).
  bool ignoreReversedGraphics() const { return ignoreReversed_; }
  void SetIgnoreReversedGraphics(bool on) { ignoreReversed_ = on; }

 private:
  bool ignoreReversed_ = true;
};

class EventSystem : public core::Component {
 public:
  EventSystem() = default;
  EventSystem(const EventSystem& other);
  ~EventSystem() override;

  // The live event system (the most recently enabled one), or none.
  static EventSystem* current();

  core::GameObject* currentSelectedGameObject() const { return selected_.get(); }
  // Selects `object` (none clears), sending deselect to the old and select to the new one.
  // Ignored while a selection change is already being delivered.
  void SetSelectedGameObject(core::GameObject* object);
  bool alreadySelecting() const { return selecting_; }

  int pixelDragThreshold() const { return dragThreshold_; }
  void SetPixelDragThreshold(int pixels) { dragThreshold_ = pixels < 0 ? 0 : pixels; }
  bool sendNavigationEvents() const { return sendNavigation_; }
  void SetSendNavigationEvents(bool on) { sendNavigation_ = on; }

  // The input the event system reads. Without one set, the default source is made when the
  // event system is enabled: the engine's input devices (engine_input.h) unless another
  // factory was installed.
  void SetInputSource(std::shared_ptr<IUiInputSource> source) { input_ = std::move(source); }
  IUiInputSource* inputSource() const { return input_.get(); }
  static void SetDefaultInputFactory(std::shared_ptr<IUiInputSource> (*factory)());

  // Every graphic under the screen point, topmost first.
  void RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& results) const;
  static void Raycast(Vector2 screenPoint, std::vector<RaycastResult>& results);
  // Whether the pointer (any pointer for -1 with touches, else the given id) is over UI.
  bool IsPointerOverGameObject(int pointerId = -1) const;
  // The tracked pointer data, none when the pointer is not known.
  const PointerEventData* pointerData(int pointerId) const;

  // The device of the last pointer press (text fields ask for the on-screen keyboard after a
  // touch).
  PointerDevice lastPressDevice() const { return lastPressDevice_; }

  // This frame's input (text fields read their typing from it).
  const UiInputFrame& currentInput() const { return frame_; }

  // Runs one frame of input processing (Update calls it).
  void Process();

  int executionOrder() const override { return -1000; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override { Process(); }

 private:
  PointerEventData& GetPointerData(int id, bool& created);
  void ProcessMouse(const PointerSample& s);
  void ProcessTouch(const PointerSample& s);
  void ProcessPress(PointerEventData& data);
  void ProcessRelease(PointerEventData& data);
  void ProcessMove(PointerEventData& data);
  void ProcessDrag(PointerEventData& data);
  void HandlePointerExitAndEnter(PointerEventData& data, core::GameObject* newEnter);
  void DeselectIfSelectionChanged(core::GameObject* currentOverGo);
  void ProcessNavigation(const UiInputFrame& frame);
  void ReleaseVanishedTouches(const UiInputFrame& frame);
  void HitUnder(PointerEventData& data);

  core::Ref<core::GameObject> selected_;
  PointerDevice lastPressDevice_ = PointerDevice::Mouse;
  bool selecting_ = false;
  int dragThreshold_ = 10;
  bool sendNavigation_ = true;
  std::shared_ptr<IUiInputSource> input_;
  std::map<int, std::unique_ptr<PointerEventData>> pointers_;
  UiInputFrame frame_;
  // Navigation repeat.
  MoveDirection lastMoveDir_ = MoveDirection::None;
  double nextMoveTime_ = 0;
  int consecutiveMoves_ = 0;
};

}  // namespace engine::ui
