#pragma once
// The player's progression: coins, gems and hero credits, account XP and level, which heroes
// are unlocked and at which power level, the selected hero, stored chests and the season pass.
//
// A guest keeps it in the preference store under "Brasswold.Progression.v1." (one readable JSON
// file in the data directory). While an account is in use (cloud::CloudAccountService::UsesCloud)
// every read answers from the server snapshot's profile instead and every local mutator refuses;
// changes then go through the progression commands to the server.
//
// No cached state: every read goes to its source, so the store follows the account the moment it
// changes. Every local change saves the store and then raises Changed (the hero selection and
// the schema migration save without raising it).
//
// Keys of one hero ("Hero.<id>.Unlocked", "Hero.<id>.Power") always use the catalog's id of the
// hero, whatever case the caller wrote, so an upgrade, an unlock and a season reward all reach
// the key the reads use.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/event.h"
#include "game/cloud/cloud_profile.h"
#include "game/cloud/match_progress_reward.h"
#include "game/cloud/season_progress.h"
#include "game/common/match_types.h"
#include "game/progression/economy_types.h"
#include "game/progression/season_claim_result.h"
#include "game/progression/season_definition.h"

namespace brasswold::characters {
class HeroDefinition;
}

namespace brasswold::progression {

class ShopCatalog;
class ShopOffer;
struct SeasonProfile;

class LocalHeroProgression {
 public:
  LocalHeroProgression() = delete;

  static constexpr int32_t CurrentSchemaVersion = 4;
  static constexpr int32_t LegacyFragmentCoinValue = 5;
  static constexpr int32_t MaxAccountLevel = 50;
  static constexpr int32_t MaxPowerLevel = 11;
  static constexpr float PowerBonusPerLevel = 0.05f;
  static constexpr std::string_view SeasonProfileSuffix = "SeasonProgress";
  static constexpr std::string_view KeyPrefix = "Brasswold.Progression.v1.";

  static engine::core::Event<>& Changed();
  // The account client's change notification reaches the profile's listeners through this.
  static void NotifyCloudChanged();

  // ---- the store
  static int32_t Coins();
  static int32_t Gems();
  static int32_t HeroCredits();
  static int32_t TotalAccountXp();
  static int32_t FragmentMigrationCoins();
  static int32_t SchemaVersion();
  // Brings a stored profile of an older schema (or none) to schema 4: converts legacy hero
  // fragments to coins, locks every hero but "recruit" on a schema 1 profile, creates the
  // current season's record. Throws std::logic_error when the catalog is missing or the
  // conversion would overflow the coins (nothing written then).
  static void EnsureUnlockSchema();

  static bool IsUnlocked(std::string_view heroId);
  static int32_t UnlockedCount();
  static std::string PlayableHeroOrRecruit(std::string_view heroId);
  static std::string SelectedHeroId();
  // False for a locked hero and, with an account, for a selection the server refused at once.
  static bool TrySelectHero(std::string_view heroId);
  static bool TryUnlock(std::string_view heroId, HeroUnlockCurrency currency);
  static std::shared_ptr<characters::HeroDefinition> NextLockedHero();
  static int32_t ShopChestCount(ShopReward reward);
  static ShopPurchaseResult TryPurchaseShopOffer(std::string_view offerId,
                                                 std::shared_ptr<ShopCatalog> catalog = nullptr);
  static ShopPurchaseResult TryOpenStoredShopChest(std::string_view offerId,
                                                   std::shared_ptr<ShopCatalog> catalog = nullptr);
  // The guest profile as the backend takes it at login; throws while an account is in use.
  static cloud::CloudProfile ExportGuestProfile();

  // ---- account level, hero power and match rewards
  static int32_t AccountLevel();
  static int32_t AccountXpInLevel();
  static int32_t AccountXpToNext();
  // The XP span of a level: 100 + 50 x (level - 1).
  static int32_t AccountXpCost(int32_t currentLevel);
  // The level reached with that much XP, and the XP left inside it (0 at the cap).
  static int32_t LevelForXp(int32_t totalXp, int32_t* xpInLevel = nullptr);
  static int32_t PowerLevel(std::string_view heroId);
  static float PowerMultiplier(int32_t powerLevel);
  static int32_t StarTier(int32_t powerLevel);
  // Throws std::invalid_argument for a hero the catalog lacks.
  static int32_t CoinsForNextPower(std::string_view heroId, int32_t currentPower);
  static bool TryUpgrade(std::string_view heroId);
  // Pays a match to the guest profile: XP, coins, hero credits and pass XP. Every table it needs
  // is loaded before anything is written, so a missing one fails the award with nothing written.
  static cloud::MatchProgressReward AwardMatch(std::string_view heroId, bool victory, int32_t kills,
                                               common::GameModeKind mode, int32_t placement,
                                               std::optional<UtcTime> time);
  static cloud::MatchProgressReward AwardMatch(std::string_view heroId, bool victory,
                                               int32_t kills);

  // ---- the season pass (a definition of none means SeasonDefinition::Load)
  static cloud::SeasonProgress Season(std::shared_ptr<SeasonDefinition> definition = nullptr);
  static int32_t DisplayPassTier(std::shared_ptr<SeasonDefinition> definition = nullptr);
  static int32_t PassXpInTier(std::shared_ptr<SeasonDefinition> definition = nullptr);
  static SeasonRewardState RewardState(SeasonTrack track, int32_t tier,
                                       std::shared_ptr<SeasonDefinition> definition = nullptr);
  static SeasonClaimResult ClaimSeasonReward(
      SeasonTrack track, int32_t tier, std::shared_ptr<SeasonDefinition> definition = nullptr);
  // Claims every available reward of both tracks, saves once; the number claimed.
  static int32_t ClaimAllSeasonRewards(std::shared_ptr<SeasonDefinition> definition = nullptr);
  static bool SetGoldPassEntitlement(std::string_view seasonId, bool entitled,
                                     std::shared_ptr<SeasonDefinition> definition = nullptr);

  // The catalog's hero of that id (ignoring case); none for an unknown id or no catalog.
  static std::shared_ptr<characters::HeroDefinition> ValidHero(std::string_view heroId);

 private:
  static std::string Key(std::string_view suffix);
  static int32_t Read(std::string_view suffix, int32_t defaultValue);
  static int32_t ReadCloud(std::string_view suffix, int32_t defaultValue);
  static int32_t SaturatingAdd(int32_t current, int32_t value);
  static ShopPurchaseResult GrantShopChest(const ShopOffer& offer, bool stored);
  static void SaveAndNotify();

  static SeasonProfile ReadSeasonProfile(const SeasonDefinition& definition);
  static void WriteSeasonProfile(const SeasonProfile& profile);
  // (pass XP gained, the new reached-tier count or 0)
  static std::pair<int32_t, int32_t> AddMatchPassXp(const SeasonDefinition& definition,
                                                    common::GameModeKind mode, bool victory,
                                                    int32_t kills, int32_t placement, UtcTime time);
  static SeasonClaimResult ClaimSeasonRewardCore(
      SeasonTrack track, int32_t tier, const std::shared_ptr<SeasonDefinition>& definition,
      bool persist);
};

}  // namespace brasswold::progression
