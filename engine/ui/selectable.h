#pragma once
// Selectable controls: the interactable state, the colour-tint transition, keyboard
// navigation, and the registry of every active and enabled selectable.
//
// The tint transition works on the target graphic's tint, never on its colour: a colour set by
// code stays as set, and the drawn colour is colour times tint.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/ui/event_data.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_types.h"

namespace engine::ui {

struct ColorBlock {
  Color normalColor = kWhite;
  Color highlightedColor = Color32(245, 245, 245);
  Color pressedColor = Color32(200, 200, 200);
  Color selectedColor = Color32(245, 245, 245);
  Color disabledColor = Color32(200, 200, 200, 128);
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;
};

class Selectable;

struct Navigation {
  enum class Mode { None, Horizontal, Vertical, Automatic, Explicit };
  Mode mode = Mode::Automatic;
  bool wrapAround = false;
  core::Ref<Selectable> selectOnUp, selectOnDown, selectOnLeft, selectOnRight;
};

enum class Transition { None, ColorTint };

class Selectable : public core::Component,
                   public IMoveHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

  Selectable() = default;
  Selectable(const Selectable& other);
  ~Selectable() override;

  // Every active and enabled selectable, in the order they were enabled: a copy, so callers
  // may enable, disable or destroy selectables while they go through it.
  static std::vector<Selectable*> allSelectables();
  static int allSelectableCount();
  // Raised when a selectable joins or leaves the registry.
  static core::Event<Selectable*>& selectableEnabled();
  static core::Event<Selectable*>& selectableDisabled();

  bool interactable() const { return interactable_; }
  void SetInteractable(bool on);
  // Interactable, and no canvas group above forbids interaction.
  bool IsInteractable() const;

  Transition transition() const { return transition_; }
  void SetTransition(Transition t);
  const ColorBlock& colors() const { return colors_; }
  void SetColors(const ColorBlock& c);
  Graphic* targetGraphic() const { return targetGraphic_.get(); }
  void SetTargetGraphic(Graphic* g);
  const Navigation& navigation() const { return navigation_; }
  void SetNavigation(const Navigation& n) { navigation_ = n; }

  Selectable* FindSelectable(Vector3 direction) const;
  Selectable* FindSelectableOnLeft() const;
  Selectable* FindSelectableOnRight() const;
  Selectable* FindSelectableOnUp() const;
  Selectable* FindSelectableOnDown() const;

  // Makes this the event system's selected object (when there is an event system).
  void Select();
  SelectionState currentSelectionState() const;
  bool IsPressed() const;
  bool IsHighlighted() const;

  void OnMove(AxisEventData& e) override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnSelect(BaseEventData& e) override;
  void OnDeselect(BaseEventData& e) override;

  // A canvas group above changed its interactable flag.
  void OnCanvasGroupChanged();

  void RemapReferences(const core::RefRemap& map) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  virtual void DoStateTransition(SelectionState state, bool instant);
  void EvaluateAndTransition(bool instant = false);

 private:
  void Navigate(AxisEventData& e, Selectable* target);
  bool interactable_ = true;
  Transition transition_ = Transition::ColorTint;
  ColorBlock colors_;
  core::Ref<Graphic> targetGraphic_;
  Navigation navigation_;
  bool pointerInside_ = false;
  bool pointerDown_ = false;
  bool hasSelection_ = false;
  bool registered_ = false;
};

// Fires onClick on a primary-button click or a submit while active and interactable.
class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  Button() = default;
  Button(const Button&) = default;

  // Click listeners added at run time (a copied button starts with none).
  core::Event<>& onClick() { return onClick_; }

  // Clicks the button in code (as a click would, when active and interactable).
  void Press();

  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit(BaseEventData& e) override;

 private:
  core::Event<> onClick_;
};

}  // namespace engine::ui
