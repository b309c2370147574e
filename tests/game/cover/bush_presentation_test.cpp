// What the local player sees: hidden enemies not drawn (their projectiles in flight still
// are), the player's own hero translucent while it hides, the grass around it faded, and every
// translucent copy made once.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/core.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "game/cover/bush_patch_builder.h"
#include "game/maps/map_meshes.h"
#include "tests/game/cover/bush_fixture.h"

namespace brasswold::maps::testing {
namespace {

using engine::render::Material;
using engine::render::RenderSystem;

class BushPresentationTest : public BushTest {
 protected:
  void SetUp() override {
    BushTest::SetUp();
    engine::render::Screen::ResetForTests();
    RenderSystem::StartNull();
    // Looking straight down on the patch from high up: everything nearby is in view.
    GameObject* eye = GameObject::Create("Camera");
    eye->transform().SetPosition(Vector3(0, 40, 0));
    eye->transform().SetRotation(engine::math::Euler(90, 0, 0));
    eye->AddComponent<engine::render::Camera>()->SetFarClipPlane(200);
    patch = cover::BuildBushPatch(nullptr, Vector3(0), 3, 3);
  }
  void TearDown() override {
    RenderSystem::Stop();
    BushTest::TearDown();
  }

  static bool Drawn(const engine::render::Renderer* renderer) {
    const auto& draws = RenderSystem::lastFrameDraws();
    return std::any_of(draws.begin(), draws.end(),
                       [renderer](const auto& d) { return d.renderer == renderer; });
  }

  void BuildPair(Vector3 enemyAt, Vector3 playerAt) {
    enemy = MakeBody("Enemy", TeamId::Red, false, enemyAt);
    player = MakeBody("Player", TeamId::Blue, true, playerAt);
    mate = MakeBody("Mate", TeamId::Blue, false, Vector3(-2, 0, 2));
    BuildMatch({&player, &enemy, &mate});
    enemy.effect->SetVisibilityOwner(enemy.object);
  }

  std::vector<GameObject*> Tiles() const {
    std::vector<GameObject*> tiles;
    for (size_t i = 0; i < patch->transform().childCount(); ++i) {
      tiles.push_back(patch->transform().GetChild(i)->gameObject());
    }
    return tiles;
  }
  static engine::render::Renderer* RendererOf(GameObject* tile) {
    return tile->GetComponent<engine::render::Renderer>();
  }

  GameObject* patch = nullptr;
  Body enemy, player, mate;
};

TEST_F(BushPresentationTest, AHiddenEnemyIsNotDrawnButItsShotInFlightIs) {
  BuildPair(Vector3(0), Vector3(12, 0, 0));
  Step(2);
  EXPECT_FALSE(Drawn(enemy.model));
  EXPECT_FALSE(Drawn(enemy.weapon3d));
  EXPECT_FALSE(Drawn(enemy.effectRenderer));
  EXPECT_TRUE(Drawn(enemy.shot));
  EXPECT_TRUE(Drawn(player.model));
  // Hiding uses the draw switch: the switches the combatant and its animation own are left.
  EXPECT_TRUE(enemy.model->enabled());
  EXPECT_TRUE(enemy.weapon3d->enabled());
  EXPECT_TRUE(enemy.model->forceRenderingOff());
  EXPECT_FALSE(enemy.shot->forceRenderingOff());

  // A hit reveals it in the same frame; its attached effect follows at the frame's end.
  enemy.health->ApplyDamage(5.0f, player.object);
  EXPECT_FALSE(enemy.model->forceRenderingOff());
  Step();
  EXPECT_TRUE(Drawn(enemy.model));
  EXPECT_TRUE(Drawn(enemy.weapon3d));
  Step();
  EXPECT_TRUE(Drawn(enemy.effectRenderer));

  // Hidden again once the reveal is over.
  Step(55);
  EXPECT_FALSE(Drawn(enemy.model));
  EXPECT_FALSE(Drawn(enemy.effectRenderer));
  // The player walking up to it sees it.
  player.Place(Vector3(3.5f, 0, 0));
  Step();
  EXPECT_TRUE(Drawn(enemy.model));
}

TEST_F(BushPresentationTest, TeammatesAreAlwaysDrawn) {
  BuildPair(Vector3(20, 0, 20), Vector3(12, 0, 0));
  mate.Place(Vector3(0));
  Step(2);
  EXPECT_TRUE(mate.stealth()->IsConcealed());
  EXPECT_TRUE(Drawn(mate.model));
  EXPECT_FALSE(mate.model->forceRenderingOff());
  // A teammate never fades: only the player's own hero does.
  EXPECT_EQ(mate.model->sharedMaterial(), ModelMaterial());
}

TEST_F(BushPresentationTest, TheHiddenPlayerTurnsTranslucentUntilAnEnemyComesNear) {
  BuildPair(Vector3(12, 0, 0), Vector3(0));
  Step();
  ASSERT_TRUE(player.stealth()->IsOwnerFaded());
  const std::shared_ptr<Material> faded = player.model->sharedMaterial();
  ASSERT_NE(faded, ModelMaterial());
  EXPECT_EQ(faded->name(), "Body (Bush owner fade)");
  EXPECT_NEAR(faded->color().a, 0.9f * 0.7f, 1e-5f);
  EXPECT_TRUE(faded->isTransparent());
  EXPECT_TRUE(Drawn(player.model));  // seen by itself, translucent
  // Only the model fades; what it holds keeps its own look.
  EXPECT_NE(player.weapon3d->sharedMaterial()->name(), faded->name());

  // A transparent draw in the transparent queue.
  bool transparent = false;
  for (const auto& d : RenderSystem::lastFrameDraws()) {
    if (d.renderer == player.model) transparent = d.transparent && d.queue == 3000;
  }
  EXPECT_TRUE(transparent);

  const int copies = World()->FadedMaterialCount();
  enemy.Place(Vector3(3, 0, 0));
  Step();
  EXPECT_FALSE(player.stealth()->IsOwnerFaded());
  EXPECT_EQ(player.model->sharedMaterial(), ModelMaterial());
  enemy.Place(Vector3(12, 0, 0));
  Step();
  EXPECT_EQ(player.model->sharedMaterial(), faded);  // the same copy again
  // After an attack the player is revealed: opaque at once.
  player.weapon->Fired.Raise();
  EXPECT_EQ(player.model->sharedMaterial(), ModelMaterial());
  Step(60);
  EXPECT_EQ(player.model->sharedMaterial(), faded);
  EXPECT_EQ(World()->FadedMaterialCount(), copies);
}

TEST_F(BushPresentationTest, GrassAroundTheHiddenPlayerFadesInSteps) {
  GameObject* far = cover::BuildGrassTile(nullptr, Vector3(0, 0, 30));
  GameObject* middle = cover::BuildGrassTile(nullptr, Vector3(0, 0, 5));
  BuildPair(Vector3(20, 0, 20), Vector3(0));
  Step();
  cover::BushStealthWorld* world = World();
  for (GameObject* tile : Tiles()) {
    SCOPED_TRACE(tile->transform().position().x);
    const auto& material = RendererOf(tile)->sharedMaterial();
    ASSERT_NE(material, cover::GrassMaterial());
    EXPECT_EQ(material->name(), "Bush Grass (Bush readability)");
    EXPECT_NEAR(material->color().a, 0.2f, 1e-5f);  // step 8
    EXPECT_TRUE(material->isTransparent());
  }
  EXPECT_EQ(RendererOf(far)->sharedMaterial(), cover::GrassMaterial());
  // The middle tile's nearest point lies between 2.5 m and 5 m: a lower step, less faded.
  const engine::Bounds box = RendererOf(middle)->bounds();
  const float distance = box.min().z;
  ASSERT_GT(distance, 2.5f);
  ASSERT_LT(distance, 4.5f);
  const int step =
      cover::BushGrassPresentation::StepOf(cover::BushGrassPresentation::FadeAt(distance, 5.0f));
  ASSERT_LT(step, 8);
  EXPECT_NEAR(RendererOf(middle)->sharedMaterial()->color().a,
              cover::BushGrassPresentation::StepAlpha(step, 0.2f), 1e-5f);
  EXPECT_EQ(world->GrassFadedRendererCount(), 10);

  // Standing still: no new copies, no material swaps.
  const int copies = world->FadedMaterialCount();
  const auto shown = RendererOf(middle)->sharedMaterial();
  Step(30);
  EXPECT_EQ(world->FadedMaterialCount(), copies);
  EXPECT_EQ(RendererOf(middle)->sharedMaterial(), shown);

  // Leaving the bushes brings every tile back on the next frame.
  player.Place(Vector3(12, 0, 0));
  Step();
  for (GameObject* tile : Tiles())
    EXPECT_EQ(RendererOf(tile)->sharedMaterial(), cover::GrassMaterial());
  EXPECT_EQ(RendererOf(middle)->sharedMaterial(), cover::GrassMaterial());
  EXPECT_EQ(world->GrassFadedRendererCount(), 0);

  // Back in, then dead: restored again; walking in and out reuses the copies.
  player.Place(Vector3(0));
  Step();
  EXPECT_NE(RendererOf(Tiles()[4])->sharedMaterial(), cover::GrassMaterial());
  player.health->ApplyDamage(1000.0f, nullptr);
  Step();
  for (GameObject* tile : Tiles())
    EXPECT_EQ(RendererOf(tile)->sharedMaterial(), cover::GrassMaterial());
  EXPECT_EQ(world->FadedMaterialCount(), copies);
}

TEST_F(BushPresentationTest, GrassFadesWhileThePlayerIsRevealedInsideABush) {
  // The grass follows the player standing in a bush, not its concealment.
  BuildPair(Vector3(2, 0, 0), Vector3(0));
  Step();
  EXPECT_FALSE(player.stealth()->IsOwnerFaded());
  EXPECT_EQ(player.model->sharedMaterial(), ModelMaterial());
  EXPECT_EQ(World()->GrassFadedRendererCount(), 9);
}

TEST_F(BushPresentationTest, GrassFadingFollowsTheRadiusAndTheBoundsOfRegistration) {
  auto settings = std::make_shared<cover::BushStealthSettings>();
  settings->ConfigureGrass(
      {MapMeshes::GrassTile(0), MapMeshes::GrassTile(1)},
      engine::Bounds::FromCenterExtents(Vector3(0, 1, 0), Vector3(1, 1.5f, 1)));
  engine::assets::Resources::Override(cover::BushStealthSettings::ResourceName, settings);
  GameObject* far = cover::BuildGrassTile(nullptr, Vector3(0, 0, 30));
  BuildPair(Vector3(20, 0, 20), Vector3(0));
  Step();
  ASSERT_NE(RendererOf(Tiles()[4])->sharedMaterial(), cover::GrassMaterial());

  // A tile moved next to the player after registration fades as if it had stayed.
  far->transform().SetPosition(Vector3(2, 0, 0));
  Step();
  EXPECT_EQ(RendererOf(far)->sharedMaterial(), cover::GrassMaterial());

  // Radius 0: nothing fades, and what was faded is restored.
  settings->ConfigurePresentation(0.7f, 0.2f, 0.0f, nullptr);
  Step();
  for (GameObject* tile : Tiles())
    EXPECT_EQ(RendererOf(tile)->sharedMaterial(), cover::GrassMaterial());
  EXPECT_EQ(World()->GrassFadedRendererCount(), 0);
}

TEST_F(BushPresentationTest, FadeStepsAndOpacities) {
  struct Case {
    float distance;
    float fade;
  };
  // r = 5: full within 2.5 m, smoothstep out to 5 m.
  const Case cases[] = {{0.0f, 1.0f},     {2.5f, 1.0f}, {3.0f, 0.896f}, {3.75f, 0.5f},
                        {4.9f, 0.00467f}, {5.0f, 0.0f}, {50.0f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    EXPECT_NEAR(cover::BushGrassPresentation::FadeAt(c.distance, 5.0f), c.fade, 1e-4f);
  }
  EXPECT_EQ(cover::BushGrassPresentation::StepOf(0.896f), 8);
  EXPECT_EQ(cover::BushGrassPresentation::StepOf(0.5f), 4);
  EXPECT_EQ(cover::BushGrassPresentation::StepOf(0.02f), 1);
  EXPECT_EQ(cover::BushGrassPresentation::FadeAt(1.0f, 0.0f), 0.0f);
  EXPECT_FLOAT_EQ(cover::BushGrassPresentation::StepAlpha(8, 0.2f), 0.2f);
  EXPECT_FLOAT_EQ(cover::BushGrassPresentation::StepAlpha(4, 0.2f), 0.6f);
  EXPECT_FLOAT_EQ(cover::BushGrassPresentation::StepAlpha(0, 0.2f), 1.0f);
}

TEST_F(BushPresentationTest, CopiesAreMadeOncePerMaterialAndPerStep) {
  BuildPair(Vector3(20, 0, 20), Vector3(12, 0, 0));
  cover::BushStealthWorld* world = World();
  const int before = world->FadedMaterialCount();
  auto base = engine::render::CreateLitMaterial(Vector4(1), "Stone");
  auto fade = world->GetFadedMaterial(base);
  EXPECT_EQ(world->GetFadedMaterial(base), fade);
  auto grass = world->GetGrassMaterial(base, 3, 0.5f);
  // The alpha of the first request for a step is the one kept.
  EXPECT_EQ(world->GetGrassMaterial(base, 3, 0.9f), grass);
  EXPECT_FLOAT_EQ(grass->color().a, 0.5f);
  EXPECT_NE(world->GetGrassMaterial(base, 4, 0.5f), grass);
  EXPECT_EQ(world->FadedMaterialCount(), before + 3);
  EXPECT_EQ(world->GetFadedMaterial(nullptr), nullptr);
  EXPECT_EQ(world->GetGrassMaterial(nullptr, 1, 0.5f), nullptr);
  EXPECT_EQ(world->FadedMaterialCount(), before + 3);
}

TEST_F(BushPresentationTest, ANewModelFadesWithItsOwnMaterialsAndTheOldOneIsRestored) {
  BuildPair(Vector3(12, 0, 0), Vector3(0));
  Step();
  ASSERT_NE(player.model->sharedMaterial(), ModelMaterial());
  auto otherLook = engine::render::CreateLitMaterial(Vector4(0.9f, 0.1f, 0.1f, 1), "Other");
  GameObject* rig =
      engine::render::CreatePrimitive(engine::render::PrimitiveType::Box, "Rig", player.object);
  auto* newModel = rig->GetComponent<engine::render::MeshRenderer>();
  newModel->SetSharedMaterial(otherLook);
  player.match->SetTankRenderers({newModel});
  EXPECT_EQ(player.model->sharedMaterial(), ModelMaterial());
  Step();
  EXPECT_EQ(newModel->sharedMaterial()->name(), "Other (Bush owner fade)");
  EXPECT_EQ(player.model->sharedMaterial(), ModelMaterial());
}

TEST_F(BushPresentationTest, RemovingTheBushSystemRestoresEverything) {
  // Both in the bush, 5.7 m apart: each hidden from the other.
  BuildPair(Vector3(2, 0, 2), Vector3(-2, 0, -2));
  Step();
  ASSERT_TRUE(player.stealth()->IsOwnerFaded());
  ASSERT_TRUE(enemy.model->forceRenderingOff());
  ASSERT_GT(World()->GrassFadedRendererCount(), 0);
  GameObject::Destroy(World());
  for (GameObject* tile : Tiles())
    EXPECT_EQ(RendererOf(tile)->sharedMaterial(), cover::GrassMaterial());
  EXPECT_EQ(player.model->sharedMaterial(), ModelMaterial());
  EXPECT_FALSE(enemy.model->forceRenderingOff());
  Step();
  EXPECT_TRUE(Drawn(enemy.model));
}

TEST_F(BushPresentationTest, ADeadEnemyIsHiddenUnlessItsDeathIsShowing) {
  BuildPair(Vector3(20, 0, 20), Vector3(12, 0, 0));
  Step();
  ASSERT_TRUE(Drawn(enemy.weapon3d));
  // Killed in the open, a plain body without a death animation is no longer shown.
  enemy.health->ApplyDamage(1000.0f, nullptr);
  Step();
  EXPECT_TRUE(enemy.weapon3d->forceRenderingOff());
  // A new life shows it again.
  enemy.match->ResetRuntimeState();
  Step();
  EXPECT_FALSE(enemy.weapon3d->forceRenderingOff());
}

}  // namespace
}  // namespace brasswold::maps::testing
