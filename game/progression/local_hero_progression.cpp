// The store itself: keys, reads and writes, the schema migration, the read-through to the
// account's snapshot, unlocks, the hero selection, local shop purchases and stored chests, and
// the guest export.

#include "game/progression/local_hero_progression.h"

#include <limits>
#include <stdexcept>

#include "engine/platform/preferences.h"
#include "game/characters/character_catalog.h"
#include "game/characters/hero_definition.h"
#include "game/cloud/cloud_account_service.h"
#include "game/common/wire_json.h"
#include "game/localization/game_localization.h"
#include "game/progression/hero_unlock_economy.h"
#include "game/progression/local_player_name.h"
#include "game/progression/season_profile.h"
#include "game/progression/shop_catalog.h"

namespace brasswold::progression {

using characters::CharacterCatalog;
using characters::HeroDefinition;
using cloud::CloudAccountService;
using engine::platform::Preferences;

namespace {

constexpr int32_t kMaxBalance = std::numeric_limits<int32_t>::max();
constexpr std::string_view kRecruit = CharacterCatalog::DefaultHeroId;

// Nothing in this chain is checked for null, so call it only after UsesCloud has answered true, as
// Read and SelectedHeroId do.
const cloud::CloudProfile& AccountProfile() {
  return *CloudAccountService::Current()->Snapshot()->profile;
}

std::string HeroKey(std::string_view canonicalId, std::string_view field) {
  return "Hero." + std::string(canonicalId) + "." + std::string(field);
}

// The reward's name becomes part of the stored key, and ReadCloud compares the chest suffixes
// literally, so renaming a reward would cut off the counts already stored.
std::string ChestSuffix(ShopReward reward) {
  return "Shop." + NameOf(reward);
}

// "Hero.<id>.<field>": the id and the field; none for any other shape.
bool SplitHeroSuffix(std::string_view suffix, std::string_view& id, std::string_view& field) {
  if (!suffix.starts_with("Hero.")) return false;
  const std::string_view rest = suffix.substr(5);
  const size_t dot = rest.find('.');
  // A second dot makes the split ambiguous, so it is refused: "Hero.recruit.Power" splits,
  // "Hero.a.b.Power" does not.
  if (dot == std::string_view::npos || rest.find('.', dot + 1) != std::string_view::npos) {
    return false;
  }
  // Both results are views into the caller's suffix and must not outlive its text.
  id = rest.substr(0, dot);
  field = rest.substr(dot + 1);
  return true;
}

// Compares against the room left instead of adding first, because the sum itself could overflow.
// The current balance must not be negative, or the subtraction would overflow; Read's clamp
// ensures that for guest balances.
bool AddFits(int32_t current, int32_t value) {
  return value <= kMaxBalance - current;
}

}  // namespace

engine::core::Event<>& LocalHeroProgression::Changed() {
  // Allocated once and never deleted, so listeners can still reach the event while other statics
  // are being destroyed at exit.
  static auto* event = new engine::core::Event<>();
  return *event;
}

void LocalHeroProgression::NotifyCloudChanged() {
  Changed().Raise();
}

// Call this after the last write of a change: the save comes first, so listeners that read back on
// Changed find the complete new state already stored.
void LocalHeroProgression::SaveAndNotify() {
  Preferences::Save();
  Changed().Raise();
}

// ---- reading and writing

std::string LocalHeroProgression::Key(std::string_view suffix) {
  return std::string(KeyPrefix) + std::string(suffix);
}

// The one switch between guest and account data for the integer values. A negative number in the
// guest store reads as 0, so balance arithmetic starts from a value that is not negative.
int32_t LocalHeroProgression::Read(std::string_view suffix, int32_t defaultValue) {
  if (CloudAccountService::UsesCloud()) return ReadCloud(suffix, defaultValue);
  const int32_t stored = Preferences::GetInt(Key(suffix), defaultValue);
  return stored < 0 ? 0 : stored;
}

// Translates the guest store's key suffixes into fields of the account profile. A hero the profile
// lacks reads as locked at power 1, and other hero fields read as 0. A suffix with no counterpart,
// such as FragmentMigrationCoins, yields the caller's default. A new stored value needs a branch
// here to be visible with an account.
int32_t LocalHeroProgression::ReadCloud(std::string_view suffix, int32_t defaultValue) {
  const cloud::CloudProfile& profile = AccountProfile();
  if (suffix == "AccountXp") return profile.accountXp;
  if (suffix == "Coins") return profile.coins;
  if (suffix == "Gems") return profile.gems;
  if (suffix == "HeroCredits") return profile.heroCredits;
  if (suffix == "Shop.LuckyChest") return profile.storedChests.LuckyChest;
  if (suffix == "Shop.EpicChest") return profile.storedChests.EpicChest;
  std::string_view id, field;
  if (SplitHeroSuffix(suffix, id, field)) {
    const cloud::CloudHero* hero = profile.Hero(id);
    if (field == "Power") return hero ? hero->powerLevel : 1;
    if (field == "Unlocked") return hero && hero->unlocked ? 1 : 0;
    return 0;
  }
  return defaultValue;
}

std::shared_ptr<HeroDefinition> LocalHeroProgression::ValidHero(std::string_view heroId) {
  if (heroId.empty()) return nullptr;
  const std::shared_ptr<CharacterCatalog> catalog = CharacterCatalog::Load();
  return catalog ? catalog->FindHero(heroId) : nullptr;
}

// Stops at the largest 32-bit value instead of wrapping to a negative balance; the excess is lost.
// Shop purchases test AddFits themselves and refuse instead.
int32_t LocalHeroProgression::SaturatingAdd(int32_t current, int32_t value) {
  return AddFits(current, value) ? current + value : kMaxBalance;
}

// ---- balances

int32_t LocalHeroProgression::Coins() {
  // The migration may still have to add converted fragments to this balance, so it must run before
  // the read.
  EnsureUnlockSchema();
  return Read("Coins", 0);
}

int32_t LocalHeroProgression::Gems() {
  EnsureUnlockSchema();
  return Read("Gems", 0);
}

int32_t LocalHeroProgression::HeroCredits() {
  EnsureUnlockSchema();
  return Read("HeroCredits", 0);
}

int32_t LocalHeroProgression::TotalAccountXp() {
  return Read("AccountXp", 0);
}

int32_t LocalHeroProgression::FragmentMigrationCoins() {
  EnsureUnlockSchema();
  return Read("FragmentMigrationCoins", 0);
}

int32_t LocalHeroProgression::SchemaVersion() {
  EnsureUnlockSchema();
  // Reads the local store even while an account is in use; the call above returns at once in that
  // case, so the number then describes the guest profile.
  return Preferences::GetInt(Key("SchemaVersion"), 0);
}

// ---- the schema migration

void LocalHeroProgression::EnsureUnlockSchema() {
  if (CloudAccountService::UsesCloud()) return;
  const int32_t stored = Preferences::GetInt(Key("SchemaVersion"), 0);
  // Makes the call cheap once migrated, which matters because most getters start with it. The
  // literal has to move together with CurrentSchemaVersion: raising only the constant to 5 would
  // leave profiles stored as 4 unmigrated.
  if (stored > 3) return;
  const std::shared_ptr<CharacterCatalog> catalog = CharacterCatalog::Load();
  if (!catalog) throw std::logic_error("Missing character catalog for profile migration.");

  // Summed in 64 bits so that the capacity test below sees the true total: 40 fragments of one
  // hero add 40 * 5 = 200 coins.
  int64_t fragmentCoins = 0;
  for (const auto& hero : catalog->Heroes()) {
    if (!hero) continue;
    fragmentCoins +=
        static_cast<int64_t>(Read(HeroKey(hero->Id(), "Cards"), 0)) * LegacyFragmentCoinValue;
  }
  // Uses Read, not Coins(): the schema version is still the old one here, so Coins() would enter
  // this method again without end.
  const int64_t coins = Read("Coins", 0);
  // Has to stay ahead of the first write, so that a refused conversion leaves the fragments and
  // coins as they were.
  if (fragmentCoins + coins > kMaxBalance) {
    throw std::logic_error(
        "Legacy fragment conversion exceeds local Coin wallet capacity; profile preserved.");
  }

  // Applies to a store without a version too, since that reads as 0. Versions 2 and 3 skip this
  // block and keep their unlocks and selection. The HasKey tests keep credits and gems that are
  // already there.
  if (stored <= 1) {
    for (const auto& hero : catalog->Heroes()) {
      if (hero)
        Preferences::SetInt(Key(HeroKey(hero->Id(), "Unlocked")), hero->Id() == kRecruit ? 1 : 0);
    }
    if (!Preferences::HasKey(Key("HeroCredits"))) Preferences::SetInt(Key("HeroCredits"), 0);
    if (!Preferences::HasKey(Key("Gems"))) Preferences::SetInt(Key("Gems"), 0);
    Preferences::SetString(Key("SelectedHero"), kRecruit);
  }

  // Called for its effect on the store, the season record; the returned profile is dropped.
  ReadSeasonProfile(*SeasonDefinition::Load());

  Preferences::SetInt(Key("Coins"), static_cast<int32_t>(fragmentCoins + coins));
  Preferences::SetInt(Key("FragmentMigrationCoins"), static_cast<int32_t>(fragmentCoins));
  // With the fragment keys gone, the same fragments cannot be converted to coins a second time.
  for (const auto& hero : catalog->Heroes()) {
    if (hero) Preferences::DeleteKey(Key(HeroKey(hero->Id(), "Cards")));
  }
  // Written last, after all the data it vouches for, and stored by the same single save.
  Preferences::SetInt(Key("SchemaVersion"), CurrentSchemaVersion);
  Preferences::Save();
}

// ---- heroes

bool LocalHeroProgression::IsUnlocked(std::string_view heroId) {
  const std::shared_ptr<HeroDefinition> hero = ValidHero(heroId);
  if (!hero) return false;
  EnsureUnlockSchema();
  // The recruit counts as unlocked whatever the store or the account says, so there is always a
  // hero to fall back on.
  if (hero->Id() == kRecruit) return true;
  return Read(HeroKey(hero->Id(), "Unlocked"), 0) == 1;
}

int32_t LocalHeroProgression::UnlockedCount() {
  const std::shared_ptr<CharacterCatalog> catalog = CharacterCatalog::Load();
  if (!catalog) return 0;
  int32_t count = 0;
  for (const auto& hero : catalog->Heroes()) {
    if (hero && IsUnlocked(hero->Id())) ++count;
  }
  return count;
}

std::string LocalHeroProgression::PlayableHeroOrRecruit(std::string_view heroId) {
  // IsUnlocked is also false for an empty or unknown id, so those end at the recruit too.
  if (!IsUnlocked(heroId)) return std::string(kRecruit);
  // ValidHero cannot come back empty here, because IsUnlocked has just resolved the same id. It is
  // asked again for the catalog's spelling of the id.
  return ValidHero(heroId)->Id();
}

std::string LocalHeroProgression::SelectedHeroId() {
  // The account's selection is returned as it stands, without an unlock check or a repair.
  if (CloudAccountService::UsesCloud()) return AccountProfile().selectedHero;
  EnsureUnlockSchema();
  const std::string stored = Preferences::GetString(Key("SelectedHero"), kRecruit);
  // A stored selection that is unknown or locked is replaced by the recruit and saved, so this
  // getter can write to the store.
  if (IsUnlocked(stored)) return ValidHero(stored)->Id();
  Preferences::SetString(Key("SelectedHero"), kRecruit);
  Preferences::Save();
  return std::string(kRecruit);
}

bool LocalHeroProgression::TrySelectHero(std::string_view heroId) {
  if (!IsUnlocked(heroId)) return false;
  const std::string id = ValidHero(heroId)->Id();
  if (CloudAccountService::UsesCloud()) {
    // A selection the server refuses at once (busy, not synced) is not taken; one that is on
    // its way reports a failure through the account, whose profile keeps the old selection.
    engine::core::Task<bool> selection = CloudAccountService::Current()->SelectHeroAsync(id);
    if (selection.IsCompleted()) return selection.Result();
    selection.Detach("hero selection");
    return true;
  }
  Preferences::SetString(Key("SelectedHero"), id);
  Preferences::Save();
  return true;
}

bool LocalHeroProgression::TryUnlock(std::string_view heroId, HeroUnlockCurrency currency) {
  if (CloudAccountService::UsesCloud()) return false;
  const std::shared_ptr<HeroDefinition> hero = ValidHero(heroId);
  // An already unlocked hero is refused here, which keeps a repeated call from charging twice.
  if (!hero || IsUnlocked(hero->Id()) || !IsDefined(currency)) return false;
  // The price is at least 1, and a rarity without a price entry throws here, before anything is
  // written.
  const int32_t price = HeroUnlockEconomy::Load()->Cost(hero->Rarity(), currency);
  const std::string balanceSuffix = currency == HeroUnlockCurrency::Gems ? "Gems" : "HeroCredits";
  const int32_t balance = currency == HeroUnlockCurrency::Gems ? Gems() : HeroCredits();
  if (balance < price) return false;
  // The balance test above keeps this from going below 0. The payment and the unlock are both
  // written before the one save.
  Preferences::SetInt(Key(balanceSuffix), balance - price);
  Preferences::SetInt(Key(HeroKey(hero->Id(), "Unlocked")), 1);
  SaveAndNotify();
  return true;
}

// Finds the cheapest locked hero by hero credit price. The comparison is strict, so a tie goes to
// the hero listed first: with prices 300, 160 and 160 the second one wins. The result is empty
// when everything is unlocked or there is no catalog.
std::shared_ptr<HeroDefinition> LocalHeroProgression::NextLockedHero() {
  const std::shared_ptr<CharacterCatalog> catalog = CharacterCatalog::Load();
  if (!catalog) return nullptr;
  const std::shared_ptr<HeroUnlockEconomy> economy = HeroUnlockEconomy::Load();
  std::shared_ptr<HeroDefinition> cheapest;
  int32_t cheapestPrice = 0;
  for (const auto& hero : catalog->Heroes()) {
    if (!hero || IsUnlocked(hero->Id())) continue;
    const int32_t price = economy->Cost(hero->Rarity(), HeroUnlockCurrency::HeroCredits);
    if (!cheapest || price < cheapestPrice) {
      cheapest = hero;
      cheapestPrice = price;
    }
  }
  return cheapest;
}

// ---- the shop

int32_t LocalHeroProgression::ShopChestCount(ShopReward reward) {
  // Only these two rewards are kept as stored chests; the 0 for others also makes
  // TryOpenStoredShopChest refuse them.
  if (reward != ShopReward::LuckyChest && reward != ShopReward::EpicChest) return 0;
  return Read(ChestSuffix(reward), 0);
}

ShopPurchaseResult LocalHeroProgression::TryPurchaseShopOffer(
    std::string_view offerId, std::shared_ptr<ShopCatalog> catalog) {
  if (CloudAccountService::UsesCloud()) return ShopPurchaseResult::InvalidOffer;
  if (!catalog) catalog = ShopCatalog::Load();
  if (!catalog) return ShopPurchaseResult::InvalidOffer;
  const ShopOffer* offer = catalog->Find(offerId);
  if (!offer || offer->Amount() <= 0 || offer->Price() <= 0)
    return ShopPurchaseResult::InvalidOffer;
  // Decided before any balance is read, so such an offer answers ComingSoon however many gems the
  // player has.
  if (offer->Currency() == ShopCurrency::UsdComingSoon) return ShopPurchaseResult::ComingSoon;
  // What remains must be paid in gems and must not pay out gems.
  if (offer->Currency() != ShopCurrency::Gems || offer->Reward() == ShopReward::Gems) {
    return ShopPurchaseResult::InvalidOffer;
  }
  const int32_t gems = Gems();
  if (gems < offer->Price()) return ShopPurchaseResult::NotEnoughGems;
  if (offer->IsChest()) return GrantShopChest(*offer, false);
  if (offer->Reward() != ShopReward::Coins) return ShopPurchaseResult::InvalidOffer;
  const int32_t coins = Coins();
  // Refuses instead of capping, so the player never pays gems for coins that would not fit.
  if (!AddFits(coins, offer->Amount())) return ShopPurchaseResult::CapacityReached;
  Preferences::SetInt(Key("Gems"), gems - offer->Price());
  Preferences::SetInt(Key("Coins"), coins + offer->Amount());
  SaveAndNotify();
  return ShopPurchaseResult::Purchased;
}

ShopPurchaseResult LocalHeroProgression::TryOpenStoredShopChest(
    std::string_view offerId, std::shared_ptr<ShopCatalog> catalog) {
  if (CloudAccountService::UsesCloud()) return ShopPurchaseResult::InvalidOffer;
  if (!catalog) catalog = ShopCatalog::Load();
  if (!catalog) return ShopPurchaseResult::InvalidOffer;
  const ShopOffer* offer = catalog->Find(offerId);
  // The count test guarantees that the decrement in GrantShopChest ends at 0 or above. Price and
  // currency are not looked at, since opening a stored chest costs no gems.
  if (!offer || !offer->IsChest() || ShopChestCount(offer->Reward()) == 0) {
    return ShopPurchaseResult::InvalidOffer;
  }
  return GrantShopChest(*offer, true);
}

// Pays out a chest's fixed coins and hero credits. The caller must already have checked the means
// of payment: enough gems for a purchase, or a count of at least 1 for a stored chest.
ShopPurchaseResult LocalHeroProgression::GrantShopChest(const ShopOffer& offer, bool stored) {
  if (offer.CoinsReward() <= 0 || offer.HeroCreditsReward() <= 0 || offer.Amount() != 1) {
    return ShopPurchaseResult::InvalidOffer;
  }
  const int32_t coins = Coins();
  const int32_t credits = HeroCredits();
  // Both balances are tested before either is written, so a chest is never paid out in part or
  // used up without its full reward.
  if (!AddFits(coins, offer.CoinsReward()) || !AddFits(credits, offer.HeroCreditsReward())) {
    return ShopPurchaseResult::CapacityReached;
  }
  if (stored) {
    Preferences::SetInt(Key(ChestSuffix(offer.Reward())), ShopChestCount(offer.Reward()) - 1);
  } else {
    Preferences::SetInt(Key("Gems"), Gems() - offer.Price());
  }
  Preferences::SetInt(Key("Coins"), coins + offer.CoinsReward());
  Preferences::SetInt(Key("HeroCredits"), credits + offer.HeroCreditsReward());
  SaveAndNotify();
  return ShopPurchaseResult::Purchased;
}

// ---- the guest export

cloud::CloudProfile LocalHeroProgression::ExportGuestProfile() {
  if (CloudAccountService::UsesCloud()) {
    // The getters below would answer from the account here, so the result would not be the guest's
    // profile.
    throw std::logic_error("Guest import cannot export cloud data.");
  }
  EnsureUnlockSchema();
  cloud::CloudProfile profile;
  profile.accountXp = TotalAccountXp();
  // The level is derived from the XP just exported, so the two cannot disagree.
  profile.accountLevel = LevelForXp(profile.accountXp);
  profile.coins = Coins();
  profile.gems = Gems();
  profile.heroCredits = HeroCredits();
  profile.selectedHero = SelectedHeroId();
  profile.locale = localization::GameLocalization::Code(localization::GameLocalization::Current());
  profile.displayName = LocalPlayerName::Value();
  std::vector<cloud::CloudHero> heroes;
  if (const std::shared_ptr<CharacterCatalog> catalog = CharacterCatalog::Load()) {
    for (const auto& hero : catalog->Heroes()) {
      // Locked heroes are exported as well, with their power level.
      if (hero) heroes.push_back({hero->Id(), IsUnlocked(hero->Id()), PowerLevel(hero->Id())});
    }
  }
  profile.heroes = std::move(heroes);
  profile.season = common::CopyThroughJson(Season());
  profile.storedChests.LuckyChest = ShopChestCount(ShopReward::LuckyChest);
  profile.storedChests.EpicChest = ShopChestCount(ShopReward::EpicChest);
  return profile;
}

}  // namespace brasswold::progression
