// The audio library: tuning by clip name, the interface cue a button's name chooses, the
// reward cues, and a library that names a group its mixer lacks.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/resources.h"
#include "engine/audio/audio_clip.h"
#include "game/audio/game_audio_library.h"
#include "tests/game/audio/audio_world.h"

namespace brasswold::audio::testing {
namespace {

using engine::assets::Resources;
using engine::audio::AudioClip;

// Checks the library's lookups on small libraries written as JSON in the tests, and then the
// shipped one. SetUp registers silent clips under Test/ paths before a test calls Read, so the
// paths in the JSON resolve to clips whose names the tests can compare. Read fills the fields but
// does not call OnLoaded, so a test that needs the hook calls it itself.
class LibraryTest : public AudioWorld {
 protected:
  // A library read field by field, as a load does before its OnLoaded hook.
  static std::shared_ptr<GameAudioLibrary> Read(const std::string& json) {
    auto library = std::make_shared<GameAudioLibrary>();
    engine::assets::ReadContext ctx("test library");
    engine::assets::FieldsOf<GameAudioLibrary>().Read(*library, nlohmann::json::parse(json), ctx);
    return library;
  }
  void SetUp() override {
    AudioWorld::SetUp();
    for (const char* name : {"Hit", "Boom", "Click", "Back", "Confirm", "Error", "Open", "Close",
                             "Select", "Switch", "Purchase", "Claim", "Unlock", "Upgrade"}) {
      Resources::Override<common::AudioClip>(std::string("Test/") + name,
                                             common::AudioClip::Silent(name, 0.1));
    }
  }
};

TEST_F(LibraryTest, TuningIsFoundByClipNameTheLaterEntryWinsAndTheMapIsBuiltOnFirstUse) {
  auto library = Read(R"({"cueTuning": [
      {"clip": "Test/Hit", "gain": 0.1},
      {"clip": null, "gain": 0.9},
      {"clip": "Test/Hit", "gain": 0.7, "importance": 0.6}]})");
  // Never loaded, so never built: the first lookup builds it.
  const AudioCueTuning* hit = library->TuningFor(Resources::Load<common::AudioClip>("Test/Hit"));
  ASSERT_NE(hit, nullptr);
  EXPECT_FLOAT_EQ(hit->gain, 0.7f);
  EXPECT_FLOAT_EQ(hit->importance, 0.6f);
  // Neither entry for Hit gives a pitch variation, so this is the field's default.
  EXPECT_FLOAT_EQ(hit->pitchVariation, 0.025f);
  // Any clip of that name, a downloaded replacement included.
  EXPECT_EQ(library->TuningFor(common::AudioClip::Silent("Hit", 1.0)), hit);
  EXPECT_EQ(library->TuningFor(Resources::Load<common::AudioClip>("Test/Boom")), nullptr);
  // The entry with a null clip and gain 0.9 must not become the tuning of a null clip.
  EXPECT_EQ(library->TuningFor(nullptr), nullptr);
}

TEST_F(LibraryTest, AButtonsNameChoosesItsCueByTheFirstRuleThatMatches) {
  auto library = Read(R"({"uiClick": "Test/Click", "uiBack": "Test/Back",
      "uiConfirm": "Test/Confirm", "uiError": "Test/Error", "uiOpen": "Test/Open",
      "uiClose": "Test/Close", "uiSelect": "Test/Select", "uiSwitch": "Test/Switch"})");
  struct Case {
    const char* name;
    const char* cue;
  };
  // Several names fit more than one rule, and their cues pin the order. OpenOrReturn gets Back, so
  // the rule for Return comes before the one for Open. Btn_Close_Settings gets Close, although
  // Button_Settings in the interface tests opens. Names in capitals such as MODE_SWITCH match too,
  // and a name that fits no rule, the empty one included, gets Click.
  const Case cases[] = {
      {"", "Click"},
      {"Button_Shop", "Click"},
      {"CancelButton", "Back"},
      {"Button_Return", "Back"},
      {"Btn_Close_Settings", "Close"},
      {"Hero_Back", "Back"},
      {"PlayHero", "Confirm"},
      {"Battle", "Confirm"},
      {"SaveName", "Confirm"},
      {"DenyPopup", "Error"},
      {"OpenOrReturn", "Back"},
      {"CardsTab", "Open"},
      {"SelectRobot", "Select"},
      {"TOGGLE_SOUND", "Switch"},
      {"MODE_SWITCH", "Switch"},
  };
  for (const Case& c : cases) {
    const common::AudioClipPtr& cue = library->UiCue(c.name);
    ASSERT_TRUE(cue) << c.name;
    EXPECT_EQ(cue->name(), c.cue) << c.name;
  }
}

TEST_F(LibraryTest, EachRewardHasItsCueAndAnythingElseConfirms) {
  auto library = Read(R"({"uiConfirm": "Test/Confirm", "purchase": "Test/Purchase",
      "claim": "Test/Claim", "heroUnlock": "Test/Unlock", "upgrade": "Test/Upgrade"})");
  EXPECT_EQ(library->RewardCue(GameUiReward::Purchase)->name(), "Purchase");
  EXPECT_EQ(library->RewardCue(GameUiReward::Claim)->name(), "Claim");
  EXPECT_EQ(library->RewardCue(GameUiReward::HeroUnlock)->name(), "Unlock");
  EXPECT_EQ(library->RewardCue(GameUiReward::Upgrade)->name(), "Upgrade");
  // 9 is none of the four rewards above, so the lookup has to end in a fallback and not in a null
  // clip.
  EXPECT_EQ(library->RewardCue(static_cast<GameUiReward>(9))->name(), "Confirm");
}

TEST_F(LibraryTest, TheShippedLibraryLoadsWithEveryClipAndAGroupItsMixerLacksIsRefused) {
  // Unloading comes before the load, so that it starts afresh and not from what the fixture set
  // up.
  Resources::UnloadAll();
  Resources::SetRoot("");
  auto shipped = Resources::Load<GameAudioLibrary>(GameAudioLibrary::kResourcePath);
  ASSERT_TRUE(shipped);
  ASSERT_TRUE(shipped->Mixer());
  // Comparing the mixer pointers shows that the group belongs to the library's own mixer, not
  // merely that a group was found.
  EXPECT_EQ(shipped->SfxGroup()->mixer(), shipped->Mixer().get());
  EXPECT_EQ(shipped->MusicGroup()->name(), "Music");
  EXPECT_EQ(shipped->UiGroup()->name(), "UI");
  // Taking the addresses works because these accessors return references; the loop then tests the
  // library's own pointers without copying them.
  for (const common::AudioClipPtr* clip :
       {&shipped->Damage(), &shipped->Victory(), &shipped->LobbyMusic(), &shipped->Countdown()}) {
    ASSERT_TRUE(*clip);
    EXPECT_GT((*clip)->length(), 0.05) << (*clip)->name() << " is a real sound";
  }
  EXPECT_GT(shipped->MatchMusic()->length(), 3.0) << "a loop of a few seconds";
  EXPECT_EQ(shipped->MatchMusic()->channels(), 2);

  // Reading accepts the group name as plain text; OnLoaded looks it up in the mixer, and "Effects"
  // is not there.
  EXPECT_THROW(Read(R"({"mixer": "Brasswold/AudioMixer", "sfxGroup": "Effects"})")->OnLoaded(),
               engine::assets::AssetError);
}

}  // namespace
}  // namespace brasswold::audio::testing
