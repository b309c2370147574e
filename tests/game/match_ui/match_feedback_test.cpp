// What the HUD shows over and around the fight: the overhead plates (relations, health, the
// magazine, bushes, death, off screen, the Battle Royale crate bars), the kill pop, the
// countdown intro and the development build's combat overlay.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/text/format.h"
#include "engine/ui/default_controls.h"
#include "game/combat/health.h"
#include "game/combat/tank_weapon.h"
#include "game/match/modes/battle_royale_game_mode.h"
#include "game/match/modes/battle_royale_pickups.h"
#include "game/match_ui/local_kill_feedback.h"
#include "game/match_ui/match_intro_controller.h"
#include "game/match_ui/match_screens.h"
#include "game/match_ui/prototype_combat_hud.h"
#include "game/scenes/arena_layout.h"
#include "tests/game/match_ui/match_screens_fixture.h"

namespace brasswold::match_ui::testing {
namespace {

using engine::Vector3;
using engine::core::GameObject;
using localization::GameLocalization;

// Plays real matches through the shared fixture and compares what the HUD shows with the state it
// reads. A typical test enters a mode, gets past the countdown with Play, changes combatants or
// crates directly, and calls RefreshNow before it reads a plate. RefreshNow redraws without
// stepping a frame, so the bots stay where the test put them. The kill pop and a crate bar's
// health are read right after the blow, with no refresh between. Translated texts are compared
// through T, which follows the current language, while the combat overlay is compared with plain
// English text.
std::string T(std::string_view english) {
  return GameLocalization::T(english);
}

// Compares red, green and blue within 1e-4 and leaves alpha out, so a faded label still matches
// its relation colour.
bool SameColour(engine::ui::Color a, engine::ui::Color b) {
  return std::abs(a.r - b.r) < 1e-4 && std::abs(a.g - b.g) < 1e-4 && std::abs(a.b - b.b) < 1e-4;
}

// Checks each axis on its own, so a failure names the axis that is off.
void ExpectNear3(Vector3 actual, Vector3 expected) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(actual[k], expected[k], 1e-4f) << "axis " << k;
}

// Spawn protection would swallow the blow.
void Kill(match::MatchCombatant* victim, match::MatchCombatant* killer) {
  victim->CancelSpawnProtectionOnOffensiveAction();
  // The amount is far above any health in play, so one blow kills. With a null killer the damage
  // has no source and nobody is credited.
  victim->Health()->ApplyDamage(1e9f, killer ? killer->gameObject() : nullptr);
}

// Puts `hidden` on a bush bed of the Foundry and `seeker` 12 m from it.
void HideInABush(match::MatchCombatant* hidden, match::MatchCombatant* seeker) {
  // The bushes come from the Foundry layout and not from the running match, so this works only in
  // a match played on that arena.
  const scenes::ArenaLayout& layout = scenes::FoundryLayout();
  Vector3 bush;
  // The search doesn't stop at the first bush: the last '*' in row order wins, which makes the
  // spot the same on every run.
  for (int y = 0; y < layout.Height(); ++y)
    for (int x = 0; x < layout.Width(); ++x)
      if (layout.At(x, y) == '*') bush = layout.CellCentre(x, y);
  hidden->transform().SetPosition(bush);
  // Callers assert IsVisibleTo right after this, so a change in how far a bush hides shows up
  // there first and not as a puzzling plate failure.
  seeker->transform().SetPosition(bush + Vector3(0, 0, 12));
}

using PlatesTest = MatchScreensTest;

// Also fixes the pairing that the later tests lean on: plate i belongs to roster entry i, with the
// player at 0.
TEST_F(PlatesTest, EveryCombatantHasAPlateInItsRelationColourAndOnlyThePlayerShowsItsMagazine) {
  Enter(GameModeKind::Annihilation);
  Play();
  CombatantOverheadHudController* plates = hud->CombatantOverheads();
  ASSERT_TRUE(plates);
  const auto& roster = match->Combatants();
  // The loop below indexes the roster by plate number, so a mismatch has to end the test here.
  ASSERT_EQ(plates->ViewCount(), static_cast<int32_t>(roster.size()));
  for (int32_t i = 0; i < plates->ViewCount(); ++i) {
    const CombatantOverheadView* view = plates->GetView(i);
    const match::MatchCombatant* c = roster[static_cast<size_t>(i)].get();
    ASSERT_EQ(view->Combatant(), c);
    EXPECT_EQ(view->gameObject()->name(), c->DisplayName() + " Overhead");
    EXPECT_EQ(TextOf(view->NameLabel()), c->DisplayName());
    // With rich text off, a name that contains markup is shown as it was typed.
    EXPECT_FALSE(view->NameLabel()->supportRichText());
    // The player is singled out before the hostility check, because its own name has a colour
    // apart from both allies and enemies.
    const engine::ui::Color expected = c == Player() ? CombatantOverheadView::LocalNameColor()
                                       : match->IsHostile(Player(), c)
                                           ? CombatantOverheadView::EnemyNameColor()
                                           : CombatantOverheadView::AllyNameColor();
    EXPECT_TRUE(SameColour(view->NameLabel()->color(), expected)) << c->DisplayName();
    EXPECT_EQ(TextOf(view->HealthLabel()),
              engine::text::Format("{0:0}", c->Health()->CurrentHealth()));
    EXPECT_EQ(view->AmmoRoot()->activeSelf(), c == Player());
    EXPECT_FALSE(view->CarriedCellsRoot()->activeSelf()) << "never in Annihilation";
  }
  const CombatantOverheadView* own = plates->GetView(0);
  const combat::TankWeapon* weapon = Player()->Weapon();
  ASSERT_EQ(own->AmmoSegmentCount(), weapon->AmmoCapacity());
  for (int32_t i = 0; i < own->AmmoSegmentCount(); ++i) {
    const engine::ui::Image* shot = own->GetAmmoSegment(i);
    EXPECT_EQ(shot->gameObject()->name(), "Available Shot");
    EXPECT_EQ(shot->gameObject()->parent()->name(), "Ammo " + std::to_string(i + 1));
    // A segment is either full or empty: with 2 shots left of 3, segments 0 and 1 read 1 and
    // segment 2 reads 0.
    EXPECT_FLOAT_EQ(shot->fillAmount(), i < weapon->CurrentAmmo() ? 1.0f : 0.0f);
  }
  // Asking one past the last segment gives null, so callers can probe without knowing the
  // capacity.
  EXPECT_EQ(own->GetAmmoSegment(own->AmmoSegmentCount()), nullptr);
}

// Covers two ways of hiding: a bush or a death deactivates the plate object, while being off
// screen only takes its alpha to 0.
TEST_F(PlatesTest, PlatesHideInBushesAfterDeathAndFadeOffScreen) {
  Enter(GameModeKind::Annihilation);
  Play();
  CombatantOverheadHudController* plates = hud->CombatantOverheads();
  const auto& roster = match->Combatants();
  // An enemy on a bush bed, the player far from it: no plate; hurt, it shows again.
  match::MatchCombatant* enemy = roster.back().get();
  ASSERT_TRUE(match->IsHostile(Player(), enemy));
  HideInABush(enemy, Player());
  ASSERT_FALSE(enemy->IsVisibleTo(Player()));
  // No frame is stepped since the move, so the enemy can't leave the bush before its plate is
  // read.
  hud->RefreshNow();
  const int32_t enemyIndex = plates->ViewCount() - 1;
  EXPECT_FALSE(plates->GetView(enemyIndex)->gameObject()->activeSelf());
  enemy->CancelSpawnProtectionOnOffensiveAction();
  // A single point of damage is enough to reveal the enemy, and it leaves it alive, so the plate's
  // return comes from the hit alone.
  enemy->Health()->ApplyDamage(1, nullptr);
  ASSERT_TRUE(enemy->IsVisibleTo(Player()));
  hud->RefreshNow();
  EXPECT_TRUE(plates->GetView(enemyIndex)->gameObject()->activeSelf());

  // A dead combatant has no plate until it is back.
  match::MatchCombatant* ally = roster[1].get();
  Kill(ally, nullptr);
  hud->RefreshNow();
  EXPECT_FALSE(plates->GetView(1)->gameObject()->activeSelf());
  // Steps frames until the ally respawns, at most 400 of them so that a broken respawn fails
  // instead of hanging. The plate is then read without RefreshNow, which shows that ordinary
  // frames bring it back as well.
  for (int i = 0; i < 400 && !ally->IsAlive(); ++i) FrameDriver::Step();
  ASSERT_TRUE(ally->IsAlive());
  EXPECT_TRUE(plates->GetView(1)->gameObject()->activeSelf());

  // Behind the camera the plate stays active with alpha 0.
  engine::render::Camera* camera = engine::render::Camera::main();
  ally->transform().SetPosition(camera->transform().position() -
                                camera->transform().forward() * 5.0f);
  // The ally now stands 5 units behind the camera, alive and not in hiding, so only the screen
  // position can affect its plate.
  hud->RefreshNow();
  const CombatantOverheadView* plate = plates->GetView(1);
  EXPECT_TRUE(plate->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(plate->GetComponent<engine::ui::CanvasGroup>()->alpha(), 0);
}

// A plate whose combatant shows the same as at the last refresh is left as it is; each change
// must still reach it at the next refresh, and so must a plate the controller hid meanwhile.
TEST_F(PlatesTest, APlateShowsEachChangeAtTheNextRefreshAfterRefreshesThatChangedNothing) {
  Enter(GameModeKind::Annihilation);
  Play();
  CombatantOverheadHudController* plates = hud->CombatantOverheads();
  const auto& roster = match->Combatants();
  match::MatchCombatant* enemy = roster.back().get();
  const int32_t enemyIndex = plates->ViewCount() - 1;
  const CombatantOverheadView* plate = plates->GetView(enemyIndex);
  const CombatantOverheadView* own = plates->GetView(0);
  combat::TankWeapon* weapon = Player()->Weapon();
  // The first refresh brings the plates up to date and the second finds nothing new. Whatever
  // changes next therefore follows an idle refresh, the case in which a skipped update would show.
  auto settle = [&] {
    hud->RefreshNow();
    hud->RefreshNow();
  };
  settle();
  ASSERT_TRUE(plate->gameObject()->activeSelf());

  // Hidden in a bush and back where it stood, unchanged: the plate shows again.
  const Vector3 stood = enemy->transform().position();
  HideInABush(enemy, Player());
  ASSERT_FALSE(enemy->IsVisibleTo(Player()));
  hud->RefreshNow();
  EXPECT_FALSE(plate->gameObject()->activeSelf());
  // Only the enemy goes back; the player stays by the bush. Name, health and relation are what
  // they were before the plate was hidden, so a check that compares just those values would leave
  // it hidden.
  enemy->transform().SetPosition(stood);
  ASSERT_TRUE(enemy->IsVisibleTo(Player()));
  hud->RefreshNow();
  EXPECT_TRUE(plate->gameObject()->activeSelf());

  settle();
  enemy->CancelSpawnProtectionOnOffensiveAction();
  // The enemy was at full health, so losing a quarter of the maximum puts the slider at 0.75.
  enemy->Health()->ApplyDamage(enemy->Health()->MaxHealth() * 0.25f, nullptr);
  hud->RefreshNow();
  EXPECT_EQ(TextOf(plate->HealthLabel()),
            engine::text::Format("{0:0}", enemy->Health()->CurrentHealth()));
  EXPECT_NEAR(plate->HealthSlider()->normalizedValue(), 0.75f, 1e-4);

  settle();
  // TryFire needs a loaded shot, so an empty magazine is ruled out first.
  ASSERT_GT(weapon->CurrentAmmo(), 0);
  ASSERT_TRUE(weapon->TryFire());
  // No time passes between the shot and this refresh, so the spent segment has had no chance to
  // reload and must read 0.
  hud->RefreshNow();
  for (int32_t i = 0; i < own->AmmoSegmentCount(); ++i)
    EXPECT_FLOAT_EQ(own->GetAmmoSegment(i)->fillAmount(), i < weapon->CurrentAmmo() ? 1.0f : 0.0f);
}

TEST_F(PlatesTest, BattleRoyaleCratesCarryBarsThatFollowTheirCrate) {
  Enter(GameModeKind::BattleRoyale);
  Play();
  CombatantOverheadHudController* plates = hud->CombatantOverheads();
  const auto* rules = dynamic_cast<match::modes::BattleRoyaleGameMode*>(match->ActiveMode());
  // The cast gives null when another mode is active, and crate 0 is used below, so both are
  // checked before going on.
  ASSERT_TRUE(rules && !rules->Crates().empty());
  ASSERT_EQ(plates->CrateViewCount(), static_cast<int32_t>(rules->Crates().size()));
  ASSERT_TRUE(plates->CrateCanvas());
  EXPECT_EQ(plates->CrateCanvas()->gameObject()->name(), "Crate Health Overheads");
  EXPECT_EQ(plates->CrateCanvas()->renderMode(), engine::ui::RenderMode::WorldSpace);
  // The bars hang under the match object in world space and not under the HUD's own canvas.
  EXPECT_EQ(plates->CrateCanvas()->gameObject()->parent(), match->gameObject());
  for (int32_t i = 0; i < plates->CrateViewCount(); ++i) {
    EXPECT_EQ(plates->GetCrateView(i)->gameObject()->name(), "Crate Health " + std::to_string(i));
  }
  CrateHealthOverheadView* bar = plates->GetCrateView(0);
  match::modes::BattleRoyaleCrate* crate = bar->Crate();
  // The bar stays over its crate through refreshes that have nothing to move, whatever moves
  // next: the crate, or the bar itself.
  hud->RefreshNow();
  // The second refresh has nothing to move, so the crate's step that follows must be noticed from
  // a settled state.
  hud->RefreshNow();
  const Vector3 barAt = bar->transform().position();
  ExpectNear3(barAt, crate->transform().position() + bar->Offset());
  crate->transform().SetPosition(crate->transform().position() + Vector3(0.5f, 0, 0));
  hud->RefreshNow();
  ExpectNear3(bar->transform().position(), barAt + Vector3(0.5f, 0, 0));
  // Here the bar moves while its crate stands still. Watching only the crate's position would miss
  // this and leave the bar at -50.
  bar->transform().SetPosition(Vector3(0, -50, 0));
  hud->RefreshNow();
  ExpectNear3(bar->transform().position(), barAt + Vector3(0.5f, 0, 0));
  // The slider is read with no refresh in between, so the bar has to follow its crate's health as
  // the damage lands.
  crate->Health()->ApplyDamage(crate->Health()->MaxHealth() * 0.25f, nullptr);
  EXPECT_NEAR(bar->Slider()->normalizedValue(), 0.75f, 1e-4);
  // Destroying the crate hides its bar at once, and Restore brings back the same bar, full again.
  crate->Health()->ApplyDamage(1e9f, nullptr);
  EXPECT_FALSE(crate->IsAvailable());
  EXPECT_FALSE(bar->gameObject()->activeSelf());
  crate->Restore();
  EXPECT_TRUE(bar->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(bar->Slider()->normalizedValue(), 1);
  // A plate shows the power cubes in Battle Royale.
  const CombatantOverheadView* own = plates->GetView(0);
  EXPECT_FALSE(own->CarriedCellsRoot()->activeSelf()) << "no cubes yet";
  // A refresh with no cubes comes first, so the cube added next is a change after an idle refresh.
  hud->RefreshNow();
  auto* power = Player()->GetComponent<match::modes::BattleRoyalePowerState>();
  ASSERT_TRUE(power && power->AddCube());
  hud->RefreshNow();
  EXPECT_TRUE(own->CarriedCellsRoot()->activeSelf());
  EXPECT_EQ(TextOf(own->CarriedCellsLabel()), "1");

  // Leaving Battle Royale hides the bars.
  match->SelectMode(GameModeKind::SoloFFA);
  // The whole crate canvas is switched off, which hides the bars together whatever state each one
  // is in.
  hud->RefreshNow();
  EXPECT_FALSE(plates->CrateCanvas()->gameObject()->activeSelf());
}

using KillFeedbackTest = MatchScreensTest;

// A kill counts only when the player made it and the victim was hostile to the player.
TEST_F(KillFeedbackTest, EachConfirmedKillByThePlayerPopsAndOthersShowNothing) {
  Enter(GameModeKind::Annihilation);
  Play();
  auto* feedback = hud->GetComponent<LocalKillFeedback>();
  ASSERT_TRUE(feedback);
  const auto& roster = match->Combatants();
  match::MatchCombatant* ally = roster[1].get();
  match::MatchCombatant* enemy = roster[3].get();
  ASSERT_FALSE(match->IsHostile(Player(), ally));
  ASSERT_TRUE(match->IsHostile(Player(), enemy));
  EXPECT_FALSE(feedback->IsShowing());

  // Each of these three deaths lacks one condition: a hostile victim, the player as killer, or a
  // killer at all.
  Kill(ally, Player());                    // a teammate
  Kill(roster[4].get(), roster[1].get());  // a bot's kill
  Kill(roster[2].get(), nullptr);          // nobody's
  EXPECT_FALSE(feedback->IsShowing());
  EXPECT_EQ(feedback->Confirmations(), 0);

  Kill(enemy, Player());
  // The pop appears during the kill itself, before a frame is stepped.
  EXPECT_TRUE(feedback->IsShowing());
  EXPECT_EQ(feedback->Confirmations(), 1);
  EXPECT_EQ(TextOf(feedback->Label()), T("ELIMINATION!"));
  // The second kill lands 0.3 s into the first pop, while that one is still running.
  FrameDriver::StepSeconds(0.3);
  Kill(roster[5].get(), Player());
  EXPECT_EQ(feedback->Confirmations(), 2);
  // One frame lets the pop write its alpha. Had the first pop simply gone on, it would be past its
  // start by now.
  FrameDriver::Step();
  EXPECT_FLOAT_EQ(feedback->group->alpha(), 1) << "the second kill restarted the pop";
  // A full second without another kill outlasts the pop, so it has to be gone and fully faded.
  FrameDriver::StepSeconds(1.0);
  EXPECT_FALSE(feedback->IsShowing());
  EXPECT_FLOAT_EQ(feedback->group->alpha(), 0);

  // Puts a pop up again so that the restart has something to hide. Enemy 3 may not have respawned
  // yet, and then enemy 4 is taken.
  Kill(roster[3].get()->IsAlive() ? roster[3].get() : roster[4].get(), Player());
  match->StartNewMatch();
  EXPECT_FALSE(feedback->IsShowing()) << "a restart hides it at once";
  EXPECT_EQ(feedback->Confirmations(), 0);
}

// These are pure functions of count and area, so they run without a match or a scene.
TEST(IntroLayoutTest, ColumnsAndCellsFitEveryCount) {
  const std::vector<std::pair<int, int>> columns = {{0, 1}, {1, 1}, {2, 2}, {3, 3},  {4, 3},
                                                    {6, 3}, {7, 4}, {8, 4}, {10, 5}, {12, 6}};
  // Zero still gives one column, so the grid is never without one. The tested counts from 4 to 12
  // fit in two rows: 7 cards take 4 columns, 12 take 6.
  for (const auto& [count, expected] : columns)
    EXPECT_EQ(MatchIntroController::ColumnsFor(count), expected) << count;
  // Six cards in 3 x 2 over 1000 x 500 with 20 of spacing: the rows decide (240 high).
  const engine::Vector2 cell = MatchIntroController::CellSizeFor({1000, 500}, 6, {20, 20});
  EXPECT_NEAR(cell.y, 240, 1e-3);
  // A cell is 0.86 times as wide as it is high. The height allows (500 - 20) / 2 = 240, so the
  // width is 206.4, well inside the (1000 - 40) / 3 = 320 that each column could give.
  EXPECT_NEAR(cell.x, 240 * 0.86f, 1e-3);
  // Two cards side by side in a wide, low area: still the height.
  EXPECT_NEAR(MatchIntroController::CellSizeFor({2000, 100}, 2, {0, 0}).y, 100, 1e-3);
  // With no area, spacing alone would make the width negative: (0 - 20) / 3. The size is held to a
  // height of at least 1, which gives a width of 0.86.
  EXPECT_GE(MatchIntroController::CellSizeFor({0, 0}, 3, {10, 10}).x, 0.86f - 1e-6);
}

using IntroTest = MatchScreensTest;

// Play is not called here, so the match is still counting down when the cards are read.
TEST_F(IntroTest, TheCountdownShowsEveryParticipantThePlayerFirstAndTheSecondsLeft) {
  Enter(GameModeKind::Annihilation);
  auto* intro = engine::core::FindFirstObjectByType<MatchIntroController>();
  ASSERT_TRUE(intro);
  ASSERT_EQ(match->State(), common::MatchState::Countdown);
  EXPECT_TRUE(intro->IsVisible());
  EXPECT_EQ(intro->ParticipantCount(), 6);
  EXPECT_EQ(TextOf(intro->modeLabel), T("ANNIHILATION"));
  EXPECT_EQ(TextOf(intro->subtitleLabel), T("TEAM DEATHMATCH"));
  // Six participants give three columns, as ColumnsFor has it.
  EXPECT_EQ(intro->grid->constraintCount(), 3);
  const auto& cards = intro->Cards();
  ASSERT_EQ(cards.size(), 6u);
  EXPECT_EQ(cards[0]->gameObject()->name(), "Participant 0");
  EXPECT_TRUE(cards[0]->IsLocal());
  EXPECT_TRUE(cards[0]->localLabel->gameObject()->activeSelf());
  EXPECT_EQ(TextOf(cards[0]->localLabel), T("YOU"));
  EXPECT_EQ(cards[0]->frame->sprite(), cards[0]->blueFrame);
  for (size_t i = 1; i < cards.size(); ++i) {
    const MatchIntroCardView* card = cards[i].get();
    EXPECT_FALSE(card->localLabel->gameObject()->activeSelf());
    EXPECT_EQ(TextOf(card->PlayerNameLabel()), card->Combatant()->DisplayName());
    EXPECT_FALSE(card->PlayerNameLabel()->supportRichText());
    const bool opponent = match->IsHostile(Player(), card->Combatant());
    // The player and its allies share the blue frame, and only opponents get the other one.
    EXPECT_EQ(card->frame->sprite(), opponent ? card->opponentFrame : card->blueFrame) << i;
    EXPECT_FALSE(card->HeroId().empty());
  }
  // STARTS IN 3, 2, then 1 for the whole last second.
  std::vector<std::string> seen;
  // The label is read on each frame before stepping, and only a changed text is recorded. A stray
  // value such as 0 would add an entry and fail the comparison below.
  while (match->State() == common::MatchState::Countdown) {
    const std::string text = TextOf(intro->countdownLabel);
    if (seen.empty() || seen.back() != text) seen.push_back(text);
    if (seen.size() == 2) {
      // Both labels must turn French with no frame stepped. English is set again before the next
      // sample, or a French text would end up among those recorded.
      GameLocalization::UseForThisRun(localization::GameLanguage::French);
      EXPECT_EQ(TextOf(intro->modeLabel), T("ANNIHILATION"));
      EXPECT_EQ(TextOf(intro->countdownLabel), engine::text::Format(T("STARTS IN {0}"), 2));
      GameLocalization::UseForThisRun(localization::GameLanguage::English);
    }
    FrameDriver::Step();
  }
  // Built after the language is back to English, so these match the recorded texts.
  const auto starts = [](int s) { return engine::text::Format(T("STARTS IN {0}"), s); };
  EXPECT_EQ(seen, (std::vector<std::string>{starts(3), starts(2), starts(1)}));
  // The intro hides on the frame after the countdown has ended.
  FrameDriver::Step();
  EXPECT_FALSE(intro->IsVisible());

  // A restart without one bot: five cards, the sixth kept but hidden.
  match->Combatants()[5]->gameObject()->SetActive(false);
  // The restart counts only active combatants, so the disabled bot gets no card.
  match->StartNewMatch();
  EXPECT_TRUE(intro->IsVisible());
  EXPECT_EQ(intro->ParticipantCount(), 5);
  ASSERT_EQ(intro->Cards().size(), 6u);
  EXPECT_FALSE(intro->Cards()[5]->gameObject()->activeSelf());
}

using DebugOverlayTest = MatchScreensTest;

TEST_F(DebugOverlayTest, OnlyDevelopmentRunsCarryItAndItReadsTheMatch) {
  Enter(GameModeKind::Annihilation);
  auto* overlay = engine::core::FindFirstObjectByType<PrototypeCombatHud>();
  ASSERT_TRUE(overlay) << "a --dev run";
  // The box leaves 32 units free in all, so 400 gives 368, and it stops growing at 440.
  EXPECT_FLOAT_EQ(overlay->MatchBoxWidth(400), 368);
  EXPECT_FLOAT_EQ(overlay->MatchBoxWidth(1280), 440);
  // The overlay has no match lines until it is given a match and a player, as the bare one further
  // down shows.
  overlay->ConfigureMatch(match, Player());
  const std::vector<PrototypeCombatHud::Line> lines = overlay->MatchLines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_TRUE(lines[0].header);
  // The seconds to the start and the full match time share one line, because the match is still in
  // its countdown.
  EXPECT_EQ(lines[2].text, "START IN 3    03:00");
  EXPECT_FLOAT_EQ(overlay->MatchBoxHeight(), 190);
  const std::vector<PrototypeCombatHud::Line> combat = overlay->CombatLines();
  EXPECT_EQ(combat.front().text, "PROTOTYPE / DEBUG");
  EXPECT_EQ(combat[1].text, engine::text::Format("PLAYER / BLUE HP: {0:0} / {1:0}",
                                                 Player()->Health()->CurrentHealth(),
                                                 Player()->Health()->MaxHealth()));
  EXPECT_EQ(combat.back().text, "F1/1 Assault  |  F2/2 Heavy");

  // Made on the stack, with no game object, match or player, so the lines that describe combatants
  // have to be left out without a null being read.
  PrototypeCombatHud bare;
  const std::vector<PrototypeCombatHud::Line> only = bare.CombatLines();
  ASSERT_EQ(only.size(), 2u) << "title and key hints";
  EXPECT_TRUE(bare.MatchLines().empty());

  Runtime::SetDevMode(false);
  // The mode is looked at while the screens are built, so it is switched off first and a second
  // set is made. The component check makes sure that no overlay sits on the canvas unreported.
  const MatchScreens plain = BuildMatchScreens();
  EXPECT_EQ(plain.debugOverlay, nullptr);
  EXPECT_FALSE(plain.canvas->GetComponent<PrototypeCombatHud>());
}

TEST_F(DebugOverlayTest, AFinishedBattleRoyaleNamesItsWinnerLikeSoloFfa) {
  Enter(GameModeKind::BattleRoyale);
  Play();
  auto* overlay = engine::core::FindFirstObjectByType<PrototypeCombatHud>();
  overlay->ConfigureMatch(match, Player());
  // Ends the match with the player as winner, with no fight needed.
  match->FinishFreeForAll(Player());
  const std::vector<PrototypeCombatHud::Line> lines = overlay->MatchLines();
  const std::string dash = "\xE2\x80\x94";
  // Name and kill count are read from the player, so the text holds for whatever name the run
  // uses.
  const std::string expected = "VICTORY " + dash + " " + Player()->DisplayName() + " wins " + dash +
                               " " + std::to_string(Player()->Kills()) + " kills " + dash +
                               " R TO RESTART";
  // Guards the index below: with fewer than two lines, size() - 2 would wrap round to a huge
  // number.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2].text, expected);
}

}  // namespace
}  // namespace brasswold::match_ui::testing
