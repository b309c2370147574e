#pragma once
// A single-line text field. Selecting it (pointer, navigation or code) activates it for typing:
// it then reads the typed text and editing keys of each frame, shows a blinking caret and the
// selection, and asks the input source for text entry (with the on-screen keyboard when the
// activating press was a touch). Enter submits and ends editing; Escape ends editing and puts
// back the text it had when editing began.
//
// The character limit counts UTF-16 units (a letter outside the basic plane counts two), the
// measure display names are validated with; 0 means no limit.

#include <memory>
#include <string>

#include "engine/core/event.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace engine::ui {

class InputField : public Selectable,
                   public IUpdateSelectedHandler,
                   public ISubmitHandler,
                   public IBeginDragHandler,
                   public IDragHandler {
 public:
  enum class ContentType { Standard, IntegerNumber, Alphanumeric };
  InputField() = default;
  InputField(const InputField& other);

  std::string text() const;
  // Sets the text (cut to the limit), raising onValueChanged when it changed.
  void SetText(std::string text);
  void SetTextWithoutNotify(std::string text);

  int characterLimit() const { return characterLimit_; }
  void SetCharacterLimit(int limit);
  ContentType contentType() const { return contentType_; }
  void SetContentType(ContentType t) { contentType_ = t; }
  bool readOnly() const { return readOnly_; }
  void SetReadOnly(bool on) { readOnly_ = on; }

  Text* textComponent() const { return textComponent_.get(); }
  void SetTextComponent(Text* t);
  Graphic* placeholder() const { return placeholder_.get(); }
  void SetPlaceholder(Graphic* g);
  Color caretColor() const { return caretColor_; }
  void SetCaretColor(Color c) { caretColor_ = c; }
  Color selectionColor() const { return selectionColor_; }
  void SetSelectionColor(Color c) { selectionColor_ = c; }

  // Focused: accepting typing now.
  bool isFocused() const { return focused_; }
  // Whether the event system's selected object is a field accepting typing.
  static bool SelectedFieldAcceptsTyping();
  // Starts editing (selecting the field first when needed).
  void ActivateInputField();
  void DeactivateInputField();

  // Positions in code points of the text.
  int caretPosition() const { return caret_; }
  void SetCaretPosition(int p);
  int selectionAnchorPosition() const { return anchor_; }
  int selectionFocusPosition() const { return caret_; }
  void SelectAll();
  std::string selectedText() const;

  core::Event<const std::string&>& onValueChanged() { return onValueChanged_; }
  core::Event<const std::string&>& onEndEdit() { return onEndEdit_; }
  core::Event<const std::string&>& onSubmit() { return onSubmit_; }

  void OnUpdateSelected(BaseEventData& e) override;
  void OnSubmit(BaseEventData& e) override;
  void OnSelect(BaseEventData& e) override;
  void OnDeselect(BaseEventData& e) override;
  void OnPointerDown(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void RemapReferences(const core::RefRemap& map) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  void Apply(bool notify);
  void Insert(std::u32string_view s);
  bool DeleteSelection();
  void Cut(std::u32string& s) const;
  int IndexAt(Vector2 screen, const render::Camera* cam) const;
  void UpdateVisuals();
  void EnsureVisuals();
  void Begin(bool touch);
  void End(bool submitted, bool cancelled);
  float CaretX(int index) const;

  std::u32string chars_;
  std::u32string original_;
  int characterLimit_ = 0;
  ContentType contentType_ = ContentType::Standard;
  bool readOnly_ = false;
  core::Ref<Text> textComponent_;
  core::Ref<Graphic> placeholder_;
  core::Ref<Image> caretImage_;
  core::Ref<Image> selectionImage_;
  Color caretColor_ = Color32(50, 50, 50);
  Color selectionColor_ = Color32(168, 206, 255, 192);
  bool focused_ = false;
  bool activateNext_ = false;
  bool touchActivation_ = false;
  int caret_ = 0;
  int anchor_ = 0;
  double blinkStart_ = 0;
  core::Event<const std::string&> onValueChanged_;
  core::Event<const std::string&> onEndEdit_;
  core::Event<const std::string&> onSubmit_;
};

}  // namespace engine::ui
