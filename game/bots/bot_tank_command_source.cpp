/*
 * Decides for one bot, on each Update, what to shoot at, where to drive and when to fire or use
 * the ultimate, and leaves the answers in members. EvaluateCommands runs the steps in a fixed
 * order, each reading what the earlier ones wrote: fresh frame, target, destination, movement,
 * healing, aim, fire. Target and destination are chosen apart, so the bot can shoot at one object
 * while it walks to another. Sight and target checks are remembered within one decision.
 * EndOfFrame watches whether the commanded movement gets anywhere and, if not, changes the side
 * and the route that later decisions use.
 */
#include "game/bots/bot_tank_command_source.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/time.h"
#include "engine/math/vector_math.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/abilities/tank_ability_controller.h"
#include "game/characters/ability_definition.h"
#include "game/characters/attack_pattern.h"
#include "game/characters/hero_definition.h"
#include "game/combat/health.h"
#include "game/combat/tank_weapon.h"
#include "game/match/game_mode_base.h"
#include "game/match/match_combatant.h"
#include "game/match/match_controller.h"
#include "game/match/team_system.h"

namespace brasswold::bots {

namespace {

using engine::Vector2;
using engine::Vector3;
using engine::core::GameObject;
using engine::core::Time;
using engine::physics::Physics;
using engine::physics::QueryTriggerInteraction;
using engine::physics::RaycastHit;
namespace math = engine::math;

constexpr float kDefaultRange = 7.0f;
constexpr float kDefaultTolerance = 1.5f;
// Compared with lengths in some places and with squared lengths in others; as a square it means
// about 0.03 units.
constexpr float kNear = 0.001f;
constexpr float kRouteMinimumDistance = 1.5f;
constexpr float kEvadeFactor = 1.75f;
// An escort holds this far from the carrier it protects: closer, the bodies touch, and an
// escort pressing on always into its carrier pinned both against each other (or a wall) for the
// rest of the match.
constexpr float kEscortDistance = 2.5f;
constexpr float kGasMargin = 3.0f;
constexpr float kCubeRange = 16.0f;
constexpr float kCrateRange = 14.0f;
// The square of 7 units, compared with a squared distance to spare the root.
constexpr float kCloseEnemySquared = 49.0f;
// A cosine: about 2.6 degrees off the line is the most that passes.
constexpr float kDirectionalAlignment = 0.999f;
constexpr float kProtectionHealth = 0.6f;
constexpr float kFortressHealth = 0.45f;
constexpr float kFortressCrowdMargin = 2.0f;
constexpr float kHealingThreshold = 0.75f;
// The square of a move strength of about 0.45; weaker commands are not watched for being stuck.
constexpr float kStuckMoveSquared = 0.2f;

Vector3 Flat(Vector3 v) {
  return {v.x, 0.0f, v.z};
}

bool InTree(const GameObject* object, const GameObject* root) {
  return object && root && object->IsUnder(root);
}

int32_t CarriedCount(const match::MatchCombatant* combatant) {
  return combatant ? combatant->CarriedCellCount() : 0;
}

}  // namespace

// Takes over the settings and the wired references only. Route, planner, timers and the frame's
// answers belong to one bot and are left out, as is the aim phase, which Awake works out from the
// object's own name. A new member that is a setting must be added here by hand.
BotTankCommandSource::BotTankCommandSource(const BotTankCommandSource& other)
    : engine::core::Component(other),
      input::ITankCommandSource(other),
      loadout::ILoadoutBotSource(other),
      match::ICombatantRenewal(other),
      target_(other.target_),
      aimForward_(other.aimForward_),
      detectionRange_(other.detectionRange_),
      desiredCombatRange_(other.desiredCombatRange_),
      rangeTolerance_(other.rangeTolerance_),
      obstacleProbeDistance_(other.obstacleProbeDistance_),
      fireAlignment_(other.fireAlignment_),
      lineOfSightMask_(other.lineOfSightMask_),
      teamSystem_(other.teamSystem_),
      self_(other.self_),
      cellSpawner_(other.cellSpawner_),
      targetRefreshInterval_(other.targetRefreshInterval_),
      cellPriorityRange_(other.cellPriorityRange_),
      heroProfile_(other.heroProfile_) {}

void BotTankCommandSource::RemapReferences(const engine::core::RefRemap& map) {
  target_.Remap(map);
  targetCombatant_.Remap(map);
  aimForward_.Remap(map);
  teamSystem_.Remap(map);
  self_.Remap(map);
  cellSpawner_.Remap(map);
}

void BotTankCommandSource::Awake() {
  // A bot template that names no hub plays for the one on its own object.
  if (!self_) self_ = GetComponent<match::MatchCombatant>();
  // The aim error's phase comes from the object's name (FNV-1a), not from its place in the
  // object table: a seed then replays the same aim in every run, also after a runtime reset.
  uint32_t hash = 2166136261u;
  for (unsigned char c : gameObject()->name()) hash = (hash ^ c) * 16777619u;
  // Dropping the top bit keeps the phase non-negative, so the remainder in Aim lies between 0 and
  // 96.
  aimPhase_ = static_cast<int32_t>(hash & 0x7fffffffu);
  // Room for a route across any arena, so that planning in the match allocates nothing.
  navigationPath_.reserve(kRouteCapacity);
  navigationPlanner_.ReserveLargestGrid();
}

// Without an active route the bot's own position is returned, so callers need no separate case.
Vector3 BotTankCommandSource::CurrentWaypoint() const {
  return HasActiveRoute() ? navigationPath_[waypointIndex_] : transform().position();
}

// Replaces the combat range and tolerance that Configure also writes, so whichever of the two runs
// last decides them. Forgetting the sampled target makes Aim start a fresh reaction delay under
// the new profile.
void BotTankCommandSource::SetHeroProfile(std::shared_ptr<characters::BotCombatProfile> profile) {
  heroProfile_ = std::move(profile);
  sampledTarget_ = nullptr;
  if (const characters::BotCombatProfile* p = heroProfile_.get()) {
    desiredCombatRange_ = p->PreferredDistance();
    // A fifth of the preferred distance, at most 0.5: a distance of 2 gives 0.4, a distance of 6
    // gives 0.5 rather than 1.2.
    rangeTolerance_ = std::min(0.5f, 0.2f * p->PreferredDistance());
  } else {
    desiredCombatRange_ = kDefaultRange;
    rangeTolerance_ = kDefaultTolerance;
  }
}

// Forgets what one match left behind but keeps settings, profile and wired references. It goes
// further than OnDisable, which leaves the target and the counters alone.
void BotTankCommandSource::ResetMatchState() {
  sampledTarget_ = nullptr;
  target_ = nullptr;
  targetCombatant_ = nullptr;
  objectiveCell_ = nullptr;
  protectedCarrier_ = nullptr;
  // Zero makes the next decision pick from the roster at once instead of waiting out the old
  // interval.
  targetRefreshRemaining_ = 0.0f;
  isProtectingCarrier_ = isEvadingAsCarrier_ = isPrioritizingEnemyCarrier_ = false;
  move_ = {0, 0};
  targetDetected_ = hasLineOfSight_ = fireHeld_ = ultimatePressed_ = false;
  moveIntent_ = BotMoveIntent::Idle;
  followedRoute_ = sidestepped_ = false;
  ClearRoute();
  progressDuration_ = 0.0f;
  breakAwayUntil_ = 0.0;
  routePlanCount_ = 0;
  stuckCount_ = 0;
}

// Negative distances become 0 and the alignment is held within the range of a cosine, so the later
// comparisons need no checks of their own.
void BotTankCommandSource::Configure(GameObject* combatTarget, GameObject* forwardReference,
                                     float detectRange, float combatRange, float tolerance,
                                     float probeDistance, float alignment,
                                     engine::physics::LayerMask sightMask) {
  target_ = combatTarget;
  aimForward_ = forwardReference;
  detectionRange_ = std::max(0.0f, detectRange);
  desiredCombatRange_ = std::max(0.0f, combatRange);
  rangeTolerance_ = std::max(0.0f, tolerance);
  obstacleProbeDistance_ = std::max(0.0f, probeDistance);
  fireAlignment_ = std::clamp(alignment, -1.0f, 1.0f);
  // A mask of 0 counts as not given and becomes all layers except number 2.
  lineOfSightMask_ = sightMask == 0 ? engine::physics::AllLayersExcept(2) : sightMask;
}

// Wires the bot into a match. The old route and the stuck watch are dropped because they were
// measured for the earlier setting, and the zeroed timer has targets chosen again at the next
// decision.
void BotTankCommandSource::ConfigureMatch(match::TeamSystem* teams,
                                          match::MatchCombatant* combatant,
                                          IBotEnergyCellSource* energyCells,
                                          float pickupPriorityRange) {
  teamSystem_ = teams;
  self_ = combatant;
  cellSpawner_ = energyCells;
  targetRefreshRemaining_ = 0.0f;
  progressDuration_ = 0.0f;
  cellPriorityRange_ = std::max(0.0f, pickupPriorityRange);
  ClearRoute();
}

// With a hub its answer is final, even when it is null; the component on the own object is asked
// only when there is no hub. OwnHealth follows the same rule.
abilities::TankAbilityController* BotTankCommandSource::AbilityController() const {
  if (const match::MatchCombatant* self = self_.get()) return self->Abilities();
  return GetComponent<abilities::TankAbilityController>();
}

combat::Health* BotTankCommandSource::OwnHealth() const {
  if (const match::MatchCombatant* self = self_.get()) return self->Health();
  return GetComponent<combat::Health>();
}

match::MatchController* BotTankCommandSource::Controller() const {
  const match::MatchCombatant* self = self_.get();
  return self ? self->Match() : nullptr;
}

bool BotTankCommandSource::InOwnTree(const GameObject* object) const {
  return InTree(object, gameObject());
}

// ---------------------------------------------------------------- per frame

void BotTankCommandSource::Update() {
  targetRefreshRemaining_ -= Time::deltaTime();
  EvaluateCommands();
}

// The order matters. Movement reads the target and destination chosen before it, and Fire needs
// the aim point and ready time that Aim leaves. When Aim has no target Fire is skipped and the
// trigger stays released, as BeginFrame left it, while a healing ultimate asked for by
// AnswerHurtAllies still stands.
void BotTankCommandSource::EvaluateCommands() {
  BotFrame frame = BeginFrame();
  ChooseTarget(frame);
  const BotDestination destination = ChooseDestination(frame);
  Steer(frame, destination);
  AnswerHurtAllies();
  const std::optional<float> targetDistance = Aim(frame);
  if (targetDistance) Fire(frame, *targetDistance);
}

BotTankCommandSource::BotFrame BotTankCommandSource::BeginFrame() {
  // This frame's decisions start empty; the aim point keeps its last value.
  targetDetected_ = hasLineOfSight_ = fireHeld_ = ultimatePressed_ = false;
  move_ = {0, 0};
  moveIntent_ = BotMoveIntent::Idle;
  // Saved before the flag is cleared below; AvoidObstacle needs to know whether the last frame
  // went sideways.
  sidesteppedBefore_ = sidestepped_;
  followedRoute_ = sidestepped_ = false;
  combatants_.Clear();
  // Positions and health may have changed since the last decision, so the remembered target check
  // and sight line must not outlive it.
  checkedTarget_ = nullptr;
  sightKnown_ = false;

  BotFrame frame;
  frame.now = Time::time();
  frame.own = transform().position();
  frame.self = self_.get();
  frame.teams = teamSystem_.get();
  frame.cells = cellSpawner_.get();
  // The objective rule sets, seen through their views.
  const match::MatchController* controller = Controller();
  match::GameModeBase* activeMode = controller ? controller->ActiveMode() : nullptr;
  // A rule set destroyed under a living bot leaves both sides empty: its views must go too.
  if (!viewedMode_ || viewedMode_.get() != activeMode) {
    // The casts run only when the active rule set changes; in other frames the views found earlier
    // are used again.
    viewedMode_ = activeMode;
    reactorRushView_ = activeMode ? dynamic_cast<IBotReactorRushRules*>(activeMode) : nullptr;
    battleRoyaleView_ = activeMode ? dynamic_cast<IBotBattleRoyaleRules*>(activeMode) : nullptr;
  }
  frame.reactorRush = reactorRushView_;
  frame.battleRoyale = battleRoyaleView_;
  return frame;
}

void BotTankCommandSource::ChooseTarget(BotFrame& frame) {
  // A target that died, hid, left or turned friendly is dropped and a refresh forced.
  if (target_.generationTaken() != 0 && !IsValidCombatTarget(target_.get())) {
    target_ = nullptr;
    // The aim point moves to the bot itself, so it does not go on pointing at where the lost
    // target stood.
    aimWorldPosition_ = frame.own;
    targetRefreshRemaining_ = 0.0f;
  }
  // Runs before the Battle Royale choices, which may then replace the roster's pick.
  RefreshMatchTargetsIfNeeded(frame.reactorRush);

  // Battle Royale: flee the gas, collect cubes, fight close enemies, break crates.
  IBotBattleRoyaleRules* battleRoyale = frame.battleRoyale;
  if (!battleRoyale) return;
  frame.gasApproaching = battleRoyale->IsGasApproaching(frame.own, kGasMargin);
  // Leaving here keeps cube empty and looks for no crate, so nothing competes with the retreat.
  // The target from the refresh stays and can still be shot at on the way.
  if (frame.gasApproaching) return;
  frame.cube = battleRoyale->FindNearestCubeObject(frame.own, kCubeRange);
  // A foe nearer than 7 units becomes the target even when a cube was found; the cube still
  // decides where to walk. A crate is taken only when there is neither, and then replaces a more
  // distant foe.
  match::MatchCombatant* close =
      frame.teams && frame.self ? frame.teams->FindClosestLivingEnemy(frame.self, true) : nullptr;
  if (close && math::SqrMagnitude(close->transform().position() - frame.own) < kCloseEnemySquared) {
    target_ = close->gameObject();
    targetCombatant_ = close;
  } else if (!frame.cube) {
    if (GameObject* crate = battleRoyale->FindNearestCrateObject(frame.own, kCrateRange)) {
      target_ = crate;
      // Target and combatant are set as a pair. Null sends CheckCombatTarget to look the object up
      // rather than rely on the earlier foe.
      targetCombatant_ = nullptr;
    }
  }
}

BotTankCommandSource::BotDestination BotTankCommandSource::ChooseDestination(
    const BotFrame& frame) {
  // Reactor Rush: who controls, and whom to protect or hunt.
  match::MatchCombatant* self = frame.self;
  const common::TeamId ownTeam = self ? self->Team() : common::TeamId::None;
  bool teamControlling = false;
  bool enemyControlling = false;
  if (frame.reactorRush) {
    teamControlling = frame.reactorRush->IsTeamControlling(ownTeam);
    const auto controlling = frame.reactorRush->ControllingTeam();
    enemyControlling = controlling.has_value() && *controlling != ownTeam;
  }
  // Carrying cells alone does not make the bot run; its team must also hold the countdown.
  isEvadingAsCarrier_ = self && CarriedCount(self) > 0 && teamControlling;
  match::MatchCombatant* carrier = protectedCarrier_.get();
  // An ally is escorted while the team controls, or earlier once that ally carries enough cells. A
  // bot that is itself evading does not escort.
  isProtectingCarrier_ = !isEvadingAsCarrier_ && carrier &&
                         (teamControlling || CarriedCount(carrier) >= HighCarryThreshold);
  GameObject* target = target_.get();
  isPrioritizingEnemyCarrier_ =
      frame.reactorRush && target && CarriedCount(combatants_.Find(target)) > 0;

  // The first that applies.
  GameObject* objectiveCell = objectiveCell_.get();
  IBotEnergyCellSource* cells = frame.cells;
  const bool cellAvailable = objectiveCell && cells && cells->IsCellAvailable(objectiveCell);
  BotDestination destination;
  // Marks a destination the bot should reach rather than fight at a distance from; ChooseMove then
  // skips spacing, strafing and the retreat on an empty magazine.
  destination.objective =
      frame.gasApproaching || frame.cube || isProtectingCarrier_ || isEvadingAsCarrier_;
  if (frame.gasApproaching) {
    destination.object = frame.battleRoyale->GasRetreatPoint();
  } else if (frame.cube) {
    // Gas comes before cubes, and both before the team objectives. Hunting an enemy carrier while
    // the enemy controls comes before evading or escorting, loose cells come after those, and the
    // plain target is last.
    destination.object = frame.cube;
  } else if (enemyControlling && isPrioritizingEnemyCarrier_) {
    destination.object = target;
  } else if (isEvadingAsCarrier_) {
    match::MatchCombatant* ally = frame.teams ? frame.teams->FindClosestLivingAlly(self) : nullptr;
    destination.object = ally ? ally->gameObject() : nullptr;
  } else if (isProtectingCarrier_) {
    destination.object = carrier->gameObject();
  } else if (cellAvailable) {
    destination.object = objectiveCell;
    destination.objective = true;
  } else {
    destination.object = target;
  }
  // With nothing else to do in Reactor Rush the bot waits where cells appear, rather than standing
  // still.
  if (!destination.object && frame.reactorRush && cells) {
    destination.object = cells->CellSpawnOrigin();
    if (destination.object) destination.objective = true;
  }

  // Direction and flat distance.
  if (destination.object && destination.object->activeInHierarchy()) {
    const Vector3 offset = Flat(destination.object->transform().position() - frame.own);
    destination.distance = math::Magnitude(offset);
    // Almost on top of the destination the offset is left undivided, since dividing by a length
    // near zero would give a wild direction.
    destination.direction = destination.distance > kNear ? offset / destination.distance : offset;
  }
  return destination;
}

// On the destination, or without one, the move stays at the zero BeginFrame set. Otherwise
// ChooseMove says what the bot wants and Navigate bends that around obstacles.
void BotTankCommandSource::Steer(const BotFrame& frame, const BotDestination& destination) {
  if (!(destination.distance > kNear)) return;
  Vector3 moveVector = ChooseMove(frame, destination);
  moveVector = Navigate(frame, destination, moveVector);
  // Only longer vectors are cut to length 1; a shorter one, such as a weak strafe, keeps its
  // strength.
  if (math::SqrMagnitude(moveVector) > 1.0f) moveVector = math::Normalized(moveVector);
  // The second component of the command carries the world's z.
  move_ = Vector2(moveVector.x, moveVector.z);
}

Vector3 BotTankCommandSource::ChooseMove(const BotFrame& frame, const BotDestination& destination) {
  const Vector3 direction = destination.direction;
  const float distance = destination.distance;
  GameObject* target = target_.get();
  // With a combat range of 7 the carrier runs straight away from a foe nearer than 12.25.
  // Otherwise it closes in on its destination, as a rule the nearest ally, until 7 units away, and
  // holds there. The distance below is to that destination, not to the foe.
  if (isEvadingAsCarrier_ && IsValidCombatTarget(target)) {
    const Vector3 away = Flat(frame.own - target->transform().position());
    const float awayLength = math::Magnitude(away);
    if (awayLength * awayLength > kNear && awayLength < kEvadeFactor * desiredCombatRange_) {
      moveIntent_ = BotMoveIntent::Evade;
      return away / awayLength;
    }
    if (distance > desiredCombatRange_) {
      moveIntent_ = BotMoveIntent::Approach;
      return direction;
    }
    moveIntent_ = BotMoveIntent::HoldWithAlly;
    return Vector3(0.0f);
  }
  if (isProtectingCarrier_ && distance <= kEscortDistance) {
    moveIntent_ = BotMoveIntent::HoldWithAlly;
    return Vector3(0.0f);
  }

  // Walking straight on is the default, and stays so for objectives and for foes out of reach.
  Vector3 moveVector = direction;
  moveIntent_ = BotMoveIntent::Approach;
  // A crate in reach is shot standing: spacing and strafing answer a foe that shoots back,
  // and backing from a crate pressed bots into the walls behind them.
  const bool foe = combatants_.Find(destination.object) != nullptr;
  const bool objective = destination.objective;
  if (!objective && !foe && distance <= desiredCombatRange_ + rangeTolerance_) {
    moveVector = Vector3(0.0f);
    moveIntent_ = BotMoveIntent::Idle;
  } else if (!objective && distance <= desiredCombatRange_ + rangeTolerance_) {
    // Without a profile, range 7 and tolerance 1.5 give three bands: below 5.5 back off, from 5.5
    // to 8.5 strafe, beyond that approach.
    const float minimum =
        heroProfile_ ? heroProfile_->MinimumDistance() : desiredCombatRange_ - rangeTolerance_;
    if (distance < minimum) {
      moveVector = -direction;
      moveIntent_ = BotMoveIntent::BackOff;
    } else {
      // The sign of the sine flips the side at a steady beat. It follows game time alone, so bots
      // strafing at the same moment get the same sign.
      const float side = std::sin(kStrafeFrequency * frame.now) >= 0.0 ? 1.0f : -1.0f;
      // Turns the direction a quarter within the ground plane: (0, 0, 1) becomes (1, 0, 0).
      moveVector = kStrafeStrength * side * Vector3(direction.z, 0.0f, -direction.x);
      moveIntent_ = BotMoveIntent::Strafe;
    }
  }
  // Out of shots with a foe in reach: give ground while the magazine refills, but only back to
  // the preferred distance and only from a foe in sight. A magazine refills a shot at a time,
  // so a bot that walked on to the edge of its weapon's reach, or away from a foe behind a
  // wall, spent nearly all of every exchange walking away instead of fighting.
  if (heroProfile_ && !objective && frame.self && foe && distance < desiredCombatRange_) {
    const combat::TankWeapon* weapon = frame.self->Weapon();
    // The sight check stands last because it may cast a ray. It uses the same point as Aim, so
    // when the destination is the target Aim gets the remembered answer.
    if (weapon && weapon->CurrentAmmo() == 0 && weapon->Range() > distance &&
        CheckLineOfSight(destination.object->transform().position() + Vector3(0, kAimHeight, 0),
                         destination.object)) {
      moveVector = -direction;
      moveIntent_ = BotMoveIntent::ReloadRetreat;
    }
  }
  return moveVector;
}

// Chooses between three ways to move: a planned route when something solid lies between, local
// sidestepping when the way is open or no route is found, and the break-away, which overrides
// both. A route also overrides strafing and backing off, since it replaces the wanted move
// entirely.
Vector3 BotTankCommandSource::Navigate(const BotFrame& frame, const BotDestination& destination,
                                       Vector3 moveVector) {
  GameObject* object = destination.object;
  const Vector3 direction = destination.direction;
  if (destination.distance > kRouteMinimumDistance && HasNavigationBlocker(object)) {
    const RouteResult route = TryRoute(object);
    if (route.found) {
      moveVector = route.direction;
      followedRoute_ = true;
    } else {
      moveVector = AvoidObstacle(moveVector, direction, object);
    }
  } else {
    // Close by or with a clear way the route is dropped, so an old one is not taken up again when
    // the view is blocked later.
    ClearRoute();
    moveVector = AvoidObstacle(moveVector, direction, object);
  }
  // The probes take no combatant for an obstacle and miss some corners, so a bot can press
  // on where it cannot go; once the stuck watch says so, it breaks away sideways a moment.
  // It backs off aslant, so that neither a body nor the inside of a corner holds it.
  if (frame.now < breakAwayUntil_ && math::SqrMagnitude(direction) > kNear) {
    // The cross product gives the sideways direction and unstuckDirection_ its sign, which
    // EndOfFrame flips each time the bot is found stuck.
    const Vector3 side = glm::cross(engine::math::kUp, direction) * unstuckDirection_;
    // Toward (0, 0, 1) with sign 1 this is (1, 0, -0.5), scaled to about (0.89, 0, -0.45): mostly
    // sideways, a little back.
    moveVector = math::Normalized(side - 0.5f * direction);
  }
  return moveVector;
}

// Runs before Aim so that an ally can be healed with no foe in range. It needs a profile, and
// leaves directional patterns to DecideUltimate.
void BotTankCommandSource::AnswerHurtAllies() {
  // A healing ultimate answers hurt allies whatever the target.
  abilities::TankAbilityController* abilityController = AbilityController();
  if (!heroProfile_ || !abilityController || !abilityController->IsUltimateReady()) return;
  const auto& ultimate = abilityController->UltimateDefinition();
  const characters::AttackPattern* pattern = ultimate ? ultimate->Pattern() : nullptr;
  if (pattern && !pattern->directional && pattern->healing > 0.0f) {
    ultimatePressed_ = NeedsHealing(pattern->radius);
  }
}

// Returns the flat distance to the target, or nothing when there is none worth aiming at. With a
// profile the aim point is sampled at intervals and turned by a swinging error, and firing waits
// for the reaction delay; without one the bot aims exactly and at once.
std::optional<float> BotTankCommandSource::Aim(const BotFrame& frame) {
  const Vector3 own = frame.own;
  const double now = frame.now;
  GameObject* target = target_.get();
  const float targetDistance =
      target ? math::Magnitude(Flat(target->transform().position() - own)) : 0.0f;
  if (!IsValidCombatTarget(target) || !(targetDistance > kNear) ||
      targetDistance > detectionRange_) {
    // Losing the target forgets the sample, so the same foe coming back into range costs a new
    // reaction delay.
    sampledTarget_ = nullptr;
    return std::nullopt;
  }
  targetDetected_ = true;
  const Vector3 aimPoint = target->transform().position() + Vector3(0.0f, kAimHeight, 0.0f);
  hasLineOfSight_ = CheckLineOfSight(aimPoint, target);

  const characters::BotCombatProfile* profile = heroProfile_.get();
  if (!profile) {
    aimWorldPosition_ = aimPoint;
    return targetDistance;
  }
  if (sampledTarget_.get() != target) {
    sampledTarget_ = target;
    // Zero makes the first sample due at once; otherwise the aim point could stay on the former
    // target until the old interval ran out.
    nextAimSample_ = 0.0;
    fireReadyAt_ = now + profile->ReactionDelay();
  }
  // While sight is blocked the ready time keeps moving ahead, so the delay is counted from the
  // moment the foe comes back into view.
  if (!hasLineOfSight_) fireReadyAt_ = now + profile->ReactionDelay();
  // Between samples the aim point stays where it was, so a moving foe gets ahead of the bot's aim
  // until the next one is due.
  if (now >= nextAimSample_ && hasLineOfSight_) {
    nextAimSample_ = now + profile->AimSampleInterval();
    // Each bot's error swings on its own phase.
    const int32_t k = aimPhase_ % 97;
    // The sine swings between -1 and 1, so a profile error of 4 degrees gives an aim up to 4
    // degrees off to either side. Phase 10 runs 3.7 radians ahead of phase 0.
    const float angle =
        static_cast<float>(std::sin(2.3 * now + k * 0.37)) * profile->AimErrorDegrees();
    lastAimError_ = angle;
    // Turning about the up axis around the bot keeps the distance and height of the aim point and
    // shifts it sideways only.
    aimWorldPosition_ = own + engine::math::AngleAxis(angle, engine::math::kUp) * (aimPoint - own);
  }
  return targetDistance;
}

void BotTankCommandSource::Fire(const BotFrame& frame, float targetDistance) {
  const GameObject* reference = aimForward_ ? aimForward_.get() : gameObject();
  const Vector3 toAim = Flat(aimWorldPosition_ - reference->transform().position());
  // Stays 1 when the aim point lies practically on the reference, where no direction could be
  // worked out. Otherwise it is the cosine of the angle between the facing and the aim.
  float alignment = 1.0f;
  if (math::SqrMagnitude(toAim) > kNear) {
    alignment = glm::dot(reference->transform().forward(), math::Normalized(toAim));
  }

  fireHeld_ = hasLineOfSight_ && alignment >= fireAlignment_;
  if (heroProfile_) {
    // A profile asks for more: the reaction delay over, a weapon ready to fire and the target
    // within its range. Without a weapon such a bot holds its fire.
    const combat::TankWeapon* weapon = frame.self ? frame.self->Weapon() : nullptr;
    fireHeld_ = fireHeld_ && frame.now >= fireReadyAt_ && weapon && weapon->CanFire() &&
                targetDistance <= weapon->Range();
  }

  const abilities::TankAbilityController* abilityController = AbilityController();
  if (!abilityController || !abilityController->IsUltimateReady()) return;
  // Overwrites what AnswerHurtAllies decided, so with a target in range this is the last word on
  // the ultimate.
  ultimatePressed_ = DecideUltimate(targetDistance, alignment);
}

// Called only once the ability controller is known to exist and its ultimate to be ready; the
// controller is used here without a check. An attack pattern decides when there is one, and the
// effect type counts only for ultimates without a pattern.
bool BotTankCommandSource::DecideUltimate(float distance, float alignment) {
  const abilities::TankAbilityController* abilityController = AbilityController();
  const auto& ultimate = abilityController->UltimateDefinition();
  if (!ultimate) return false;
  const double now = Time::time();
  if (const characters::AttackPattern* pattern = ultimate->Pattern()) {
    if (pattern->directional) {
      // Far stricter than the alignment for ordinary shots, and the reaction delay applies here
      // too.
      return hasLineOfSight_ && now >= fireReadyAt_ && alignment >= kDirectionalAlignment &&
             distance <= pattern->range;
    }
    if (pattern->special == characters::SpecialAction::Protection) {
      const combat::Health* health = OwnHealth();
      // With 1000 maximum health it is used below 600.
      return health && health->CurrentHealth() < kProtectionHealth * health->MaxHealth();
    }
    if (pattern->healing > 0.0f) return NeedsHealing(pattern->radius);
    // Other area patterns go off together with the ordinary shot. This reads fireHeld_, which Fire
    // must have set before asking.
    return fireHeld_;
  }
  switch (ultimate->EffectType()) {
    case characters::AbilityEffectType::FortressMode: {
      const combat::Health* health = OwnHealth();
      // With 1000 maximum health, 450 or less is enough by itself, whatever stands nearby.
      if (health && health->CurrentHealth() <= kFortressHealth * health->MaxHealth()) return true;
      const match::TeamSystem* teams = teamSystem_.get();
      // Two or more hostiles within the combat range plus 2 also justify it: with a range of 7,
      // inside 9 units.
      if (teams &&
          teams->CountLivingHostilesNear(self_.get(), transform().position(),
                                         desiredCombatRange_ + kFortressCrowdMargin, true) > 1) {
        return true;
      }
      return isProtectingCarrier_ && distance <= desiredCombatRange_ + rangeTolerance_;
    }
    case characters::AbilityEffectType::RocketBarrage:
      // An enemy carrier lifts the distance limit, which is otherwise 12.25 at a combat range of
      // 7. Sight and ordinary alignment are needed in both cases.
      return (isPrioritizingEnemyCarrier_ || distance <= kEvadeFactor * desiredCombatRange_) &&
             hasLineOfSight_ && alignment >= fireAlignment_;
    default:
      return false;
  }
}

// Watches for a bot that is told to move and does not. While the command is strong enough it adds
// up time from a remembered position, and when the window is full it compares how far the bot
// came. A weak command or a halt restarts the window, so a bot standing on purpose does not count
// as stuck.
void BotTankCommandSource::EndOfFrame() {
  const Vector3 own = transform().position();
  if (math::SqrMagnitude(move_) > kStuckMoveSquared) {
    // The position is taken only at the start of a window; taking it each frame would measure a
    // single step.
    if (progressDuration_ <= 0.0f) progressPosition_ = own;
    progressDuration_ += Time::deltaTime();
    if (progressDuration_ < kStuckWindow) return;
    if (math::Distance(own, progressPosition_) < kStuckProgress) {
      targetRefreshRemaining_ = 0.0f;
      nextRoutePlan_ = 0.0;
      // The one sign steers the break-away, the first side AvoidObstacle tries and the planner's
      // side bias, so the next attempt differs in all three.
      unstuckDirection_ = -unstuckDirection_;
      // An empty path that does not count as a failed plan makes TryRoute plan again at its next
      // call.
      navigationPath_.clear();
      lastPlanFailed_ = false;
      breakAwayUntil_ = Time::time() + kBreakAwaySeconds;
      ++stuckCount_;
    }
    progressDuration_ = 0.0f;
    return;
  }
  progressDuration_ = 0.0f;
}

// Releases trigger and movement so that a disabled bot leaves no command standing. The ended
// break-away and cleared route keep it from resuming an old manoeuvre when it is enabled again.
void BotTankCommandSource::OnDisable() {
  breakAwayUntil_ = 0.0;
  sampledTarget_ = nullptr;
  targetDetected_ = hasLineOfSight_ = fireHeld_ = ultimatePressed_ = false;
  move_ = {0, 0};
  moveIntent_ = BotMoveIntent::Idle;
  followedRoute_ = sidestepped_ = false;
  ClearRoute();
  progressDuration_ = 0.0f;
}

// ---------------------------------------------------------------- the world

bool BotTankCommandSource::IsValidCombatTarget(const GameObject* candidate) {
  // Asked several times per decision, mostly of the same target.
  if (candidate && candidate == checkedTarget_) return checkedTargetValid_;
  // Holds until BeginFrame clears checkedTarget_. A null candidate is not answered from memory,
  // since null there means that nothing has been checked yet.
  checkedTargetValid_ = CheckCombatTarget(candidate);
  checkedTarget_ = candidate;
  return checkedTargetValid_;
}

// An object passes unless something speaks against it: inactive, out of health, hidden from this
// bot or not hostile. One without health or combatant, such as a crate, therefore stays a valid
// target.
bool BotTankCommandSource::CheckCombatTarget(const GameObject* candidate) {
  if (!candidate || !candidate->activeInHierarchy()) return false;
  // A target picked from the roster comes with its combatant; anything else is looked up.
  const match::MatchCombatant* known = targetCombatant_.get();
  // ChooseTarget and the refresh may have moved on to another object, so the remembered combatant
  // counts only if it belongs to this candidate.
  if (known && known->gameObject() != candidate) known = nullptr;
  const combat::Health* health =
      known ? known->Health() : candidate->GetComponentInParent<combat::Health>(true);
  if (health && health->CurrentHealth() <= 0.0f) return false;
  const match::MatchCombatant* self = self_.get();
  if (!self) return true;
  const match::MatchCombatant* combatant = known ? known : combatants_.Find(candidate);
  if (!combatant) return true;  // a crate
  if (!combatant->IsVisibleTo(self)) return false;
  if (const match::TeamSystem* teams = teamSystem_.get()) return teams->IsHostile(self, combatant);
  // Without a team system a differing team is enough to be hostile.
  return combatant->Team() != self->Team();
}

// Picks target, ally to protect and cell together, once per interval, since each search goes over
// the match. Without teams or hub it returns before restarting the timer and so tries again at the
// next decision.
void BotTankCommandSource::RefreshMatchTargetsIfNeeded(IBotReactorRushRules* reactorRush) {
  const match::TeamSystem* teams = teamSystem_.get();
  const match::MatchCombatant* self = self_.get();
  if (!teams || !self || targetRefreshRemaining_ > 0.0f) return;
  targetRefreshRemaining_ = targetRefreshInterval_;
  match::MatchCombatant* candidate =
      reactorRush ? teams->FindHighestCarryingEnemy(self, true) : nullptr;
  // In Reactor Rush the enemy with the most cells comes first; the closest enemy is used when no
  // carrier is found, and in the other modes.
  if (!candidate) candidate = teams->FindClosestLivingEnemy(self, true);
  target_ = candidate ? candidate->gameObject() : nullptr;
  targetCombatant_ = candidate;
  protectedCarrier_ = reactorRush ? teams->FindHighestCarryingAlly(self) : nullptr;
  if (const IBotEnergyCellSource* cells = cellSpawner_.get()) {
    // In Reactor Rush cells are worth a longer walk: with a priority range of 10 and a detection
    // range of 8 the reach is 16.
    const float reach =
        reactorRush ? std::max(cellPriorityRange_, 2.0f * detectionRange_) : cellPriorityRange_;
    objectiveCell_ = cells->FindClosestAvailableCell(transform().position(), reach);
  } else {
    objectiveCell_ = nullptr;
  }
}

// One living combatant who is not hostile, is below three quarters of full health and stands
// within the radius is enough; how many more are hurt makes no difference. With 1000 maximum
// health, 749 counts and 750 does not.
bool BotTankCommandSource::NeedsHealing(float radius) const {
  const match::MatchCombatant* self = self_.get();
  const match::MatchController* controller = Controller();
  if (!self || !controller) return false;
  const Vector3 own = transform().position();
  for (const auto& ref : controller->Combatants()) {
    const match::MatchCombatant* c = ref.get();
    if (!c || !c->IsAlive() || controller->IsHostile(self, c)) continue;
    const combat::Health* health = c->Health();
    if (!health || !(health->CurrentHealth() < kHealingThreshold * health->MaxHealth())) continue;
    if (math::Distance(c->transform().position(), own) <= radius) return true;
  }
  return false;
}

// Sweeps a sphere level with the ground along the whole way, not just the next few steps, so that
// a route is planned before the bot runs into the obstacle.
bool BotTankCommandSource::HasNavigationBlocker(const GameObject* destination) {
  const Vector3 origin = transform().position() + Vector3(0.0f, kBlockerHeight, 0.0f);
  const Vector3 offset = Flat(destination->transform().position() - origin);
  const float length = math::Magnitude(offset);
  // Guards the division below; a destination straight above or below also ends here.
  if (length < 0.01f) return false;
  return Physics::SphereCastAny(origin, kBlockerRadius, offset / length, length, lineOfSightMask_,
                                QueryTriggerInteraction::Ignore, [&](const RaycastHit& hit) {
                                  // No combatant blocks a route, and the destination itself is
                                  // where the route ends.
                                  return IsExternalHit(hit, nullptr) &&
                                         !InTree(hit.collider->gameObject(), destination);
                                });
}

// The filter shared by the sight, route and sidestep probes. The bot's own colliders are dropped,
// or each probe could end on the bot it starts from. With no expected target the first test fails
// and the combatant lookup decides alone.
bool BotTankCommandSource::IsExternalHit(const RaycastHit& hit, const GameObject* expectedTarget) {
  const GameObject* object = hit.collider ? hit.collider->gameObject() : nullptr;
  if (!object || InOwnTree(object)) return false;
  // Other combatants are never obstacles; only the expected target answers a sight line.
  return InTree(object, expectedTarget) || !combatants_.Find(object);
}

bool BotTankCommandSource::CheckLineOfSight(Vector3 point, const GameObject* expectedTarget) {
  // Nothing moves during a decision, so the same line gives the same answer.
  if (sightKnown_ && sightTarget_ == expectedTarget && sightPoint_ == point) return sightClear_;
  sightKnown_ = true;
  sightTarget_ = expectedTarget;
  sightPoint_ = point;
  sightClear_ = CastLineOfSight(point, expectedTarget);
  return sightClear_;
}

// Sight is clear when nothing is hit, or when the nearest hit belongs to the expected target.
// Combatants in between are filtered out, so a teammate in the line does not block it.
bool BotTankCommandSource::CastLineOfSight(Vector3 point, const GameObject* expectedTarget) {
  const Vector3 origin = transform().position() + Vector3(0.0f, kSightHeight, 0.0f);
  const Vector3 offset = point - origin;
  const float distance = math::Magnitude(offset);
  if (distance <= kNear) return true;
  RaycastHit nearest;
  // The ray runs 0.5 past the point, so a target's surface just behind it is still hit.
  if (!Physics::RaycastNearest(
          origin, offset / distance, nearest, distance + 0.5f, lineOfSightMask_,
          QueryTriggerInteraction::Ignore,
          [&](const RaycastHit& hit) { return IsExternalHit(hit, expectedTarget); })) {
    return true;
  }
  return InTree(nearest.collider->gameObject(), expectedTarget);
}

bool BotTankCommandSource::HasBlockingHit(Vector3 origin, Vector3 direction, float distance,
                                          const GameObject* expectedTarget) {
  // A probe nearly as wide as the body: a bare ray slips past a corner the body then walks
  // straight into and stays on.
  auto external = [&](const RaycastHit& hit) { return IsExternalHit(hit, expectedTarget); };
  // Without an expected target one hit is enough, so the query may stop there. With one, the
  // nearest hit must be known: a wall behind the target does not block, a wall before it does.
  if (!expectedTarget) {
    return Physics::SphereCastAny(origin, kProbeRadius, direction, distance, lineOfSightMask_,
                                  QueryTriggerInteraction::Ignore, external);
  }
  RaycastHit nearest;
  if (!Physics::SphereCastNearest(origin, kProbeRadius, direction, nearest, distance,
                                  lineOfSightMask_, QueryTriggerInteraction::Ignore, external)) {
    return false;
  }
  return !InTree(nearest.collider->gameObject(), expectedTarget);
}

// Keeps the wanted move when its way is free, otherwise returns a full-length step at right angles
// to the destination. The side comes from the direction to the destination, not from the move, so
// a strafe or retreat that meets a wall also turns along it.
Vector3 BotTankCommandSource::AvoidObstacle(Vector3 move, Vector3 direction,
                                            const GameObject* expectedTarget) {
  if (math::SqrMagnitude(move) < kNear) return move;
  const Vector3 origin = transform().position() + Vector3(0.0f, kProbeHeight, 0.0f);
  if (!HasBlockingHit(origin, math::Normalized(move), obstacleProbeDistance_, expectedTarget)) {
    return move;
  }
  Vector3 side = glm::cross(engine::math::kUp, direction);
  side =
      math::SqrMagnitude(side) > 0.0f ? math::Normalized(side) * unstuckDirection_ : Vector3(0.0f);
  // No sideways direction exists for a zero or upright direction; the bot then stands still.
  if (math::SqrMagnitude(side) == 0.0f) return side;
  // Choosing afresh every frame makes a bot dither in place where the side probe just reaches
  // an obstacle (a step toward it blocks that side, a step away frees it): the way the last
  // frame's sidestep went is kept for as long as it stays free.
  if (sidesteppedBefore_ && glm::dot(lastSidestep_, side) < 0.0f) side = -side;
  sidestepped_ = true;
  // Only the first side is probed. With both closed the bot still presses on, and the stuck watch
  // in EndOfFrame ends that.
  lastSidestep_ =
      HasBlockingHit(origin, side, obstacleProbeDistance_, expectedTarget) ? -side : side;
  return lastSidestep_;
}

// Returns the direction to the next waypoint, planning first when needed: for another destination,
// after the interval, when the destination has drifted too far, or when the route is used up and
// the last plan did not fail. The path is kept from frame to frame, so most calls only move along
// it.
BotTankCommandSource::RouteResult BotTankCommandSource::TryRoute(GameObject* destination) {
  RouteResult result;
  const double now = Time::time();
  const Vector3 own = transform().position();
  const Vector3 destinationPosition = destination->transform().position();
  // A failed plan leaves an empty route; it waits for the interval like any other plan.
  const bool replan = navigationTarget_.get() != destination || now >= nextRoutePlan_ ||
                      math::Distance(destinationPosition, plannedDestination_) > kRouteDrift ||
                      (waypointIndex_ >= navigationPath_.size() && !lastPlanFailed_);
  if (replan) {
    navigationTarget_ = destination;
    plannedDestination_ = destinationPosition;
    waypointIndex_ = 0;
    ++routePlanCount_;
    // Set whatever the plan's outcome, so an unreachable destination costs one search per interval
    // and not one per frame.
    nextRoutePlan_ = now + kRouteInterval;
    lastPlanFailed_ = !navigationPlanner_.TryFind(own, destinationPosition, gameObject(),
                                                  lineOfSightMask_, navigationPath_,
                                                  unstuckDirection_ > 0.0f ? 1 : -1, destination);
  }
  // Waypoints already within reach are passed over, several in one call if need be, so the bot
  // does not turn back for a cell centre it has nearly touched.
  while (waypointIndex_ < navigationPath_.size()) {
    const Vector3 toWaypoint = Flat(navigationPath_[waypointIndex_] - own);
    const float length = math::Magnitude(toWaypoint);
    if (length > kWaypointReach) {
      result.direction = toWaypoint / length;
      break;
    }
    ++waypointIndex_;
  }
  // False after a failed plan and also when the last waypoint has been reached; Navigate then
  // falls back to AvoidObstacle for this frame.
  result.found = waypointIndex_ < navigationPath_.size();
  return result;
}

void BotTankCommandSource::ClearRoute() {
  navigationTarget_ = nullptr;
  waypointIndex_ = 0;
  navigationPath_.clear();
  // With the time at zero the next blocked way is planned at once.
  nextRoutePlan_ = 0.0;
  lastPlanFailed_ = false;
}

}  // namespace brasswold::bots
