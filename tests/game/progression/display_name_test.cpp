// The display name: what passes as a name, the generated name, saving, and the account's name.

#include <gtest/gtest.h>

#include <regex>

#include "engine/ui/text_generator.h"
#include "game/progression/local_player_name.h"
#include "tests/fakes/account_snapshots.h"
#include "tests/game/progression/profile_fixture.h"

namespace brasswold::testing {
namespace {

using progression::LocalPlayerName;
using DisplayName = ProfileTest;

// Runs candidate names through LocalPlayerName and compares what it accepts, what reaches the
// preference store and what it reads back. TryNormalize decides, TrySave and SaveAsync store its
// result, and Value reads it, generating a name when the stored one is unusable. Restart drops the
// state in memory, so a later Value must come from the file. Once an account snapshot is applied,
// Value takes the server's name and a save goes through the account client.
TEST_F(DisplayName, NamesAreTrimmedAndJudgedByUnicodeCategory) {
  struct Case {
    const char* value;
    bool valid;
    const char* normalized;
  };
  const Case cases[] = {
      {"  Ada  Quill  ", true, "Ada  Quill"},
      {"O'Brien-the_2nd", true, "O'Brien-the_2nd"},
      {"Jos\xC3\xA9 \xC3\x86sa", true, "Jos\xC3\xA9 \xC3\x86sa"},      // accented letters
      {"\xE5\xBC\xB5\xE4\xBC\x9F", true, "\xE5\xBC\xB5\xE4\xBC\x9F"},  // CJK letters
      {"\xD9\xA3\xD9\xA4", true, "\xD9\xA3\xD9\xA4"},                  // Arabic-Indic digits
      {"abcdefghijklmnop", true, "abcdefghijklmnop"},                  // 16 units
      {"  abcdefghijklmnop  ", true, "abcdefghijklmnop"},              // counted after trimming
      {"abcdefghijklmnopq", false, "abcdefghijklmnopq"},               // 17 units
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
       true, nullptr},  // 16 units, 32 bytes
      {"Dr. Who", false, "Dr. Who"},
      {"Wow!", false, "Wow!"},
      {"tab\there", false, "tab\there"},
      {"\xF0\x9D\x90\x80", false, "\xF0\x9D\x90\x80"},  // a letter outside the BMP
      {"\xF0\x9F\x98\x80", false, "\xF0\x9F\x98\x80"},  // an emoji
      {"<b>x</b>", false, "<b>x</b>"},
      {"   ", false, ""},
      {"", false, ""},
      {"\xFF\xFE", false, "\xFF\xFE"},  // not UTF-8
  };
  for (const Case& c : cases) {
    // The output is written for refused input too: a false row still expects the trimmed text, so
    // three spaces give false and an empty string. The 32-byte row has a null expectation and
    // checks only the verdict.
    std::string name = "unchanged";
    EXPECT_EQ(LocalPlayerName::TryNormalize(c.value, name), c.valid) << c.value;
    if (c.normalized) {
      EXPECT_EQ(name, c.normalized) << c.value;
    }
  }
}

TEST_F(DisplayName, AMissingOrInvalidNameIsGeneratedAndStoredAtOnce) {
  const std::string first = LocalPlayerName::Value();
  EXPECT_TRUE(std::regex_match(first, std::regex("HERO-[0-9A-F]{4}"))) << first;
  std::string normalized;
  EXPECT_TRUE(LocalPlayerName::TryNormalize(first, normalized));
  Restart();
  EXPECT_EQ(LocalPlayerName::Value(), first) << "stored, so it stays";

  // Writing the key directly goes around TrySave, which is how an invalid name, here one with a
  // dot, gets into the store.
  Preferences::SetString(LocalPlayerName::PreferenceKey, "bad.name");
  const std::string replaced = LocalPlayerName::Value();
  EXPECT_TRUE(std::regex_match(replaced, std::regex("HERO-[0-9A-F]{4}")));
  EXPECT_EQ(Preferences::GetString(LocalPlayerName::PreferenceKey), replaced);
}

TEST_F(DisplayName, SavingStoresTheNormalizedNameAndRefusesInvalidOnes) {
  EXPECT_TRUE(LocalPlayerName::TrySave("  Pilot  "));
  EXPECT_FALSE(LocalPlayerName::TrySave("no!"));
  Restart();
  EXPECT_EQ(LocalPlayerName::Value(), "Pilot");
  auto saved = LocalPlayerName::SaveAsync(" Wing ");
  ASSERT_TRUE(saved.IsCompleted());
  EXPECT_TRUE(saved.Result());
  EXPECT_EQ(LocalPlayerName::Value(), "Wing");
}

TEST_F(DisplayName, WithAnAccountTheServerKeepsTheName) {
  // Saved while no account exists, so the last check can tell that the account's names were not
  // written over the guest's.
  ASSERT_TRUE(LocalPlayerName::TrySave("Guest"));
  cloud::CloudAccountService::Bootstrap();
  auto* account = cloud::CloudAccountService::Current();
  auto client = std::make_shared<ScriptedAccountClient>();
  account->SetClient(client);
  auto snapshot = AcceptableSnapshot();
  snapshot->profile->displayName = "x.y!";  // not a valid local name; shown as sent
  snapshot->profile->selectedHero = "hero5";
  account->Apply(snapshot);
  EXPECT_EQ(LocalPlayerName::Value(), "x.y!");
  EXPECT_FALSE(LocalPlayerName::TrySave("Other"));
  // Validation comes before the request: the client has recorded no presentation after this
  // refusal.
  auto refused = LocalPlayerName::SaveAsync("bad!");
  EXPECT_FALSE(refused.Result());
  EXPECT_TRUE(client->presentations.empty());
  auto sent = LocalPlayerName::SaveAsync("  New One ");
  ASSERT_TRUE(sent.IsCompleted());
  EXPECT_TRUE(sent.Result());
  ASSERT_EQ(client->presentations.size(), 1u);
  // One presentation carries the trimmed name, the locale and the selected hero together, so a
  // rename has to repeat the snapshot's hero5.
  EXPECT_EQ(client->presentations[0],
            std::make_tuple(std::string("New One"), std::string("en"), std::string("hero5")));
  EXPECT_EQ(Preferences::GetString(LocalPlayerName::PreferenceKey), "Guest");
}

TEST(NameLabels, ANameIsDrawnAsLiteralTextUnlessALabelAsksForRichText) {
  // Labels start with rich text off, so a server name with markup shows its tags.
  EXPECT_FALSE(engine::ui::TextSettings{}.richText);
  // With rich text off the tags count as visible characters and nothing is stripped.
  EXPECT_EQ(engine::ui::TextGenerator::VisibleText("<b>Ada</b>", false), U"<b>Ada</b>");
}

}  // namespace
}  // namespace brasswold::testing
