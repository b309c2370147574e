#pragma once
// The brain of a computer-controlled combatant. Every frame it looks at the match, chooses a
// combat target and a place to go, and publishes the same seven command values the player's
// input sources publish; the motor, aim, weapon, ability controller and attack executor read
// them exactly as they read the player's.
//
// There is no state machine: each frame recomputes the decision from the world, keeping only a
// few timers (target refresh, reaction delay, aim sampling, route replanning, stuck watch) and
// the current route. Movement goes straight at the destination, sidesteps obstacles in front,
// and follows a grid route from the path planner when something solid stands in between.
//
// A hero bot plays its hero's bot profile: preferred and minimum distance, reaction delay, aim
// sampling and aim error. In Annihilation and Solo FFA it fights the nearest visible enemy; the
// objective modes reach it through the rule-set views of bot_mode_views.h.
//
// Physics queries use the bot's own mask, ignore triggers and never count combatants as
// obstacles (the expected target itself is what a sight line looks for).

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/math/types.h"
#include "engine/physics/layers.h"
#include "engine/physics/raycast_hit.h"
#include "game/bots/bot_mode_views.h"
#include "game/bots/bot_navigation_planner.h"
#include "game/bots/combatant_lookup.h"
#include "game/input/command_source.h"
#include "game/loadout/loadout_listeners.h"
#include "game/match/combatant_renewal.h"

namespace brasswold::abilities {
class TankAbilityController;
}
namespace brasswold::characters {
class BotCombatProfile;
}
namespace brasswold::combat {
class Health;
}
namespace brasswold::match {
class GameModeBase;
class MatchCombatant;
class MatchController;
class TeamSystem;
}  // namespace brasswold::match

namespace brasswold::bots {

// How this frame's move came about; for inspection and match diagnostics only.
enum class BotMoveIntent : int32_t {
  Idle = 0,           // no destination, or on it
  Approach = 1,       // closing in on the destination
  Strafe = 2,         // within range: sideways at 0.45 strength
  BackOff = 3,        // nearer than the minimum distance
  ReloadRetreat = 4,  // magazine empty and the target within weapon range
  Evade = 5,          // a carrier running from its threat
  HoldWithAlly = 6,   // a carrier staying with its ally
};

class BotTankCommandSource : public engine::core::Component,
                             public input::ITankCommandSource,
                             public loadout::ILoadoutBotSource,
                             public match::ICombatantRenewal {
 public:
  using GameObject = engine::core::GameObject;

  static constexpr int32_t HighCarryThreshold = 5;
  // Heights above the bot's position of its sight line, obstacle probes and blocker sweep.
  static constexpr float kSightHeight = 0.55f;
  static constexpr float kProbeHeight = 0.5f;
  static constexpr float kProbeRadius = 0.35f;
  static constexpr size_t kRouteCapacity = 256;  // waypoints
  static constexpr float kBlockerHeight = 0.8f;
  static constexpr float kBlockerRadius = 0.4f;
  static constexpr float kAimHeight = 0.45f;
  static constexpr float kWaypointReach = 0.75f;
  static constexpr float kRouteInterval = 1.5f;
  static constexpr float kRouteDrift = 2.5f;
  static constexpr float kStuckWindow = 1.25f;
  static constexpr float kStuckProgress = 0.35f;
  static constexpr float kBreakAwaySeconds = 0.6f;
  static constexpr float kStrafeStrength = 0.45f;
  static constexpr float kStrafeFrequency = 0.85f;

  BotTankCommandSource() = default;
  BotTankCommandSource(const BotTankCommandSource& other);

  // ---- ITankCommandSource
  engine::Vector2 Move() const override { return move_; }
  engine::Vector2 AimScreenPosition() const override { return {0, 0}; }
  bool HasAimInput() const override { return targetDetected_; }
  engine::Vector3 AimWorldPosition() const override { return aimWorldPosition_; }
  bool HasWorldAim() const override { return targetDetected_; }
  bool FireHeld() const override { return fireHeld_; }
  // Recomputed every frame: true for as long as the condition holds.
  bool UltimatePressed() const override { return ultimatePressed_; }

  // ---- ILoadoutBotSource (the loadout switch)
  void SetAimForward(GameObject* forwardReference) override { aimForward_ = forwardReference; }
  // Range and tolerance follow the profile's preferred distance (7 and 1.5 without one).
  void SetHeroProfile(std::shared_ptr<characters::BotCombatProfile> profile) override;

  // ---- inspection (debug views and match diagnostics)
  bool TargetDetected() const { return targetDetected_; }
  bool HasLineOfSight() const { return hasLineOfSight_; }
  GameObject* CurrentTarget() const { return target_.get(); }
  GameObject* ObjectiveCell() const { return objectiveCell_.get(); }
  match::MatchCombatant* ProtectedCarrier() const { return protectedCarrier_.get(); }
  bool IsProtectingCarrier() const { return isProtectingCarrier_; }
  bool IsEvadingAsCarrier() const { return isEvadingAsCarrier_; }
  bool IsPrioritizingEnemyCarrier() const { return isPrioritizingEnemyCarrier_; }
  bool HasActiveRoute() const { return waypointIndex_ < navigationPath_.size(); }
  engine::Vector3 CurrentWaypoint() const;
  int32_t RoutePlanCount() const { return routePlanCount_; }
  const std::vector<engine::Vector3>& NavigationPath() const { return navigationPath_; }
  float DetectionRange() const { return detectionRange_; }
  float DesiredCombatRange() const { return desiredCombatRange_; }
  float RangeTolerance() const { return rangeTolerance_; }
  float UnstuckDirection() const { return unstuckDirection_; }
  const std::shared_ptr<characters::BotCombatProfile>& HeroProfile() const { return heroProfile_; }
  BotMoveIntent MoveIntent() const { return moveIntent_; }
  // This frame's move followed a route waypoint / sidestepped an obstacle.
  bool FollowedRoute() const { return followedRoute_; }
  bool Sidestepped() const { return sidestepped_; }
  // The aim-error angle (degrees) of the latest aim sample.
  float LastAimErrorDegrees() const { return lastAimError_; }
  // Times the stuck watch found the bot stuck since the last match reset.
  int32_t StuckCount() const { return stuckCount_; }

  // ---- operations
  void SetTarget(GameObject* combatTarget) {
    target_ = combatTarget;
    targetCombatant_ = nullptr;
  }
  // Forgets targets, decisions and the route; called at match start and every respawn.
  void ResetMatchState();
  void RenewAfterMotion() override { ResetMatchState(); }
  // Authoring: distances at least 0, alignment -1..1, an empty mask means every layer but 2.
  void Configure(GameObject* combatTarget, GameObject* forwardReference, float detectRange,
                 float combatRange, float tolerance, float probeDistance, float alignment,
                 engine::physics::LayerMask sightMask);
  void ConfigureMatch(match::TeamSystem* teams, match::MatchCombatant* combatant,
                      IBotEnergyCellSource* energyCells, float pickupPriorityRange);
  void SetTargetRefreshInterval(float seconds) { targetRefreshInterval_ = seconds; }
  // The decision loop, run by the per-frame step: target, destination, steering, aim, fire.
  void EvaluateCommands();

  void Awake() override;
  void Update() override;
  // The stuck watch, after every component's per-frame step.
  void EndOfFrame() override;
  void OnDisable() override;
  void RemapReferences(const engine::core::RefRemap& map) override;

 private:
  // What one decision sees of the match.
  struct BotFrame {
    double now = 0.0;
    engine::Vector3 own{0, 0, 0};
    match::MatchCombatant* self = nullptr;
    match::TeamSystem* teams = nullptr;
    IBotEnergyCellSource* cells = nullptr;
    IBotReactorRushRules* reactorRush = nullptr;
    IBotBattleRoyaleRules* battleRoyale = nullptr;
    // Battle Royale: the gas closes in / the power cube to collect.
    bool gasApproaching = false;
    GameObject* cube = nullptr;
  };
  struct BotDestination {
    GameObject* object = nullptr;
    // An objective is gone to, not fought: no spacing, strafing or retreat on the way.
    bool objective = false;
    engine::Vector3 direction{0, 0, 0};  // flat, unit; zero when on it or without one
    float distance = 0.0f;               // flat
  };
  struct RouteResult {
    bool found = false;
    engine::Vector3 direction{0, 0, 0};
  };

  // The steps of a decision, in order.
  BotFrame BeginFrame();
  void ChooseTarget(BotFrame& frame);
  BotDestination ChooseDestination(const BotFrame& frame);
  void Steer(const BotFrame& frame, const BotDestination& destination);
  engine::Vector3 ChooseMove(const BotFrame& frame, const BotDestination& destination);
  engine::Vector3 Navigate(const BotFrame& frame, const BotDestination& destination,
                           engine::Vector3 moveVector);
  void AnswerHurtAllies();
  // The flat distance of a target within detection range, aimed at; none without one.
  std::optional<float> Aim(const BotFrame& frame);
  void Fire(const BotFrame& frame, float targetDistance);

  bool IsValidCombatTarget(const GameObject* candidate);
  bool CheckCombatTarget(const GameObject* candidate);
  void RefreshMatchTargetsIfNeeded(IBotReactorRushRules* reactorRush);
  bool NeedsHealing(float radius) const;
  bool HasNavigationBlocker(const GameObject* destination);
  bool CheckLineOfSight(engine::Vector3 point, const GameObject* expectedTarget);
  bool CastLineOfSight(engine::Vector3 point, const GameObject* expectedTarget);
  bool IsExternalHit(const engine::physics::RaycastHit& hit, const GameObject* expectedTarget);
  bool HasBlockingHit(engine::Vector3 origin, engine::Vector3 direction, float distance,
                      const GameObject* expectedTarget);
  engine::Vector3 AvoidObstacle(engine::Vector3 move, engine::Vector3 direction,
                                const GameObject* expectedTarget);
  RouteResult TryRoute(GameObject* destination);
  void ClearRoute();
  bool DecideUltimate(float distance, float alignment);
  abilities::TankAbilityController* AbilityController() const;
  combat::Health* OwnHealth() const;
  match::MatchController* Controller() const;
  bool InOwnTree(const GameObject* object) const;

  // ---- authored
  engine::core::Ref<GameObject> target_;
  engine::core::Ref<GameObject> aimForward_;
  float detectionRange_ = 22.0f;
  float desiredCombatRange_ = 7.0f;
  float rangeTolerance_ = 1.5f;
  float obstacleProbeDistance_ = 2.5f;
  float fireAlignment_ = 0.965f;
  engine::physics::LayerMask lineOfSightMask_ = engine::physics::kAllLayers;
  engine::core::Ref<match::TeamSystem> teamSystem_;
  engine::core::Ref<match::MatchCombatant> self_;
  engine::core::Ref<IBotEnergyCellSource> cellSpawner_;
  float targetRefreshInterval_ = 0.3f;
  float cellPriorityRange_ = 6.0f;

  // ---- decisions and timers
  engine::Vector2 move_{0, 0};
  engine::Vector3 aimWorldPosition_{0, 0, 0};
  bool targetDetected_ = false;
  bool hasLineOfSight_ = false;
  bool fireHeld_ = false;
  bool ultimatePressed_ = false;
  float targetRefreshRemaining_ = 0.0f;
  engine::core::Ref<GameObject> objectiveCell_;
  engine::core::Ref<match::MatchCombatant> protectedCarrier_;
  engine::Vector3 progressPosition_{0, 0, 0};
  float progressDuration_ = 0.0f;
  float unstuckDirection_ = 1.0f;
  // Until then the bot breaks away sideways from where it stood stuck.
  double breakAwayUntil_ = 0.0;
  BotNavigationPlanner navigationPlanner_;
  std::vector<engine::Vector3> navigationPath_;
  engine::core::Ref<GameObject> navigationTarget_;
  engine::Vector3 plannedDestination_{0, 0, 0};
  size_t waypointIndex_ = 0;
  double nextRoutePlan_ = 0.0;
  // The last plan found no route: an empty route then waits for the replanning interval.
  bool lastPlanFailed_ = false;
  std::shared_ptr<characters::BotCombatProfile> heroProfile_;
  engine::core::Ref<GameObject> sampledTarget_;
  double fireReadyAt_ = 0.0;
  double nextAimSample_ = 0.0;
  // Stable per bot: offsets the phase of its aim error.
  int32_t aimPhase_ = 0;
  bool isProtectingCarrier_ = false;
  bool isEvadingAsCarrier_ = false;
  bool isPrioritizingEnemyCarrier_ = false;
  int32_t routePlanCount_ = 0;

  // Answers that stand for one decision: combatants behind physics hits, and the last target
  // checked.
  CombatantLookup combatants_;
  // The combatant of a target taken from the roster (none for one set from outside or a crate).
  engine::core::Ref<match::MatchCombatant> targetCombatant_;
  const GameObject* checkedTarget_ = nullptr;
  bool checkedTargetValid_ = false;
  // The last sight line cast in this decision: the reload retreat and the aim mostly ask for
  // the same one.
  const GameObject* sightTarget_ = nullptr;
  engine::Vector3 sightPoint_{0, 0, 0};
  bool sightKnown_ = false;
  bool sightClear_ = false;
  // The active mode's rule views, looked up again only when the mode changes (cross casts to
  // interfaces are slow, and every bot asks every frame).
  engine::core::Ref<match::GameModeBase> viewedMode_;
  IBotReactorRushRules* reactorRushView_ = nullptr;
  IBotBattleRoyaleRules* battleRoyaleView_ = nullptr;

  // ---- inspection
  BotMoveIntent moveIntent_ = BotMoveIntent::Idle;
  bool followedRoute_ = false;
  bool sidestepped_ = false;
  float lastAimError_ = 0.0f;
  // The sidestep of the previous frame, kept while it stays free (see AvoidObstacle).
  bool sidesteppedBefore_ = false;
  engine::Vector3 lastSidestep_{0, 0, 0};
  int32_t stuckCount_ = 0;
};

}  // namespace brasswold::bots
