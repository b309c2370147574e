/*
 * Feeds SDL events into the input queue. HandleEvent branches on the event type: key codes pass
 * through Translate, mouse points through MousePixels and finger ids through SlotFor, and the
 * result goes to a Queue call of InputSystem. The finger map is the only state kept here, and both
 * Start and Stop empty it. An event with no mapping, such as an unknown key or a finger without a
 * slot, queues nothing.
 */
#include "engine/input/sdl_input.h"

#include <SDL.h>

#include <map>

#include "engine/input/input_system.h"

namespace engine::input {

namespace {

// Slots of the fingers now on the screen: an entry is made on finger down and erased on finger up.
// There is no lock, so callers must not use it from several threads at once.
std::map<SDL_FingerID, int>& Fingers() {
  static std::map<SDL_FingerID, int> f;
  return f;
}

// Gives a known finger its existing slot. An unknown one gets the lowest free slot if create is
// set, otherwise -1.
int SlotFor(SDL_FingerID id, bool create) {
  auto& f = Fingers();
  auto it = f.find(id);
  if (it != f.end()) return it->second;
  if (!create) return -1;
  int slot = 0;
  // With slots 0 and 1 held, the scan rejects both and stops at 2. The break leaves before ++slot
  // runs; without it the finger would get one slot too high.
  for (bool taken = true; taken; ++slot) {
    taken = false;
    for (auto& [k, v] : f)
      if (v == slot) taken = true;
    if (!taken) break;
  }
  f[id] = slot;
  return slot;
}

// The three range checks rely on Key listing its letters, digits and function keys consecutively
// in SDL's order: SDLK_c becomes Key::A + 2. Reordering Key would silently remap them.
Key Translate(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return Key(int(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return Key(int(Key::Digit0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return Key(int(Key::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Enter;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_DELETE:
      return Key::Delete;
    case SDLK_INSERT:
      return Key::Insert;
    case SDLK_HOME:
      return Key::Home;
    case SDLK_END:
      return Key::End;
    case SDLK_PAGEUP:
      return Key::PageUp;
    case SDLK_PAGEDOWN:
      return Key::PageDown;
    case SDLK_UP:
      return Key::UpArrow;
    case SDLK_DOWN:
      return Key::DownArrow;
    case SDLK_LEFT:
      return Key::LeftArrow;
    case SDLK_RIGHT:
      return Key::RightArrow;
    case SDLK_LSHIFT:
      return Key::LeftShift;
    case SDLK_RSHIFT:
      return Key::RightShift;
    case SDLK_LCTRL:
      return Key::LeftCtrl;
    case SDLK_RCTRL:
      return Key::RightCtrl;
    case SDLK_LALT:
      return Key::LeftAlt;
    case SDLK_RALT:
      return Key::RightAlt;
    case SDLK_MINUS:
      return Key::Minus;
    case SDLK_EQUALS:
      return Key::Equals;
    case SDLK_COMMA:
      return Key::Comma;
    case SDLK_PERIOD:
      return Key::Period;
    case SDLK_SLASH:
      return Key::Slash;
    case SDLK_BACKSLASH:
      return Key::Backslash;
    case SDLK_SEMICOLON:
      return Key::Semicolon;
    case SDLK_QUOTE:
      return Key::Quote;
    case SDLK_LEFTBRACKET:
      return Key::LeftBracket;
    case SDLK_RIGHTBRACKET:
      return Key::RightBracket;
    case SDLK_BACKQUOTE:
      return Key::Backquote;
    default:
      return Key::None;
  }
}

// A zero window size falls back to a scale of 1 instead of dividing by zero. For an 800x600 window
// with 1600x1200 pixels, point (10, 0) becomes (20, 1199): the -1 puts the top row on the last
// pixel, not one beyond it.
Vector2 MousePixels(int x, int y, int ww, int wh, int dw, int dh) {
  float sx = ww > 0 ? float(dw) / float(ww) : 1.0f;
  float sy = wh > 0 ? float(dh) / float(wh) : 1.0f;
  return Vector2(float(x) * sx, float(dh) - 1.0f - float(y) * sy);
}

}  // namespace

void SdlInput::Start() {
  auto add = [] {
    InputSystem::AddKeyboard();
    InputSystem::AddMouse();
    InputSystem::AddTouchscreen();
  };
  add();
  // The lambda captures nothing, so it stays valid after Start returns.
  InputSystem::SetPersistentDevices(add);
  Fingers().clear();
}

void SdlInput::Stop() {
  InputSystem::SetPersistentDevices(nullptr);
  // A finger still down here loses its slot, so its later motion and up events are dropped.
  Fingers().clear();
}

void SdlInput::HandleEvent(const SDL_Event& e, int ww, int wh, int dw, int dh) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Text from a held key is unaffected, because it arrives separately as SDL_TEXTINPUT.
      if (e.key.repeat) return;
      Key k = Translate(e.key.keysym.sym);
      if (k != Key::None) InputSystem::QueueKey(k, e.type == SDL_KEYDOWN);
      return;
    }
    case SDL_TEXTINPUT:
      InputSystem::QueueText(e.text.text);
      return;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      InputSystem::QueueMouseMove(MousePixels(e.motion.x, e.motion.y, ww, wh, dw, dh));
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return;
      MouseButton b;
      if (e.button.button == SDL_BUTTON_LEFT) {
        b = MouseButton::Left;
      } else if (e.button.button == SDL_BUTTON_RIGHT) {
        b = MouseButton::Right;
      } else if (e.button.button == SDL_BUTTON_MIDDLE) {
        b = MouseButton::Middle;
      } else {
        return;
      }
      // The position is queued before the button, so the click lands where it happened even if no
      // motion event came first.
      InputSystem::QueueMouseMove(MousePixels(e.button.x, e.button.y, ww, wh, dw, dh));
      InputSystem::QueueMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
      return;
    }
    case SDL_MOUSEWHEEL:
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
      InputSystem::QueueMouseWheel(Vector2(float(e.wheel.x), float(e.wheel.y)));
      return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger y runs from 0 at the top to 1 at the bottom: 0.25 on a 1200-pixel drawable gives
      // 900.
      Vector2 p(e.tfinger.x * float(dw), (1.0f - e.tfinger.y) * float(dh));
      if (e.type == SDL_FINGERDOWN) {
        InputSystem::QueueTouchDown(SlotFor(e.tfinger.fingerId, true), p);
      } else if (e.type == SDL_FINGERMOTION) {
        int slot = SlotFor(e.tfinger.fingerId, false);
        if (slot >= 0) InputSystem::QueueTouchMove(slot, p);
      } else {
        int slot = SlotFor(e.tfinger.fingerId, false);
        if (slot >= 0) InputSystem::QueueTouchUp(slot, p);
        // Erased only after the slot has been read for the up event; from here on the next new
        // finger can take it.
        Fingers().erase(e.tfinger.fingerId);
      }
      return;
    }
    default:
      return;
  }
}

}  // namespace engine::input
