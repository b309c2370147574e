/*
 * Works out at each question whether a bush hides a combatant, and turns the answer into what the
 * local player is shown. Attack and damage events reach HandleAttack and HandleDamage, which push
 * out the reveal timers and refresh the presentation at once. IsVisibleTo weighs life, hostility,
 * concealment and distance, and IsLocallyVisible asks it on behalf of the local player. Configure
 * has to come first: without a combatant there is nothing to subscribe to, and without a world
 * there are no bushes to look up.
 */
#include "game/cover/bush_stealth.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "game/abilities/rocket_barrage_launcher.h"
#include "game/abilities/tank_ability_controller.h"
#include "game/combat/health.h"
#include "game/combat/tank_weapon.h"
#include "game/common/match_link.h"
#include "game/cover/bush_stealth_world.h"
#include "game/match/match_combatant.h"
#include "game/match/match_controller.h"

namespace brasswold::cover {

namespace {
// Concealment decides what the local player sees of a combatant; its answer stands behind
// common::MatchLink once any concealment exists.
void ProvideVisibility() {
  // The static local runs the lambda once, for the first component constructed, so later
  // constructors do not provide the answers again.
  static const bool provided = [] {
    common::MatchLink::Answers answers;
    answers.isLocallyVisible = [](const engine::core::GameObject* combatant) {
      const auto* hub = combatant->GetComponent<match::MatchCombatant>();
      // An object without a MatchCombatant gives a null hub, which Of turns into no concealment,
      // so it counts as visible.
      const BushStealth* concealment = BushStealth::Of(hub);
      return !concealment || concealment->IsLocallyVisible();
    };
    common::MatchLink::Provide(answers);
    return true;
  }();
  (void)provided;
}
}  // namespace

BushStealth::BushStealth() {
  ProvideVisibility();
}

// Copies the base classes only. Combatant, world, presentation, subscriptions and timers start at
// their defaults, so the copy does not react to the source's events.
BushStealth::BushStealth(const BushStealth& other)
    : engine::core::Component(other), match::ICombatantConcealment(other) {
  ProvideVisibility();
}

BushStealth::~BushStealth() = default;

float BushStealth::Now() {
  return static_cast<float>(engine::core::Time::time());
}

int BushStealth::ContainingVolumeCount() const {
  const BushStealthWorld* world = world_.get();
  const BushVolumeIndex* volumes = world ? world->Volumes() : nullptr;
  const match::MatchCombatant* combatant = combatant_.get();
  if (!volumes || !combatant || !combatant->IsAlive()) return 0;
  return volumes->CountContaining(transform().position());
}

bool BushStealth::IsConcealed() const {
  // The timers first: the bush lookup behind IsInBush costs far more.
  return !reveal_.IsRevealed(Now()) && IsInBush();
}

bool BushStealth::IsLocallyVisible() const {
  const BushStealthWorld* world = world_.get();
  return IsVisibleTo(world ? world->LocalObserver() : nullptr);
}

bool BushStealth::IsOwnerFaded() const {
  const match::MatchCombatant* combatant = combatant_.get();
  const BushStealthWorld* world = world_.get();
  // The identity test stands before the bush lookup and the enemy scan, so neither runs for
  // combatants other than the local player's.
  if (!combatant || !world || world->LocalObserver() != combatant) return false;
  return IsConcealed() && !world->HasNearbyEnemy(combatant);
}

// The order of the checks carries the rule. A dead owner is visible to nobody, not even itself, so
// that test precedes the cases that answer true. A dead enemy cannot see into the bush however
// close it lies. With a radius of 4, a living enemy 3 m away sees a concealed owner and one 5 m
// away does not.
bool BushStealth::IsVisibleTo(const match::MatchCombatant* observer) const {
  const match::MatchCombatant* owner = combatant_.get();
  if (!owner || !owner->IsAlive()) return false;
  const match::MatchController* match = owner->Match();
  if (!observer || observer == owner || !match) return true;
  if (!match->IsHostile(observer, owner) || !IsConcealed()) return true;
  if (!observer->IsAlive()) return false;
  const BushStealthWorld* world = world_.get();
  // Concealed implies a world; the check only keeps the question safe on its own.
  return world &&
         world->IsInRevealRange(observer->transform().position(), owner->transform().position());
}

BushStealth* BushStealth::Conceal(match::MatchCombatant& combatant, BushStealthWorld* world) {
  BushStealth* concealment = combatant.GetComponent<BushStealth>();
  if (!concealment) concealment = combatant.gameObject()->AddComponent<BushStealth>();
  combatant.SetConcealment(concealment);
  concealment->Configure(&combatant, world, combatant.TankRenderers());
  return concealment;
}

BushStealth* BushStealth::Of(const match::MatchCombatant* combatant) {
  // A concealment of some other class also gives null here, just as a missing combatant does.
  return combatant ? dynamic_cast<BushStealth*>(combatant->Concealment()) : nullptr;
}

void BushStealth::Configure(match::MatchCombatant* owner, BushStealthWorld* environment,
                            RendererList modelRenderers) {
  // Must precede the new owner: while subscribed_ stays true, Subscribe returns early and the
  // handlers would remain on the former combatant's parts.
  Unsubscribe();
  combatant_ = owner;
  world_ = environment;
  barrage_ = GetComponent<abilities::RocketBarrageLauncher>();
  // Comes after world_ is set, because the new presentation is built with that pointer.
  SetRenderers(std::move(modelRenderers));
  if (isActiveAndEnabled()) Subscribe();
}

void BushStealth::SetRenderers(RendererList renderers) {
  if (presentation_) presentation_->Restore();
  presentation_ =
      std::make_unique<BushStealthPresentation>(gameObject(), std::move(renderers), world_.get());
  // Clears the reveal timers as well, so a change of model ends a reveal in progress.
  ResetState();
}

void BushStealth::ResetState() {
  reveal_.Reset();
  RestorePresentation();
}

void BushStealth::RestorePresentation() {
  if (presentation_) presentation_->Restore();
}

void BushStealth::RefreshPresentation() {
  const match::MatchCombatant* combatant = combatant_.get();
  const bool living = combatant && combatant->IsAlive();
  // Groups as (!combatant || living) ? first : second. A dead combatant would get a plain no from
  // IsLocallyVisible, so its death presentation decides instead how long it stays shown.
  const bool visible =
      !combatant || living ? IsLocallyVisible() : combatant->IsDeathPresentationVisible();
  if (presentation_) presentation_->Apply(!visible, living && IsOwnerFaded());
}

void BushStealth::HandleAttack() {
  const match::MatchCombatant* combatant = combatant_.get();
  const BushStealthWorld* world = world_.get();
  if (!world || !combatant || !combatant->IsAlive()) return;
  // An attack at 10 s with a duration of 1 reveals until 11 s, and at exactly 11 s the combatant
  // can hide again. Without settings the duration is 0, which reveals nothing because the
  // comparison is strict.
  reveal_.Attack(Now(), world->Settings() ? world->Settings()->RevealAfterAttackDuration() : 0.0f);
  RefreshPresentation();
}

void BushStealth::HandleDamage(float amount) {
  const match::MatchCombatant* combatant = combatant_.get();
  const BushStealthWorld* world = world_.get();
  // Written as a negated comparison so that NaN is refused along with zero and negative amounts.
  if (!world || !(amount > 0.0f) || !combatant || !combatant->IsAlive()) return;
  reveal_.Damage(Now(), world->Settings() ? world->Settings()->RevealAfterDamageDuration() : 0.0f);
  RefreshPresentation();
}

void BushStealth::Subscribe() {
  // Configure and OnEnable both lead here; without this guard one shot could call HandleAttack
  // twice.
  if (subscribed_) return;
  match::MatchCombatant* combatant = combatant_.get();
  if (!combatant) return;
  if (combat::TankWeapon* weapon = combatant->Weapon()) {
    subscriptions_ += weapon->Fired.Subscribe([this] { HandleAttack(); });
  }
  if (abilities::TankAbilityController* abilities = combatant->Abilities()) {
    subscriptions_ += abilities->OffensiveAction.Subscribe([this] { HandleAttack(); });
  }
  if (combat::Health* health = combatant->Health()) {
    subscriptions_ += health->Damaged.Subscribe(
        [this](float amount, engine::core::GameObject*) { HandleDamage(amount); });
  }
  if (abilities::RocketBarrageLauncher* barrage = barrage_.get()) {
    subscriptions_ += barrage->Fired.Subscribe([this] { HandleAttack(); });
  }
  subscribed_ = true;
}

void BushStealth::Unsubscribe() {
  subscriptions_.Clear();
  subscribed_ = false;
}

void BushStealth::OnEnable() {
  Subscribe();
}

void BushStealth::OnDisable() {
  Unsubscribe();
  ResetState();
}

void BushStealth::OnDestroy() {
  RestorePresentation();
}

}  // namespace brasswold::cover
