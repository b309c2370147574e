// The match HUD over real arenas: what each mode's panel and the player's panel show, the
// leaderboard in both presentations, a language switch, and the HUD's rules on their own.

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

#include "engine/text/format.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/default_controls.h"
#include "game/combat/health.h"
#include "game/combat/tank_weapon.h"
#include "game/input/input_presentation_service.h"
#include "game/match/carried_cells.h"
#include "game/match/modes/battle_royale_game_mode.h"
#include "game/match/modes/reactor_rush_game_mode.h"
#include "game/match/modes/solo_ffa_game_mode.h"
#include "game/match_ui/hud_values.h"
#include "game/match_ui/match_hud_ready_pulse.h"
#include "game/match_ui/match_hud_view.h"
#include "game/progression/local_player_name.h"
#include "game/settings/game_settings.h"
#include "tests/game/match_ui/match_screens_fixture.h"

namespace brasswold::match_ui::testing {
namespace {

using engine::core::GameObject;
using localization::GameLanguage;
using localization::GameLocalization;

// Checks the HUD from its smallest rules up to whole matches. Clock rounding and brace escaping
// run as plain functions, cell ticks and the ready pulse run on bare UI objects, and the rest
// enter a mode through the fixture and compare labels with the match, the weapon and the mode's
// rules. Expected texts are built from live values, so most of them don't depend on tuning. A test
// that changes the match directly must step a frame or call RefreshNow before it reads the labels,
// but a language switch redraws them by itself.
std::string T(std::string_view english) {
  return GameLocalization::T(english);
}

// Treats null as inactive, so a panel that should be showing but doesn't exist fails its check
// instead of crashing. It looks at the object's own flag and not at its parents'.
bool Active(const engine::core::GameObject* object) {
  return object && object->activeSelf();
}

// Rounding up keeps a started second on the clock: 61.2 shows 62 and 0.4 still shows 1, so 0
// appears only when the time is up. Negative remainders stay at 0.
TEST(HudValuesTest, TheClockRoundsUpAndStopsAtZero) {
  const std::vector<std::pair<float, int>> cases = {{61.2f, 62}, {59.01f, 60}, {60.0f, 60},
                                                    {0.4f, 1},   {0.0f, 0},    {-3.0f, 0}};
  for (const auto& [remaining, seconds] : cases) {
    EXPECT_EQ(WholeSecondsLeft(remaining), seconds) << remaining;
  }
}

TEST(HudValuesTest, ALiteralKeepsItsBracesInAFormat) {
  EXPECT_EQ(LiteralFormat("A {b}"), "A {{b}}");
  // The escaped text is "{{x}} {0}". Formatting turns the doubled braces back into single ones and
  // fills only the real placeholder.
  EXPECT_EQ(engine::text::Format(LiteralFormat("{x}") + " {0}", 3), "{x} 3");
}

// Starts each test from a fresh game and resets the runtime afterwards, so UI objects don't leak
// between tests. No match is needed.
class CellDivisionsTest : public ::testing::Test {
 protected:
  void SetUp() override { brasswold::testing::StartFreshGame(); }
  void TearDown() override { Runtime::Reset(); }
  // A bar holding `ticks` ticks, the first being the template.
  engine::ui::RectTransform* Bar(int ticks) {
    GameObject* bar = engine::ui::CreateUiObject("Ticks");
    for (int i = 0; i < ticks; ++i) engine::ui::CreateUiObject("Tick", bar);
    return engine::ui::RectOf(bar);
  }
  // Collects the left anchor of each visible tick in child order, as a fraction of the bar's
  // width. Hidden ticks are skipped, so the size of the result is the number of ticks on show.
  static std::vector<float> Positions(engine::ui::RectTransform* bar) {
    std::vector<float> xs;
    for (size_t i = 0; i < bar->transform().childCount(); ++i) {
      GameObject* tick = bar->transform().GetChild(i)->gameObject();
      if (tick->activeSelf()) xs.push_back(engine::ui::RectOf(tick)->anchorMin().x);
    }
    return xs;
  }
};

TEST_F(CellDivisionsTest, TicksMarkEachCellFromTheirSideAndSurplusTicksAreHiddenNotDestroyed) {
  engine::ui::RectTransform* blue = Bar(8);
  engine::ui::RectTransform* red = Bar(8);
  // Five cells on a bar of eight ticks: five are placed and three are hidden.
  MatchHudController::LayoutCellDivisions(blue, 5, false);
  MatchHudController::LayoutCellDivisions(red, 5, true);
  const std::vector<float> left = Positions(blue);
  const std::vector<float> right = Positions(red);
  ASSERT_EQ(left.size(), 5u);
  ASSERT_EQ(right.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    // Tick i closes cell i + 1, so five cells give 0.2, 0.4, 0.6, 0.8 and 1.
    EXPECT_FLOAT_EQ(left[i], 0.2f * (i + 1));
    // The mirrored side runs from 0.8 down to 0. An absolute tolerance is used because a relative
    // comparison would be too strict around that last 0.
    EXPECT_NEAR(right[i], 1 - 0.2f * (i + 1), 1e-6);
  }
  EXPECT_EQ(blue->transform().childCount(), 8u);

  // Growing from 8 to 10 shows the hidden ticks again and clones two more. The clones go at the
  // end and are numbered from one, so child 8 is division 9.
  MatchHudController::LayoutCellDivisions(blue, 10, false);
  ASSERT_EQ(blue->transform().childCount(), 10u);
  EXPECT_EQ(blue->transform().GetChild(8)->gameObject()->name(), "Cell division 9");
  EXPECT_EQ(blue->transform().GetChild(9)->gameObject()->name(), "Cell division 10");
  EXPECT_EQ(Positions(blue).size(), 10u);

  // A count of zero hides every tick and keeps all ten for a later layout.
  MatchHudController::LayoutCellDivisions(blue, 0, false);
  EXPECT_TRUE(Positions(blue).empty());
  EXPECT_EQ(blue->transform().childCount(), 10u);
  MatchHudController::LayoutCellDivisions(Bar(0), 4, false);  // no template: nothing to clone
}

TEST_F(CellDivisionsTest, AReadyPulseStartsBrightBreathesAndRestartsBright) {
  GameObject* g = engine::ui::CreateUiObject("Pulse");
  // The group is added before the pulse, which drives its alpha and sets it to 0 until something
  // is ready.
  auto* group = g->AddComponent<engine::ui::CanvasGroup>();
  auto* pulse = g->AddComponent<MatchHudReadyPulse>();
  EXPECT_FLOAT_EQ(group->alpha(), 0);
  pulse->SetReady(true);
  EXPECT_FLOAT_EQ(group->alpha(), pulse->maximumAlpha);
  FrameDriver::StepSeconds(1.2);  // about half a breath
  // The time is only about half a breath, so the alpha is held between bounds and not to an exact
  // value.
  EXPECT_LT(group->alpha(), 0.6f);
  EXPECT_GE(group->alpha(), pulse->minimumAlpha - 1e-4f);
  EXPECT_GT(g->transform().localScale().x, 0.99f);
  // Switching off puts alpha and scale back at once, with no frame stepped, so nothing is left
  // stuck halfway through a breath.
  pulse->SetReady(false);
  EXPECT_FLOAT_EQ(group->alpha(), 0);
  EXPECT_FLOAT_EQ(g->transform().localScale().x, 1);
  // The pulse was stopped near its dimmest point, so a bright start shows that the breath begins
  // anew and doesn't resume.
  pulse->SetReady(true);
  EXPECT_FLOAT_EQ(group->alpha(), pulse->maximumAlpha);
}

using HudTest = MatchScreensTest;

TEST_F(HudTest, WithoutAPlayerTheHudShowsItsEmptyValues) {
  // The HUD is built before the match exists and is never handed one. The single frame below is
  // where it has to find the match by itself.
  hud = BuildMatchHud(engine::ui::controls::CreateCanvas("Screens")->gameObject());
  match = GameObject::Create("Match")->AddComponent<match::MatchController>();
  FrameDriver::Step();
  EXPECT_EQ(hud->MatchController(), match);
  // Without a player the health reads 0 of 1, so the maximum is never 0 and the slider can rest at
  // its empty end.
  EXPECT_EQ(TextOf(hud->healthLabel), engine::text::Format(T("HP {0:0} / {1:0}"), 0, 1));
  EXPECT_FLOAT_EQ(hud->healthSlider->normalizedValue(), 0);
  EXPECT_EQ(TextOf(hud->ammoLabel), T("NO WEAPON"));
  // With no weapon the cooldown overlay covers the icon completely. The ultimate's mask works the
  // same way: full means no charge.
  EXPECT_FLOAT_EQ(hud->attackCooldownOverlay->fillAmount(), 1);
  EXPECT_EQ(TextOf(hud->tacticalNameLabel), "ABILITY");
  EXPECT_EQ(TextOf(hud->tacticalStateLabel), T("READY"));
  EXPECT_EQ(TextOf(hud->ultimateNameLabel), T("ULTIMATE"));
  EXPECT_EQ(TextOf(hud->ultimateStateLabel), "0%");
  EXPECT_FLOAT_EQ(hud->UltimateChargeMask()->fillAmount(), 1);
  EXPECT_FALSE(hud->tacticalReadyPulse->IsReady());
  EXPECT_FALSE(hud->ultimateReadyPulse->IsReady());
  EXPECT_EQ(TextOf(hud->killsLabel), "K 0");
  EXPECT_EQ(TextOf(hud->deathsLabel), "D 0");
}

TEST_F(HudTest, AnnihilationShowsItsScoresThePlayersVitalsAndRedrawsInFrench) {
  Enter(GameModeKind::Annihilation);
  // During the countdown the clock shows the whole match.
  const int duration = static_cast<int>(match->ActiveDefinition()->MatchDuration());
  // A duration of 180 seconds gives 180 / 60 = 3 and 180 % 60 = 0, shown as 03:00.
  EXPECT_EQ(TextOf(hud->timerLabel),
            engine::text::Format("{0:00}:{1:00}", duration / 60, duration % 60));
  Play();
  EXPECT_EQ(hud->DisplayedMode(), static_cast<int32_t>(GameModeKind::Annihilation));
  EXPECT_TRUE(Active(hud->annihilationRoot));
  EXPECT_FALSE(Active(hud->reactorRushRoot));
  EXPECT_FALSE(Active(hud->soloFfaRoot));
  EXPECT_FALSE(Active(hud->soloFfaLeaderboardRoot));
  const int32_t target = match->ActiveDefinition()->ScoreTarget();
  EXPECT_EQ(TextOf(hud->annihilationBlueLabel),
            engine::text::Format("{0} / {1}", match->BlueScore(), target));
  EXPECT_EQ(TextOf(hud->annihilationTargetLabel), engine::text::Format(T("TARGET {0}"), target));
  // Uses the HUD's own rounding, since cutting off the fraction here would come out a second short
  // for most of each second.
  const int left = WholeSecondsLeft(match->MatchRemaining());
  EXPECT_EQ(TextOf(hud->timerLabel), engine::text::Format("{0:00}:{1:00}", left / 60, left % 60));

  const combat::Health* health = Player()->Health();
  EXPECT_EQ(
      TextOf(hud->healthLabel),
      engine::text::Format(T("HP {0:0} / {1:0}"), health->CurrentHealth(), health->MaxHealth()));
  const combat::TankWeapon* weapon = Player()->Weapon();
  ASSERT_TRUE(weapon);
  const std::string ammo = TextOf(hud->ammoLabel);
  // Searches for the count instead of comparing the whole label, which may carry other text around
  // it.
  EXPECT_TRUE(ammo.find(engine::text::Format("{0}/{1}", weapon->CurrentAmmo(),
                                             weapon->AmmoCapacity())) != std::string::npos)
      << ammo;
  EXPECT_NE(TextOf(hud->ultimateNameLabel), T("ULTIMATE")) << "a hero's ultimate has its own name";

  // The English texts are kept now, because T answers in French after the switch.
  const std::string englishTarget = TextOf(hud->annihilationTargetLabel);
  const std::string englishUltimate = TextOf(hud->ultimateNameLabel);
  GameLocalization::UseForThisRun(GameLanguage::French);
  // Equality with T alone couldn't tell a redrawn label from a stale one if both languages had the
  // same text, so the label must also differ from the English.
  EXPECT_NE(TextOf(hud->annihilationTargetLabel), englishTarget);
  EXPECT_EQ(TextOf(hud->annihilationTargetLabel), engine::text::Format(T("TARGET {0}"), target));
  EXPECT_EQ(
      TextOf(hud->healthLabel),
      engine::text::Format(T("HP {0:0} / {1:0}"), health->CurrentHealth(), health->MaxHealth()));
  EXPECT_NE(TextOf(hud->ultimateNameLabel), englishUltimate) << "the hero's ultimate in French";
}

TEST_F(HudTest, ReactorRushLaysOutItsCellTicksAndHoldings) {
  Enter(GameModeKind::ReactorRush);
  Play();
  EXPECT_TRUE(Active(hud->reactorRushRoot));
  EXPECT_FALSE(Active(hud->annihilationRoot));
  const int32_t target = match->ActiveDefinition()->HeldCellTarget();
  int active = 0;
  // Surplus ticks are hidden and not removed, so the active ones are counted and not the children.
  for (size_t i = 0; i < hud->reactorBlueTicks->transform().childCount(); ++i) {
    active += hud->reactorBlueTicks->transform().GetChild(i)->gameObject()->activeSelf();
  }
  EXPECT_EQ(active, target);
  EXPECT_EQ(TextOf(hud->reactorTargetLabel), engine::text::Format(T("TARGET {0}"), target));
  EXPECT_EQ(TextOf(hud->reactorBlueLabel), std::to_string(match->BlueScore()));
  EXPECT_EQ(TextOf(hud->reactorCarriedLabel), engine::text::Format(T("PLAYER CARRIED  {0}"), 0));
  EXPECT_FALSE(Active(hud->reactorCountdownRoot)) << "nobody holds the target yet";

  // The player's side holds the target: the control countdown shows in blue and counts down.
  for (const auto& c : match->Combatants()) c->SetGameplayEnabled(false);
  // The player takes the whole target in one go. Gameplay was switched off for the whole roster
  // first, so no bot can change the holdings in the frames that follow.
  ASSERT_TRUE(Player()->CarriedCells()->TryAdd(target));
  // Two frames leave time for the rules to start the countdown and for the HUD to show it,
  // whichever of them updates first.
  FrameDriver::Step();
  FrameDriver::Step();
  ASSERT_TRUE(Active(hud->reactorCountdownRoot));
  const auto* rules = dynamic_cast<const match::modes::ReactorRushGameMode*>(match->ActiveMode());
  ASSERT_TRUE(rules && rules->IsControlCountdownActive());
  EXPECT_EQ(hud->reactorCountdownBackground->sprite(), hud->reactorBlueCountdownSprite);
  // Rounded up like the match clock, so 2.3 seconds left shows 3.
  const auto seconds = static_cast<int32_t>(std::ceil(rules->ControlCountdownRemaining()));
  EXPECT_EQ(TextOf(hud->reactorCountdownLabel),
            T("BLUE CONTROL") + "  " + std::to_string(seconds) + "s");
  EXPECT_EQ(TextOf(hud->reactorCarriedLabel),
            engine::text::Format(T("PLAYER CARRIED  {0}"), target));
  // In this mode the blue score is the number of cells its side holds, so it equals what the
  // player carries.
  EXPECT_EQ(TextOf(hud->reactorBlueLabel), std::to_string(target));
}

TEST_F(HudTest, TheLeaderboardRanksTheRosterAndKeepsThePlayerInViewWhenCompact) {
  Enter(GameModeKind::SoloFFA);
  Play();
  EXPECT_TRUE(Active(hud->soloFfaRoot));
  EXPECT_TRUE(Active(hud->soloFfaLeaderboardRoot));
  // Five bots ahead of the player, four behind.
  const auto& roster = match->Combatants();
  for (size_t i = 1; i <= 5; ++i) {
    // Bot i gets 7 - i kills, so bots 1 to 5 have 6, 5, 4, 3 and 2. With 1 for the player and none
    // for the rest, the first six places have no ties.
    for (size_t k = 0; k <= 5 - i + 1; ++k) roster[i]->RegisterKill();
  }
  Player()->RegisterKill();
  const std::vector<match::MatchCombatant*> standings =
      dynamic_cast<match::modes::SoloFFAGameMode*>(match->ActiveMode())->GetStandings();
  ASSERT_EQ(standings[5], Player()) << "the player is sixth";
  hud->RefreshNow();
  // Five rows can't reach sixth place, so the full leaderboard leaves the player out and each row
  // keeps its standard background.
  ASSERT_EQ(hud->LeaderboardCapacity(), 5);
  EXPECT_FALSE(hud->IsCompactLeaderboard());
  for (int32_t i = 0; i < 5; ++i) {
    const MatchHudLeaderboardRow* row = hud->GetLeaderboardRow(i);
    EXPECT_TRUE(Active(row->Root()));
    EXPECT_EQ(TextOf(row->RankLabel()), std::to_string(i + 1));
    EXPECT_EQ(TextOf(row->KillsLabel()), std::to_string(standings[i]->Kills()));
    EXPECT_EQ(row->Background()->sprite(), row->standardSprite);
  }
  EXPECT_EQ(TextOf(hud->GetLeaderboardRow(0)->NameLabel()), "BOT 1");
  // An index outside the rows gives null at either end.
  EXPECT_EQ(hud->GetLeaderboardRow(5), nullptr);
  EXPECT_EQ(hud->GetLeaderboardRow(-1), nullptr);
  // The authored size is read before the compact layout replaces it, to check later that it comes
  // back.
  const engine::Vector2 authored =
      engine::ui::RectOf(hud->soloFfaLeaderboardRoot.get())->sizeDelta();

  // The service is started before the setting changes, and the check on IsTouch makes sure that
  // the change reached it.
  input::InputPresentationService::EnsureInitialized();
  settings::GameSettings::SetControls(input::PlayerInputMode::Mobile);
  ASSERT_TRUE(input::InputPresentationService::IsTouch());
  hud->RefreshNow();
  EXPECT_TRUE(hud->IsCompactLeaderboard());
  EXPECT_EQ(engine::ui::RectOf(hud->soloFfaLeaderboardRoot.get())->sizeDelta(),
            engine::Vector2(390, 292));
  // The compact board has four rows. The leaders would fill it with ranks 1 to 4, so the last row
  // goes to the player with its true rank of 6.
  const MatchHudLeaderboardRow* own = hud->GetLeaderboardRow(3);
  EXPECT_EQ(TextOf(own->RankLabel()), "6");
  EXPECT_EQ(TextOf(own->NameLabel()), progression::LocalPlayerName::Value()) << "as written";
  EXPECT_EQ(own->Background()->sprite(), own->playerSprite);
  EXPECT_FALSE(Active(hud->GetLeaderboardRow(4)->Root()));

  // Going back to PC controls must undo both effects: the size returns and the fifth row shows
  // again.
  settings::GameSettings::SetControls(input::PlayerInputMode::PC);
  hud->RefreshNow();
  EXPECT_EQ(engine::ui::RectOf(hud->soloFfaLeaderboardRoot.get())->sizeDelta(), authored);
  EXPECT_TRUE(Active(hud->GetLeaderboardRow(4)->Root()));
}

TEST_F(HudTest, BattleRoyaleCountsSurvivorsAndShowsTheFallenPlayersPlace) {
  Enter(GameModeKind::BattleRoyale);
  Play();
  EXPECT_TRUE(Active(hud->soloFfaRoot));
  // Battle Royale shares the Solo FFA panel but not its leaderboard, and it uses the kills and
  // deaths labels for power-ups and survival.
  EXPECT_FALSE(Active(hud->soloFfaLeaderboardRoot));
  const auto* rules = dynamic_cast<match::modes::BattleRoyaleGameMode*>(match->ActiveMode());
  ASSERT_TRUE(rules);
  EXPECT_EQ(TextOf(hud->killsLabel), engine::text::Format(T("POWERUPS {0}"), 0));
  EXPECT_EQ(TextOf(hud->deathsLabel), T("SURVIVE"));
  EXPECT_EQ(TextOf(hud->ffaTargetLabel),
            engine::text::Format("{0} {1}  •  {2} {3}", T("SURVIVORS"), rules->LivingCount(),
                                 T("POWERUPS"), 0));
  // Spawn protection has to go first or the blow would do nothing.
  Player()->CancelSpawnProtectionOnOffensiveAction();
  Player()->Health()->ApplyDamage(1e9f, nullptr);
  // The place appears only after a frame, once the HUD has seen that the player is down.
  FrameDriver::Step();
  ASSERT_FALSE(Player()->IsAlive());
  // The survival text gives way to the place the rules assigned, so an eighth place reads #8.
  EXPECT_EQ(TextOf(hud->deathsLabel), "#" + std::to_string(rules->GetPlace(Player())));
}

}  // namespace
}  // namespace brasswold::match_ui::testing
