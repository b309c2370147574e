/*
 * Samples the devices once per Update into plain fields, and the const getters hand those fields
 * out unchanged until the next sample. The first enable builds the input actions and a parallel
 * key table; later enables only switch the actions back on. A script can write the same fields
 * through the external commands, and a flag then keeps Update from overwriting them. Disabling
 * clears movement, fire and ultimate but leaves the last aim standing.
 */
#include "game/input/player_tank_input.h"

#include <cmath>
#include <string_view>

#include "engine/input/devices.h"
#include "engine/render/screen.h"
#include "game/settings/game_settings.h"

namespace brasswold::input {

namespace {

using engine::Vector2;
using engine::input::InputAction;
using engine::input::InputActionType;
using engine::input::Key;

// "<Keyboard>/w" -> Key::W.
Key KeyOfBinding(std::string_view path) {
  // Comparing a cut-off prefix is fine for paths shorter than it, since substr shortens its
  // result. A path of another device, such as "<Pointer>/position", yields None.
  constexpr std::string_view prefix = "<Keyboard>/";
  if (path.substr(0, prefix.size()) != prefix) return Key::None;
  return engine::input::KeyFromName(path.substr(prefix.size())).value_or(Key::None);
}

// None reads as 0, so a part without a key drops out of its axis and is never looked up.
float KeyValue(const engine::input::Keyboard& keyboard, Key key) {
  return key == Key::None ? 0.0f : keyboard.key(key).ReadValue();
}

// Of two values on one axis the one further from zero; the first on a tie.
float Stronger(float a, float b) {
  // The sign survives: 0 and -1 give -1, while 1 and -1 tie and give the first, 1.
  return std::fabs(b) > std::fabs(a) ? b : a;
}

}  // namespace

// Fire, ultimate, the actions and the key table are left at their defaults. The null moveAction_
// is what makes the copy's first enable build its own.
PlayerTankInput::PlayerTankInput(const PlayerTankInput& other)
    : Component(other),
      ITankCommandSource(other),
      IHeroAimIntentSource(other),
      externalCommandsActive_(other.externalCommandsActive_),
      move_(other.move_),
      aimScreenPosition_(other.aimScreenPosition_),
      hasAimInput_(other.hasAimInput_) {}

bool PlayerTankInput::HasActiveAimIntent() const {
  return fireHeld_ || ultimateHeld_ || ultimatePressed_;
}

Vector2 PlayerTankInput::ApplyAimSensitivity(Vector2 rawAimPosition, Vector2 screenSize,
                                             float sensitivity) {
  // On a 1920 wide screen the centre is 960: a pointer at 1160 with sensitivity 1.5 gives 960 +
  // 200 x 1.5 = 1260. A sensitivity of 1 returns the pointer unchanged.
  const Vector2 centre = screenSize * 0.5f;
  return centre + (rawAimPosition - centre) * sensitivity;
}

void PlayerTankInput::SetExternalCommands(Vector2 requestedMove, Vector2 requestedAimScreenPosition,
                                          bool requestedFire, bool requestedUltimate) {
  externalCommandsActive_ = true;
  move_ = ClampMoveCommand(requestedMove);
  hasAimInput_ = true;
  aimScreenPosition_ = requestedAimScreenPosition;
  fireHeld_ = requestedFire;
  // Stays set until the next call, a clear or a disable, because Update returns early; a caller
  // that wants a single pulse passes false on the following frame.
  ultimatePressed_ = requestedUltimate;
  ultimateHeld_ = requestedUltimate;
}

// The aim is kept, so consumers see the last external position until Update samples the pointer
// again.
void PlayerTankInput::ClearExternalCommands() {
  externalCommandsActive_ = false;
  fireHeld_ = false;
  ultimatePressed_ = false;
  ultimateHeld_ = false;
  move_ = Vector2(0, 0);
}

void PlayerTankInput::CreateActions() {
  moveAction_ = std::make_unique<InputAction>("Move", InputActionType::Value, "Vector2");
  for (size_t c = 0; c < MoveBindings.size(); ++c) {
    const auto& parts = MoveBindings[c];
    moveAction_->AddCompositeBinding("2DVector")
        .With("Up", parts[0])
        .With("Down", parts[1])
        .With("Left", parts[2])
        .With("Right", parts[3]);
    // Same part order as the composite above: up 0, down 1, left 2, right 3. ReadMove indexes by
    // it.
    for (size_t p = 0; p < parts.size(); ++p) moveKeys_[c][p] = KeyOfBinding(parts[p]);
  }
  aimAction_ = std::make_unique<InputAction>("Aim", InputActionType::PassThrough);
  aimAction_->AddBinding(AimBinding);
  fireAction_ = std::make_unique<InputAction>("Primary Fire", InputActionType::Button);
  fireAction_->AddBinding(PrimaryFireBinding);
  ultimateAction_ = std::make_unique<InputAction>("Ultimate", InputActionType::Button);
  ultimateAction_->AddBinding(UltimateBinding);
}

void PlayerTankInput::OnEnable() {
  // The four actions are made together, so this one stands for all of them.
  if (!moveAction_) CreateActions();
  moveAction_->Enable();
  aimAction_->Enable();
  fireAction_->Enable();
  ultimateAction_->Enable();
}

// The "Move" action alone would let the first composite win whenever both have the same
// length (Z with D would move right only); each axis is therefore taken from the composites'
// own part values.
Vector2 PlayerTankInput::ReadMove() const {
  // The action serves only as a gate here: a disabled one stops movement although the keys are
  // read directly.
  if (!moveAction_ || !moveAction_->enabled()) return Vector2(0, 0);
  const engine::input::Keyboard* keyboard = engine::input::Keyboard::current();
  if (!keyboard) return Vector2(0, 0);
  Vector2 result(0, 0);
  for (const auto& keys : moveKeys_) {
    // Z with D: the first composite gives (1, 0), the second (1, 1), so the result is (1, 1)
    // before clamping, about (0.71, 0.71) after. D counts once although both composites hold it.
    const float x = KeyValue(*keyboard, keys[3]) - KeyValue(*keyboard, keys[2]);
    const float y = KeyValue(*keyboard, keys[0]) - KeyValue(*keyboard, keys[1]);
    result.x = Stronger(result.x, x);
    result.y = Stronger(result.y, y);
  }
  return ClampMoveCommand(result);
}

void PlayerTankInput::Update() {
  if (externalCommandsActive_ || !moveAction_) return;
  move_ = ReadMove();
  const Vector2 pointer = aimAction_->ReadVector2();
  const Vector2 screen(static_cast<float>(engine::render::Screen::width()),
                       static_cast<float>(engine::render::Screen::height()));
  aimScreenPosition_ =
      ApplyAimSensitivity(pointer, screen, settings::GameSettings::AimSensitivity());
  hasAimInput_ = aimAction_->activeControl() != nullptr;
  fireHeld_ = fireAction_->IsPressed();
  // Overwritten at each sample, which ends the pulse after one frame.
  ultimatePressed_ = ultimateAction_->WasPressedThisFrame();
  ultimateHeld_ = ultimateAction_->IsPressed();
}

void PlayerTankInput::OnDisable() {
  // The pointers are null if the actions were never built. The fields are cleared by hand because
  // no Update follows to do it.
  for (auto* action :
       {moveAction_.get(), aimAction_.get(), fireAction_.get(), ultimateAction_.get()}) {
    if (action) action->Disable();
  }
  fireHeld_ = false;
  ultimatePressed_ = false;
  ultimateHeld_ = false;
  move_ = Vector2(0, 0);
}

void PlayerTankInput::OnDestroy() {
  for (auto* action :
       {moveAction_.get(), aimAction_.get(), fireAction_.get(), ultimateAction_.get()}) {
    if (action) action->Dispose();
  }
}

}  // namespace brasswold::input
