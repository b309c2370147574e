// The lobby's hero preview and the touch scaling of lobby panels.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/platform/preferences.h"
#include "engine/render/light.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "game/characters/character_catalog.h"
#include "game/characters/hero_definition.h"
#include "game/characters/tank_loadout_definition.h"
#include "game/input/input_presentation_service.h"
#include "game/lobby/lobby_mobile_scale.h"
#include "game/lobby/tank_menu_preview_controller.h"
#include "game/settings/game_settings.h"

namespace brasswold::lobby {
namespace {

using engine::Vector3;
using engine::core::GameObject;
using engine::core::SceneManager;
namespace render = engine::render;

// A model with a visible and a hidden part, both casting and receiving shadows as authored.
GameObject* BuildRig(GameObject* parent) {
  GameObject* root = GameObject::Create("Rig", parent);
  // A scale other than 1, so a test can tell the template's own scale from a reset one and from
  // the 1.3 of a presentation.
  root->transform().SetLocalScale({2, 2, 2});
  render::CreatePrimitive(render::PrimitiveType::Box, "Body", root);
  GameObject* hidden = render::CreatePrimitive(render::PrimitiveType::Sphere, "Spare", root);
  hidden->SetActive(false);
  return root;
}

// Runs the preview against a small injected catalogue. "recruit" has a model but no presentation,
// "vexa" has both, and "ghost" is a known hero with no model to show. Tests build a stage through
// Preview, call ShowTank and then look at the objects under the visual root.
class PreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::core::Runtime::Reset();
    rig_ = std::make_shared<engine::core::ObjectTemplate>("Test/Rig", &BuildRig);
    auto presentation = std::make_shared<characters::CharacterVisualDefinition>();
    presentation->Configure("", nullptr, Vector3(0.5f, 0, 0.25f), 1.3f);
    catalog_ = std::make_shared<characters::CharacterCatalog>();
    catalog_->Configure({Hero("recruit", rig_, nullptr), Hero("vexa", rig_, presentation),
                         Hero("ghost", nullptr, nullptr)});
    // From here on, lookups by hero id use this catalogue until TearDown resets the cache. Without
    // that reset the next test could still find these heroes.
    characters::CharacterCatalog::InjectForTests(catalog_);
  }
  void TearDown() override {
    // The loadouts point back at their heroes; undo the cycles.
    for (const auto& hero : catalog_->Heroes())
      hero->Loadout()->Configure(hero->Id(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    characters::CharacterCatalog::ResetCache();
    engine::core::Runtime::Reset();
  }

  // Hero and loadout refer to each other, so both are created before either is configured. They
  // hold each other through shared pointers, which is why TearDown has to break the link. A null
  // visual gives a hero that can be found but not shown.
  static std::shared_ptr<characters::HeroDefinition> Hero(
      const std::string& id, std::shared_ptr<engine::core::ObjectTemplate> visual,
      std::shared_ptr<characters::CharacterVisualDefinition> presentation) {
    auto hero = std::make_shared<characters::HeroDefinition>();
    auto loadout = std::make_shared<characters::TankLoadoutDefinition>();
    hero->Configure(id, id, characters::HeroRarity::Rare, loadout, presentation);
    loadout->Configure(id, hero, nullptr, nullptr, nullptr, nullptr, visual);
    return hero;
  }

  // The fields are assigned after AddComponent with no construction scope, so the controller has
  // them by the time ShowTank is called but not while it is being added. The placeholder stands
  // for what the stage displays before a hero is chosen.
  TankMenuPreviewController* Preview() {
    GameObject* stage = GameObject::Create("Stage");
    auto* preview = stage->AddComponent<TankMenuPreviewController>();
    preview->visualRoot = GameObject::Create("Visual Root", stage);
    preview->initialVisual = GameObject::Create("Placeholder", preview->visualRoot.get());
    return preview;
  }
  // Lists the children of the visual root whose names begin with "Preview_", which leaves the
  // placeholder out. Tests step a frame before calling it, so that an instance replaced by
  // ShowTank is gone and not counted.
  static std::vector<std::string> Instances(TankMenuPreviewController* preview) {
    std::vector<std::string> names;
    engine::core::Transform& root = preview->visualRoot->transform();
    for (size_t i = 0; i < root.childCount(); ++i) {
      GameObject* child = root.GetChild(i)->gameObject();
      if (child->name().rfind("Preview_", 0) == 0) names.push_back(child->name());
    }
    return names;
  }

  std::shared_ptr<engine::core::ObjectTemplate> rig_;
  std::shared_ptr<characters::CharacterCatalog> catalog_;
};

TEST_F(PreviewTest, ShowsOneInstanceOfTheHeroWithoutShadows) {
  TankMenuPreviewController* preview = Preview();
  ASSERT_TRUE(preview->ShowTank("recruit"));
  // Asking again for the hero already on display succeeds and must not add a second instance.
  ASSERT_TRUE(preview->ShowTank("recruit"));
  engine::core::FrameDriver::Step();
  EXPECT_EQ(Instances(preview), std::vector<std::string>{"Preview_recruit"});
  EXPECT_FALSE(preview->initialVisual->activeSelf());
  GameObject* shown = preview->SpawnedVisual();
  // No presentation: at the root's origin, at the template's own scale.
  EXPECT_EQ(shown->transform().localPosition(), Vector3(0, 0, 0));
  EXPECT_EQ(shown->transform().localScale(), Vector3(2, 2, 2));
  // Passing true includes inactive objects. Without it the hidden Spare would be missed here and
  // could cast shadows as soon as something switched it on.
  const auto renderers = shown->GetComponentsInChildren<render::Renderer>(true);
  ASSERT_EQ(renderers.size(), 2u) << "the hidden part too";
  for (const render::Renderer* r : renderers) {
    EXPECT_EQ(r->shadowCastingMode(), render::ShadowCastingMode::Off);
    EXPECT_FALSE(r->receiveShadows());
  }

  // Another letter case is another id: a new instance replaces the first.
  ASSERT_TRUE(preview->ShowTank("RECRUIT"));
  engine::core::FrameDriver::Step();
  // The catalogue finds the hero whatever the letter case, but the controller compares and names
  // instances by the id exactly as it was passed.
  EXPECT_EQ(Instances(preview), std::vector<std::string>{"Preview_RECRUIT"});
}

TEST_F(PreviewTest, APresentationPlacesAndScalesTheHero) {
  TankMenuPreviewController* preview = Preview();
  ASSERT_TRUE(preview->ShowTank("vexa"));
  EXPECT_EQ(preview->CurrentTankId(), "vexa");
  EXPECT_EQ(preview->SpawnedVisual()->transform().localPosition(), Vector3(0.5f, 0, 0.25f));
  // The presentation's scale replaces the template's 2. Multiplying the two would give 2.6.
  EXPECT_EQ(preview->SpawnedVisual()->transform().localScale(), Vector3(1.3f, 1.3f, 1.3f));
}

TEST_F(PreviewTest, WhatCannotBeShownKeepsTheCurrentPreview) {
  TankMenuPreviewController* preview = Preview();
  ASSERT_TRUE(preview->ShowTank("vexa"));
  // Three ways to fail: a hero without a model, an id the catalogue does not hold, and an empty
  // id. Each has to be refused before the current instance is touched, so vexa stays on display as
  // the single instance.
  for (const char* id : {"ghost", "nobody", ""}) {
    EXPECT_FALSE(preview->ShowTank(id)) << id;
    EXPECT_EQ(preview->CurrentTankId(), "vexa");
  }
  engine::core::FrameDriver::Step();
  EXPECT_EQ(Instances(preview), std::vector<std::string>{"Preview_vexa"});

  // With no root to attach to, even a hero that could be shown is refused.
  preview->visualRoot = nullptr;
  EXPECT_FALSE(preview->ShowTank("recruit"));
}

TEST_F(PreviewTest, TheMenuScenesLightsCastNoShadows) {
  // One builder serves both scenes, so the scene's name is the sole difference between them. The
  // light is authored with soft shadows and switched off, so the controller has to reach inactive
  // lights as well.
  auto build = [](engine::core::Scene&) {
    GameObject* lights = GameObject::Create("Lights");
    GameObject* key = GameObject::Create("Key", lights);
    key->AddComponent<render::Light>()->SetShadows(render::LightShadows::Soft);
    key->SetActive(false);
    GameObject::Create("Stage")->AddComponent<TankMenuPreviewController>();
  };
  for (const char* path : {"Test/BW_MainMenu", "Test/BW_Gallery"}) {
    SceneManager::Register(path, build);
    ASSERT_TRUE(SceneManager::LoadImmediate(path));
    auto* light = engine::core::FindFirstObjectByType<render::Light>(true);
    ASSERT_NE(light, nullptr);
    // Both sides are booleans: the main menu must have lost its shadows, and the gallery must have
    // kept them although it holds the same controller.
    EXPECT_EQ(light->shadows() == render::LightShadows::None,
              std::string(path) == "Test/BW_MainMenu")
        << path;
  }
}

TEST(LobbyScaleRuleTest, OnlyALandscapeTouchScreenEnlarges) {
  struct Case {
    bool touch;
    int width;
    int height;
    float factor;
    float scale;
  };
  // On a landscape touch screen the factor is held between 1.15 and 1.25, so 1.2 passes through, 2
  // becomes 1.25 and 1 becomes 1.15. Portrait, square and non-touch screens give 1, so the width
  // has to be strictly greater than the height.
  for (const Case& c : {Case{true, 2400, 1080, 1.2f, 1.2f}, Case{true, 2400, 1080, 2, 1.25f},
                        Case{true, 2400, 1080, 1, 1.15f}, Case{true, 1080, 2400, 1.2f, 1},
                        Case{true, 1080, 1080, 1.2f, 1}, Case{false, 2400, 1080, 1.2f, 1}}) {
    EXPECT_FLOAT_EQ(LobbyMobileScale::ScaleFor(c.touch, c.width, c.height, c.factor), c.scale)
        << c.touch << " " << c.width << "x" << c.height << " " << c.factor;
  }
}

TEST(LobbyScaleTest, FollowsThePresentationAndTheScreen) {
  // This test has no fixture, so it clears the shared runtime and preferences itself, here and
  // again at its end.
  engine::core::Runtime::Reset();
  engine::platform::Preferences::DeleteAll();
  engine::render::Screen::SetSize(2400, 1080);
  GameObject* panel = engine::ui::CreateUiObject("Panel");
  auto* rect = panel->GetComponent<engine::ui::RectTransform>();
  rect->SetAnchoredPosition({40, -40});
  panel->transform().SetLocalScale({1, 1, 1});
  auto* scale = panel->AddComponent<LobbyMobileScale>();
  EXPECT_EQ(panel->transform().localScale(), Vector3(1, 1, 1)) << "keyboard and mouse";

  // Started before the controls setting changes, so the switch to touch arrives as a notification.
  // The scale is then checked without stepping a frame.
  input::InputPresentationService::EnsureInitialized();
  settings::GameSettings::SetControls(input::PlayerInputMode::Mobile);
  ASSERT_TRUE(input::InputPresentationService::IsTouch());
  EXPECT_FLOAT_EQ(panel->transform().localScale().x, 1.2f) << "on the change notification";
  // The offset grows along with the panel, by 16 on both axes, away from the anchor. Multiplying
  // it by the scale alone would give 48, so the position is not simply scaled.
  EXPECT_EQ(rect->anchoredPosition(), engine::Vector2(56, -56));

  // Turned to portrait: restored on the next late frame.
  engine::render::Screen::SetSize(1080, 2400);
  engine::core::FrameDriver::Step();
  EXPECT_FLOAT_EQ(panel->transform().localScale().x, 1.0f);
  EXPECT_EQ(rect->anchoredPosition(), engine::Vector2(40, -40));

  engine::render::Screen::SetSize(2400, 1080);
  engine::core::FrameDriver::Step();
  // Back at 1.2 and not 1.2 × 1.2 = 1.44, because the enlargement starts again from the authored
  // size. Disabling then restores scale and offset at once, with no frame in between.
  EXPECT_FLOAT_EQ(panel->transform().localScale().x, 1.2f);
  scale->SetEnabled(false);
  EXPECT_FLOAT_EQ(panel->transform().localScale().x, 1.0f) << "disabled: as authored";
  EXPECT_EQ(rect->anchoredPosition(), engine::Vector2(40, -40));

  input::InputPresentationService::ResetStatics();
  engine::render::Screen::ResetForTests();
  engine::platform::Preferences::DeleteAll();
  engine::core::Runtime::Reset();
}

}  // namespace
}  // namespace brasswold::lobby
