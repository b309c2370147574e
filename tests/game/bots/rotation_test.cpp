// The bot hero rotation: the pure choice over code-built rosters, and its application to the
// game's combatants with the real catalog, including the refusals.

#include <algorithm>
#include <map>
#include <set>

#include "engine/assets/resources.h"
#include "game/characters/hero_definition.h"
#include "game/common/match_types.h"
#include "tests/game/bots/bot_fixture.h"

namespace brasswold::bots::testing {
namespace {

using characters::HeroDefinition;
using characters::HeroRole;
using HeroPtr = CharacterRosterRotation::HeroPtr;
using History = CharacterRosterRotation::History;

// Heroes with a loadout each (the loadout's contents do not matter to the choice).
std::vector<HeroPtr> Heroes(const std::vector<std::pair<std::string, HeroRole>>& spec) {
  std::vector<HeroPtr> heroes;
  for (const auto& [id, role] : spec) {
    auto hero = std::make_shared<HeroDefinition>();
    auto profile = std::make_shared<characters::BotCombatProfile>();
    profile->Configure(role, 7, 4, 0.25f, 0.15f, 2);
    hero->Configure(id, id, characters::HeroRarity::Rare,
                    std::make_shared<characters::TankLoadoutDefinition>(), nullptr, profile);
    heroes.push_back(hero);
  }
  return heroes;
}

std::vector<HeroPtr> NumberedHeroes(int count) {
  std::vector<std::pair<std::string, HeroRole>> spec;
  for (int i = 0; i < count; ++i) {
    spec.emplace_back("h" + std::to_string(i), static_cast<HeroRole>(i % 6));
  }
  return Heroes(spec);
}

std::set<std::string> Ids(const std::vector<HeroPtr>& heroes) {
  std::set<std::string> ids;
  for (const auto& h : heroes) ids.insert(h->Id());
  return ids;
}

void Record(History& history, const std::vector<HeroPtr>& heroes, int32_t match) {
  for (const auto& h : heroes) history[h->Id()] = match;
}

TEST(RosterChoice, FirstMatchGivesDistinctHeroesOtherThanThePlayers) {
  const auto roster = NumberedHeroes(12);
  const auto chosen =
      CharacterRosterRotation::Choose(roster, {1, 1, 2, 2, 2}, "h3", 1, 77, 0, History{});
  ASSERT_EQ(chosen.size(), 5u);
  EXPECT_EQ(Ids(chosen).size(), 5u);
  EXPECT_EQ(Ids(chosen).count("h3"), 0u);
}

TEST(RosterChoice, RolesAlreadyOnTheTeamLoseToOthers) {
  // Two assaults and one frontline hero; two bots on one team. Whatever the draws, the second
  // bot never gets the second assault while the frontline hero is free.
  const auto roster =
      Heroes({{"a1", HeroRole::Assault}, {"a2", HeroRole::Assault}, {"f", HeroRole::Frontline}});
  for (int32_t seed = 0; seed < 50; ++seed) {
    const auto chosen = CharacterRosterRotation::Choose(roster, {1, 1}, "none", 2, seed, 0, {});
    const auto ids = Ids(chosen);
    EXPECT_TRUE(ids.count("f")) << seed;
  }
  // The player's role counts on the player's team only.
  const auto two =
      Heroes({{"a", HeroRole::Assault}, {"f", HeroRole::Frontline}, {"p", HeroRole::Assault}});
  for (int32_t seed = 0; seed < 20; ++seed) {
    EXPECT_EQ(CharacterRosterRotation::Choose(two, {1}, "p", 1, seed, 0, {})[0]->Id(), "f");
  }
}

TEST(RosterChoice, HeroesGivenLongestAgoComeFirst) {
  const auto roster = NumberedHeroes(21);
  History history;
  // 9 bots: the first match takes 9 of the 20 heroes that are not the player's.
  const auto first =
      CharacterRosterRotation::Choose(roster, {0, 1, 2, 3, 4, 5, 6, 7, 8}, "h0", 0, 5, 0, history);
  Record(history, first, 0);
  EXPECT_EQ(Ids(first).size(), 9u);
  // The second takes 9 of the 11 never given.
  const auto second =
      CharacterRosterRotation::Choose(roster, {0, 1, 2, 3, 4, 5, 6, 7, 8}, "h0", 0, 5, 1, history);
  for (const auto& h : second) EXPECT_EQ(history.count(h->Id()), 0u) << h->Id();
  Record(history, second, 1);
  // The third: the last 2 never given, then 7 of the first match's, before any of the second's.
  const auto third =
      CharacterRosterRotation::Choose(roster, {0, 1, 2, 3, 4, 5, 6, 7, 8}, "h0", 0, 5, 2, history);
  int unused = 0, fromFirst = 0;
  for (const auto& h : third) {
    if (!history.count(h->Id()))
      ++unused;
    else if (history.at(h->Id()) == 0)
      ++fromFirst;
  }
  EXPECT_EQ(unused, 2);
  EXPECT_EQ(fromFirst, 7);
}

TEST(RosterChoice, MoreBotsThanHeroesRefillsWithEveryHero) {
  const auto roster = NumberedHeroes(3);
  const auto chosen = CharacterRosterRotation::Choose(roster, {0, 1, 2, 3, 4}, "h1", 0, 9, 0, {});
  ASSERT_EQ(chosen.size(), 5u);
  // The first two are the heroes other than the player's, then the list starts again.
  EXPECT_EQ(Ids({chosen[0], chosen[1]}), (std::set<std::string>{"h0", "h2"}));
  EXPECT_EQ(Ids({chosen[2], chosen[3], chosen[4]}).size(), 3u);
}

TEST(RosterChoice, SameSeedIndexAndHistoryGiveTheSameHeroes) {
  const auto roster = NumberedHeroes(21);
  History history{{"h4", 0}, {"h9", 0}};
  const std::vector<int32_t> slots{1, 1, 2, 2, 2};
  const auto a = CharacterRosterRotation::Choose(roster, slots, "h0", 1, 1234, 1, history);
  const auto b = CharacterRosterRotation::Choose(roster, slots, "h0", 1, 1234, 1, history);
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i]->Id(), b[i]->Id());
  // Another match index draws anew.
  bool differs = false;
  for (int32_t index = 2; index < 10 && !differs; ++index) {
    const auto c = CharacterRosterRotation::Choose(roster, slots, "h0", 1, 1234, index, history);
    for (size_t i = 0; i < a.size(); ++i) differs = differs || a[i]->Id() != c[i]->Id();
  }
  EXPECT_TRUE(differs);
}

TEST(RosterChoice, MatchSeedWrapsAround) {
  EXPECT_EQ(CharacterRosterRotation::MatchSeed(INT32_MAX, 1), INT32_MIN + 7918);
  EXPECT_EQ(CharacterRosterRotation::MatchSeed(10, 2), 10 + 2 * 7919);
}

TEST(RosterChoice, NoHeroWithALoadoutThrows) {
  auto bare = std::make_shared<HeroDefinition>();
  bare->Configure("bare", "bare", characters::HeroRarity::Rare, nullptr);
  EXPECT_THROW(
      {
        try {
          CharacterRosterRotation::Choose({bare, nullptr}, {1}, "x", 1, 1, 0, {});
        } catch (const RosterRotationError& e) {
          EXPECT_STREQ(e.what(), CharacterRosterRotation::kNoValidHeroMessage);
          throw;
        }
      },
      RosterRotationError);
  // No slot asks for nothing.
  EXPECT_TRUE(CharacterRosterRotation::Choose({bare}, {}, "x", 1, 1, 0, {}).empty());
}

// ---- on the game's combatants

class RotationTest : public BotTest {
 protected:
  // The Foundry's roster: the player first in Blue, then two blue and three red bots.
  void BuildTeams() {
    for (int i = 0; i < 6; ++i) {
      scenes::ArenaCombatantSpec spec;
      spec.player = i == 0;
      spec.name = spec.player ? "Player" : "Bot " + std::to_string(i);
      spec.team = i < 3 ? common::TeamId::Blue : common::TeamId::Red;
      spec.position = Vector3(float(i) * 3, 0, 0);
      spec.teams = teams;
      roster.emplace_back(scenes::BuildArenaCombatant(spec));
    }
  }
  std::string HeroOf(const match::MatchCombatant* c) const {
    const auto& loadout = c->GetComponent<loadout::TankLoadoutController>()->Current();
    return loadout ? loadout->CharacterId() : std::string();
  }
  HeroRole RoleOf(const match::MatchCombatant* c) const {
    const auto& loadout = c->GetComponent<loadout::TankLoadoutController>()->Current();
    return loadout->Hero()->BotProfile()->Role();
  }
};

TEST_F(RotationTest, BotsGetDistinctHeroesBalancedByRoleAndUnlikeThePlayers) {
  BuildTeams();
  Bind();
  std::set<std::string> seen;
  for (int32_t match = 0; match < 4; ++match) {
    SCOPED_TRACE(match);
    ASSERT_TRUE(CharacterRosterRotation::TryApply(roster, common::GameModeKind::Annihilation));
    EXPECT_EQ(CharacterRosterRotation::MatchIndex(), match + 1);
    std::set<std::string> heroes;
    std::map<common::TeamId, std::set<HeroRole>> roles;
    for (const auto& ref : roster) {
      const match::MatchCombatant* c = ref.get();
      heroes.insert(HeroOf(c));
      // With every hero still unused, roles spread within each team (the player's included).
      if (match == 0) {
        EXPECT_TRUE(roles[c->AuthoredTeam()].insert(RoleOf(c)).second)
            << "a role twice in " << common::ToString(c->AuthoredTeam());
      }
      if (!c->IsPlayerControlled()) {
        EXPECT_EQ(CharacterRosterRotation::LastUsed().at(HeroOf(c)), match);
        seen.insert(HeroOf(c));
      }
    }
    EXPECT_EQ(heroes.size(), 6u) << "no hero twice, none the player's";
  }
  // Four matches of five bots go through all twenty heroes that are not the player's.
  EXPECT_EQ(seen.size(), 20u);
  EXPECT_EQ(seen.count("recruit"), 0u);
}

TEST_F(RotationTest, PlayerOnAPlainTankAbandonsTheDistributionAndTheBotsKeepTheirLoadouts) {
  BuildTeams();
  Bind();
  auto tank = engine::assets::Resources::Load<characters::TankLoadoutDefinition>(
      "Brasswold/Tanks/Loadouts/Heavy");
  ASSERT_TRUE(tank);
  roster[0]->GetComponent<loadout::TankLoadoutController>()->Apply(tank);
  std::vector<std::string> before;
  for (const auto& ref : roster) before.push_back(HeroOf(ref.get()));
  EXPECT_FALSE(CharacterRosterRotation::TryApply(roster, common::GameModeKind::Annihilation));

  try {
    BotLoadoutDistribution::Apply(roster, common::GameModeKind::Annihilation, nullptr, 64001);
    ADD_FAILURE() << "the match start must be abandoned";
  } catch (const RosterRotationError& e) {
    EXPECT_STREQ(e.what(),
                 "Hero catalog or player hero is unavailable; refusing to spawn legacy tank bots.");
  }
  for (size_t i = 0; i < roster.size(); ++i) EXPECT_EQ(HeroOf(roster[i].get()), before[i]);
  EXPECT_EQ(CharacterRosterRotation::MatchIndex(), 0);
}

TEST_F(RotationTest, WithoutABotWithALoadoutControllerNothingHappens) {
  Lean("Dummy", {0, 0, 0}, common::TeamId::Red);
  engine::core::LogCapture log;
  BotLoadoutDistribution::Apply(roster, common::GameModeKind::Annihilation, nullptr, 64001);
  EXPECT_EQ(log.Count(engine::core::LogLevel::Error), 0u);
  EXPECT_EQ(CharacterRosterRotation::MatchIndex(), 0);
}

TEST_F(RotationTest, SoloFfaSlotsCountFromZeroInBotOrder) {
  for (int i = 0; i < 4; ++i) {
    scenes::ArenaCombatantSpec spec;
    spec.player = i == 0;
    spec.name = spec.player ? "Player" : "Bot " + std::to_string(i);
    spec.position = Vector3(float(i) * 3, 0, 0);
    spec.teams = teams;
    roster.emplace_back(scenes::BuildArenaCombatant(spec));
  }
  Bind(common::GameModeKind::SoloFFA);
  ASSERT_TRUE(CharacterRosterRotation::TryApply(roster, common::GameModeKind::SoloFFA));
  // Every bot is a team of its own: the same draws as a direct choice with slots 0, 1, 2.
  const auto catalog = characters::CharacterCatalog::Load();
  const auto expected = CharacterRosterRotation::Choose(
      catalog->Heroes(), {0, 1, 2}, "recruit", 0, CharacterRosterRotation::SessionSeed(), 0, {});
  for (int i = 1; i < 4; ++i) EXPECT_EQ(HeroOf(roster[i].get()), expected[i - 1]->Id());
}

}  // namespace
}  // namespace brasswold::bots::testing
