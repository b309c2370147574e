#pragma once
// The player's hero progression as combat sees it: a hero's power level (1 to 11) and the
// factor it scales the player's own hero by. Stored levels live behind IHeroPowerLevels; the
// preference-backed store replaces the in-memory one when the profile store is built.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace brasswold::progression {

// Where the stored power levels come from. Keys are hero ids exactly as written.
class IHeroPowerLevels {
 public:
  virtual ~IHeroPowerLevels() = default;
  // The stored level, or none when the hero has none.
  virtual std::optional<int32_t> StoredPowerLevel(std::string_view heroId) const = 0;
};

class InMemoryHeroPowerLevels : public IHeroPowerLevels {
 public:
  std::optional<int32_t> StoredPowerLevel(std::string_view heroId) const override;
  void SetStoredPowerLevel(std::string heroId, int32_t level);
  void Clear() { levels_.clear(); }

 private:
  std::unordered_map<std::string, int32_t> levels_;
};

class LocalHeroProgression {
 public:
  static constexpr int32_t MaxPowerLevel = 11;
  static constexpr float PowerBonusPerLevel = 0.05f;

  // 1 for an empty id, an id the hero catalog does not know, or a hero without a stored
  // level; else the stored level limited to 1..11.
  static int32_t PowerLevel(std::string_view heroId);
  // 1 + 0.05 x (level - 1) over the level limited to 1..11: 1.00 at level 1, 1.50 at 11.
  static float PowerMultiplier(int32_t powerLevel);

  // The store in use; an in-memory one until another is installed.
  static IHeroPowerLevels& PowerLevels();
  // Installs a store (none: a fresh in-memory one).
  static void SetPowerLevels(std::shared_ptr<IHeroPowerLevels> store);
  // The in-memory store, when it is the one in use (tests seed it); else none.
  static InMemoryHeroPowerLevels* InMemoryPowerLevels();

  // Back to a fresh in-memory store (program start, and between tests).
  static void ResetForProgramStart();
};

}  // namespace brasswold::progression
