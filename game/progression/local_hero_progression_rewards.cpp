// Account level, hero power and match rewards.

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "engine/core/time.h"
#include "engine/platform/preferences.h"
#include "game/characters/hero_definition.h"
#include "game/cloud/cloud_account_service.h"
#include "game/progression/hero_unlock_economy.h"
#include "game/progression/hero_upgrade_economy.h"
#include "game/progression/local_hero_progression.h"
#include "game/progression/season_definition.h"

namespace brasswold::progression {

using cloud::CloudAccountService;
using engine::platform::Preferences;

namespace {

// Must produce the same text as HeroKey with the field "Power" in the store's own source, because
// ReadCloud splits this form.
std::string PowerSuffix(std::string_view canonicalId) {
  return "Hero." + std::string(canonicalId) + ".Power";
}

// Reads the clock as fractional seconds since the Unix epoch; the cast drops whatever is finer
// than UtcTime's own unit.
UtcTime UtcNow() {
  const double seconds = engine::core::Time::UtcNow();
  return std::chrono::time_point_cast<UtcTime::duration>(
      std::chrono::sys_time<std::chrono::duration<double>>(std::chrono::duration<double>(seconds)));
}

}  // namespace

// ---- account level

int32_t LocalHeroProgression::AccountXpCost(int32_t currentLevel) {
  // Levels below 1 cost the same as level 1, which is 100.
  return 100 + 50 * std::max(currentLevel - 1, 0);
}

int32_t LocalHeroProgression::LevelForXp(int32_t totalXp, int32_t* xpInLevel) {
  int32_t level = 1;
  int32_t remaining = std::max(totalXp, 0);
  // Pays for one level after another until the rest is too small. 400 XP covers 100 and 150,
  // leaving 150 against a cost of 200: level 3 with 150 inside. Exactly 100 XP is already level 2
  // with 0 inside.
  while (level < MaxAccountLevel && remaining >= AccountXpCost(level)) {
    remaining -= AccountXpCost(level);
    ++level;
  }
  if (xpInLevel) *xpInLevel = level < MaxAccountLevel ? remaining : 0;
  return level;
}

int32_t LocalHeroProgression::AccountLevel() {
  return LevelForXp(TotalAccountXp());
}

int32_t LocalHeroProgression::AccountXpInLevel() {
  int32_t inLevel = 0;
  LevelForXp(TotalAccountXp(), &inLevel);
  return inLevel;
}

int32_t LocalHeroProgression::AccountXpToNext() {
  const int32_t level = AccountLevel();
  // This is the whole span of the current level, not the part still missing: at 400 XP it is 200,
  // although 150 of that is already earned.
  return level < MaxAccountLevel ? AccountXpCost(level) : 0;
}

// ---- hero power

int32_t LocalHeroProgression::PowerLevel(std::string_view heroId) {
  const std::shared_ptr<characters::HeroDefinition> hero = ValidHero(heroId);
  if (!hero) return 1;
  // Stored values outside the range are pulled into 1 to 11 on reading; the store itself is not
  // corrected.
  return std::clamp(Read(PowerSuffix(hero->Id()), 1), 1, MaxPowerLevel);
}

float LocalHeroProgression::PowerMultiplier(int32_t powerLevel) {
  const int32_t level = std::clamp(powerLevel, 1, MaxPowerLevel);
  // Runs from 1.0 at level 1 to 1.5 at level 11.
  return 1.0f + PowerBonusPerLevel * static_cast<float>(level - 1);
}

int32_t LocalHeroProgression::StarTier(int32_t powerLevel) {
  const int32_t level = std::clamp(powerLevel, 1, MaxPowerLevel);
  // Integer division pairs the levels: 1-2 give tier 1, 3-4 tier 2, 7-8 tier 4. The cap of 4 keeps
  // level 11 in tier 5 with 9 and 10.
  return std::min((level - 1) / 2, 4) + 1;
}

int32_t LocalHeroProgression::CoinsForNextPower(std::string_view heroId, int32_t currentPower) {
  const std::shared_ptr<characters::HeroDefinition> hero = ValidHero(heroId);
  if (!hero) throw std::invalid_argument("Unknown hero upgrade ID. (Parameter 'heroId')");
  if (currentPower > MaxPowerLevel - 1) return 0;
  return HeroUpgradeEconomy::Load()->Cost(currentPower, hero->Rarity());
}

bool LocalHeroProgression::TryUpgrade(std::string_view heroId) {
  if (CloudAccountService::UsesCloud() || !IsUnlocked(heroId)) return false;
  const std::string id = ValidHero(heroId)->Id();
  const int32_t power = PowerLevel(id);
  const int32_t price = CoinsForNextPower(id, power);
  // At the cap the price is 0, which any balance covers, so without this test the power would be
  // written as 12.
  if (power >= MaxPowerLevel) return false;
  const int32_t coins = Coins();
  if (coins < price) return false;
  Preferences::SetInt(Key(PowerSuffix(id)), power + 1);
  Preferences::SetInt(Key("Coins"), coins - price);
  SaveAndNotify();
  return true;
}

// ---- match rewards

cloud::MatchProgressReward LocalHeroProgression::AwardMatch(std::string_view heroId, bool victory,
                                                            int32_t kills) {
  return AwardMatch(heroId, victory, kills, common::GameModeKind::Annihilation, 0, std::nullopt);
}

cloud::MatchProgressReward LocalHeroProgression::AwardMatch(std::string_view heroId, bool victory,
                                                            int32_t kills,
                                                            common::GameModeKind mode,
                                                            int32_t placement,
                                                            std::optional<UtcTime> time) {
  // A refused award returns a default reward and writes nothing.
  if (CloudAccountService::UsesCloud() || !ValidHero(heroId)) return {};

  // Every table first: a missing or broken one fails the award before anything is written, so
  // a later save elsewhere can never persist half of it.
  const int32_t credits = HeroUnlockEconomy::Load()->MatchCredits(mode, victory, placement);
  const std::shared_ptr<SeasonDefinition> season = SeasonDefinition::Load();
  const UtcTime at = time.value_or(UtcNow());
  season->IsActive(at);  // the season's dates must parse

  EnsureUnlockSchema();
  // Kills past 30 earn no more XP or coins. A victory with 7 kills pays 35 + 80 = 115 XP and 350 +
  // 500 = 850 coins.
  const int32_t k = std::clamp(kills, 0, 30);
  const int32_t xp = 5 * k + (victory ? 80 : 50);
  const int32_t coins = 50 * k + (victory ? 500 : 300);
  // A full balance is capped here and does not fail the award; the returned reward still reports
  // the full amounts.
  Preferences::SetInt(Key("AccountXp"), SaturatingAdd(TotalAccountXp(), xp));
  Preferences::SetInt(Key("Coins"), SaturatingAdd(Coins(), coins));
  Preferences::SetInt(Key("HeroCredits"), SaturatingAdd(HeroCredits(), credits));
  // Takes the raw kill count, not the clamped one, and runs before the save so that its changes
  // are stored with the balances.
  const auto [passXp, newTier] = AddMatchPassXp(*season, mode, victory, kills, placement, at);
  SaveAndNotify();
  return cloud::MatchProgressReward(xp, coins, credits, passXp, newTier);
}

}  // namespace brasswold::progression
