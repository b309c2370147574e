// The authored heroes and plain tanks: every hero loads with a complete loadout within the
// clamps, the roster covers every delivery, special action and ultimate type, and every
// description, in every language, states its own hero's durations, percentages, damage and
// distances.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/core/core.h"
#include "game/characters/ability_definition.h"
#include "game/characters/character_catalog.h"
#include "game/characters/hero_definition.h"
#include "game/characters/hero_table.h"
#include "game/characters/tank_definition.h"
#include "game/characters/tank_loadout_definition.h"
#include "game/characters/weapon_definition.h"
#include "game/game.h"
#include "game/localization/game_localization.h"
#include "game/localization/text_tables.h"

namespace {

using brasswold::characters::AbilityDefinition;
using brasswold::characters::AbilityEffectType;
using brasswold::characters::AttackDelivery;
using brasswold::characters::AttackPattern;
using brasswold::characters::CharacterCatalog;
using brasswold::characters::HeroDefinition;
using brasswold::characters::HeroRarity;
using brasswold::characters::HeroRole;
using brasswold::characters::SpecialAction;
using brasswold::characters::TankLoadoutDefinition;
using brasswold::characters::WeaponDefinition;
using brasswold::localization::BuiltInTexts;
using brasswold::localization::HeroTextRow;
using engine::assets::Resources;

// The order matters: the catalog test compares this list with the loaded ids as vectors, so a
// moved, missing or repeated hero fails as surely as a wrong id. Adding a hero also changes the 22
// lines expected of the hero table and the lower bound on the asset count further down.
const std::vector<std::string> kHeroIds = {
    "recruit",   "scout",   "alien",  "fighter", "bear",     "chemist", "chicken",
    "cowboy",    "ranger",  "hoodie", "jester",  "knight",   "ninja",   "robot",
    "salaryman", "samurai", "sniper", "soldier", "spaceman", "raider",  "veteran"};

// Runs the tests against the game's real assets instead of made-up ones. The tests walk the heroes
// of the loaded catalog and follow each one to its loadout, weapon and ultimate. The text tests
// then turn that data into sets of numbers and compare them with the numbers found in the
// descriptions.
class AuthoredHeroes : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::core::Runtime::Reset();
    brasswold::RegisterGame();
    catalog = CharacterCatalog::Load();
    // A fatal failure here makes the framework skip the test body, so the tests use the catalog
    // without checking it again.
    ASSERT_NE(catalog, nullptr);
  }
  void TearDown() override {
    // Forgotten first, so unloading frees the heroes and loadouts that refer to each other.
    catalog.reset();
    // The fixture's pointer and the catalog's cache are separate, and both are cleared before the
    // unload.
    CharacterCatalog::ResetCache();
    Resources::UnloadAll();
    engine::core::Runtime::Reset();
  }
  // Leaves out null entries, which a catalog file may contain, so callers can dereference each
  // result. The pointers are borrowed: they are good only while the catalog keeps its heroes.
  std::vector<const HeroDefinition*> Heroes() const {
    std::vector<const HeroDefinition*> heroes;
    for (const auto& hero : catalog->Heroes()) {
      if (hero) heroes.push_back(hero.get());
    }
    return heroes;
  }
  std::shared_ptr<CharacterCatalog> catalog;
};

TEST_F(AuthoredHeroes, TheCatalogHoldsTheTwentyOneHeroesWithTheirEnglishNames) {
  std::vector<std::string> ids;
  for (const HeroDefinition* hero : Heroes()) {
    ids.push_back(hero->Id());
    EXPECT_EQ(hero->DisplayName(),
              brasswold::localization::GameLocalization::HeroEnglishName(hero->Id()));
  }
  // Compares order and content together.
  EXPECT_EQ(ids, kHeroIds);
  EXPECT_EQ(catalog->FindHero("RECRUIT")->Id(), "recruit");
  // A label can differ from its id, so neither can be worked out from the other: "hoodie" is shown
  // as "Guard".
  EXPECT_EQ(CharacterCatalog::Label("hoodie"), "Guard");
  EXPECT_EQ(CharacterCatalog::Label("spaceman"), "Astronaut");
  EXPECT_EQ(CharacterCatalog::Label("chicken"), "Chicken");
}

TEST_F(AuthoredHeroes, EveryHeroHasACompleteLoadoutWithinTheClamps) {
  for (const HeroDefinition* hero : Heroes()) {
    SCOPED_TRACE(hero->Id());
    // The temporary shared pointer is gone after this statement. The raw pointer stays usable
    // because the hero holds the same loadout.
    const TankLoadoutDefinition* loadout = catalog->Resolve(hero->Id()).get();
    ASSERT_NE(loadout, nullptr);
    EXPECT_EQ(loadout->TankId(), hero->Id());
    // The link runs both ways, hero to loadout and back. Such a cycle keeps itself alive, which is
    // why the teardown has to unload the assets explicitly.
    EXPECT_EQ(loadout->Hero().get(), hero);
    EXPECT_TRUE(loadout->IsHero());
    // Fatal, unlike most checks here, because the lines below dereference these parts.
    ASSERT_TRUE(loadout->Tank() && loadout->Weapon() && loadout->Ultimate() && loadout->Visual());
    ASSERT_TRUE(hero->Presentation() && hero->BotProfile());
    EXPECT_FALSE(hero->AttackDisplayName().empty());
    EXPECT_FALSE(hero->AttackDescription().empty());
    EXPECT_FALSE(hero->UltimateDisplayName().empty());
    EXPECT_FALSE(hero->UltimateDescription().empty());
    // The ultimate's name is reachable through the hero and through the ability, and the two must
    // agree.
    EXPECT_EQ(loadout->Ultimate()->DisplayName(), hero->UltimateDisplayName());

    const auto& body = *loadout->Tank();
    // Health and the ultimate's charge start at 1, while the speeds, delays and rates below may be
    // 0, which stands for a body that lacks that ability to move, turn or regenerate.
    EXPECT_GE(body.MaxHealth(), 1);
    EXPECT_GE(body.MaxUltimateCharge(), 1);
    for (float v : {body.MoveSpeed(), body.Acceleration(), body.HullRotationSpeed(),
                    body.TurretRotationSpeed(), body.RegenerationDelay(),
                    body.RegenerationPerSecond(), body.UltimateChargePerDamage()}) {
      EXPECT_GE(v, 0);
    }
    const WeaponDefinition& weapon = *loadout->Weapon();
    // The weapon's times have a small positive floor, so none of them can be zero, and a weapon
    // holds at least one round.
    EXPECT_GE(weapon.ReloadTime(), 0.01f);
    EXPECT_GE(weapon.ProjectileLifetime(), 0.01f);
    EXPECT_GE(weapon.AmmoRechargeTime(), 0.01f);
    EXPECT_GE(weapon.AmmoCapacity(), 1);
    const AbilityDefinition& ultimate = *loadout->Ultimate();
    EXPECT_GE(ultimate.ProjectileCount(), 1);
    EXPECT_LE(ultimate.ProjectileSpread(), 45);
    // Holds in both directions: a CharacterAction ultimate must bring a pattern, and an ultimate
    // of another type must not. ClaimsOfUltimate relies on this when it looks at the pattern
    // before the effect type.
    EXPECT_EQ(ultimate.EffectType() == AbilityEffectType::CharacterAction,
              ultimate.Pattern() != nullptr);

    // A bot keeps a distance its weapon reaches.
    const auto& bot = *hero->BotProfile();
    // The minimum must be strictly smaller, so the two distances never fall together. The
    // preferred distance may equal the weapon's range.
    EXPECT_LT(bot.MinimumDistance(), bot.PreferredDistance());
    EXPECT_LE(bot.PreferredDistance(), weapon.Range());
  }
}

// Collects what the heroes use into sets and maps, whose sizes then give the number of different
// values, however many heroes share one.
TEST_F(AuthoredHeroes, TheRosterSpreadsRaritiesAndRolesAndUsesEveryMechanic) {
  std::set<AttackDelivery> deliveries;
  std::set<SpecialAction> specials;
  std::set<AbilityEffectType> ultimates;
  std::map<HeroRarity, int> rarities;
  std::map<HeroRole, int> roles;
  for (const HeroDefinition* hero : Heroes()) {
    const TankLoadoutDefinition& loadout = *hero->Loadout();
    // Either pattern may be null: the weapon's when it fires plain shells, the ultimate's when its
    // effect type is not CharacterAction. Those add nothing to the deliveries and specials.
    for (const AttackPattern* p : {loadout.Weapon()->Pattern(), loadout.Ultimate()->Pattern()}) {
      if (!p) continue;
      deliveries.insert(p->delivery);
      specials.insert(p->special);
    }
    ultimates.insert(loadout.Ultimate()->EffectType());
    rarities[hero->Rarity()]++;
    roles[hero->BotProfile()->Role()]++;
  }
  EXPECT_EQ(deliveries.size(), 6u);
  EXPECT_EQ(specials.size(), 7u);
  // Six is the five effects the plain tanks cover in a later test, plus CharacterAction.
  EXPECT_EQ(ultimates.size(), 6u);
  EXPECT_EQ(rarities.size(), 5u);
  EXPECT_EQ(roles.size(), 6u);
  // With 21 heroes over six roles the average is 3.5, so a limit of five leaves some room but
  // stops one role from taking over.
  for (const auto& [role, count] : roles)
    EXPECT_LE(count, 5) << brasswold::characters::RoleName(role);
  EXPECT_EQ(catalog->FindHero("recruit")->Rarity(), HeroRarity::Rare);
  // Comes after the size checks, because operator[] adds a missing key with a count of 0 and would
  // change the size.
  EXPECT_LT(rarities[HeroRarity::Legendary], rarities[HeroRarity::Rare]);
}

// A hero with a heavy-shell ultimate needs a weapon that fires plain shells: hero attack
// patterns never use an armed shot, which would leave the ultimate armed for good.
TEST_F(AuthoredHeroes, HeavyShellHeroesFirePlainShells) {
  for (const HeroDefinition* hero : Heroes()) {
    if (hero->Loadout()->Ultimate()->EffectType() != AbilityEffectType::HeavyShell) continue;
    // A null pattern is how a weapon says it fires plain shells.
    EXPECT_EQ(hero->Loadout()->Weapon()->Pattern(), nullptr) << hero->Id();
  }
}

// Pins one hero's data and wording side by side: a duration of 4 and a slow of 0.3 must read as "4
// seconds" and "30%" in the sentence at the end.
TEST_F(AuthoredHeroes, TheChickenLobsGrenadesAndSmokesWithoutDamage) {
  const HeroDefinition& chicken = *catalog->FindHero("chicken");
  const AttackPattern* grenade = chicken.Loadout()->Weapon()->Pattern();
  ASSERT_NE(grenade, nullptr);
  EXPECT_EQ(grenade->delivery, AttackDelivery::Lob);
  EXPECT_GT(grenade->damage, 0);
  EXPECT_GT(grenade->radius, 0);
  const AttackPattern* smoke = chicken.Loadout()->Ultimate()->Pattern();
  ASSERT_NE(smoke, nullptr);
  EXPECT_FLOAT_EQ(smoke->duration, 4);
  EXPECT_FLOAT_EQ(smoke->slow, 0.3f);
  // The zero also matters to ClaimsOfPattern, which asks for a separate slow duration only when
  // the attack does damage.
  EXPECT_FLOAT_EQ(smoke->damage, 0);
  EXPECT_EQ(chicken.UltimateDescription(),
            "Creates a smoke zone for 4 seconds that slows enemies by 30%. Deals no damage.");
}

// ---- what the descriptions must say

void AddIf(std::set<double>& out, double value) {
  // Zero, negative and tiny values are dropped, so callers can pass a field without first asking
  // whether it is in use. Rounding to three decimals removes float noise: 0.3f * 100 comes out
  // slightly above 30 and is stored as exactly 30, which then equals the 30 read from a text.
  if (value > 1e-6) out.insert(std::round(value * 1000) / 1000);
}

// The numbers a description is measured against, worked out from the hero's data. Sets fit because
// equal values merge, so a speed and an acceleration bonus of 40% ask for one "40%", and because
// their sorted order is what Within needs.
struct Claims {
  std::set<double> seconds;      // must all appear, and nothing else may
  std::set<double> percentages;  // must all appear, and nothing else may
  std::set<double> damage;       // may appear
  std::set<double> metres;       // may appear
};

// Picks the fields that count for this delivery and special action. A field left out is more than
// ignored when it is a time or a percentage: a text that states it fails, since those two sets
// must match exactly.
Claims ClaimsOfPattern(const AttackPattern& p) {
  Claims c;
  // A projectile or lob has a duration to state only if it has a radius.
  const bool bursts =
      (p.delivery == AttackDelivery::Projectile || p.delivery == AttackDelivery::Lob) &&
      p.radius > 0;
  const bool timed =
      p.delivery == AttackDelivery::Area || bursts || p.special == SpecialAction::DashEmpower ||
      p.special == SpecialAction::Protection || p.special == SpecialAction::Overdrive;
  if (timed) AddIf(c.seconds, p.duration);
  // A slow that comes with damage has its own duration. For a smoke with slow 0.3, damage 0 and
  // duration 4, the only time to state is 4.
  if (p.slow > 0 && p.damage > 0) AddIf(c.seconds, p.slowDuration);
  // The slow is stored as a fraction and stated as a percentage. It needs no check of its own
  // because AddIf drops a zero.
  AddIf(c.percentages, p.slow * 100);
  if (p.special == SpecialAction::Protection) AddIf(c.percentages, p.protection * 100);
  // The text states the reduction, not the multiplier: 0.75 becomes 25%. A multiplier above 1
  // would give a negative number and be dropped.
  if (p.special == SpecialAction::Overdrive) AddIf(c.percentages, (1 - p.fireRateMultiplier) * 100);
  AddIf(c.damage, p.damage);
  AddIf(c.damage, p.bonusDamage);
  AddIf(c.metres, p.range);
  AddIf(c.metres, p.radius);
  // The sign is dropped because texts state a plain distance: -3 and 3 both become 3.
  AddIf(c.metres, std::fabs(p.displacement));
  // This number is not read from the pattern, so a change to the chain's reach has to be made here
  // too.
  if (p.special == SpecialAction::Chain) AddIf(c.metres, 4);  // the chain's reach
  return c;
}

// Uses the pattern if there is one, otherwise the ability's own fields. FortressMode belongs to
// both groups below, so its text must state the speed changes as well as the damage reduction.
Claims ClaimsOfUltimate(const AbilityDefinition& a) {
  if (const AttackPattern* p = a.Pattern()) return ClaimsOfPattern(*p);
  Claims c;
  const AbilityEffectType type = a.EffectType();
  const bool moves =
      type == AbilityEffectType::EngineBoost || type == AbilityEffectType::FortressMode;
  const bool shields =
      type == AbilityEffectType::FrontalShield || type == AbilityEffectType::FortressMode;
  if (moves || shields) AddIf(c.seconds, a.Duration());
  if (moves) {
    // States the distance from 1, whichever way it goes: multipliers of 1.4 and 0.6 both become
    // 40%.
    AddIf(c.percentages, std::fabs(a.MoveSpeedMultiplier() - 1) * 100);
    AddIf(c.percentages, std::fabs(a.AccelerationMultiplier() - 1) * 100);
  }
  // Damage taken is stated as a reduction: a multiplier of 0.4 becomes 60%.
  if (shields) AddIf(c.percentages, (1 - a.IncomingDamageMultiplier()) * 100);
  if (type == AbilityEffectType::HeavyShell) {
    // Stated whole, not as a change from 1: a multiplier of 2.5 becomes 250%.
    AddIf(c.percentages, a.OutgoingDamageMultiplier() * 100);
    AddIf(c.metres, a.ExplosionRadius());
  }
  // Adds no times or percentages, so a barrage text that mentions either one fails.
  if (type == AbilityEffectType::RocketBarrage) {
    AddIf(c.damage, a.ProjectileDamage());
    AddIf(c.metres, a.ExplosionRadius());
    AddIf(c.metres, a.Range());
  }
  return c;
}

// For plain shells the times and percentages stay empty, so the text may not state any.
Claims ClaimsOfWeapon(const WeaponDefinition& w) {
  if (const AttackPattern* p = w.Pattern()) return ClaimsOfPattern(*p);
  Claims c;
  AddIf(c.damage, w.Damage());
  AddIf(c.metres, w.Range());
  AddIf(c.metres, w.ExplosionRadius());
  return c;
}

// How a language writes the numbers the descriptions state.
struct Units {
  size_t language;  // column of the hero text tables: English, French, Spanish, Portuguese, Italian
  char decimal;     // "2.5" or "2,5"
  // Pieces of regular expression that Find puts straight after the number, so special characters
  // in them keep their meaning.
  std::string seconds, percent, damage, metres;
  // Searched as plain text with case respected, so the dot in "seg." is a real dot.
  std::vector<std::string> banned;  // durations only in seconds, percentages only as numerals
};

// Built once, on the first call. English must stay first, because the test of the hero assets
// takes entry 0. The spacing is part of the check: a French "30%" without its space is not found,
// so the percentages no longer match. The closing \b keeps "4 more" from counting as metres.
const std::vector<Units>& Languages() {
  static const std::vector<Units> languages = {
      {0, '.', " seconds?\\b", "%", " (?:extra )?damage", " m\\b", {" s ", "percent"}},
      {1, ',', " secondes?\\b", " %", " dégâts", " m\\b", {" s ", "pour cent", "secs"}},
      {2, ',', " segundos?\\b", " %", " de daño", " m\\b", {" s ", "por ciento", "seg."}},
      {3, ',', " segundos?\\b", " %", " de dano", " m\\b", {" s ", "por cento", "seg."}},
      {4, ',', " second[oi]\\b", " %", " danni", " m\\b", {" s ", "per cento", "sec."}},
  };
  return languages;
}

// Collects each number that stands directly before the unit, so a number followed by other words
// is left out. The same number stated twice appears once.
std::set<double> Find(const std::string& text, const std::string& unit, char decimal = '.') {
  std::set<double> found;
  // A dot has to be escaped or it would match any character; a comma can stand as it is.
  const std::string point = decimal == '.' ? "\\." : std::string(1, decimal);
  const std::regex number("(\\d+(?:" + point + "\\d+)?)" + unit);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), number);
       it != std::sregex_iterator(); ++it) {
    std::string digits = (*it)[1].str();
    // The number parser expects a dot and would stop at a comma, reading "1,5" as 1.
    std::replace(digits.begin(), digits.end(), decimal, '.');
    // Rounded exactly as in AddIf, so that values from text and data can be compared with ==.
    found.insert(std::round(std::stod(digits) * 1000) / 1000);
  }
  return found;
}

// Both ranges must be sorted, which the sets guarantee. An empty set of found numbers passes, and
// that is what makes damage and distances optional in a text.
bool Within(const std::set<double>& found, const std::set<double>& allowed) {
  return std::includes(allowed.begin(), allowed.end(), found.begin(), found.end());
}

// Times and percentages are compared for equality, so a missing number fails as well as a wrong
// one. Damage and distances only have to be among the allowed values. No check stops the others,
// so one run shows every problem of a text.
void CheckText(const std::string& text, const Claims& c, const Units& units) {
  SCOPED_TRACE(text);
  EXPECT_EQ(Find(text, units.seconds, units.decimal), c.seconds);
  EXPECT_EQ(Find(text, units.percent, units.decimal), c.percentages);
  EXPECT_TRUE(Within(Find(text, units.damage, units.decimal), c.damage));
  EXPECT_TRUE(Within(Find(text, units.metres, units.decimal), c.metres));
  // A decimal point among commas (or the reverse) is a number written the other way.
  const char other = units.decimal == '.' ? ',' : '.';
  // Needed because Find can misread such a number: with a dot as decimal sign, "1,5 seconds" would
  // yield 5. The backslash makes a dot literal. A comma between thousands, as in "1,000", fails in
  // English too.
  EXPECT_FALSE(std::regex_search(text, std::regex(std::string("\\d\\") + other + "\\d")));
  // Catches wording that Find passes over, such as "30 percent", which has no % sign to match.
  for (const std::string& word : units.banned) EXPECT_EQ(text.find(word), std::string::npos);
}

// Checks the texts stored with the heroes themselves, by the English rules; the next test does the
// same for the text table.
TEST_F(AuthoredHeroes, DescriptionsStateTheirOwnNumbers) {
  for (const HeroDefinition* hero : Heroes()) {
    SCOPED_TRACE(hero->Id());
    CheckText(hero->AttackDescription(), ClaimsOfWeapon(*hero->Loadout()->Weapon()),
              Languages()[0]);
    CheckText(hero->UltimateDescription(), ClaimsOfUltimate(*hero->Loadout()->Ultimate()),
              Languages()[0]);
  }
}

// Every language states the same numbers its hero's data holds.
TEST_F(AuthoredHeroes, TranslatedDescriptionsStateTheirOwnNumbers) {
  using brasswold::localization::HeroTextKind;
  for (const HeroDefinition* hero : Heroes()) {
    const HeroTextRow* texts = BuiltInTexts::Get().FindHero(hero->Id());
    ASSERT_NE(texts, nullptr) << hero->Id();
    for (const Units& units : Languages()) {
      SCOPED_TRACE(hero->Id() + " in language " + std::to_string(units.language));
      // A row is one language's texts for this hero, indexed by the kind of text.
      const auto& row = texts->texts[units.language];
      CheckText(row[size_t(HeroTextKind::AttackDescription)],
                ClaimsOfWeapon(*hero->Loadout()->Weapon()), units);
      CheckText(row[size_t(HeroTextKind::UltimateDescription)],
                ClaimsOfUltimate(*hero->Loadout()->Ultimate()), units);
    }
  }
}

// The English column of the hero text table is the translators' source: it must be the text
// the game shows, so a change to a hero's texts shows up there for them.
TEST_F(AuthoredHeroes, TheHeroTextTableCarriesEachHerosEnglishTexts) {
  using brasswold::localization::HeroTextKind;
  // The loop below goes from heroes to rows, so it would not notice a row without a hero. The
  // equal counts do.
  ASSERT_EQ(BuiltInTexts::Get().heroes().size(), Heroes().size());
  for (const HeroDefinition* hero : Heroes()) {
    const HeroTextRow* texts = BuiltInTexts::Get().FindHero(hero->Id());
    ASSERT_NE(texts, nullptr) << hero->Id();
    const auto& english = texts->texts[0];
    EXPECT_EQ(english[size_t(HeroTextKind::Name)], hero->DisplayName());
    EXPECT_EQ(english[size_t(HeroTextKind::AttackName)], hero->AttackDisplayName());
    EXPECT_EQ(english[size_t(HeroTextKind::AttackDescription)], hero->AttackDescription());
    EXPECT_EQ(english[size_t(HeroTextKind::UltimateName)], hero->UltimateDisplayName());
    EXPECT_EQ(english[size_t(HeroTextKind::UltimateDescription)], hero->UltimateDescription());
  }
}

// Tests the checking code itself, so that a pass of the description tests means something.
TEST_F(AuthoredHeroes, TheTextCheckCatchesAWrongNumber) {
  AttackPattern smoke;
  smoke.delivery = AttackDelivery::Area;
  smoke.duration = 4;
  smoke.slow = 0.3f;
  smoke.damage = 0;
  // The area delivery makes the duration count and the zero damage keeps the slow duration out,
  // which leaves 4 as the only time and 30 as the only percentage.
  const Claims c = ClaimsOfPattern(smoke);
  EXPECT_EQ(Find("for 5 seconds that slows by 30%", " seconds?\\b"), std::set<double>{5});
  EXPECT_EQ(Find("pendant 1,5 seconde", " secondes?\\b", ','), std::set<double>{1.5});
  EXPECT_NE(Find("for 5 seconds that slows by 30%", " seconds?\\b"), c.seconds);
  EXPECT_NE(Find("slows by 35%", "%"), c.percentages);
  EXPECT_EQ(Find("for 4 seconds that slows by 30%", " seconds?\\b"), c.seconds);
}

// ---- plain tanks

TEST_F(AuthoredHeroes, PlainTankUltimatesCoverTheNonHeroEffects) {
  std::set<AbilityEffectType> types;
  int loadouts = 0;
  // Loaded by path, because the catalog lists heroes only.
  for (const char* name : {"Heavy", "Artillery", "Striker", "Guardian", "Bastion"}) {
    SCOPED_TRACE(name);
    auto loadout =
        Resources::Load<TankLoadoutDefinition>(std::string("Brasswold/Tanks/Loadouts/") + name);
    ASSERT_TRUE(loadout);
    ++loadouts;
    EXPECT_FALSE(loadout->IsHero());
    // Searching backwards from position 0 can match only at the very start, so 0 means the id
    // begins with "tank_".
    EXPECT_EQ(loadout->TankId().rfind("tank_", 0), 0u);
    ASSERT_TRUE(loadout->Tank() && loadout->Weapon() && loadout->Ultimate() && loadout->Visual());
    EXPECT_EQ(loadout->Weapon()->Pattern(), nullptr);
    EXPECT_GT(loadout->ColliderSize().x, 0);
    types.insert(loadout->Ultimate()->EffectType());
  }
  EXPECT_GE(loadouts, 2);
  // Five tanks must yield these five effects, so no two may share one, and a CharacterAction
  // ultimate would fail as well.
  EXPECT_EQ(types, (std::set<AbilityEffectType>{
                       AbilityEffectType::HeavyShell, AbilityEffectType::RocketBarrage,
                       AbilityEffectType::EngineBoost, AbilityEffectType::FrontalShield,
                       AbilityEffectType::FortressMode}));
}

TEST_F(AuthoredHeroes, EveryHeroAndTankAssetReadsCleanly) {
  namespace fs = std::filesystem;
  size_t assets = 0;
  for (const char* folder : {"Brasswold/Heroes", "Brasswold/Tanks"}) {
    // Walks the folders instead of following references, so an asset that nothing refers to is
    // read too.
    for (const auto& entry :
         fs::recursive_directory_iterator(fs::path(Resources::Root()) / folder)) {
      if (entry.path().extension() != ".json") continue;
      // Turns a file path into a resource name: relative to the root, without extension and with
      // forward slashes, as in "Brasswold/Tanks/Loadouts/Heavy".
      fs::path relative = entry.path().lexically_relative(Resources::Root());
      relative.replace_extension();
      SCOPED_TRACE(relative.generic_string());
      EXPECT_NE(Resources::Load<engine::assets::DataAsset>(relative.generic_string()), nullptr);
      ++assets;
    }
  }
  // Requires more than 126 files, so the test cannot pass by finding empty folders.
  EXPECT_GT(assets, 21u * 6);
}

TEST_F(AuthoredHeroes, TheHeroTableListsEveryHero) {
  const std::string table = brasswold::characters::HeroTable();
  // One header line and 21 heroes, with the last line ended by a newline as well.
  EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 22);
  EXPECT_EQ(table.rfind("HERO", 0), 0u);
  for (const char* text : {"Astronaut", "Guard", "SUPER RARE", "LEGENDARY", "Controller",
                           "Smoke Grenade", "Irritant Cloud", "HeavyShell"}) {
    EXPECT_NE(table.find(text), std::string::npos) << text;
  }
  // Columns line up: every line's attack column starts at the same place.
  const size_t column = table.find("ATTACK");
  // The header is the first line, so the position found for "ATTACK" is also its offset within a
  // line and can be added to each line's start.
  size_t start = 0;
  for (int line = 0; line < 22; ++line) {
    const size_t end = table.find('\n', start);
    // A line has to reach beyond the column; otherwise the character looked at next would belong
    // to the following line.
    EXPECT_GT(end - start, column);
    EXPECT_NE(table[start + column], ' ');
    EXPECT_EQ(table[start + column - 1], ' ');
    // Steps over the newline to the next line's first character.
    start = end + 1;
  }
}

}  // namespace
