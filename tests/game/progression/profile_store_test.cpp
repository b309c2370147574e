// The guest profile in the preference store: the first start, restarts, the schema migrations,
// unreadable stored records, per-hero keys, the shop, and the read-through to an account.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <stdexcept>

#include "engine/core/log.h"
#include "game/characters/hero_definition.h"
#include "game/cloud/cloud_account_service.h"
#include "game/cloud/cloud_exception.h"
#include "game/progression/local_player_name.h"
#include "game/progression/shop_catalog.h"
#include "tests/fakes/account_snapshots.h"
#include "tests/game/progression/profile_fixture.h"

namespace brasswold::testing {
namespace {

using progression::HeroUnlockCurrency;
using progression::LocalHeroProgression;
using progression::LocalPlayerName;
using progression::ShopCatalog;
using progression::ShopCurrency;
using progression::ShopOffer;
using progression::ShopPurchaseResult;
using progression::ShopReward;
using progression::ShopSection;

using Profile = ProfileTest;

// Follows one guest profile from an empty or hand-written preference file through migration,
// purchases and restarts, and then puts an account in front of it. Tests write raw keys through
// Preferences, call LocalHeroProgression, and check both its answers and the stored keys. The
// first read runs any migration still due, so cases that seed unlocks or balances for the current
// schema call EnsureUnlockSchema beforehand. Shop swaps in a small catalog of its own.
// AccountProfile prepares local data and a client, and the account takes over the reads only when
// a test applies a snapshot that is accepted.
std::vector<std::string> CatalogIds() {
  std::vector<std::string> ids;
  for (const auto& hero : characters::CharacterCatalog::Load()->Heroes()) {
    if (hero) ids.push_back(hero->Id());
  }
  return ids;
}

// The preference file as written on disk: key -> {"int": ..} / {"string": ..}.
nlohmann::json StoredValues(const std::string& text) {
  // at throws on a missing key, so a file without values fails the test instead of comparing
  // against null.
  return nlohmann::json::parse(text).at("values");
}

TEST_F(Profile, AFirstStartCreatesTheSchemaFourProfileInTheDataDirectory) {
  EXPECT_FALSE(fs::exists(dir_ / "preferences.json"));
  EXPECT_EQ(LocalHeroProgression::Coins(), 0);  // the first read migrates
  EXPECT_EQ(LocalHeroProgression::SchemaVersion(), 4);
  EXPECT_EQ(LocalHeroProgression::Gems(), 0);
  EXPECT_EQ(LocalHeroProgression::HeroCredits(), 0);
  EXPECT_EQ(LocalHeroProgression::SelectedHeroId(), "recruit");
  EXPECT_EQ(LocalHeroProgression::UnlockedCount(), 1);
  // Reading the name is what creates and stores it, so this has to come before the file is
  // inspected.
  const std::string name = LocalPlayerName::Value();
  EXPECT_TRUE(std::regex_match(name, std::regex("HERO-[0-9A-F]{4}"))) << name;

  // What a person opening the file sees.
  const nlohmann::json values = StoredValues(FileText());
  EXPECT_EQ(values.at(Key("SchemaVersion")).at("int"), 4);
  EXPECT_EQ(values.at(Key("Gems")).at("int"), 0);
  EXPECT_EQ(values.at(Key("HeroCredits")).at("int"), 0);
  EXPECT_EQ(values.at(Key("Coins")).at("int"), 0);
  EXPECT_EQ(values.at(Key("SelectedHero")).at("string"), "recruit");
  EXPECT_EQ(values.at("Brasswold.Player.DisplayName").at("string"), name);
  // A locked hero is written as an explicit 0, so the file holds a key for each hero in the
  // catalog.
  for (const std::string& id : CatalogIds()) {
    EXPECT_EQ(values.at(Key("Hero." + id + ".Unlocked")).at("int"), id == "recruit" ? 1 : 0) << id;
  }
  // The season record is JSON text inside a string value, which takes a second parse.
  const auto season =
      nlohmann::json::parse(values.at(Key("SeasonProgress")).at("string").get<std::string>());
  EXPECT_EQ(season.at("seasonProgress").at("seasonId"), "season-1");
  EXPECT_EQ(season.at("seasonProgress").at("passXp"), 0);
  EXPECT_TRUE(season.at("archivedSeasons").empty());
}

TEST_F(Profile, ARestartKeepsUnlocksBalancesSelectionAndName) {
  LocalHeroProgression::EnsureUnlockSchema();
  // Balances that tell the two payments apart: 450 - 100 leaves 350 credits, and 130 - 129 leaves
  // 1 gem.
  Preferences::SetInt(Key("HeroCredits"), 450);
  Preferences::SetInt(Key("Gems"), 130);
  ASSERT_TRUE(LocalHeroProgression::TryUnlock("scout", HeroUnlockCurrency::HeroCredits));  // 100
  ASSERT_TRUE(LocalHeroProgression::TryUnlock("bear", HeroUnlockCurrency::Gems));  // Epic: 129
  // Selecting works only after the unlock above. The capital letter is accepted, and the catalog's
  // spelling is what comes back after the restart.
  ASSERT_TRUE(LocalHeroProgression::TrySelectHero("Scout"));
  ASSERT_TRUE(LocalPlayerName::TrySave("  Ada Quill "));

  Restart();
  EXPECT_EQ(LocalHeroProgression::HeroCredits(), 350);
  EXPECT_EQ(LocalHeroProgression::Gems(), 1);
  EXPECT_TRUE(LocalHeroProgression::IsUnlocked("scout"));
  EXPECT_TRUE(LocalHeroProgression::IsUnlocked("bear"));
  EXPECT_FALSE(LocalHeroProgression::IsUnlocked("alien"));
  EXPECT_EQ(LocalHeroProgression::SelectedHeroId(), "scout");
  EXPECT_EQ(LocalPlayerName::Value(), "Ada Quill");
  EXPECT_EQ(LocalHeroProgression::SchemaVersion(), 4);
}

TEST_F(Profile, ASchemaThreeProfileConvertsItsFragmentsToCoins) {
  {
    // A profile an older version wrote: fragments of two heroes, coins, one unlocked hero.
    std::ofstream out(dir_ / "preferences.json");
    // Each value is wrapped in its type, as the store itself writes it. There is no HeroCredits
    // key and scout has no unlock key, so the migration meets gaps as well.
    out << R"({"version": 1, "values": {
      "Brasswold.Progression.v1.SchemaVersion": {"int": 3},
      "Brasswold.Progression.v1.Coins": {"int": 1000},
      "Brasswold.Progression.v1.Gems": {"int": 7},
      "Brasswold.Progression.v1.Hero.scout.Cards": {"int": 10},
      "Brasswold.Progression.v1.Hero.bear.Cards": {"int": 20},
      "Brasswold.Progression.v1.Hero.bear.Unlocked": {"int": 1},
      "Brasswold.Progression.v1.SelectedHero": {"string": "bear"}}})";
  }
  // Drops anything already held in memory, so the next read takes the file just written.
  Preferences::Unload();
  // A fragment is worth 5 coins, whether or not its hero is unlocked: (10 + 20) * 5 = 150, added
  // to the 1000 already there.
  EXPECT_EQ(LocalHeroProgression::Coins(), 1150);
  EXPECT_EQ(LocalHeroProgression::FragmentMigrationCoins(), 150);
  EXPECT_EQ(LocalHeroProgression::SchemaVersion(), 4);
  EXPECT_EQ(LocalHeroProgression::Gems(), 7);
  EXPECT_TRUE(LocalHeroProgression::IsUnlocked("bear")) << "unlocks untouched";
  EXPECT_EQ(LocalHeroProgression::SelectedHeroId(), "bear");
  const std::string text = FileText();
  EXPECT_EQ(text.find(".Cards"), std::string::npos) << "the fragment keys are gone from the file";
  // Migrated once: more fragments written later are not converted again.
  Preferences::SetInt(Key("Hero.scout.Cards"), 50);
  // The stored schema is now 4, and that alone stops a second conversion; the new fragment key is
  // not looked at.
  EXPECT_EQ(LocalHeroProgression::Coins(), 1150);
}

TEST_F(Profile, ASchemaOneProfileLocksEveryHeroButRecruit) {
  // Setting the version by hand keeps the store from being treated as a first start. Unlocks from
  // schema 1 are reset, and the selection falls back because its hero is locked again, but gems
  // and credits carry over.
  Preferences::SetInt(Key("SchemaVersion"), 1);
  Preferences::SetInt(Key("Hero.bear.Unlocked"), 1);
  Preferences::SetString(Key("SelectedHero"), "bear");
  Preferences::SetInt(Key("Gems"), 33);
  Preferences::SetInt(Key("HeroCredits"), 44);
  EXPECT_FALSE(LocalHeroProgression::IsUnlocked("bear"));
  EXPECT_EQ(LocalHeroProgression::SelectedHeroId(), "recruit");
  EXPECT_EQ(LocalHeroProgression::Gems(), 33);
  EXPECT_EQ(LocalHeroProgression::HeroCredits(), 44);
}

TEST_F(Profile, FragmentsBeyondTheCoinCapacityFailAndPreserveTheProfile) {
  Preferences::SetInt(Key("SchemaVersion"), 3);
  Preferences::SetInt(Key("Coins"), 1000000);
  // The converted amount alone would fit in an int. Together with the 1,000,000 coins it comes to
  // 2,148,000,000, which is above 2,147,483,647.
  Preferences::SetInt(Key("Hero.scout.Cards"), 429400000);  // 2,147,000,000 coins
  // The second round shows that the first failure did not mark the profile as migrated: the same
  // read fails again instead of returning an unconverted balance.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      LocalHeroProgression::Coins();
      ADD_FAILURE() << "the conversion overflowed silently";
    } catch (const std::logic_error& e) {
      EXPECT_STREQ(
          e.what(),
          "Legacy fragment conversion exceeds local Coin wallet capacity; profile preserved.");
    }
  }
  // These read the raw keys, since a read through the profile would throw again. A lost key would
  // show as -999.
  EXPECT_EQ(Stored("SchemaVersion"), 3);
  EXPECT_EQ(Stored("Coins"), 1000000);
  EXPECT_EQ(Stored("Hero.scout.Cards"), 429400000);
}

TEST_F(Profile, NegativeStoredBalancesReadAsZero) {
  LocalHeroProgression::EnsureUnlockSchema();
  // A guest balance is clamped on reading, unlike an account's, which is shown as the server sent
  // it.
  Preferences::SetInt(Key("Coins"), -5);
  EXPECT_EQ(LocalHeroProgression::Coins(), 0);
}

TEST_F(Profile, WithoutAHeroCatalogNoHeroIsValid) {
  LocalHeroProgression::EnsureUnlockSchema();
  Preferences::SetString(Key("SelectedHero"), "scout");
  engine::assets::Resources::Remove(std::string(characters::CharacterCatalog::ResourceName));
  // Removing the resource is not enough, because the catalog keeps what it has loaded; without
  // this the heroes would still be found.
  characters::CharacterCatalog::ResetCache();
  EXPECT_FALSE(LocalHeroProgression::IsUnlocked("recruit"));
  EXPECT_FALSE(LocalHeroProgression::TryUnlock("scout", HeroUnlockCurrency::HeroCredits));
  EXPECT_EQ(LocalHeroProgression::SelectedHeroId(), "recruit");
  // The fallback is also written back, so reading the selection can change the store.
  EXPECT_EQ(Preferences::GetString(Key("SelectedHero")), "recruit");
  // A migration that is still due cannot run without it.
  Preferences::SetInt(Key("SchemaVersion"), 2);
  // The migration needs the list of heroes. It throws rather than advance the schema with their
  // keys untouched.
  EXPECT_THROW(LocalHeroProgression::Coins(), std::logic_error);
}

TEST_F(Profile, EveryPerHeroKeyUsesTheCatalogsId) {
  LocalHeroProgression::EnsureUnlockSchema();
  Preferences::SetInt(Key("HeroCredits"), 1000);
  Preferences::SetInt(Key("Coins"), 5000);
  EXPECT_TRUE(LocalHeroProgression::IsUnlocked("RECRUIT"));
  ASSERT_TRUE(LocalHeroProgression::TryUnlock("SCOUT", HeroUnlockCurrency::HeroCredits));
  EXPECT_EQ(Stored("Hero.scout.Unlocked"), 1);
  // A key in the caller's spelling would split one hero's progress in two, and a later read with
  // another spelling would miss it.
  EXPECT_FALSE(Preferences::HasKey(Key("Hero.SCOUT.Unlocked")));
  EXPECT_TRUE(LocalHeroProgression::IsUnlocked("Scout"));
  // Scout is Rare, so this upgrade takes 1000 of the 5000 coins and moves the power from 1 to 2.
  ASSERT_TRUE(LocalHeroProgression::TryUpgrade("ScOuT"));
  EXPECT_EQ(Stored("Hero.scout.Power"), 2);
  EXPECT_FALSE(Preferences::HasKey(Key("Hero.ScOuT.Power")));
  EXPECT_EQ(LocalHeroProgression::PowerLevel("SCOUT"), 2);
  EXPECT_EQ(LocalHeroProgression::PowerLevel("scout"), 2);
  // The answer is the catalog's id and not the argument, so callers can store it as it is.
  EXPECT_EQ(LocalHeroProgression::PlayableHeroOrRecruit("SCOUT"), "scout");
  ASSERT_TRUE(LocalHeroProgression::TrySelectHero("SCOUT"));
  EXPECT_EQ(Preferences::GetString(Key("SelectedHero")), "scout");

  // A season reward naming its hero in another case unlocks the same key.
  season_->freeRewards = {{"free-hero", 0, progression::SeasonRewardKind::Hero, 1, "Cowboy"}};
  ASSERT_TRUE(LocalHeroProgression::ClaimSeasonReward(progression::SeasonTrack::Free, 0).Success);
  EXPECT_EQ(Stored("Hero.cowboy.Unlocked"), 1);
  EXPECT_TRUE(LocalHeroProgression::IsUnlocked("cowboy"));
}

TEST_F(Profile, AnUnreadableStoredRecordIsSetAsideWithAWarningAndTheRestKept) {
  LocalHeroProgression::EnsureUnlockSchema();
  Preferences::SetInt(Key("Coins"), 900);
  // The text is cut off before its closing braces, so it fails as JSON before the wrong type of
  // passXp matters.
  Preferences::SetString(Key("SeasonProgress"), "{\"seasonProgress\": {\"passXp\": \"lots\"");
  // Saving and restarting makes the next read meet the bad record on disk, as it would at a real
  // start.
  Preferences::Save();
  Restart();
  // The capture must exist before the first read of the season, since that read logs the warning.
  engine::core::LogCapture log;
  const cloud::SeasonProgress season = LocalHeroProgression::Season();
  EXPECT_EQ(season.seasonId, "season-1");
  EXPECT_EQ(season.passXp, 0);
  EXPECT_TRUE(log.Contains(engine::core::LogLevel::Warning, "SeasonProgress.Unreadable"));
  // The backup holds the exact text, byte for byte, so nothing of the old record is lost when a
  // fresh one takes its place.
  EXPECT_EQ(Preferences::GetString(Key("SeasonProgress.Unreadable")),
            "{\"seasonProgress\": {\"passXp\": \"lots\"");
  EXPECT_EQ(LocalHeroProgression::Coins(), 900);
  // Later reads and awards work on the fresh record.
  const auto reward = LocalHeroProgression::AwardMatch(
      "recruit", true, 2, common::GameModeKind::Annihilation, 1, InSeason());
  // 30 for the victory, 25 for completing and 3 for each of two kills. The place of 1 adds nothing
  // in a team mode.
  EXPECT_EQ(reward.PassXp, 30 + 25 + 6);
  EXPECT_EQ(LocalHeroProgression::Season().passXp, 61);
  // A second bad text does not overwrite the first backup.
  Preferences::SetInt(Key("SeasonProgress"), 12);
  // An int where text is expected counts as unreadable too. It is kept as the text 12 under a
  // numbered key, because the first backup already holds the plain one.
  LocalHeroProgression::Season();
  EXPECT_EQ(Preferences::GetString(Key("SeasonProgress.Unreadable.2")), "12");
}

TEST_F(Profile, TheCheapestLockedHeroComesNext) {
  LocalHeroProgression::EnsureUnlockSchema();
  // Scout is the first Rare (100 credits) after recruit in catalog order.
  EXPECT_EQ(LocalHeroProgression::NextLockedHero()->Id(), "scout");
  for (const std::string& id : CatalogIds())
    Preferences::SetInt(Key("Hero." + id + ".Unlocked"), 1);
  // With the others unlocked, the one locked hero is the answer whatever it costs.
  Preferences::SetInt(Key("Hero.veteran.Unlocked"), 0);
  EXPECT_EQ(LocalHeroProgression::NextLockedHero()->Id(), "veteran");
  Preferences::SetInt(Key("Hero.veteran.Unlocked"), 1);
  // Nothing left to unlock gives a null pointer, which callers have to expect.
  EXPECT_EQ(LocalHeroProgression::NextLockedHero(), nullptr);
}

TEST_F(Profile, UnlocksRefuseWhatTheyCannotPay) {
  LocalHeroProgression::EnsureUnlockSchema();
  // Each balance is one short of scout's price, 100 credits or 29 gems.
  Preferences::SetInt(Key("HeroCredits"), 99);
  Preferences::SetInt(Key("Gems"), 28);
  int changed = 0;
  auto subscription = LocalHeroProgression::Changed().Subscribe([&] { ++changed; });
  EXPECT_FALSE(LocalHeroProgression::TryUnlock("scout", HeroUnlockCurrency::HeroCredits));
  EXPECT_FALSE(LocalHeroProgression::TryUnlock("scout", HeroUnlockCurrency::Gems));
  // Recruit is owned from the start, and an owned hero cannot be bought again.
  EXPECT_FALSE(LocalHeroProgression::TryUnlock("recruit", HeroUnlockCurrency::HeroCredits));
  EXPECT_FALSE(LocalHeroProgression::TryUnlock("nobody", HeroUnlockCurrency::HeroCredits));
  EXPECT_FALSE(LocalHeroProgression::TryUnlock("scout", static_cast<HeroUnlockCurrency>(7)));
  // Changed fires on success only, so listeners hear nothing of the five refusals.
  EXPECT_EQ(changed, 0);
  // Exactly the price is enough and leaves 0. The credits stay at 99, since only the chosen
  // currency is charged.
  Preferences::SetInt(Key("Gems"), 29);
  EXPECT_TRUE(LocalHeroProgression::TryUnlock("scout", HeroUnlockCurrency::Gems));
  EXPECT_EQ(LocalHeroProgression::Gems(), 0);
  EXPECT_EQ(LocalHeroProgression::HeroCredits(), 99);
  EXPECT_EQ(changed, 1);
}

// Profile with a catalog built for the shop's rules: two offers that sell and four that are each
// refused for a reason of their own. The tests pass it in directly, so most of them do not depend
// on the shipped offers.
class Shop : public ProfileTest {
 protected:
  void SetUp() override {
    // The base sets the preference file, so it must run before anything here is stored.
    ProfileTest::SetUp();
    LocalHeroProgression::EnsureUnlockSchema();
    catalog_ = std::make_shared<ShopCatalog>();
    // The last two numbers of a chest are its coins and credits. "double" asks for two chests in
    // one offer and "empty" has no credits to give, and each of these makes a chest invalid.
    catalog_->Configure({
        {"coins", ShopSection::Daily, ShopReward::Coins, ShopCurrency::Gems, 700, 10, "COINS",
         nullptr, 0, 0},
        {"lucky", ShopSection::Chest, ShopReward::LuckyChest, ShopCurrency::Gems, 1, 40, "LUCKY",
         nullptr, 900, 60},
        {"double", ShopSection::Chest, ShopReward::LuckyChest, ShopCurrency::Gems, 2, 40, "X",
         nullptr, 900, 60},
        {"empty", ShopSection::Chest, ShopReward::EpicChest, ShopCurrency::Gems, 1, 40, "X",
         nullptr, 900, 0},
        {"usd", ShopSection::GemPack, ShopReward::Gems, ShopCurrency::UsdComingSoon, 80, 499,
         "GEMS", nullptr, 0, 0},
        {"gems-for-gems", ShopSection::GemPack, ShopReward::Gems, ShopCurrency::Gems, 80, 5, "X",
         nullptr, 0, 0},
    });
    // Written after the migration, and enough for the coins and one chest with 50 left over.
    Preferences::SetInt(Key("Gems"), 100);
  }
  std::shared_ptr<ShopCatalog> catalog_;
};

TEST_F(Shop, OffersPayOutOrRefuseWithTheirReason) {
  EXPECT_EQ(LocalHeroProgression::TryPurchaseShopOffer("coins", catalog_),
            ShopPurchaseResult::Purchased);
  EXPECT_EQ(LocalHeroProgression::Gems(), 90);
  EXPECT_EQ(LocalHeroProgression::Coins(), 700);
  EXPECT_EQ(LocalHeroProgression::TryPurchaseShopOffer("lucky", catalog_),
            ShopPurchaseResult::Purchased);
  EXPECT_EQ(LocalHeroProgression::Gems(), 50);
  // 700 from the coin offer plus 900 from the chest.
  EXPECT_EQ(LocalHeroProgression::Coins(), 1600);
  EXPECT_EQ(LocalHeroProgression::HeroCredits(), 60);
  EXPECT_EQ(LocalHeroProgression::ShopChestCount(ShopReward::LuckyChest), 0)
      << "a bought chest opens at once";

  // A dollar offer gets an answer of its own, so the shop can tell it from a broken one.
  EXPECT_EQ(LocalHeroProgression::TryPurchaseShopOffer("usd", catalog_),
            ShopPurchaseResult::ComingSoon);
  EXPECT_EQ(LocalHeroProgression::TryPurchaseShopOffer("double", catalog_),
            ShopPurchaseResult::InvalidOffer);
  EXPECT_EQ(LocalHeroProgression::TryPurchaseShopOffer("empty", catalog_),
            ShopPurchaseResult::InvalidOffer);
  // Paying gems to get gems is refused even though the price could be met.
  EXPECT_EQ(LocalHeroProgression::TryPurchaseShopOffer("gems-for-gems", catalog_),
            ShopPurchaseResult::InvalidOffer);
  // Offer ids must match in case, unlike hero ids.
  EXPECT_EQ(LocalHeroProgression::TryPurchaseShopOffer("COINS", catalog_),
            ShopPurchaseResult::InvalidOffer);
  // One gem short. The offer is the same one that sold above, so only the balance can be the
  // reason.
  Preferences::SetInt(Key("Gems"), 39);
  EXPECT_EQ(LocalHeroProgression::TryPurchaseShopOffer("lucky", catalog_),
            ShopPurchaseResult::NotEnoughGems);
  EXPECT_EQ(LocalHeroProgression::Gems(), 39);
}

TEST_F(Shop, CoinsPastTheCapacityAreRefusedAndTakeNoGems) {
  // 700 more coins would pass the largest int. A purchase is refused here, where a match award
  // would stop at the maximum, because the player would pay for coins that are lost.
  Preferences::SetInt(Key("Coins"), 2147483000);
  EXPECT_EQ(LocalHeroProgression::TryPurchaseShopOffer("coins", catalog_),
            ShopPurchaseResult::CapacityReached);
  EXPECT_EQ(LocalHeroProgression::Gems(), 100);
  EXPECT_EQ(LocalHeroProgression::Coins(), 2147483000);
}

TEST_F(Shop, StoredChestsOpenOnceEach) {
  // With none in store the offer is refused and not sold, although the gems would cover it.
  EXPECT_EQ(LocalHeroProgression::TryOpenStoredShopChest("lucky", catalog_),
            ShopPurchaseResult::InvalidOffer);
  Preferences::SetInt(Key("Shop.LuckyChest"), 1);
  EXPECT_EQ(LocalHeroProgression::TryOpenStoredShopChest("lucky", catalog_),
            ShopPurchaseResult::Purchased);
  EXPECT_EQ(LocalHeroProgression::ShopChestCount(ShopReward::LuckyChest), 0);
  EXPECT_EQ(LocalHeroProgression::Coins(), 900);
  EXPECT_EQ(LocalHeroProgression::HeroCredits(), 60);
  EXPECT_EQ(LocalHeroProgression::Gems(), 100) << "a stored chest costs no gems";
  // Opening took the count back to 0, so the same call now fails. The coin offer below fails
  // because it is not a chest.
  EXPECT_EQ(LocalHeroProgression::TryOpenStoredShopChest("lucky", catalog_),
            ShopPurchaseResult::InvalidOffer);
  EXPECT_EQ(LocalHeroProgression::TryOpenStoredShopChest("coins", catalog_),
            ShopPurchaseResult::InvalidOffer);
}

TEST_F(Shop, WithoutACatalogEveryOfferIsInvalid) {
  // These calls pass no catalog, so it is loaded from the resources. A missing one turns into a
  // refusal instead of an exception.
  engine::assets::Resources::Remove(std::string(ShopCatalog::ResourceName));
  EXPECT_EQ(LocalHeroProgression::TryPurchaseShopOffer("coins"), ShopPurchaseResult::InvalidOffer);
  EXPECT_EQ(LocalHeroProgression::TryOpenStoredShopChest("lucky"),
            ShopPurchaseResult::InvalidOffer);
}

// ---- the read-through to an account

class AccountProfile : public ProfileTest {
 protected:
  // The local data and the copy of the file come first, while the guest profile is still in
  // charge. No snapshot is applied here, so each test decides when, or whether, the account takes
  // over.
  void SetUp() override {
    ProfileTest::SetUp();
    LocalHeroProgression::EnsureUnlockSchema();
    Preferences::SetInt(Key("Coins"), 111);
    ASSERT_TRUE(LocalPlayerName::TrySave("Local Name"));
    Preferences::Save();
    before_ = FileText();
    cloud::CloudAccountService::Bootstrap();
    account_ = cloud::CloudAccountService::Current();
    client_ = std::make_shared<ScriptedAccountClient>();
    account_->SetClient(client_);
  }
  // A snapshot of the real catalog: recruit and bear owned, bear at power 7.
  std::shared_ptr<cloud::CloudSnapshot> Snapshot() {
    // The hero list is built from the catalog's ids; a list that is one hero short is refused.
    auto snapshot = AcceptableSnapshot(CatalogIds());
    cloud::CloudProfile& p = *snapshot->profile;
    // A negative balance the local store would show as 0, so a read that still passes through the
    // guest rules is noticed.
    p.coins = -3;
    p.gems = 40;
    p.heroCredits = 500;
    // 260 XP lies in level 3, which runs from 250 to 449.
    p.accountXp = 260;
    p.displayName = "<b>Server.Name!</b>";
    p.selectedHero = "bear";
    p.storedChests.EpicChest = 2;
    // The selected hero has to be looked up in the list and marked as owned, or the snapshot would
    // select a hero the player lacks.
    for (auto& hero : *p.heroes) {
      if (hero.id == "bear") {
        hero.unlocked = true;
        hero.powerLevel = 7;
      }
    }
    return snapshot;
  }
  cloud::CloudAccountService* account_ = nullptr;
  std::shared_ptr<ScriptedAccountClient> client_;
  std::string before_;
};

TEST_F(AccountProfile, AnAcceptedSnapshotRedirectsEveryRead) {
  account_->Apply(Snapshot());
  EXPECT_EQ(LocalHeroProgression::Coins(), -3) << "snapshot values as they are";
  EXPECT_EQ(LocalHeroProgression::Gems(), 40);
  EXPECT_EQ(LocalHeroProgression::HeroCredits(), 500);
  // The level is worked out from the snapshot's 260 XP; the local profile has none.
  EXPECT_EQ(LocalHeroProgression::AccountLevel(), 3);
  EXPECT_EQ(LocalHeroProgression::ShopChestCount(ShopReward::EpicChest), 2);
  EXPECT_TRUE(LocalHeroProgression::IsUnlocked("BEAR"));
  EXPECT_FALSE(LocalHeroProgression::IsUnlocked("scout"));
  EXPECT_EQ(LocalHeroProgression::PowerLevel("bear"), 7);
  EXPECT_EQ(LocalHeroProgression::PowerLevel("scout"), 1);
  EXPECT_EQ(LocalHeroProgression::SelectedHeroId(), "bear");
  // The coins gained by converting fragments belong to the guest profile, so an account reports 0.
  EXPECT_EQ(LocalHeroProgression::FragmentMigrationCoins(), 0);
  EXPECT_EQ(LocalPlayerName::Value(), "<b>Server.Name!</b>") << "the server's name, unvalidated";
  EXPECT_EQ(LocalHeroProgression::Season().seasonId, "season-1");
}

TEST_F(AccountProfile, LocalMutatorsRefuseAndLeaveTheStoreAlone) {
  account_->Apply(Snapshot());
  // The snapshot holds 500 credits, enough for scout at 100, so the refusal comes from the account
  // and not from the price.
  EXPECT_FALSE(LocalHeroProgression::TryUnlock("scout", HeroUnlockCurrency::HeroCredits));
  EXPECT_FALSE(LocalHeroProgression::TryUpgrade("bear"));
  EXPECT_EQ(LocalHeroProgression::TryPurchaseShopOffer("daily-coins-small"),
            ShopPurchaseResult::InvalidOffer);
  EXPECT_EQ(LocalHeroProgression::TryOpenStoredShopChest("chest-epic"),
            ShopPurchaseResult::InvalidOffer);
  EXPECT_TRUE(LocalHeroProgression::AwardMatch("bear", true, 3).IsEmpty());
  EXPECT_FALSE(LocalHeroProgression::ClaimSeasonReward(progression::SeasonTrack::Free, 1).Success);
  EXPECT_EQ(LocalHeroProgression::ClaimAllSeasonRewards(), 0);
  EXPECT_FALSE(LocalHeroProgression::SetGoldPassEntitlement("season-1", true));
  EXPECT_FALSE(LocalPlayerName::TrySave("Another"));
  // The export would otherwise mix server values into a guest profile, so it throws while an
  // account is active.
  EXPECT_THROW(LocalHeroProgression::ExportGuestProfile(), std::logic_error);
  // Selecting an owned hero asks the server and answers true at once.
  EXPECT_TRUE(LocalHeroProgression::TrySelectHero("Bear"));
  // The request carries the catalog's spelling of the id. Scout is not owned and is refused below.
  EXPECT_EQ(client_->selections, std::vector<std::string>{"bear"});
  EXPECT_FALSE(LocalHeroProgression::TrySelectHero("scout"));
  // Writes out whatever is pending, so a change held only in memory would show up in the
  // comparison too.
  Preferences::Save();
  EXPECT_EQ(FileText(), before_) << "nothing local was written";
}

TEST_F(AccountProfile, ARefusedSnapshotLeavesTheGuestProfileInCharge) {
  auto twenty = Snapshot();
  // One hero fewer than the catalog. The snapshot is refused as a whole, and none of its balances
  // or names are taken over.
  twenty->profile->heroes->pop_back();
  EXPECT_THROW(account_->Apply(twenty), cloud::CloudException);
  // A refused snapshot does not switch the account on, so the reads below answer from the local
  // store.
  EXPECT_FALSE(cloud::CloudAccountService::UsesCloud());
  EXPECT_EQ(LocalHeroProgression::Coins(), 111);
  EXPECT_EQ(LocalPlayerName::Value(), "Local Name");
  EXPECT_TRUE(LocalHeroProgression::TryUnlock("nobody", HeroUnlockCurrency::Gems) == false);
}

TEST_F(AccountProfile, TheGuestExportCarriesTheLocalProfile) {
  Preferences::SetInt(Key("AccountXp"), 260);
  Preferences::SetInt(Key("Hero.bear.Unlocked"), 1);
  Preferences::SetInt(Key("Hero.bear.Power"), 4);
  Preferences::SetInt(Key("Shop.LuckyChest"), 3);
  // An account service exists but has no snapshot, and in that state the export is allowed and
  // reads the local keys.
  const cloud::CloudProfile profile = cloud::CloudAccountService::ExportGuestProfile();
  EXPECT_EQ(profile.schemaVersion, 1);
  EXPECT_EQ(profile.accountXp, 260);
  // Derived from the 260 XP, since the level itself is not stored.
  EXPECT_EQ(profile.accountLevel, 3);
  EXPECT_EQ(profile.coins, 111);
  EXPECT_EQ(profile.displayName, "Local Name");
  EXPECT_EQ(profile.locale, "en");
  EXPECT_EQ(profile.selectedHero, "recruit");
  ASSERT_TRUE(profile.heroes.has_value());
  // Locked heroes are listed as well, with unlocked set to false, so the list matches the catalog
  // in length.
  EXPECT_EQ(profile.heroes->size(), CatalogIds().size());
  EXPECT_TRUE(profile.Hero("bear")->unlocked);
  EXPECT_EQ(profile.Hero("bear")->powerLevel, 4);
  EXPECT_FALSE(profile.Hero("scout")->unlocked);
  ASSERT_TRUE(profile.season.has_value());
  EXPECT_EQ(profile.season->seasonId, "season-1");
  EXPECT_EQ(profile.storedChests.LuckyChest, 3);
  // The export is what the server would accept as a profile.
  auto snapshot = std::make_shared<cloud::CloudSnapshot>();
  snapshot->profile = profile;
  // An empty result means there is no reason to refuse. This ties the export to the check that
  // incoming snapshots must pass, so a change to either has to suit the other.
  EXPECT_FALSE(cloud::CloudAccountService::RefusalOf(snapshot.get()).has_value());
}

}  // namespace
}  // namespace brasswold::testing
