// The window build's view of bush concealment, in pixels: a hidden enemy leaves the ground
// showing where it stands, the hidden player's own hero is blended over the ground at 70%, and
// both are drawn solid again once revealed. Skipped where no OpenGL context can be had.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/core.h"
#include "engine/render/camera.h"
#include "engine/render/host.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "game/cover/bush_patch_builder.h"
#include "tests/game/cover/bush_fixture.h"

namespace brasswold::maps::testing {
namespace {

namespace render = engine::render;

class BushGLTest : public BushTest {
 protected:
  static void SetUpTestSuite() {
    engine::core::LogCapture quiet;
    render::WindowOptions o;
    o.title = "bush_gl_tests";
    o.width = 96;
    o.height = 96;
    o.hidden = true;
    o.vsync = false;
    open_ = render::Host::Open(o);
  }
  static void TearDownTestSuite() {
    Runtime::Reset();
    render::Host::Close();
  }
  void SetUp() override {
    if (!open_) GTEST_SKIP() << "no display for an OpenGL context";
    BushTest::SetUp();
  }

  static Vector4 Pixel(const std::vector<uint8_t>& px, int w, Vector3 screen) {
    const size_t i = (size_t(int(screen.y)) * size_t(w) + size_t(int(screen.x))) * 4;
    return Vector4(px[i], px[i + 1], px[i + 2], px[i + 3]) / 255.0f;
  }
  static bool Near(Vector4 a, Vector4 b, float tol = 0.04f) {
    const Vector4 d = glm::abs(a - b);
    return d.r <= tol && d.g <= tol && d.b <= tol;
  }

  static inline bool open_ = false;
};

TEST_F(BushGLTest, HiddenEnemiesVanishAndTheHiddenPlayerIsTranslucent) {
  // Two bushes 8 m apart on a blue floor, seen from straight above.
  GameObject* west = cover::BuildBushPatch(nullptr, Vector3(-4, 0, 0), 2, 2);
  GameObject* east = cover::BuildBushPatch(nullptr, Vector3(4, 0, 0), 2, 2);
  GameObject* floor = render::CreatePrimitive(render::PrimitiveType::Box, "Floor");
  floor->transform().SetPosition(Vector3(0, -0.6f, 0));
  floor->transform().SetLocalScale(Vector3(30, 1, 30));
  floor->GetComponent<render::MeshRenderer>()->SetSharedMaterial(
      render::CreateUnlitMaterial(Vector4(0, 0, 1, 1), "Floor"));

  Body player = MakeBody("Player", TeamId::Blue, true, Vector3(-4, 0, 0));
  Body enemy = MakeBody("Enemy", TeamId::Red, false, Vector3(4, 0, 0));
  for (const Body* b : {&player, &enemy}) {
    b->model->SetSharedMaterial(render::CreateUnlitMaterial(Vector4(1, 1, 1, 1), "Hero"));
    b->model->transform().SetLocalScale(Vector3(1.5f, 1, 1.5f));
    b->shot->gameObject()->SetActive(false);
    b->weapon3d->SetEnabled(false);
    b->effectRenderer->SetEnabled(false);
  }
  BuildMatch({&player, &enemy});
  // The grass conceals but is not drawn here, so that only the heroes and the floor show.
  for (GameObject* patch : {west, east}) {
    std::vector<render::Renderer*> grass;
    patch->GetComponentsInChildren(grass, true);
    for (render::Renderer* r : grass) r->SetEnabled(false);
  }

  auto target = render::RenderTexture::Create(96, 96, 24, 1);
  GameObject* eye = GameObject::Create("Camera");
  eye->transform().SetPosition(Vector3(0, 20, 0));
  eye->transform().SetRotation(engine::math::Euler(90, 0, 0));
  auto* camera = eye->AddComponent<render::Camera>();
  camera->SetTargetTexture(target);
  camera->SetBackgroundColor(Vector4(0, 0, 0, 1));
  camera->SetFieldOfView(50);
  const Vector3 playerPixel = camera->WorldToScreenPoint(Vector3(-4, 1, 0));
  const Vector3 enemyPixel = camera->WorldToScreenPoint(Vector3(4, 1, 0));

  Step();
  render::RenderSystem::RenderFrame();
  auto px = target->ReadPixels();
  ASSERT_EQ(px.size(), 96u * 96u * 4u);
  EXPECT_TRUE(Near(Pixel(px, 96, enemyPixel), Vector4(0, 0, 1, 1)));  // only the floor
  EXPECT_TRUE(Near(Pixel(px, 96, playerPixel), Vector4(0.7f, 0.7f, 1.0f, 1), 0.05f));

  // Revealed (the enemy was hit, the player fired): both solid white.
  enemy.health->ApplyDamage(1.0f, player.object);
  player.weapon->Fired.Raise();
  Step();
  render::RenderSystem::RenderFrame();
  px = target->ReadPixels();
  EXPECT_TRUE(Near(Pixel(px, 96, enemyPixel), Vector4(1, 1, 1, 1)));
  EXPECT_TRUE(Near(Pixel(px, 96, playerPixel), Vector4(1, 1, 1, 1)));
}

}  // namespace
}  // namespace brasswold::maps::testing
