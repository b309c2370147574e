#pragma once
// An Annihilation match in the Foundry with the touch controls chosen in the settings, played
// by scripted fingers on the real on-screen controls of a 1280 x 720 screen: the stick, the
// attack pad and the ultimate pad, found where the touch layout put them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/math/vector_math.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/preferences.h"
#include "engine/ui/rect_transform.h"
#include "game/bots/bot_tank_command_source.h"
#include "game/characters/tank_loadout_definition.h"
#include "game/frontend/frontend_session_state.h"
#include "game/game.h"
#include "game/input/mobile_tank_command_source.h"
#include "game/input/player_input_router.h"
#include "game/loadout/tank_loadout_controller.h"
#include "game/match/match_combatant.h"
#include "game/match/match_controller.h"
#include "game/match_ui/mobile_aim_pad.h"
#include "game/match_ui/mobile_aim_preview.h"
#include "game/match_ui/mobile_controls_controller.h"
#include "game/match_ui/mobile_virtual_joystick.h"
#include "game/progression/local_hero_progression.h"
#include "game/scenes/arena_layout.h"
#include "game/scenes/arena_scenes.h"
#include "tests/game/input/input_fixture.h"

namespace brasswold::match_ui::testing {

using engine::Vector2;
using engine::Vector3;
using engine::core::GameObject;

class TouchPlayTest : public input::testing::InputFixture {
 protected:
  // Finger slots of the scripted hand.
  static constexpr int kStickFinger = 0;
  static constexpr int kAimFinger = 1;

  void SetUp() override {
    InputFixture::SetUp();
    S::AddTouchscreen();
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

  // Loads the Foundry with the player on `hero` and the touch controls asked for, and waits
  // for the match to start.
  void StartMatch(const std::string& hero) {
    // The hero is the player's to play.
    progression::LocalHeroProgression::EnsureUnlockSchema();
    engine::platform::Preferences::SetInt(
        std::string(progression::LocalHeroProgression::KeyPrefix) + "Hero." + hero + ".Unlocked",
        1);
    settings::GameSettings::SetControls(input::PlayerInputMode::Mobile);
    frontend::FrontendSessionState::BeginMatch(common::GameModeKind::Annihilation, hero);
    ASSERT_TRUE(engine::core::SceneManager::LoadImmediate(scenes::kFoundryScene));
    Frame();
    match = engine::core::FindFirstObjectByType<match::MatchController>();
    ASSERT_TRUE(match);
    player = match->PlayerCombatant();
    ASSERT_TRUE(player);
    source = player->GetComponent<input::MobileTankCommandSource>();
    controls = engine::core::FindFirstObjectByType<MobileControlsController>();
    ASSERT_TRUE(source);
    ASSERT_TRUE(controls);
    Wait(match->CountdownRemaining() + 0.1);
    ASSERT_EQ(match->State(), common::MatchState::Playing);
    ASSERT_TRUE(controls->IsMobileActive());
    ASSERT_EQ(player->GetComponent<loadout::TankLoadoutController>()->Current()->TankId(), hero);
  }

  // Every bot stands where it is put and does nothing; returns them in roster order.
  std::vector<match::MatchCombatant*> FreezeBots() {
    std::vector<match::MatchCombatant*> bots;
    for (const auto& member : match->Combatants()) {
      match::MatchCombatant* c = member.get();
      if (!c || c == player) continue;
      if (auto* brain = c->GetComponent<bots::BotTankCommandSource>()) GameObject::Destroy(brain);
      // A motor without commands leaves the body as it goes.
      if (auto* body = c->Body()) body->SetVelocity(Vector3(0, 0, 0));
      bots.push_back(c);
    }
    Frame();
    return bots;
  }

  // Cell (x, row) of the Foundry as drawn, north row 0.
  static Vector3 Cell(int x, int row) {
    const scenes::ArenaLayout& layout = scenes::FoundryLayout();
    return layout.CellCentre(x, layout.Height() - 1 - row);
  }
  static void Place(match::MatchCombatant* c, Vector3 at) { c->transform().SetPosition(at); }

  // Screen pixels of a rectangle's centre (the overlay canvas draws in pixels).
  static Vector2 Centre(const engine::ui::RectTransform* rect) {
    const auto corners = rect->GetWorldCorners();
    return Vector2(corners[0].x + corners[2].x, corners[0].y + corners[2].y) * 0.5f;
  }
  MobileAimPad* Pad(input::TankDiscreteAction action) const {
    for (MobileAimPad* pad : controls->gameObject()->GetComponentsInChildren<MobileAimPad>(true))
      if (pad->Action() == action) return pad;
    return nullptr;
  }
  Vector2 PadCentre(input::TankDiscreteAction action) const {
    return Centre(Pad(action)->inputArea.get());
  }
  // Pixels on screen from the pad's centre to where its knob stops.
  float PadRadiusPixels(input::TankDiscreteAction action) const {
    MobileAimPad* pad = Pad(action);
    return pad->Radius() * pad->inputArea->absoluteWorldScale().x;
  }
  Vector2 StickCentre() const { return Centre(controls->joystickCapture.get()); }

  // A finger drags the attack pad `offset` pixels from its centre and lifts there.
  void Flick(Vector2 offset,
             input::TankDiscreteAction action = input::TankDiscreteAction::Primary) {
    const Vector2 at = PadCentre(action);
    S::TouchDown(kAimFinger, at);
    Frame();
    S::TouchMove(kAimFinger, at + offset * 0.5f);
    Frame();
    S::TouchMove(kAimFinger, at + offset);
    Frame();
    S::TouchUp(kAimFinger, at + offset);
    Frame();
  }
  void Tap(input::TankDiscreteAction action = input::TankDiscreteAction::Primary) {
    const Vector2 at = PadCentre(action);
    S::TouchDown(kAimFinger, at);
    Frame();
    S::TouchUp(kAimFinger, at);
    Frame();
  }

  // The flat direction from the player toward a point, and the screen direction of a yaw
  // (the arena camera looks north: screen up is world +Z).
  Vector3 Toward(Vector3 at) const {
    Vector3 d = at - player->transform().position();
    d.y = 0;
    return engine::math::Normalized(d);
  }
  static Vector2 Screen(Vector3 flat) { return engine::math::Normalized(Vector2(flat.x, flat.z)); }

  match::MatchController* match = nullptr;
  match::MatchCombatant* player = nullptr;
  input::MobileTankCommandSource* source = nullptr;
  MobileControlsController* controls = nullptr;
};

}  // namespace brasswold::match_ui::testing
