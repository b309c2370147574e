#pragma once
// The one match object of a gameplay scene: the state machine, the countdown and match clock,
// the active rule set and its definition, the roster, kill credit and the match events.
//
// At creation it binds and names the roster. On its first frame it refuses a scene the lobby
// did not request (dev mode admits any), otherwise it selects the mode, which starts the first
// match. Every frame: the debug keys, then Tick with the scaled frame time.
//
// Debug keys, in every build with a keyboard, one action per frame in this order: F1, F2, F3
// select Annihilation, Reactor Rush or Solo FFA and start a new match; R starts a new match
// once finished.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/common/match_types.h"
#include "game/match/energy_cell_producer.h"
#include "game/match/game_mode_definition.h"
#include "game/match/match_link_answers.h"

namespace engine::core {
class GameObject;
}

namespace brasswold::match {

class GameModeBase;
class MatchCombatant;
class SpawnSystem;
class TeamSystem;

class MatchController : public engine::core::Component {
 public:
  using Roster = std::vector<engine::core::Ref<MatchCombatant>>;

  // Events, raised synchronously; subscribers may change the match inside them.
  engine::core::Event<common::MatchState> StateChanged;
  engine::core::Event<> MatchStarted;
  // The winning team; none for a draw and always none in the free-for-all kinds.
  engine::core::Event<std::optional<common::TeamId>> MatchFinished;
  // Victim and the combatant behind the damage source (also when not credited), or null.
  engine::core::Event<MatchCombatant*, MatchCombatant*> TankKilled;
  engine::core::Event<int32_t, int32_t> ScoreChanged;

  common::MatchState State() const { return state_; }
  float CountdownRemaining() const { return countdownRemaining_; }
  float MatchRemaining() const { return matchRemaining_; }
  std::optional<common::TeamId> Winner() const { return winner_; }
  MatchCombatant* WinningCombatant() const { return winningCombatant_.get(); }
  MatchCombatant* PlayerCombatant() const { return playerCombatant_.get(); }

  common::GameModeKind ActiveModeKind() const;
  const std::shared_ptr<GameModeDefinition>& ActiveDefinition() const { return activeDefinition_; }
  GameModeBase* ActiveMode() const { return activeMode_.get(); }
  const Roster& Combatants() const { return combatants_; }
  TeamSystem* Teams() const { return teamSystem_.get(); }
  SpawnSystem* Spawns() const { return spawnSystem_.get(); }
  bool CanRespawn() const;
  float RespawnDelay() const;
  float SpawnProtectionDuration() const;
  int32_t BlueScore() const;
  int32_t RedScore() const;
  std::string ObjectiveText() const;

  // Creation: binds and names the roster and initialises the rule sets; runs once.
  void InitializeRuntime();
  // Chooses a mode and starts a match in it; refused modes change nothing.
  void SelectMode(common::GameModeKind modeKind);
  void StartNewMatch();
  void Tick(float deltaTime);
  // Called by a combatant that has just died; `source` is what dealt the damage, or null.
  void HandleTankDeath(MatchCombatant* victim, engine::core::GameObject* source);
  void FinishMatch(std::optional<common::TeamId> winningTeam);
  void FinishFreeForAll(MatchCombatant* winner);
  bool IsHostile(const MatchCombatant* first, const MatchCombatant* second) const;
  void NotifyScoreChanged();
  bool CanTransitionTo(common::MatchState next) const;

  // Authoring (scene builders and tests). Configure stores the references and runs the
  // creation step again.
  void Configure(std::shared_ptr<GameModeDefinition> annihilation,
                 std::shared_ptr<GameModeDefinition> reactorRush, GameModeBase* annihilationRules,
                 GameModeBase* reactorRushRules, TeamSystem* teams, SpawnSystem* spawns,
                 Roster roster, common::GameModeKind firstMode, bool startAutomatically);
  void ConfigureSupportedModes(bool annihilation, bool reactorRush);
  void ConfigureSupportedModes(bool annihilation, bool reactorRush, bool soloFFA);
  void ConfigureFreeForAll(std::shared_ptr<GameModeDefinition> definition, GameModeBase* rules,
                           bool allowed);
  // The Battle Royale rule set and definition; without a rule set the one on the controller's
  // object is taken (or added) and without a definition the built-in resource is loaded, at
  // selection.
  void ConfigureBattleRoyale(std::shared_ptr<GameModeDefinition> definition, GameModeBase* rules);
  // The scene's energy cell producer, reset at every match start whatever the mode.
  void ConfigureCellSpawner(IEnergyCellProducer* cells) { cellSpawner_ = cells; }

  // The controller of a finished match in the loaded scenes, if any: no damage lands and no
  // death is handled once the match is over.
  static bool AnyMatchFinished();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void RemapReferences(const engine::core::RefRemap& map) override;

 private:
  void BeginPlaying();
  // Colours every combatant's floor marker by how the player stands to it in this mode.
  void ShowRelations();
  void TransitionTo(common::MatchState next);
  void HandleDebugInput();
  void FreezeRoster();

  // What the controller holds of one mode: its rule set, its definition and whether the scene
  // offers it. Battle Royale is offered wherever the free-for-all's rule set is, so its flag is
  // not read.
  struct ModeSlot {
    engine::core::Ref<GameModeBase> rules;
    std::shared_ptr<GameModeDefinition> definition;
    bool allowed = false;
  };
  ModeSlot& Slot(common::GameModeKind kind) { return modes_[static_cast<size_t>(kind)]; }
  const ModeSlot& Slot(common::GameModeKind kind) const {
    return modes_[static_cast<size_t>(kind)];
  }
  // Whether the scene offers the mode.
  bool Offers(common::GameModeKind kind) const;

  common::GameModeKind initialMode_ = common::GameModeKind::Annihilation;
  using ModeSlots = std::array<ModeSlot, common::kGameModeKindCount>;
  // The team modes are offered until the scene says otherwise.
  static ModeSlots TeamModesOffered() {
    ModeSlots slots;
    slots[static_cast<size_t>(common::GameModeKind::Annihilation)].allowed = true;
    slots[static_cast<size_t>(common::GameModeKind::ReactorRush)].allowed = true;
    return slots;
  }
  // Indexed by GameModeKind.
  ModeSlots modes_ = TeamModesOffered();
  engine::core::Ref<TeamSystem> teamSystem_;
  engine::core::Ref<SpawnSystem> spawnSystem_;
  engine::core::Ref<IEnergyCellProducer> cellSpawner_;
  Roster combatants_;
  bool autoStart_ = true;
  engine::core::Ref<GameModeBase> activeMode_;
  std::shared_ptr<GameModeDefinition> activeDefinition_;
  bool initialized_ = false;

  common::MatchState state_ = common::MatchState::Waiting;
  float countdownRemaining_ = 0;
  float matchRemaining_ = 0;
  std::optional<common::TeamId> winner_;
  engine::core::Ref<MatchCombatant> winningCombatant_;
  engine::core::Ref<MatchCombatant> playerCombatant_;
  MatchLinkAnswers linkAnswers_;
};

}  // namespace brasswold::match
