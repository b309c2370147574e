#pragma once
// The UI's input from the engine's input system: the current mouse (pointer and wheel), every
// touch of the current touchscreen, arrow-key navigation, Enter / Escape as submit / cancel and
// the typed text with editing keys (held editing keys repeat). Event systems use it unless a
// test or tool sets another source.
//
// Text entry requests (a field starts or stops accepting typing) are published through
// TextInputRequests, for the platform layer to open the on-screen keyboard or position an input
// method window; nothing here talks to the window system.

#include <vector>

#include "engine/core/event.h"
#include "engine/ui/ui_input.h"

namespace engine::ui {

struct TextInputRequest {
  bool active = false;
  Rect area;  // the field, screen pixels
  bool onScreenKeyboard = false;
};

class TextInputRequests {
 public:
  static const TextInputRequest& current();
  static core::Event<const TextInputRequest&>& changed();
  static void Set(const TextInputRequest& r);
};

class EngineUiInput : public IUiInputSource {
 public:
  EngineUiInput();
  ~EngineUiInput() override;
  void Poll(UiInputFrame& frame) override;
  void SetTextInputActive(bool active, const Rect& area, bool onScreenKeyboard) override;

 private:
  struct Impl;
  Impl* impl_;
};

// The event system's default input (an EngineUiInput).
std::shared_ptr<IUiInputSource> MakeEngineUiInput();

}  // namespace engine::ui
