/*
 * Stands between the gameplay consumers of its object and the two input sources: consumers are
 * bound to the router once, and each read goes on to the source of the active mode. That mode is
 * the configured one or, for Auto, the presentation service's, and is resolved again on waking,
 * enabling, reconfiguring and the service's change event. Sources have to be found before the mode
 * is resolved, because a switch clears the touch source.
 */
#include "game/input/player_input_router.h"

#include <vector>

#include "engine/core/game_object.h"
#include "game/input/input_presentation_service.h"
#include "game/input/mobile_tank_command_source.h"
#include "game/input/player_tank_input.h"

namespace brasswold::input {

using engine::Vector2;
using engine::Vector3;

// The active mode and the subscriptions are not carried over: the copy resolves and subscribes for
// itself in Awake and OnEnable. The two source references are copied as they stand, and
// RemapReferences then passes them through the map.
PlayerInputRouter::PlayerInputRouter(const PlayerInputRouter& other)
    : Component(other),
      ITankCommandSource(other),
      ITankDiscreteActionSource(other),
      IHeroAimIntentSource(other),
      inputMode_(other.inputMode_),
      desktopSource_(other.desktopSource_),
      mobileSource_(other.mobileSource_) {}

PlayerTankInput* PlayerInputRouter::DesktopSource() const {
  return desktopSource_.get();
}

MobileTankCommandSource* PlayerInputRouter::MobileSource() const {
  return mobileSource_.get();
}

// Null when the active mode's source is missing; there is no falling back to the other one, so
// callers check the result.
const ITankCommandSource* PlayerInputRouter::ActiveSource() const {
  if (IsMobile()) return mobileSource_.get();
  return desktopSource_.get();
}

// ---------------------------------------------------------------- commands

Vector2 PlayerInputRouter::Move() const {
  const ITankCommandSource* source = ActiveSource();
  return source && IsLive() ? source->Move() : Vector2(0, 0);
}

Vector2 PlayerInputRouter::AimScreenPosition() const {
  const ITankCommandSource* source = ActiveSource();
  // Passed on even while the router is not live, unlike HasAimInput. A reader has to ask
  // HasAimInput first, since (0, 0) also stands for having no source.
  return source ? source->AimScreenPosition() : Vector2(0, 0);
}

bool PlayerInputRouter::HasAimInput() const {
  const ITankCommandSource* source = ActiveSource();
  return source && IsLive() && source->HasAimInput();
}

Vector3 PlayerInputRouter::AimWorldPosition() const {
  const ITankCommandSource* source = ActiveSource();
  return source ? source->AimWorldPosition() : Vector3(0, 0, 0);
}

bool PlayerInputRouter::HasWorldAim() const {
  const ITankCommandSource* source = ActiveSource();
  return source && IsLive() && source->HasWorldAim();
}

bool PlayerInputRouter::FireHeld() const {
  const ITankCommandSource* source = ActiveSource();
  return source && IsLive() && source->FireHeld();
}

bool PlayerInputRouter::UltimatePressed() const {
  const ITankCommandSource* source = ActiveSource();
  return source && IsLive() && source->UltimatePressed();
}

bool PlayerInputRouter::TryConsumeAction(TankDiscreteAction action) {
  MobileTankCommandSource* mobile = mobileSource_.get();
  // Checked before the source is asked, because asking uses the shot up: a call refused here
  // leaves it pending until it lapses.
  if (!IsLive() || !IsMobile() || !mobile) return false;
  return mobile->TryConsumeAction(action);
}

bool PlayerInputRouter::HasActiveAimIntent() const {
  if (!IsLive()) return false;
  if (IsMobile()) {
    const MobileTankCommandSource* mobile = mobileSource_.get();
    return mobile && (mobile->HasPendingAction() || mobile->IsPreviewing() || mobile->FireHeld());
  }
  const PlayerTankInput* desktop = desktopSource_.get();
  return desktop && desktop->HasActiveAimIntent();
}

// ---------------------------------------------------------------- wiring

void PlayerInputRouter::BindGameplayConsumers() {
  std::vector<ICommandConsumer*> consumers;
  gameObject()->GetComponents(consumers);
  // Consumers receive the router and not the active source, so a change of mode needs no new
  // binding.
  for (ICommandConsumer* consumer : consumers) consumer->SetCommandSource(this);
}

void PlayerInputRouter::SetModeOverride(PlayerInputMode mode) {
  inputMode_ = mode;
  ResolveMode();
}

void PlayerInputRouter::Configure(PlayerTankInput* desktop, MobileTankCommandSource* mobile,
                                  PlayerInputMode mode) {
  desktopSource_ = desktop;
  mobileSource_ = mobile;
  inputMode_ = mode;
  ResolveMode();
  BindGameplayConsumers();
}

void PlayerInputRouter::FindSources() {
  // Only an empty reference is filled, so a source given through Configure stays in place when the
  // router is enabled again.
  if (!desktopSource_) desktopSource_ = GetComponent<PlayerTankInput>();
  if (!mobileSource_) mobileSource_ = GetComponent<MobileTankCommandSource>();
}

void PlayerInputRouter::ResolveMode() {
  PlayerInputMode mode = inputMode_;
  if (mode == PlayerInputMode::Auto) mode = InputPresentationService::ActiveMode();
  // ResolveMode runs on several occasions that may change nothing; returning here keeps them from
  // dropping a gesture in progress. With a fixed mode, the service's change event also ends here.
  if (mode == activeMode_) return;
  // Touch commands must not survive a switch: a shot pending under touch would otherwise fire
  // on the next return to touch. The keyboard side is simply no longer read.
  if (MobileTankCommandSource* mobile = mobileSource_.get()) mobile->ReleaseAll();
  activeMode_ = mode;
}

void PlayerInputRouter::CancelCommands() {
  if (MobileTankCommandSource* mobile = mobileSource_.get()) mobile->ReleaseAll();
}

void PlayerInputRouter::Awake() {
  FindSources();
  ResolveMode();
  BindGameplayConsumers();
}

void PlayerInputRouter::OnEnable() {
  InputPresentationService::EnsureInitialized();
  // The handlers hold a Ref instead of this, and look the router up at each call, so an event
  // arriving after it is gone does nothing.
  engine::core::Ref<PlayerInputRouter> self(this);
  // Clearing first keeps a repeated enable from handling each event twice.
  subscriptions_.Clear();
  subscriptions_ += InputPresentationService::Changed().Subscribe([self] {
    if (PlayerInputRouter* router = self.get()) router->ResolveMode();
  });
  subscriptions_ += InputPresentationService::Cancelled().Subscribe([self] {
    if (PlayerInputRouter* router = self.get()) router->CancelCommands();
  });
  FindSources();
  // Changes announced while the router was disabled went unheard, as OnDisable unsubscribes, so
  // the mode is brought up to date here.
  ResolveMode();
}

void PlayerInputRouter::OnDisable() {
  subscriptions_.Clear();
  // Without this, a held attack or a stick position would still be set in the touch source when
  // the router is enabled again.
  CancelCommands();
}

void PlayerInputRouter::RemapReferences(const engine::core::RefRemap& map) {
  desktopSource_.Remap(map);
  mobileSource_.Remap(map);
}

}  // namespace brasswold::input
