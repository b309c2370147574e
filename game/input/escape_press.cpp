#include "game/input/escape_press.h"

#include <cstdint>
#include <limits>

#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/input/devices.h"

namespace brasswold::input {

namespace {

constexpr uint64_t kNone = std::numeric_limits<uint64_t>::max();

// Frame numbers start again after a runtime reset, so the spent frame is forgotten with it.
uint64_t& ConsumedFrame() {
  static uint64_t frame = [] {
    engine::core::Runtime::AddResetCallback([] { ConsumedFrame() = kNone; });
    return kNone;
  }();
  return frame;
}

}  // namespace

bool EscapePress::Pressed() {
  const engine::input::Keyboard* keyboard = engine::input::Keyboard::current();
  return keyboard && keyboard->escapeKey().wasPressedThisFrame() &&
         ConsumedFrame() != engine::core::Time::frameCount();
}

void EscapePress::Consume() {
  ConsumedFrame() = engine::core::Time::frameCount();
}

bool EscapePress::Take() {
  if (!Pressed()) return false;
  Consume();
  return true;
}

}  // namespace brasswold::input
