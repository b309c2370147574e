// Interface cues, buttons, music and the match's own cues: which cue wins the interface
// source, the click cue every button gets by its name, music that follows the scene without
// restarting, victory and defeat, and the Reactor Rush countdown tick.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/ui/selectable.h"
#include "game/audio/game_audio_service.h"
#include "game/match/carried_cells.h"
#include "game/match/modes/energy_cells.h"
#include "game/match/modes/reactor_rush_game_mode.h"
#include "game/settings/game_audio_source.h"
#include "tests/fakes/match_fixture.h"
#include "tests/game/audio/audio_world.h"

namespace brasswold::audio::testing {
namespace {

using common::GameModeKind;
using common::TeamId;
using engine::audio::AudioClip;
using engine::core::FrameDriver;
using engine::core::GameObject;

// Drives GameAudioService through the AudioWorld fixture and checks two kinds of evidence: the
// clip and level now on the service's interface source, and the recorded plays counted by clip
// name. StartService has to come first, because the helpers go through the service instance it
// brings up. Time moves by FrameDriver steps, so waits and throttles are exact. The two derived
// fixtures build an arena inside the StartService callback; one then ends the match through its
// controller, the other switches the controller off and ticks the rules by hand.
class InterfaceCues : public AudioWorld {
 protected:
  engine::audio::AudioSource* Ui() const { return GameAudioService::Instance()->UiSource(); }
  // Names the clip the source holds, whether or not it is still sounding, so a replay of the same
  // clip shows only in PlaysOf. Empty when there is no clip.
  std::string UiClip() const { return Ui()->clip() ? Ui()->clip()->name() : ""; }
  float UiLevel() const { return Ui()->GetComponent<settings::GameAudioSource>()->BaseVolume(); }
  // The count runs over the whole record, so later expectations in a test include the earlier
  // plays.
  size_t PlaysOf(const std::string& clip) const {
    size_t n = 0;
    for (const auto& p : Record().plays()) n += p.clip == clip ? 1 : 0;
    return n;
  }
  static engine::ui::Button* MakeButton(const std::string& name) {
    return GameObject::Create(name)->AddComponent<engine::ui::Button>();
  }
};

TEST_F(InterfaceCues, AMoreImportantCueCutsInAndALessImportantOneWaits) {
  tuningJson = R"([{"clip": "Audio/Rewards/RewardClaim", "importance": 0.3, "gain": 0.8}])";
  StartService();
  GameAudioService::PlayUi("Button_Confirm");  // untuned: importance 0.1, level 0.2
  EXPECT_EQ(UiClip(), "UiConfirm");
  EXPECT_FLOAT_EQ(UiLevel(), 0.2f);
  GameAudioService::PlayReward(GameUiReward::Claim);
  EXPECT_EQ(UiClip(), "RewardClaim");
  EXPECT_FLOAT_EQ(UiLevel(), 0.24f) << "a gain of 0.8 is capped at 0.24";
  // Untuned, this click has importance 0.1 against the reward's 0.3, so the reward keeps the
  // source.
  GameAudioService::PlayUi("Button_Back");
  EXPECT_EQ(UiClip(), "RewardClaim");
  // Once the cue has ended, anything plays.
  FrameDriver::StepSeconds(1.1);
  GameAudioService::PlayUi("Button_Back");
  EXPECT_EQ(UiClip(), "UiBack");
}

TEST_F(InterfaceCues, TwoClicksOfEqualImportanceNeedFortyMillisecondsBetweenThem) {
  StartService();
  GameAudioService::PlayUi("Button_Back");
  FrameDriver::Step(0.03);
  GameAudioService::PlayUi("Button_Close");
  EXPECT_EQ(UiClip(), "UiBack");
  // 0.03 + 0.02 = 0.05 s since UiBack played, past the 0.04 s. The refused click must not restart
  // the wait: counted from it, only 0.02 s would have passed.
  FrameDriver::Step(0.02);
  GameAudioService::PlayUi("Button_Close");
  EXPECT_EQ(UiClip(), "UiClose");
  // One play, not two: the refused click was dropped, not played late.
  EXPECT_EQ(PlaysOf("UiClose"), 1u);
}

TEST_F(InterfaceCues, AButtonIsBoundWhenEnabledOnceAndPlaysTheCueOfItsNameAtTheClick) {
  StartService();
  engine::ui::Button* button = MakeButton("Button_Settings");
  // No frame has run since the button was created, so the binding cannot wait for the service's
  // next update.
  EXPECT_EQ(button->onClick().handlerCount(), 1u);
  button->Press();
  EXPECT_EQ(UiClip(), "UiOpen");

  // Renamed: the next click plays the cue of the new name.
  FrameDriver::StepSeconds(1.1);
  button->gameObject()->SetName("Button_Close");
  button->Press();
  EXPECT_EQ(UiClip(), "UiClose");

  // Disabled and enabled again, it keeps exactly one cue.
  button->gameObject()->SetActive(false);
  button->gameObject()->SetActive(true);
  // Enabling goes through the binding again; a second handler would ask for the cue twice at one
  // click.
  EXPECT_EQ(button->onClick().handlerCount(), 1u);
  EXPECT_EQ(GameAudioService::Instance()->BoundButtonCount(), 1u);
}

TEST_F(InterfaceCues, ButtonsOfAnUnloadedSceneArePrunedAndNewOnesAreBoundAgain) {
  StartService([] {
    MakeListener({0, 0, 0});
    for (int i = 0; i < 5; ++i) MakeButton("Button_" + std::to_string(i));
  });
  EXPECT_EQ(GameAudioService::Instance()->BoundButtonCount(), 5u);
  // The next scene's buttons may take the freed object slots; they are bound all the same.
  LoadScene([] {
    MakeListener({0, 0, 0});
    MakeButton("Button_Play");
  });
  // One, not six: the five entries of the old scene are gone from the count.
  EXPECT_EQ(GameAudioService::Instance()->BoundButtonCount(), 1u);
  auto buttons = engine::core::FindObjectsByType<engine::ui::Button>();
  ASSERT_EQ(buttons.size(), 1u);
  // A new button taken for an already bound one, because it reuses a slot, would have no handler
  // here.
  EXPECT_EQ(buttons[0]->onClick().handlerCount(), 1u);
  buttons[0]->Press();
  EXPECT_EQ(UiClip(), "UiConfirm");
}

TEST_F(InterfaceCues, TheLobbyMusicSurvivesAReloadOfTheLobbyAndAMatchScenePlaysItsOwn) {
  StartService();
  // This pointer is used across the scene loads below, so the music source has to outlive the
  // scenes.
  engine::audio::AudioSource* music = GameAudioService::Instance()->MusicSource();
  ASSERT_TRUE(music->isPlaying());
  EXPECT_EQ(music->clip()->name(), "LobbyMusic");
  EXPECT_TRUE(music->loop());
  LoadScene([] { MakeListener({0, 0, 0}); });
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(PlaysOf("LobbyMusic"), 1u) << "the track was not restarted";

  // The arena is what sets this scene apart from the lobby scenes here, which hold just a
  // listener.
  LoadScene([] {
    MakeListener({0, 0, 0});
    match::testing::BuildArena({});
  });
  EXPECT_EQ(music->clip()->name(), "MatchMusic");
  LoadScene([] { MakeListener({0, 0, 0}); });
  EXPECT_EQ(PlaysOf("LobbyMusic"), 2u) << "returning to the lobby restarts its music";
}

class MatchEndCues : public InterfaceCues {
 protected:
  match::testing::Arena Start(match::testing::ArenaOptions options) {
    match::testing::Arena arena;
    StartService([&] {
      MakeListener({0, 0, 0});
      arena = match::testing::BuildArena(options);
    });
    arena.controller->SelectMode(options.initialMode);
    FrameDriver::StepSeconds(1.5);
    // EXPECT, not ASSERT: a fatal assertion needs a function that returns void, and this one
    // returns the arena.
    EXPECT_EQ(arena.controller->State(), common::MatchState::Playing);
    return arena;
  }
};

TEST_F(MatchEndCues, TheMatchsVerdictPicksTheCueAndTheResultsMusicFollows) {
  struct Case {
    const char* what;
    bool freeForAll;
    bool withPlayer;
    // Without a value the match ends in a draw, which plays neither cue.
    std::optional<TeamId> team;  // for the team modes
    bool playerWinsFreeForAll;
    const char* cue;  // "" for none
  };
  const Case cases[] = {
      {"a draw in Annihilation", false, true, std::nullopt, false, ""},
      {"a team win by the player's team", false, true, TeamId::Blue, false, "Victory"},
      {"a team win by the other team", false, true, TeamId::Red, false, "Defeat"},
      {"a Solo FFA win by the player", true, true, std::nullopt, true, "Victory"},
      {"a winner without a player combatant", false, false, TeamId::Blue, false, "Defeat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The test framework has already run SetUp for the body and will run TearDown after it, so
    // this order keeps the pairs matched. Each case gets a fresh record; otherwise the play counts
    // would add up from case to case.
    TearDown();
    SetUp();
    match::testing::ArenaOptions options;
    options.playerFirst = c.withPlayer;
    if (c.freeForAll) {
      options.blue = 0;
      options.red = 0;
      options.freeForAll = 3;
      options.initialMode = GameModeKind::SoloFFA;
    }
    match::testing::Arena arena = Start(options);
    if (c.freeForAll) {
      // With the player first in the roster, combatants[0] is the player and combatants[1] is an
      // opponent.
      arena.controller->FinishFreeForAll(c.playerWinsFreeForAll ? arena.combatants[0].match
                                                                : arena.combatants[1].match);
    } else {
      arena.controller->FinishMatch(c.team);
    }
    EXPECT_EQ(GameAudioService::Instance()->MusicSource()->clip()->name(), "ResultsMusic");
    // The sum also catches both cues being played for one verdict; the clip on the source would
    // show just the last.
    EXPECT_EQ(PlaysOf("Victory") + PlaysOf("Defeat"), std::string(c.cue).empty() ? 0u : 1u);
    if (*c.cue) {
      EXPECT_EQ(UiClip(), c.cue);
    }
  }
}

TEST_F(MatchEndCues, TheVerdictCutsEvenTheMostImportantInterfaceCue) {
  tuningJson = R"([{"clip": "Audio/Rewards/RewardHeroUnlock", "importance": 50}])";
  match::testing::Arena arena = Start({});
  GameAudioService::PlayReward(GameUiReward::HeroUnlock);
  ASSERT_EQ(UiClip(), "RewardHeroUnlock");
  arena.controller->FinishMatch(TeamId::Blue);
  // No frame is stepped after FinishMatch, so the verdict has to reach the source within that
  // call, over a cue of importance 50.
  EXPECT_EQ(UiClip(), "Victory");
  // And nothing cuts the verdict while it plays.
  GameAudioService::PlayReward(GameUiReward::HeroUnlock);
  EXPECT_EQ(UiClip(), "Victory");
}

class RushCountdownCues : public InterfaceCues {
 protected:
  // A Reactor Rush match whose rules the test ticks itself.
  void Build() {
    StartService([this] {
      MakeListener({0, 0, 0});
      arena_ = match::testing::BuildArena({});
      engine::core::ConstructionScope scope;
      GameObject* spawnerObject = GameObject::Create("Cell Spawner");
      auto* spawner = spawnerObject->AddComponent<match::modes::EnergyCellSpawner>();
      spawner->Configure(nullptr, nullptr, 7.0f, 0, 0, 0);
      rules_ = arena_.root->AddComponent<match::modes::ReactorRushGameMode>();
      rules_->ConfigureSpawner(spawner);
    });
    match::MatchController::Roster roster;
    for (const auto& c : arena_.combatants) roster.emplace_back(c.match);
    arena_.controller->Configure(
        match::testing::MakeDefinition(GameModeKind::Annihilation),
        match::testing::MakeDefinition(GameModeKind::ReactorRush, 3, 1.0f, 120.0f),
        arena_.annihilation, rules_, arena_.teams, arena_.spawns, roster, GameModeKind::ReactorRush,
        false);
    arena_.controller->SelectMode(GameModeKind::ReactorRush);
    FrameDriver::StepSeconds(1.5);
    ASSERT_EQ(arena_.controller->State(), common::MatchState::Playing);
    // A running controller would tick the rules during frame steps as well, and the countdown
    // would lose time twice for each step of RunTo.
    arena_.controller->SetEnabled(false);
  }
  void Hold(int32_t blue) {
    // Everyone is emptied before anyone is given cells, so the total does not depend on earlier
    // calls. The first Blue combatant then gets the whole amount, and Hold(0) leaves nobody with
    // any.
    for (const auto& c : arena_.combatants) {
      auto* cells = c.object->GetComponent<match::CarriedCells>();
      cells->ResetWithoutDrop();
    }
    for (const auto& c : arena_.combatants) {
      if (c.match->Team() == TeamId::Blue) {
        c.object->GetComponent<match::CarriedCells>()->TryAdd(blue);
        return;
      }
    }
  }
  // Runs the rules down to `remaining` seconds, a frame of the service after each step.
  void RunTo(float remaining) {
    while (rules_->IsControlCountdownActive() && rules_->ControlCountdownRemaining() > remaining) {
      // The last tick is cut to what is left: from 5.04 to a target of 5.0 it is 0.04, not 0.1, so
      // the countdown does not overshoot the boundary under test.
      rules_->TickMode(std::min(0.1f, rules_->ControlCountdownRemaining() - remaining));
      FrameDriver::Step(0.1);
    }
  }
  match::testing::Arena arena_;
  match::modes::ReactorRushGameMode* rules_ = nullptr;
};

TEST_F(RushCountdownCues, TheLastFiveSecondsTickOnceEachAndARestartTicksAfresh) {
  Build();
  Hold(10);
  // The rules notice the cells in a tick, so a tiny one starts the countdown while using up almost
  // none of it.
  rules_->TickMode(0.01f);
  ASSERT_TRUE(rules_->IsControlCountdownActive());
  RunTo(5.0f);
  EXPECT_FLOAT_EQ(rules_->ControlCountdownRemaining(), 5.0f);
  EXPECT_EQ(PlaysOf("Countdown"), 1u) << "at 5.0 exactly the tick is 5";
  // At 3.2 s the tick is still 4, since a tick's number is the remaining time rounded up; 3 would
  // come at 3.0.
  RunTo(3.2f);
  EXPECT_EQ(PlaysOf("Countdown"), 2u);  // 5, 4
  // Control lost at 3.2 s and won back: the new countdown's ticks cue again, 5 included.
  Hold(0);
  rules_->TickMode(0.01f);
  // This frame lets the service see the countdown stopped before it starts again.
  FrameDriver::Step(0.1);
  Hold(10);
  rules_->TickMode(0.01f);
  RunTo(0.0f);
  // 2 from the first countdown plus 5 from the second; reaching zero adds no cue.
  EXPECT_EQ(PlaysOf("Countdown"), 7u);  // 5, 4, then 5, 4, 3, 2, 1
}

}  // namespace
}  // namespace brasswold::audio::testing
