#pragma once
// Battle Royale: every combatant for itself, no respawns, the last one alive wins. After a
// delay a toxic gas closes in on a rectangle around a fixed centre and poisons everyone
// outside it at every tick, harder as the closing advances. Crates ("Chest..." objects of the
// scene) break into power cubes; cubes make their holder stronger and a death scatters part of
// them. Each combatant's final place is recorded.
//
// Deaths inside one poison tick are all applied before the last survivor is decided, so two
// combatants that die in the same tick end the match with no winner.

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/types.h"
#include "game/bots/bot_mode_views.h"
#include "game/match/game_mode_base.h"
#include "game/match/modes/battle_royale_cube_pool.h"
#include "game/match/modes/battle_royale_gas_presentation.h"
#include "game/match/modes/battle_royale_pickups.h"
#include "game/match/modes/battle_royale_settings.h"

namespace brasswold::match::modes {

class BattleRoyaleGameMode : public GameModeBase, public bots::IBotBattleRoyaleRules {
 public:
  static constexpr const char* kCratePrefix = "Chest";

  int32_t BlueScore() const override { return 0; }
  int32_t RedScore() const override { return 0; }
  std::string ObjectiveText() const override;
  void Initialize(MatchController* controller, TeamSystem* teamSystem) override;
  void ResetMode() override;
  void BeginMode() override {}
  void TickMode(float deltaTime) override;
  void HandleTankKilled(MatchCombatant* victim, MatchCombatant* killer) override;
  void HandleTimeout() override;

  // Authored settings win over the built-in resource.
  void ConfigureSettings(std::shared_ptr<BattleRoyaleSettings> values) {
    settings_ = std::move(values);
  }
  const std::shared_ptr<BattleRoyaleSettings>& Settings() const { return settings_; }

  bool MatchIsPlaying() const;
  int32_t LivingCount() const;
  engine::Vector3 SafeCenter() const;
  // An object kept at the safe area's centre: where bots retreat from the gas.
  engine::core::GameObject* SafeAreaCenter() const { return safeCenterMarker_.get(); }
  engine::core::GameObject* GasRetreatPoint() const override { return SafeAreaCenter(); }
  engine::Vector2 SafeHalfExtents() const { return safeHalfExtents_; }
  float ClosingProgress() const;
  bool GasActive() const;
  float Elapsed() const { return elapsed_; }
  const std::vector<engine::core::Ref<BattleRoyaleCrate>>& Crates() const { return crates_; }
  const std::vector<engine::core::Ref<BattleRoyalePowerCube>>& Cubes() const { return cubes_; }
  bool IsInGas(engine::Vector3 position) const;
  bool IsGasApproaching(engine::Vector3 position, float margin) const override;
  BattleRoyalePowerCube* FindNearestCube(engine::Vector3 from, float range) const;
  BattleRoyaleCrate* FindNearestCrate(engine::Vector3 from, float range) const;
  // The bots' view of the two finders.
  engine::core::GameObject* FindNearestCubeObject(engine::Vector3 from,
                                                  float range) const override {
    BattleRoyalePowerCube* cube = FindNearestCube(from, range);
    return cube ? cube->gameObject() : nullptr;
  }
  engine::core::GameObject* FindNearestCrateObject(engine::Vector3 from,
                                                   float range) const override {
    BattleRoyaleCrate* crate = FindNearestCrate(from, range);
    return crate ? crate->gameObject() : nullptr;
  }
  int32_t GetPlace(const MatchCombatant* combatant) const;
  std::vector<MatchCombatant*> GetStandings() const;
  BattleRoyaleGasPresentation* GasPresentation() const { return gasPresentation_.get(); }

  void SpawnCube(engine::Vector3 position);
  // A collected cube leaves play and goes back to the pool.
  void ReturnCube(BattleRoyalePowerCube* cube);
  // The cubes made ahead and not in play.
  size_t KeptCubeCount() const { return cubePool_.KeptCount(); }

  void OnDestroy() override;

  void RemapReferences(const engine::core::RefRemap& map) override;

 private:
  void PoisonTick();
  void DecideSurvivor();
  void FindCrates();
  void SetPlace(const MatchCombatant* combatant, int32_t place);
  // The most cubes that can lie in the arena at once: one from each crate and the largest
  // drop of every combatant but the last.
  size_t MostCubesAtOnce() const;

  std::vector<engine::core::Ref<BattleRoyaleCrate>> crates_;
  bool cratesSearched_ = false;
  std::vector<engine::core::Ref<BattleRoyalePowerCube>> cubes_;
  BattleRoyaleCubePool cubePool_;
  // Few combatants: a list, kept from match to match, where a map would allocate per death.
  std::vector<std::pair<const MatchCombatant*, int32_t>> places_;
  engine::core::Ref<BattleRoyaleGasPresentation> gasPresentation_;
  engine::core::Ref<engine::core::GameObject> safeCenterMarker_;
  std::shared_ptr<BattleRoyaleSettings> settings_;
  float elapsed_ = 0;
  float poisonAccumulator_ = 0;
  engine::Vector2 safeHalfExtents_{0, 0};
  bool inPoisonTick_ = false;
  std::vector<engine::core::Ref<MatchCombatant>> poisonRoster_;  // the poison tick's walk
  bool survivorCheckPending_ = false;
};

}  // namespace brasswold::match::modes
