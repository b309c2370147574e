// The match screens in a real window, staged: an enemy hidden in a bush has no plate while a
// visible one has its plate in the enemy colour, the kill pop shows after the player's kill, the
// intro reads "STARTS IN 2" a second into the countdown, a development run draws the debug
// overlay, every mode's HUD draws mid-match and the result screen after a win and a loss, in
// English and French. Checked in pixels; with BRASSWOLD_SCREENSHOT_DIR set each picture is also
// written there. Skipped where no OpenGL context can be had.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/host.h"
#include "engine/render/screen.h"
#include "engine/render/texture.h"
#include "engine/text/format.h"
#include "engine/ui/default_controls.h"
#include "game/combat/health.h"
#include "game/match/carried_cells.h"
#include "game/match/modes/battle_royale_pickups.h"
#include "game/match_ui/combatant_overhead_hud_controller.h"
#include "game/match_ui/local_kill_feedback.h"
#include "game/match_ui/match_intro_controller.h"
#include "game/match_ui/prototype_combat_hud.h"
#include "game/scenes/arena_layout.h"
#include "tests/fakes/window_shot.h"
#include "tests/game/match_ui/match_screens_fixture.h"

namespace brasswold::match_ui::testing {
namespace {

namespace render = engine::render;
using engine::Vector3;

class MatchScreensGLTest : public MatchScreensTest {
 protected:
  static void SetUpTestSuite() {
    open_ = brasswold::testing::OpenHiddenWindow("match_screens_gl_tests");
  }
  static void TearDownTestSuite() {
    Runtime::Reset();
    render::Host::Close();
  }
  void SetUp() override {
    if (!open_) GTEST_SKIP() << "no display for an OpenGL context";
    MatchScreensTest::SetUp();
  }
  // Draws a frame and reads it back: rows bottom-up, RGBA.
  void Draw(const std::string& name) {
    FrameDriver::Step();
    brasswold::testing::WindowShot shot = brasswold::testing::PresentAndShoot(name);
    ASSERT_FALSE(shot.pixels.empty());
    width_ = shot.width;
    height_ = shot.height;
    pixels_ = std::move(shot.pixels);
  }
  // Pixels near `colour` in a box of canvas-sized pixels around a screen point.
  int CountNear(engine::Vector2 at, float halfWidth, float halfHeight,
                engine::ui::Color colour) const {
    int count = 0;
    for (int y = int(at.y - halfHeight); y <= int(at.y + halfHeight); ++y) {
      for (int x = int(at.x - halfWidth); x <= int(at.x + halfWidth); ++x) {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) continue;
        const size_t i = (size_t(y) * size_t(width_) + size_t(x)) * 4;
        const auto near = [&](float c, uint8_t v) { return std::abs(c * 255 - v) < 40; };
        count += near(colour.r, pixels_[i]) && near(colour.g, pixels_[i + 1]) &&
                 near(colour.b, pixels_[i + 2]);
      }
    }
    return count;
  }
  // The development run's overlay stays out of the pictures that are not about it.
  void WithoutDebugOverlay() {
    if (auto* overlay = engine::core::FindFirstObjectByType<PrototypeCombatHud>())
      overlay->SetEnabled(false);
  }
  // Keeps every combatant where the test puts it.
  void Freeze() {
    for (const auto& c : match->Combatants()) c->SetGameplayEnabled(false);
  }
  engine::Vector2 PlatePoint(const match::MatchCombatant* c) const {
    const Vector3 p = render::Camera::main()->WorldToScreenPoint(c->transform().position() +
                                                                 Vector3(0, 2.35f, 0));
    return {p.x, p.y + 40};
  }

  static inline bool open_ = false;
  std::vector<uint8_t> pixels_;
  int width_ = 0;
  int height_ = 0;
};

TEST_F(MatchScreensGLTest, AHiddenEnemyHasNoPlateAndThePlayersKillPops) {
  Enter(GameModeKind::Annihilation);
  WithoutDebugOverlay();
  Play();
  Freeze();
  const auto& roster = match->Combatants();
  match::MatchCombatant* seen = roster[3].get();
  match::MatchCombatant* hidden = roster[4].get();
  // The player six metres from a bush bed in the middle of the arena, one enemy in the open,
  // one in the bush.
  const scenes::ArenaLayout& layout = scenes::FoundryLayout();
  Vector3 bush(1e9f);
  for (int y = 0; y < layout.Height(); ++y)
    for (int x = 0; x < layout.Width(); ++x)
      if (layout.At(x, y) == '*' && glm::length(layout.CellCentre(x, y)) < glm::length(bush))
        bush = layout.CellCentre(x, y);
  Player()->transform().SetPosition(bush + Vector3(-6, 0, -1));
  seen->transform().SetPosition(bush + Vector3(-10, 0, 3));
  hidden->transform().SetPosition(bush);
  for (int i = 0; i < 30; ++i) FrameDriver::Step();  // the camera settles
  ASSERT_FALSE(hidden->IsVisibleTo(Player()));
  Draw("plates-bush-annihilation");
  const CombatantOverheadHudController* plates = hud->CombatantOverheads();
  EXPECT_FALSE(plates->GetView(4)->gameObject()->activeSelf());
  EXPECT_TRUE(plates->GetView(3)->gameObject()->activeSelf());
  const engine::ui::Color enemy = CombatantOverheadView::EnemyNameColor();
  EXPECT_GT(CountNear(PlatePoint(seen), 80, 30, enemy), 10) << "the visible enemy's name";
  EXPECT_EQ(CountNear(PlatePoint(hidden), 40, 12, enemy), 0) << "no name over the bush";

  seen->CancelSpawnProtectionOnOffensiveAction();
  seen->Health()->ApplyDamage(1e9f, Player()->gameObject());
  for (int i = 0; i < 5; ++i) FrameDriver::Step();
  ASSERT_TRUE(hud->GetComponent<LocalKillFeedback>()->IsShowing());
  Draw("kill-pop");
  const float w = static_cast<float>(width_);
  const float h = static_cast<float>(height_);
  EXPECT_GT(
      CountNear({w / 2, h / 2 + 150 * h / 720}, 200, 20, engine::ui::UiTheme::Default().accent),
      50);
}

TEST_F(MatchScreensGLTest, BattleRoyaleCratesShowTheirBarsOverThem) {
  Enter(GameModeKind::BattleRoyale);
  WithoutDebugOverlay();
  Play();
  Freeze();
  const CombatantOverheadHudController* plates = hud->CombatantOverheads();
  ASSERT_GT(plates->CrateViewCount(), 0);
  // The player beside the first crate: its bar floats over it, facing the camera.
  const CrateHealthOverheadView* bar = plates->GetCrateView(0);
  const Vector3 crate = bar->Crate()->transform().position();
  Player()->transform().SetPosition(crate + Vector3(-3, 0, -2));
  for (int i = 0; i < 40; ++i) FrameDriver::Step();
  Draw("plates-battle-royale");
  ASSERT_TRUE(bar->gameObject()->activeInHierarchy());
  const Vector3 at = render::Camera::main()->WorldToScreenPoint(bar->transform().position());
  EXPECT_GT(CountNear({at.x, at.y}, 40, 12, engine::ui::UiTheme::Default().crateBarFillColor), 30);
}

TEST_F(MatchScreensGLTest, TheIntroCountsDownOverEveryParticipant) {
  Enter(GameModeKind::BattleRoyale);
  WithoutDebugOverlay();
  auto* intro = engine::core::FindFirstObjectByType<MatchIntroController>();
  while (match->CountdownRemaining() > 1.5f) FrameDriver::Step();
  Draw("intro-starts-in-2");
  EXPECT_TRUE(intro->IsVisible());
  EXPECT_EQ(TextOf(intro->countdownLabel),
            engine::text::Format(localization::GameLocalization::T("STARTS IN {0}"), 2));
  EXPECT_EQ(intro->ParticipantCount(), static_cast<int32_t>(match->Combatants().size()));
}

TEST_F(MatchScreensGLTest, DevelopmentRunsDrawTheDebugOverlay) {
  Enter(GameModeKind::ReactorRush);
  Play();
  Freeze();
  for (int i = 0; i < 30; ++i) FrameDriver::Step();
  auto* overlay = engine::core::FindFirstObjectByType<PrototypeCombatHud>();
  ASSERT_TRUE(overlay);
  Draw("debug-overlay");
  const std::vector<uint8_t> with = pixels_;
  overlay->SetEnabled(false);
  Draw("debug-overlay-off");
  // The combat box at (16, 16), 330 x 205, top-left origin; the picture's rows run bottom-up.
  int changed = 0;
  for (int y = height_ - 16 - 205; y < height_ - 16; ++y) {
    for (int x = 16; x < 16 + 330; ++x) {
      const size_t i = (size_t(y) * size_t(width_) + size_t(x)) * 4;
      changed += with[i] != pixels_[i] || with[i + 1] != pixels_[i + 1];
    }
  }
  EXPECT_GT(changed, 330 * 205 / 2) << "the box covers its corner";
}

TEST_F(MatchScreensGLTest, EveryModeDrawsItsHudMidMatchInEnglishAndFrench) {
  const std::vector<std::pair<GameModeKind, const char*>> modes = {
      {GameModeKind::Annihilation, "annihilation"},
      {GameModeKind::ReactorRush, "reactor-rush"},
      {GameModeKind::SoloFFA, "solo-ffa"},
      {GameModeKind::BattleRoyale, "battle-royale"}};
  for (const auto& [mode, name] : modes) {
    SCOPED_TRACE(name);
    localization::GameLocalization::UseForThisRun(localization::GameLanguage::English);
    Enter(mode);
    WithoutDebugOverlay();
    Play();
    if (mode == GameModeKind::ReactorRush) {
      // The player's side holds the target, so the control countdown shows too.
      Freeze();
      Player()->CarriedCells()->TryAdd(match->ActiveDefinition()->HeldCellTarget());
    }
    for (int i = 0; i < 20; ++i) FrameDriver::Step();
    Draw(std::string("hud-") + name + "-en");
    // The clock's panel at the top centre.
    const engine::ui::Color panel = engine::ui::UiTheme::Default().panel;
    EXPECT_GT(CountNear({width_ * 0.5f, height_ * (1 - 42.0f / 720)}, width_ * 0.05f,
                        height_ * 0.03f, panel),
              200);
    const std::string english = TextOf(hud->healthLabel);
    localization::GameLocalization::UseForThisRun(localization::GameLanguage::French);
    Draw(std::string("hud-") + name + "-fr");
    EXPECT_NE(TextOf(hud->healthLabel), english) << "the language switch redraws the HUD";
  }
}

TEST_F(MatchScreensGLTest, TheResultScreenAfterAWinAndALossInEnglishAndFrench) {
  Enter(GameModeKind::Annihilation);
  WithoutDebugOverlay();
  Play();
  const engine::ui::UiTheme& theme = engine::ui::UiTheme::Default();
  // The banner across the top of the result card.
  const auto bannerPixels = [this](engine::ui::Color colour) {
    return CountNear({width_ * 0.5f, height_ * (1 - 148.0f / 720)}, width_ * 0.25f, height_ * 0.05f,
                     colour);
  };
  // The reward cards are settled half a second after the screen shows.
  const auto settle = [] {
    for (int i = 0; i < 40; ++i) FrameDriver::Step();
  };
  match->FinishMatch(common::TeamId::Blue);
  settle();
  Draw("result-victory-en");
  EXPECT_GT(bannerPixels(theme.victoryBannerColor), 2000);
  localization::GameLocalization::UseForThisRun(localization::GameLanguage::French);
  Draw("result-victory-fr");
  EXPECT_GT(bannerPixels(theme.victoryBannerColor), 2000);

  match->StartNewMatch();
  Play();
  match->FinishMatch(common::TeamId::Red);
  settle();
  Draw("result-defeat-fr");
  EXPECT_GT(bannerPixels(theme.defeatBannerColor), 2000);
  EXPECT_EQ(bannerPixels(theme.victoryBannerColor), 0) << "no banner of the earlier match";
  localization::GameLocalization::UseForThisRun(localization::GameLanguage::English);
  Draw("result-defeat-en");
  EXPECT_GT(bannerPixels(theme.defeatBannerColor), 2000);
}

}  // namespace
}  // namespace brasswold::match_ui::testing
