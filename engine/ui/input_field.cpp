/*
 * Edits one line of text held as code points, so caret and anchor index whole characters. Focus
 * starts in Begin and finishes in End. While focused, OnUpdateSelected replays the frame's typing
 * events against chars_, and changes are announced through Apply. UpdateVisuals then pushes the
 * text into the text component and positions the caret and selection images from its laid-out
 * glyphs. The stretch between anchor_ and caret_ is the selection, and equal values mean there is
 * none.
 */
#include "engine/ui/input_field.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_utility.h"

namespace engine::ui {

namespace {

// Counts one unit for a code point below 0x10000 and two above, so "a" followed by U+1F600 gives
// 3.
int Utf16Units(std::u32string_view s) {
  int n = 0;
  for (char32_t c : s) n += c >= 0x10000 ? 2 : 1;
  return n;
}

// Only Insert applies this filter; SetText and the limit code do not consult the content type.
// Control characters are refused for every type, even Standard.
bool Accepts(InputField::ContentType type, char32_t c, bool atStart) {
  if (c < 0x20 || c == 0x7F) return false;
  switch (type) {
    case InputField::ContentType::Standard:
      return true;
    case InputField::ContentType::IntegerNumber:
      // A minus sign passes only with the caret at index 0, so "-5" can be typed but the minus of
      // "5-" is dropped.
      return (c >= U'0' && c <= U'9') || (c == U'-' && atStart);
    // Besides ASCII letters and digits, code points from 0xC0 up are accepted, except the
    // multiplication and division signs at 0xD7 and 0xF7.
    case InputField::ContentType::Alphanumeric:
      return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') ||
             (c >= 0xC0 && c != 0xD7 && c != 0xF7);
  }
  return true;
}

}  // namespace

// Copies content and settings only. Focus, caret, undo text, event listeners and the caret and
// selection images stay at their defaults, so a copy starts unfocused and builds its own images
// when first focused.
InputField::InputField(const InputField& other)
    : Selectable(other),
      IUpdateSelectedHandler(other),
      ISubmitHandler(other),
      IBeginDragHandler(other),
      IDragHandler(other),
      chars_(other.chars_),
      characterLimit_(other.characterLimit_),
      contentType_(other.contentType_),
      readOnly_(other.readOnly_),
      textComponent_(other.textComponent_),
      placeholder_(other.placeholder_),
      caretColor_(other.caretColor_),
      selectionColor_(other.selectionColor_) {}

// The copy constructor takes these two references over unchanged, so they have to be remapped
// here. The caret and selection images are not copied and need no remapping.
void InputField::RemapReferences(const core::RefRemap& map) {
  Selectable::RemapReferences(map);
  textComponent_.Remap(map);
  placeholder_.Remap(map);
}

std::string InputField::text() const {
  return EncodeUtf8(chars_);
}

// Removes whole code points from the end, so a two-unit character is never split. With a limit of
// 3, "ab" plus U+1F600 counts 4 units and is cut to "ab", which counts 2.
void InputField::Cut(std::u32string& s) const {
  if (characterLimit_ <= 0) return;
  while (!s.empty() && Utf16Units(s) > characterLimit_) s.pop_back();
}

void InputField::SetText(std::string text) {
  std::u32string next = DecodeUtf8(text);
  Cut(next);
  if (next == chars_) return;
  chars_ = std::move(next);
  // Both ends of the selection must stay within 0 and the new length, because they are used
  // directly as indices into chars_.
  caret_ = std::min(caret_, int(chars_.size()));
  anchor_ = std::min(anchor_, int(chars_.size()));
  Apply(true);
}

void InputField::SetTextWithoutNotify(std::string text) {
  std::u32string next = DecodeUtf8(text);
  Cut(next);
  chars_ = std::move(next);
  caret_ = std::min(caret_, int(chars_.size()));
  anchor_ = std::min(anchor_, int(chars_.size()));
  Apply(false);
}

// A negative limit becomes 0. Lowering the limit trims existing text at once and raises
// onValueChanged only if something was removed.
void InputField::SetCharacterLimit(int limit) {
  characterLimit_ = std::max(0, limit);
  std::u32string cut = chars_;
  Cut(cut);
  if (cut != chars_) {
    chars_ = std::move(cut);
    caret_ = std::min(caret_, int(chars_.size()));
    anchor_ = std::min(anchor_, int(chars_.size()));
    Apply(true);
  }
}

void InputField::SetTextComponent(Text* t) {
  textComponent_ = t;
  // Rich text is turned off so that typed markup stays ordinary characters and the glyphs' source
  // indices can be matched with positions in chars_.
  if (t) t->SetSupportRichText(false);
  UpdateVisuals();
}

void InputField::SetPlaceholder(Graphic* g) {
  placeholder_ = g;
  UpdateVisuals();
}

// Visuals are refreshed before the event, so listeners find the text component already showing the
// new text.
void InputField::Apply(bool notify) {
  UpdateVisuals();
  if (notify) onValueChanged_.Raise(text());
}

bool InputField::SelectedFieldAcceptsTyping() {
  EventSystem* es = EventSystem::current();
  core::GameObject* sel = es ? es->currentSelectedGameObject() : nullptr;
  if (!sel) return false;
  auto* field = sel->GetComponent<InputField>();
  return field && field->isActiveAndEnabled() && field->focused_;
}

void InputField::SetCaretPosition(int p) {
  // Moving both ends together drops the selection. Restarting the blink makes the caret visible at
  // its new place immediately.
  caret_ = anchor_ = std::clamp(p, 0, int(chars_.size()));
  blinkStart_ = core::Time::unscaledTime();
  UpdateVisuals();
}

void InputField::SelectAll() {
  anchor_ = 0;
  caret_ = int(chars_.size());
  UpdateVisuals();
}

std::string InputField::selectedText() const {
  int a = std::min(anchor_, caret_), b = std::max(anchor_, caret_);
  return EncodeUtf8(std::u32string_view(chars_).substr(size_t(a), size_t(b - a)));
}

void InputField::ActivateInputField() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  EventSystem* es = EventSystem::current();
  if (es && es->currentSelectedGameObject() != gameObject())
    es->SetSelectedGameObject(gameObject());
  // Selecting the object may already have set activateNext_; Begin starts editing now and clears
  // that request.
  Begin(es && es->lastPressDevice() != PointerDevice::Mouse);
}

void InputField::DeactivateInputField() {
  End(false, false);
}

void InputField::Begin(bool touch) {
  if (focused_ || !isActiveAndEnabled() || !IsInteractable()) return;
  focused_ = true;
  activateNext_ = false;
  touchActivation_ = touch;
  // Kept so that a cancelled edit can restore it in End.
  original_ = chars_;
  SelectAll();
  blinkStart_ = core::Time::unscaledTime();
  // A read-only field can be focused and copied from, but does not ask the input source for text
  // entry.
  if (EventSystem* es = EventSystem::current(); es && es->inputSource() && !readOnly_) {
    Rect area;
    if (auto* rt = GetComponent<RectTransform>()) {
      auto c = rt->GetWorldCorners();
      area = Rect::MinMax(Vector2(c[0]), Vector2(c[2]));
    }
    es->inputSource()->SetTextInputActive(true, area, touch);
  }
  UpdateVisuals();
}

// Clearing focused_ first makes a nested call, such as a listener that deselects the field, return
// at once instead of raising the end events twice.
void InputField::End(bool submitted, bool cancelled) {
  if (!focused_) return;
  focused_ = false;
  activateNext_ = false;
  if (cancelled && chars_ != original_) {
    chars_ = original_;
    Apply(true);
  }
  caret_ = anchor_ = int(chars_.size());
  if (EventSystem* es = EventSystem::current(); es && es->inputSource())
    es->inputSource()->SetTextInputActive(false, Rect(), false);
  UpdateVisuals();
  // Taken once, so onSubmit and onEndEdit receive the same string even if an onSubmit listener
  // changes the field.
  std::string t = text();
  if (submitted) onSubmit_.Raise(t);
  onEndEdit_.Raise(t);
}

void InputField::OnSelect(BaseEventData& e) {
  Selectable::OnSelect(e);
  // Activation happens in the next update, after the press that selected it is handled.
  if (IsInteractable()) activateNext_ = true;
}

void InputField::OnDeselect(BaseEventData& e) {
  // Losing the selection ends editing but keeps the typed text; only Escape restores the earlier
  // one.
  End(false, false);
  Selectable::OnDeselect(e);
}

void InputField::OnSubmit(BaseEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  if (!focused_) activateNext_ = true;
}

void InputField::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (e.button != PointerButton::Left || !IsInteractable()) return;
  // The press that starts editing leaves everything selected. Only a later press, made while
  // focused, places the caret.
  if (!focused_) {
    Begin(e.device != PointerDevice::Mouse);
    return;
  }
  SetCaretPosition(IndexAt(e.position, e.pressEventCamera()));
}

void InputField::OnBeginDrag(PointerEventData& e) {
  if (!focused_ || e.button != PointerButton::Left) return;
  // Uses the press position because the pointer has already moved by the time a drag begins.
  // OnDrag then moves only the caret end.
  anchor_ = IndexAt(e.pressPosition, e.pressEventCamera());
}

void InputField::OnDrag(PointerEventData& e) {
  if (!focused_ || e.button != PointerButton::Left) return;
  caret_ = IndexAt(e.position, e.pressEventCamera());
  UpdateVisuals();
}

// Picks the caret position nearest in x, ignoring y. With carets at 0, 10 and 20 and a point at
// 14, the distances 14, 4 and 6 give index 1; a tie goes to the lower index.
int InputField::IndexAt(Vector2 screen, const render::Camera* cam) const {
  Text* t = textComponent_.get();
  if (!t) return int(chars_.size());
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(t->rectTransform(), screen, cam,
                                                                local))
    return caret_;
  const TextLayout& l = t->layout();
  int best = int(chars_.size());
  float bestDist = 1e30f;
  for (int i = 0; i <= int(chars_.size()); ++i) {
    float d = std::fabs(CaretX(i) - local.x);
    if (d < bestDist) {
      bestDist = d;
      best = i;
    }
  }
  (void)l;
  return best;
}

float InputField::CaretX(int index) const {
  Text* t = textComponent_.get();
  if (!t) return 0;
  const TextLayout& l = t->layout();
  // Index i stands before character i, at the left of its glyph. An index beyond the last glyph
  // falls through to that glyph's right edge.
  for (const LaidOutGlyph& g : l.glyphs)
    if (g.sourceIndex == index) return g.x;
  if (!l.glyphs.empty()) {
    const LaidOutGlyph& last = l.glyphs.back();
    if (index > last.sourceIndex) return last.x + last.advance;
  }
  // Empty text: where a first character would go.
  Rect r = t->rectTransform()->rect();
  Vector2 a = AnchorFraction(t->alignment());
  return r.xMin() + r.width * a.x;
}

void InputField::Insert(std::u32string_view s) {
  if (readOnly_) return;
  // The selection goes first, so the space it frees counts towards the character limit.
  DeleteSelection();
  for (char32_t c : s) {
    if (!Accepts(contentType_, c, caret_ == 0)) continue;
    // Stops at the first character that does not fit instead of trying later, smaller ones, so a
    // paste is never left with gaps from the limit.
    if (characterLimit_ > 0 && Utf16Units(chars_) + (c >= 0x10000 ? 2 : 1) > characterLimit_) break;
    chars_.insert(chars_.begin() + caret_, c);
    ++caret_;
  }
  anchor_ = caret_;
}

bool InputField::DeleteSelection() {
  if (anchor_ == caret_) return false;
  int a = std::min(anchor_, caret_), b = std::max(anchor_, caret_);
  chars_.erase(size_t(a), size_t(b - a));
  caret_ = anchor_ = a;
  return true;
}

// Activation requested by OnSelect or OnSubmit happens here and returns without reading that
// frame's typing, so the key that activated the field is not also taken as input.
void InputField::OnUpdateSelected(BaseEventData& e) {
  if (!focused_) {
    if (activateNext_) {
      EventSystem* es = EventSystem::current();
      Begin(es && es->lastPressDevice() != PointerDevice::Mouse);
    }
    return;
  }
  EventSystem* es = EventSystem::current();
  if (!es) return;
  // Compared after the loop, so several edits in one frame raise onValueChanged once, and edits
  // that cancel out raise nothing.
  std::u32string before = chars_;
  bool changed = false;
  for (const TextEditEvent& ev : es->currentInput().typing) {
    // Enter or Escape ends editing partway through the list; later events of that frame are then
    // ignored.
    if (!focused_) break;
    if (!ev.isKey) {
      Insert(DecodeUtf8(ev.text));
      continue;
    }
    int n = int(chars_.size());
    switch (ev.key) {
      case EditKey::Backspace:
        if (readOnly_) break;
        // Removing a selection uses up the key press; a single character is deleted only when
        // nothing was selected.
        if (!DeleteSelection() && caret_ > 0) {
          chars_.erase(size_t(caret_ - 1), 1);
          anchor_ = --caret_;
        }
        break;
      case EditKey::Delete:
        if (readOnly_) break;
        if (!DeleteSelection() && caret_ < n) chars_.erase(size_t(caret_), 1);
        break;
      case EditKey::Left:
        // Without shift, an existing selection collapses to its left edge instead of moving:
        // anchor 2 and caret 5 both become 2. With shift only the caret moves.
        if (!ev.shift && anchor_ != caret_)
          caret_ = anchor_ = std::min(anchor_, caret_);
        else {
          caret_ = std::max(0, caret_ - 1);
          if (!ev.shift) anchor_ = caret_;
        }
        break;
      case EditKey::Right:
        if (!ev.shift && anchor_ != caret_)
          caret_ = anchor_ = std::max(anchor_, caret_);
        else {
          caret_ = std::min(n, caret_ + 1);
          if (!ev.shift) anchor_ = caret_;
        }
        break;
      case EditKey::Home:
      case EditKey::Up:
        caret_ = 0;
        if (!ev.shift) anchor_ = caret_;
        break;
      case EditKey::End:
      case EditKey::Down:
        caret_ = n;
        if (!ev.shift) anchor_ = caret_;
        break;
      case EditKey::SelectAll:
        SelectAll();
        break;
      case EditKey::Copy:
        if (es->inputSource() && anchor_ != caret_) es->inputSource()->SetClipboard(selectedText());
        break;
      case EditKey::Cut:
        if (es->inputSource() && anchor_ != caret_ && !readOnly_) {
          es->inputSource()->SetClipboard(selectedText());
          DeleteSelection();
        }
        break;
      case EditKey::Paste:
        if (es->inputSource()) {
          // One line only: line breaks in pasted text become spaces.
          std::u32string pasted = DecodeUtf8(es->inputSource()->clipboard());
          // Accepts would otherwise drop these control characters and join the words around them.
          // "a\r\nb" becomes "a", two spaces and "b".
          for (char32_t& c : pasted)
            if (c == U'\n' || c == U'\r' || c == U'\t') c = U' ';
          Insert(pasted);
        }
        break;
      case EditKey::Enter:
        // Pending edits are announced before End, so onValueChanged comes ahead of onSubmit and
        // onEndEdit, and the check after the loop does not report them again.
        changed = changed || chars_ != before;
        if (changed) Apply(true);
        changed = false;
        before = chars_;
        End(true, false);
        break;
      case EditKey::Escape:
        End(false, true);
        // End has already announced any restored text, so the snapshot is renewed to avoid a
        // second event.
        before = chars_;
        break;
    }
    blinkStart_ = core::Time::unscaledTime();
  }
  if (chars_ != before)
    Apply(true);
  else
    UpdateVisuals();
  e.Use();
}

void InputField::OnEnable() {
  Selectable::OnEnable();
  if (!textComponent_) {
    if (auto* t = GetComponentInChildren<Text>(true)) textComponent_ = t;
  }
  if (Text* t = textComponent_.get()) t->SetSupportRichText(false);
  UpdateVisuals();
}

void InputField::OnDisable() {
  // Editing ends, with its onEndEdit event, before the base class is disabled.
  End(false, false);
  if (Image* c = caretImage_.get()) c->SetEnabled(false);
  if (Image* s = selectionImage_.get()) s->SetEnabled(false);
  Selectable::OnDisable();
}

void InputField::EnsureVisuals() {
  Text* t = textComponent_.get();
  if (!t || caretImage_) return;
  core::GameObject* parent = t->gameObject()->parent();
  if (!parent) return;
  auto* sel = CreateUiObject("Selection", parent);
  // The selection is moved to the text's place among the siblings so that it lies behind the
  // glyphs.
  sel->transform().SetSiblingIndex(t->transform().GetSiblingIndex());
  auto* selImage = sel->AddComponent<Image>();
  selImage->SetRaycastTarget(false);
  selectionImage_ = selImage;
  auto* caret = CreateUiObject("Caret", parent);
  auto* caretImage = caret->AddComponent<Image>();
  caretImage->SetRaycastTarget(false);
  caretImage_ = caretImage;
}

void InputField::UpdateVisuals() {
  if (!gameObject()) return;
  Text* t = textComponent_.get();
  if (t) t->SetText(EncodeUtf8(chars_));
  if (Graphic* p = placeholder_.get()) p->SetEnabled(chars_.empty());
  if (!t) return;
  if (!focused_) {
    if (Image* c = caretImage_.get()) c->SetEnabled(false);
    if (Image* s = selectionImage_.get()) s->SetEnabled(false);
    return;
  }
  EnsureVisuals();
  Image* caret = caretImage_.get();
  Image* selection = selectionImage_.get();
  if (!caret || !selection) return;
  RectTransform* textRt = t->rectTransform();
  RectTransform* parentRt = textRt->parentRect();
  if (!parentRt) return;
  Rect tr = textRt->rect();
  const TextLayout& l = t->layout();
  float lineTop = tr.yMax(), lineBottom = tr.yMin();
  if (!l.lines.empty()) {
    lineTop = l.lines[0].top;
    lineBottom = l.lines[0].top - l.lines[0].height;
  } else {
    // An empty text has no line to measure, so one is placed by alignment. With yMax 20, height
    // 40, line height 20 and a vertical fraction of 0.5, the line runs from 10 down to -10.
    float h = t->font() ? t->font()->LineHeight(t->fontSize())
                        : Font::Default()->LineHeight(t->fontSize());
    Vector2 a = AnchorFraction(t->alignment());
    lineTop = tr.yMax() - (tr.height - h) * (1 - a.y);
    lineBottom = lineTop - h;
  }
  Rect pr = parentRt->rect();
  auto place = [&](Image* img, float x0, float x1) {
    Vector2 lo = RectTransformUtility::TransformPoint(textRt, parentRt, Vector2(x0, lineBottom));
    Vector2 hi = RectTransformUtility::TransformPoint(textRt, parentRt, Vector2(x1, lineTop));
    // Anchors and pivot are all zero, so the position is measured from the parent's lower-left
    // corner.
    img->rectTransform()->Set(Vector2(0, 0), Vector2(0, 0), Vector2(0, 0), lo - pr.min(), hi - lo);
  };
  float cx = CaretX(caret_);
  caret->SetColor(caretColor_);
  // Caret width is 8% of the font size but at least 1.5: size 14 gives 1.5, size 25 gives 2.
  place(caret, cx, cx + std::max(1.5f, t->fontSize() * 0.08f));
  if (anchor_ != caret_) {
    float ax = CaretX(anchor_);
    selection->SetColor(selectionColor_);
    place(selection, std::min(ax, cx), std::max(ax, cx));
    selection->SetEnabled(true);
  } else {
    selection->SetEnabled(false);
  }
  // Shown for the first half of each second since blinkStart_, and hidden while a selection
  // exists.
  bool on = std::fmod(core::Time::unscaledTime() - blinkStart_, 1.0) < 0.5;
  caret->SetEnabled(on && anchor_ == caret_);
}

// Also catches a selection that moved away without OnDeselect having ended the edit.
void InputField::LateUpdate() {
  if (focused_) {
    // Keep the caret blinking and deselection honest.
    EventSystem* es = EventSystem::current();
    if (!es || es->currentSelectedGameObject() != gameObject()) {
      End(false, false);
      return;
    }
    UpdateVisuals();
  }
}

}  // namespace engine::ui
