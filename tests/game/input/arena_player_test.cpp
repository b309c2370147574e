// The player's slot of a match started in the window: its hero is driven by the keyboard and
// mouse, not by a bot, in every gameplay scene.

#include <gtest/gtest.h>

#include <string_view>

#include "engine/input/devices.h"
#include "game/bots/bot_tank_command_source.h"
#include "game/combat/tank_weapon.h"
#include "game/frontend/frontend_session_state.h"
#include "game/game.h"
#include "game/input/player_input_router.h"
#include "game/match/match_combatant.h"
#include "game/match/match_controller.h"
#include "game/scenes/arena_scenes.h"
#include "tests/game/input/input_fixture.h"

namespace brasswold::input::testing {
namespace {

using common::GameModeKind;
using engine::Vector2;
using engine::Vector3;
using engine::input::Key;
using engine::input::MouseButton;

// Plays one short script for each pairing of mode and scene: begin a session, load the scene, wait
// out the countdown, then walk, aim and shoot with scripted devices. The session state is global,
// so it is cleared before and after each case. The checks read the hero's position and ammo, the
// outcome of the input rather than the input itself.
struct ArenaCase {
  GameModeKind mode;
  std::string_view scene;
};

class ArenaPlayerTest : public InputFixture, public ::testing::WithParamInterface<ArenaCase> {
 protected:
  void SetUp() override {
    InputFixture::SetUp();
    // A function-local static runs the registration once per process, although SetUp runs again
    // for each case.
    static const bool registered = [] {
      brasswold::RegisterGame();
      return true;
    }();
    (void)registered;
    engine::core::Runtime::SetHeadless(false);
    scenes::SetBotsOnly(false);
    frontend::FrontendSessionState::Clear();
  }
  void TearDown() override {
    frontend::FrontendSessionState::Clear();
    InputFixture::TearDown();
  }
};

TEST_P(ArenaPlayerTest, TheKeyboardAndMouseDriveThePlayersHero) {
  // Must come before the load: two cases open the Quarry scene with different modes, so the scene
  // name alone cannot settle the mode checked below.
  frontend::FrontendSessionState::BeginMatch(GetParam().mode, "scout");
  ASSERT_TRUE(engine::core::SceneManager::LoadImmediate(GetParam().scene));
  Frame();
  auto* match = engine::core::FindFirstObjectByType<match::MatchController>();
  ASSERT_TRUE(match);
  EXPECT_EQ(match->ActiveModeKind(), GetParam().mode);
  match::MatchCombatant* player = match->PlayerCombatant();
  ASSERT_TRUE(player);
  EXPECT_FALSE(player->GetComponent<bots::BotTankCommandSource>());
  ASSERT_TRUE(player->GetComponent<PlayerInputRouter>());
  // The extra 0.1 s, about six frames of 1/60 s, carries the match past the end of the countdown.
  Wait(match->CountdownRemaining() + 0.1);
  ASSERT_EQ(match->State(), common::MatchState::Playing);

  // Walk east (D) then north (Z on any layout's ZQSD), aiming at the screen's corner.
  S::MoveMouse(Vector2(1200, 100));
  const Vector3 start = player->transform().position();
  S::Press(Key::D);
  Wait(0.5);
  S::Release(Key::D);
  const Vector3 afterEast = player->transform().position();
  EXPECT_GT(afterEast.x - start.x, 0.4f);
  S::Press(Key::Z);
  Wait(0.5);
  S::Release(Key::Z);
  EXPECT_GT(player->transform().position().z - afterEast.z, 0.4f);

  // The left button fires the hero's attack.
  auto* weapon = player->GetComponent<combat::TankWeapon>();
  ASSERT_TRUE(weapon);
  const int32_t ammo = weapon->CurrentAmmo();
  S::PressMouse(MouseButton::Left);
  Wait(0.3);
  S::ReleaseMouse(MouseButton::Left);
  // Less than, not exactly one less: the button is held for about 18 frames, which may fit more
  // than one shot.
  EXPECT_LT(weapon->CurrentAmmo(), ammo);
}

// Named by mode because gtest needs unique names and the Quarry scene appears twice.
INSTANTIATE_TEST_SUITE_P(
    Scenes, ArenaPlayerTest,
    ::testing::Values(ArenaCase{GameModeKind::Annihilation, scenes::kFoundryScene},
                      ArenaCase{GameModeKind::ReactorRush, scenes::kReactorScene},
                      ArenaCase{GameModeKind::SoloFFA, scenes::kQuarryScene},
                      ArenaCase{GameModeKind::BattleRoyale, scenes::kQuarryScene}),
    [](const auto& info) { return std::string(common::ToString(info.param.mode)); });

}  // namespace
}  // namespace brasswold::input::testing
