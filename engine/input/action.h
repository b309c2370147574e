#pragma once
// Input actions built in code from binding paths.
//
//   InputAction move("Move", InputActionType::Value, "Vector2");
//   move.AddCompositeBinding("2DVector")
//       .With("Up", "<Keyboard>/w").With("Down", "<Keyboard>/s")
//       .With("Left", "<Keyboard>/a").With("Right", "<Keyboard>/d");
//   move.Enable();
//   Vector2 v = move.ReadVector2();
//
// Paths: "<Keyboard>/<key>" (see key.h; "<Keyboard>/anyKey"), "<Mouse>/leftButton",
// "<Mouse>/rightButton", "<Mouse>/middleButton", "<Mouse>/position", "<Mouse>/delta",
// "<Mouse>/scroll", "<Pointer>/position", "<Pointer>/press", "<Pointer>/delta" (the mouse or the
// primary touch), "<Touchscreen>/position", "<Touchscreen>/press", "<Touchscreen>/primaryTouch/
// position". An unknown path is logged and ignored.
//
// Kinds:
//   Value        the binding with the largest magnitude drives the value; a Value action reads
//                the current state as soon as it is enabled.
//   PassThrough  the value of whichever bound control changed last; no initial state.
//   Button       pressed at 0.5 actuation; WasPressedThisFrame is latched, so a press and a
//                release applied in the same frame still count as a press that frame.
// "2DVector" composites take parts "Up", "Down", "Left", "Right" (several bindings per part
// allowed); the result (right - left, up - down) is normalised, so two keys together give
// (0.707, 0.707). A disabled action reads zero and is not pressed.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/input/devices.h"

namespace engine::input {

enum class InputActionType { Value, PassThrough, Button };

class InputAction {
 public:
  explicit InputAction(std::string name, InputActionType type = InputActionType::Button,
                       std::string expectedControlType = {});
  ~InputAction();
  InputAction(const InputAction&) = delete;
  InputAction& operator=(const InputAction&) = delete;

  InputAction& AddBinding(std::string_view path);

  class CompositeSyntax {
   public:
    CompositeSyntax& With(std::string_view part, std::string_view path);

   private:
    friend class InputAction;
    CompositeSyntax(InputAction& a, size_t index) : action_(a), index_(index) {}
    InputAction& action_;
    size_t index_;
  };
  // "2DVector" (alias "Dpad").
  CompositeSyntax AddCompositeBinding(std::string_view composite);

  void Enable();
  void Disable();
  bool enabled() const { return enabled_; }
  // Disables the action and drops its bindings.
  void Dispose();

  const std::string& name() const { return name_; }
  InputActionType type() const { return type_; }
  const std::string& expectedControlType() const { return expected_; }

  float ReadFloat() const { return enabled_ ? floatValue_ : 0.0f; }
  Vector2 ReadVector2() const { return enabled_ ? vectorValue_ : Vector2(0); }
  template <class T>
  T ReadValue() const;

  bool IsPressed() const { return enabled_ && pressed_; }
  bool WasPressedThisFrame() const;
  bool WasReleasedThisFrame() const;
  // The control that last drove the action; nullptr until one did (for a pass-through pointer
  // action: until the pointer first moves after enabling).
  const InputControl* activeControl() const { return enabled_ ? active_ : nullptr; }

  // Raised when a button action is pressed, or a value / pass-through action changes.
  engine::core::Event<InputAction&>& performed() { return performed_; }

 private:
  friend class InputSystem;
  friend struct InputInternals;
  struct Source;  // a resolved path
  struct Binding;
  static bool Resolve(std::string_view path, Source& out);
  void Refresh(const std::vector<const InputControl*>* changed);
  void ResetState();

  std::string name_;
  InputActionType type_;
  std::string expected_;
  std::vector<std::unique_ptr<Binding>> bindings_;
  bool enabled_ = false;
  bool pressed_ = false;
  float floatValue_ = 0;
  Vector2 vectorValue_{0, 0};
  const InputControl* active_ = nullptr;
  uint64_t pressedUpdate_ = 0;
  uint64_t releasedUpdate_ = 0;
  engine::core::Event<InputAction&> performed_;
};

template <>
inline float InputAction::ReadValue<float>() const {
  return ReadFloat();
}
template <>
inline Vector2 InputAction::ReadValue<Vector2>() const {
  return ReadVector2();
}

}  // namespace engine::input
