#pragma once
// All Battle Royale tuning, authored as the data asset "BW_BattleRoyaleSettings": crates, power
// cubes, the gas rectangle and its schedule, and the poison damage.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/data_asset.h"
#include "engine/assets/field_list.h"
#include "engine/core/scene.h"
#include "engine/math/types.h"

namespace engine::render {
class Material;
}

namespace brasswold::match::modes {

class BattleRoyaleSettings : public engine::assets::DataAsset {
 public:
  static constexpr std::string_view kAssetType = "BattleRoyaleSettings";
  static constexpr const char* kResourcePath = "BW_BattleRoyaleSettings";
  // A closing duration or tick interval of 0 would divide by zero or stop every later tick.
  static constexpr float kMinimumSeconds = 0.01f;
  // The death drops are kept as authored up to this; a file with more is refused. A hundred
  // cubes a death already slow a match many times over, a thousand never let it end.
  static constexpr int32_t kMostDeathDrops = 100;

  float CrateHealth() const { return crateHealth_; }
  float DamageBonusPerCube() const { return damageBonusPerCube_; }
  float MaxHealthBonusPercentPerCube() const { return maxHealthBonusPercentPerCube_; }
  int32_t CubeCap() const { return cubeCap_; }
  int32_t BaseDeathDrops() const { return baseDeathDrops_; }
  int32_t CubesPerExtraDeathDrop() const { return cubesPerExtraDeathDrop_; }
  int32_t MaxDeathDrops() const { return maxDeathDrops_; }
  // The cube visual's template, looked up by its registered path.
  std::shared_ptr<engine::core::ObjectTemplate> CubeVisualTemplate() const;
  const std::shared_ptr<engine::render::Material>& PowerUpMaterial() const {
    return powerUpMaterial_;
  }
  const std::shared_ptr<engine::render::Material>& GasParticleMaterial() const {
    return gasParticleMaterial_;
  }
  engine::Vector2 Center() const { return center_; }
  engine::Vector2 InitialHalfExtents() const { return initialHalfExtents_; }
  engine::Vector2 FinalHalfExtents() const { return finalHalfExtents_; }
  float ClosingDelay() const { return closingDelay_; }
  float ClosingDuration() const { return closingDuration_; }
  float PoisonTickSeconds() const { return poisonTickSeconds_; }
  float PoisonDamageStart() const { return poisonDamageStart_; }
  float PoisonDamageEnd() const { return poisonDamageEnd_; }

  int32_t DeathDropCount(int32_t heldCubes) const;

  // Authoring (scene builders and tests); the same clamps as loading.
  void ConfigureArea(engine::Vector2 center, engine::Vector2 initialHalf, engine::Vector2 finalHalf,
                     float delay, float duration);
  void ConfigurePoison(float tickSeconds, float damageStart, float damageEnd);
  void ConfigureCubes(float crateMaximumHealth, float damagePerCube, float healthPerCube,
                      int32_t cap, int32_t baseDrops, int32_t perExtraDrop, int32_t maximumDrops);
  void ConfigureLooks(std::string cubeVisualTemplatePath,
                      std::shared_ptr<engine::render::Material> powerUp,
                      std::shared_ptr<engine::render::Material> gas);
  // The two materials alone, keeping the cube visual.
  void ConfigureMaterials(std::shared_ptr<engine::render::Material> powerUp,
                          std::shared_ptr<engine::render::Material> gas);

  void OnLoaded() override { ClampTimes(); }
  static void DescribeFields(engine::assets::FieldList<BattleRoyaleSettings>& f);

 private:
  void ClampTimes();

  float crateHealth_ = 900.0f;
  float damageBonusPerCube_ = 0.1f;
  float maxHealthBonusPercentPerCube_ = 0.1f;
  int32_t cubeCap_ = 12;
  int32_t baseDeathDrops_ = 1;
  int32_t cubesPerExtraDeathDrop_ = 3;
  int32_t maxDeathDrops_ = 5;
  std::string cubeVisualTemplate_;
  std::shared_ptr<engine::render::Material> powerUpMaterial_;
  std::shared_ptr<engine::render::Material> gasParticleMaterial_;
  engine::Vector2 center_{0, 0};
  engine::Vector2 initialHalfExtents_{40, 40};
  engine::Vector2 finalHalfExtents_{2.5f, 2.5f};
  float closingDelay_ = 10.0f;
  float closingDuration_ = 135.0f;
  float poisonTickSeconds_ = 1.0f;
  float poisonDamageStart_ = 200.0f;
  float poisonDamageEnd_ = 400.0f;
};

}  // namespace brasswold::match::modes
