#include "game/progression/local_hero_progression.h"

#include <algorithm>
#include <utility>

#include "game/characters/character_catalog.h"

namespace brasswold::progression {

namespace {

std::shared_ptr<IHeroPowerLevels>& Store() {
  static auto* store =
      new std::shared_ptr<IHeroPowerLevels>(std::make_shared<InMemoryHeroPowerLevels>());
  return *store;
}

}  // namespace

std::optional<int32_t> InMemoryHeroPowerLevels::StoredPowerLevel(std::string_view heroId) const {
  auto it = levels_.find(std::string(heroId));
  if (it == levels_.end()) return std::nullopt;
  return it->second;
}

void InMemoryHeroPowerLevels::SetStoredPowerLevel(std::string heroId, int32_t level) {
  levels_[std::move(heroId)] = level;
}

int32_t LocalHeroProgression::PowerLevel(std::string_view heroId) {
  if (heroId.empty()) return 1;
  std::shared_ptr<characters::CharacterCatalog> catalog = characters::CharacterCatalog::Load();
  if (!catalog || !catalog->FindHero(heroId)) return 1;
  const int32_t stored = PowerLevels().StoredPowerLevel(heroId).value_or(1);
  return std::clamp(stored, 1, MaxPowerLevel);
}

float LocalHeroProgression::PowerMultiplier(int32_t powerLevel) {
  const int32_t level = std::clamp(powerLevel, 1, MaxPowerLevel);
  return 1.0f + PowerBonusPerLevel * static_cast<float>(level - 1);
}

IHeroPowerLevels& LocalHeroProgression::PowerLevels() {
  return *Store();
}

void LocalHeroProgression::SetPowerLevels(std::shared_ptr<IHeroPowerLevels> store) {
  Store() = store ? std::move(store) : std::make_shared<InMemoryHeroPowerLevels>();
}

InMemoryHeroPowerLevels* LocalHeroProgression::InMemoryPowerLevels() {
  return dynamic_cast<InMemoryHeroPowerLevels*>(Store().get());
}

void LocalHeroProgression::ResetForProgramStart() {
  SetPowerLevels(nullptr);
}

}  // namespace brasswold::progression
