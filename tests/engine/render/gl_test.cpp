// Pixel tests of the OpenGL back end: small scenes drawn off-screen (render textures) and into
// the window, read back and checked.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "engine/core/core.h"
#include "engine/render/camera.h"
#include "engine/render/host.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/overlay.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "game/scenes/dev/engine_demo.h"

namespace engine::render {
namespace {

using engine::core::GameObject;

class GLTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    engine::core::LogCapture quiet;
    WindowOptions o;
    o.title = "render_gl_tests";
    o.width = 160;
    o.height = 120;
    o.hidden = true;
    o.vsync = false;
    open_ = Host::Open(o);
  }
  static void TearDownTestSuite() {
    engine::core::Runtime::Reset();
    Host::Close();
  }
  void SetUp() override {
    if (!open_) GTEST_SKIP() << "no display for an OpenGL context";
    engine::core::Runtime::Reset();
    RenderSettings::Reset();
  }
  void TearDown() override { engine::core::Runtime::Reset(); }

  // A camera at z = -5 looking along +Z at the origin.
  static Camera* MakeCamera(std::shared_ptr<RenderTexture> target, Vector4 background) {
    auto* go = GameObject::Create("Camera");
    go->transform().SetPosition(Vector3(0, 0, -5));
    auto* cam = go->AddComponent<Camera>();
    cam->SetTargetTexture(std::move(target));
    cam->SetBackgroundColor(background);
    cam->SetFieldOfView(60);
    return cam;
  }

  // A primitive drawn in one unlit colour.
  static GameObject* UnlitPrimitive(Vector4 color, PrimitiveType type, std::string name = {}) {
    auto* go = CreatePrimitive(type, std::move(name));
    go->GetComponent<MeshRenderer>()->SetSharedMaterial(CreateUnlitMaterial(color));
    return go;
  }

  static Vector4 Pixel(const std::vector<uint8_t>& px, int w, int x, int y) {
    const uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
    return Vector4(p[0], p[1], p[2], p[3]) / 255.0f;
  }

  static bool Near(Vector4 a, Vector4 b, float tol = 0.03f) {
    Vector4 d = glm::abs(a - b);
    return d.r <= tol && d.g <= tol && d.b <= tol;
  }

  static inline bool open_ = false;
};

TEST_F(GLTest, OffscreenQuadCoversTheCentreAndNotTheCorners) {
  auto rt = RenderTexture::Create(64, 64, 24, 4);
  MakeCamera(rt, Vector4(0, 0, 1, 1));
  auto* quad = UnlitPrimitive(Vector4(1, 0, 0, 1), PrimitiveType::Quad, "Quad");
  quad->transform().SetLocalScale(Vector3(2, 2, 1));
  RenderSystem::RenderFrame();
  auto px = rt->ReadPixels();
  ASSERT_EQ(px.size(), 64u * 64u * 4u);
  EXPECT_TRUE(Near(Pixel(px, 64, 32, 32), Vector4(1, 0, 0, 1)));
  EXPECT_TRUE(Near(Pixel(px, 64, 1, 1), Vector4(0, 0, 1, 1)));
  EXPECT_TRUE(Near(Pixel(px, 64, 62, 62), Vector4(0, 0, 1, 1)));
}

TEST_F(GLTest, ScreenUpIsWorldUpAndRightIsWorldRight) {
  auto rt = RenderTexture::Create(64, 64, 24, 1);
  MakeCamera(rt, Vector4(0, 0, 0, 1));
  // A green box up and to the right of centre, a red one down and to the left.
  auto* up = UnlitPrimitive(Vector4(0, 1, 0, 1), PrimitiveType::Box);
  up->transform().SetPosition(Vector3(1, 1, 0));
  auto* down = UnlitPrimitive(Vector4(1, 0, 0, 1), PrimitiveType::Box);
  down->transform().SetPosition(Vector3(-1, -1, 0));
  RenderSystem::RenderFrame();
  auto px = rt->ReadPixels();
  Camera* cam = Camera::main() ? Camera::main() : Camera::allCameras()[0];
  Vector3 sUp = cam->WorldToScreenPoint(Vector3(1, 1, 0));
  Vector3 sDown = cam->WorldToScreenPoint(Vector3(-1, -1, 0));
  EXPECT_GT(sUp.x, 32);
  EXPECT_GT(sUp.y, 32);
  EXPECT_TRUE(Near(Pixel(px, 64, int(sUp.x), int(sUp.y)), Vector4(0, 1, 0, 1)));
  EXPECT_TRUE(Near(Pixel(px, 64, int(sDown.x), int(sDown.y)), Vector4(1, 0, 0, 1)));
}

TEST_F(GLTest, TransparentQueueBlendsOverOpaqueWithoutWritingDepth) {
  auto rt = RenderTexture::Create(32, 32, 24, 1);
  MakeCamera(rt, Vector4(0, 0, 0, 1));
  auto* back = UnlitPrimitive(Vector4(1, 0, 0, 1), PrimitiveType::Quad);
  back->transform().SetLocalScale(Vector3(4, 4, 1));
  // Half-transparent green in front, set up the way game code makes a material transparent.
  auto glass = CreateUnlitMaterial(Vector4(0, 1, 0, 0.5f));
  glass->SetFloat("_Surface", 1);
  glass->SetFloat("_SrcBlend", 5);
  glass->SetFloat("_DstBlend", 10);
  glass->SetFloat("_ZWrite", 0);
  glass->SetRenderQueue(3000);
  auto* front = CreatePrimitive(PrimitiveType::Quad);
  front->transform().SetPosition(Vector3(0, 0, -1));
  front->transform().SetLocalScale(Vector3(4, 4, 1));
  front->GetComponent<MeshRenderer>()->SetSharedMaterial(glass);
  RenderSystem::RenderFrame();
  auto px = rt->ReadPixels();
  EXPECT_TRUE(Near(Pixel(px, 32, 16, 16), Vector4(0.5f, 0.5f, 0, 1), 0.05f));
  // The opaque quad was drawn first even though the transparent one was created after it.
  const auto& draws = RenderSystem::lastFrameDraws();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_FALSE(draws[0].transparent);
  EXPECT_TRUE(draws[1].transparent);
}

TEST_F(GLTest, LitSurfaceFacingTheLightIsBrighterThanOneFacingAway) {
  auto rt = RenderTexture::Create(64, 64, 24, 1);
  MakeCamera(rt, Vector4(0, 0, 0, 1));
  RenderSettings::SetAmbientLight(Vector4(0.1f, 0.1f, 0.1f, 1));
  auto* lightGo = GameObject::Create("Sun");
  lightGo->transform().SetRotation(math::LookRotation(Vector3(0, 0, 1)));  // shines along +Z
  lightGo->AddComponent<Light>();
  auto* facing = CreatePrimitive(PrimitiveType::Quad);  // normal -Z: faces the light's source
  facing->transform().SetPosition(Vector3(-1, 0, 0));
  auto* away = CreatePrimitive(PrimitiveType::Quad);
  away->transform().SetPosition(Vector3(1, 0, 0));
  // Turned about Y so its front still faces the camera, tilted so it faces along +X.
  away->transform().SetRotation(math::Euler(0, 80, 0));
  RenderSystem::RenderFrame();
  auto px = rt->ReadPixels();
  Camera* cam = Camera::allCameras()[0];
  Vector3 a = cam->WorldToScreenPoint(Vector3(-1, 0, 0));
  Vector3 b = cam->WorldToScreenPoint(Vector3(1, 0, 0));
  float lit = Pixel(px, 64, int(a.x), int(a.y)).r;
  float dim = Pixel(px, 64, int(b.x), int(b.y)).r;
  EXPECT_GT(lit, 0.9f);
  EXPECT_LT(dim, lit - 0.3f);
}

// The back end keeps what a program's uniforms and the texture units hold between draws and
// frames; every change below must still reach the next frame. Three textured quads side by
// side, drawn back to front as A, B, A, where B's program is another one that binds its own
// texture to the same unit, and a lit quad.
TEST_F(GLTest, MaterialLightAndCameraChangesReachTheNextFrame) {
  auto rt = RenderTexture::Create(64, 64, 24, 1);
  Camera* cam = MakeCamera(rt, Vector4(0, 0, 0, 1));
  RenderSettings::SetAmbientLight(Vector4(0, 0, 0, 1));
  auto solid = [](Vector4 c) {
    auto t = Texture2D::Create(2, 2);
    t->Fill(c);
    return t;
  };
  auto see = [](const char* shader, std::shared_ptr<Texture> texture) {
    auto m = Material::Create(Shader::Find(shader));
    m->SetMainTexture(std::move(texture));
    m->SetRenderQueue(3000);  // back to front: A and B take turns
    return m;
  };
  auto red = solid(Vector4(1, 0, 0, 1));
  auto a = see("Brasswold/Unlit", red);
  auto b = see("Brasswold/Particles", solid(Vector4(0, 1, 0, 1)));
  auto lit = CreateLitMaterial(Vector4(1, 1, 1, 1));
  const Vector3 at[] = {{-1.8f, 0, 2}, {-0.6f, 0, 1}, {0.6f, 0, 0}, {1.8f, 0, 0}};
  MeshRenderer* quads[4];
  for (int i = 0; i < 4; ++i) {
    auto* go = CreatePrimitive(PrimitiveType::Quad);
    go->transform().SetPosition(at[i]);
    go->transform().SetLocalScale(Vector3(1.1f, 1.1f, 1));
    quads[i] = go->GetComponent<MeshRenderer>();
    quads[i]->SetSharedMaterial(i == 3 ? lit : i == 1 ? b : a);
  }
  auto* sun = GameObject::Create("Sun");
  sun->transform().SetRotation(math::LookRotation(Vector3(0, 0, 1)));
  Light* light = sun->AddComponent<Light>();

  struct Step {
    const char* what;
    std::function<void()> change;
    Vector4 expected[4];
  };
  const Vector4 kRed(1, 0, 0, 1), kGreen(0, 1, 0, 1), kBlue(0, 0, 1, 1), kWhite(1, 1, 1, 1);
  const Vector4 kHalfRed(0.5f, 0, 0, 1), kDim(0.5f, 0.5f, 0.5f, 1), kAny(-1);
  Step steps[] = {
      {"as built", [] {}, {kRed, kGreen, kRed, kWhite}},
      {"the material's colour",
       [&] { a->SetColor(Vector4(0.5f, 0.5f, 0.5f, 1)); },
       {kHalfRed, kGreen, kHalfRed, kWhite}},
      {"the material's texture",
       [&] { a->SetMainTexture(solid(kBlue)); },
       {kDim * kBlue, kGreen, kDim * kBlue, kWhite}},
      {"back to the first texture, then its pixels",
       [&] {
         a->SetColor(kWhite);
         a->SetMainTexture(red);
         red->Fill(kBlue);
       },
       {kBlue, kGreen, kBlue, kWhite}},
      {"a property block on one renderer",
       [&] {
         MaterialPropertyBlock block;
         block.SetColor("_BaseColor", kDim);
         quads[0]->SetPropertyBlock(block);
       },
       {kDim * kBlue, kGreen, kBlue, kWhite}},
      {"the block cleared",
       [&] { quads[0]->SetPropertyBlock(MaterialPropertyBlock()); },
       {kBlue, kGreen, kBlue, kWhite}},
      {"the light", [&] { light->SetIntensity(0.5f); }, {kBlue, kGreen, kBlue, kDim}},
      // The lit quad's highlight follows the eye: not compared.
      {"the camera",
       [&] { cam->transform().SetPosition(Vector3(1.2f, 0, -5)); },
       {kBlue, kGreen, kBlue, kAny}},
  };
  for (const Step& step : steps) {
    step.change();
    RenderSystem::RenderFrame();
    auto px = rt->ReadPixels();
    for (int i = 0; i < 4; ++i) {
      Vector3 s = cam->WorldToScreenPoint(at[i]);
      if (step.expected[i] == kAny) continue;
      EXPECT_TRUE(Near(Pixel(px, 64, int(s.x), int(s.y)), step.expected[i], 0.05f))
          << step.what << ": quad " << i;
    }
  }
}

TEST_F(GLTest, MapGradientShaderRunsFromItsFirstColourToItsSecond) {
  auto rt = RenderTexture::Create(32, 32, 24, 1);
  MakeCamera(rt, Vector4(0, 0, 0, 1));
  RenderSettings::SetAmbientLight(Vector4(1, 1, 1, 1));  // no lights: colours come out as given
  auto m = Material::Create(Shader::Find("Brasswold/Maps/HuntGradient"), "Ground");
  m->SetColor("_Color1", Vector4(1, 0, 0, 1));
  m->SetColor("_Color2", Vector4(0, 0, 1, 1));
  auto* quad = CreatePrimitive(PrimitiveType::Quad);
  quad->transform().SetLocalScale(Vector3(6, 6, 1));
  quad->GetComponent<MeshRenderer>()->SetSharedMaterial(m);
  RenderSystem::RenderFrame();
  auto px = rt->ReadPixels();
  Vector4 bottom = Pixel(px, 32, 16, 1), top = Pixel(px, 32, 16, 30);
  EXPECT_GT(bottom.r, 0.7f);
  EXPECT_LT(bottom.b, 0.3f);
  EXPECT_GT(top.b, 0.7f);
  EXPECT_LT(top.r, 0.3f);
}

TEST_F(GLTest, ForcedOffAndCulledRenderersDrawNothing) {
  auto rt = RenderTexture::Create(32, 32, 24, 1);
  Camera* cam = MakeCamera(rt, Vector4(0, 0, 0, 1));
  cam->SetCullingMask(~(1u << 31));
  auto* hidden = CreatePrimitive(PrimitiveType::Quad);
  hidden->transform().SetLocalScale(Vector3(4, 4, 1));
  hidden->GetComponent<MeshRenderer>()->SetForceRenderingOff(true);
  auto* otherLayer = CreatePrimitive(PrimitiveType::Quad);
  otherLayer->transform().SetLocalScale(Vector3(4, 4, 1));
  otherLayer->SetLayer(31);
  RenderSystem::RenderFrame();
  auto px = rt->ReadPixels();
  EXPECT_TRUE(Near(Pixel(px, 32, 16, 16), Vector4(0, 0, 0, 1)));
}

TEST_F(GLTest, LineAndBillboardsAppearWhereTheyAre) {
  auto rt = RenderTexture::Create(64, 64, 24, 1);
  Camera* cam = MakeCamera(rt, Vector4(0, 0, 0, 1));
  auto* lineGo = GameObject::Create("Line");
  auto* line = lineGo->AddComponent<LineRenderer>();
  line->SetPositionCount(2);
  line->SetPosition(0, Vector3(-3, 1, 0));
  line->SetPosition(1, Vector3(3, 1, 0));
  line->SetWidth(0.3f);
  line->SetColor(Vector4(0, 1, 0, 1));
  auto* bbGo = GameObject::Create("Billboards");
  auto* bb = bbGo->AddComponent<BillboardBatch>();
  bb->SetSharedMaterial(DefaultParticleMaterial());  // untextured: a solid square
  BillboardInstance i;
  i.position = Vector3(0, -1, 0);
  i.size = 0.8f;
  i.color = {255, 0, 0, 255};
  bb->SetInstances(std::span<const BillboardInstance>(&i, 1));
  RenderSystem::RenderFrame();
  auto px = rt->ReadPixels();
  Vector3 onLine = cam->WorldToScreenPoint(Vector3(1, 1, 0));
  Vector3 onBillboard = cam->WorldToScreenPoint(Vector3(0, -1, 0));
  EXPECT_TRUE(Near(Pixel(px, 64, int(onLine.x), int(onLine.y)), Vector4(0, 1, 0, 1)));
  EXPECT_TRUE(Near(Pixel(px, 64, int(onBillboard.x), int(onBillboard.y)), Vector4(1, 0, 0, 1)));
  EXPECT_TRUE(Near(Pixel(px, 64, 32, 32), Vector4(0, 0, 0, 1)));
}

TEST_F(GLTest, OverlayAndRenderTextureReachTheWindowAndTheScreenshot) {
  // An off-screen camera fills a texture with green; the overlay shows it in the window's
  // bottom-left quarter over a red screen camera.
  auto rt = RenderTexture::Create(16, 16, 0, 1);
  MakeCamera(rt, Vector4(0, 1, 0, 1));
  MakeCamera(nullptr, Vector4(1, 0, 0, 1));
  int w = Screen::width(), h = Screen::height();
  OverlayBatch::frame().DrawQuad(Rect(0, 0, float(w) / 2, float(h) / 2), kFullUV, rt.get(),
                                 Vector4(1));
  Rect clip(float(w) / 2, 0, float(w), float(h));
  OverlayBatch::frame().DrawQuad(Rect(0, float(h) / 2, float(w), float(h) / 2), kFullUV, nullptr,
                                 Vector4(0, 0, 1, 1), &clip);
  RenderSystem::RenderFrame();
  auto path = (std::filesystem::temp_directory_path() / "brasswold_gl_test.png").string();
  Host::Present();  // the screenshot must draw the frame again after a swap
  ASSERT_TRUE(Host::SaveScreenshot(path));
  auto shot = Texture2D::LoadPng(path);
  std::remove(path.c_str());
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot->width(), w);
  EXPECT_TRUE(Near(shot->GetPixel(w / 4, h / 4), Vector4(0, 1, 0, 1)));          // raw image
  EXPECT_TRUE(Near(shot->GetPixel(3 * w / 4, h / 4), Vector4(1, 0, 0, 1)));      // scene
  EXPECT_TRUE(Near(shot->GetPixel(3 * w / 4, 3 * h / 4), Vector4(0, 0, 1, 1)));  // clipped quad
  EXPECT_TRUE(Near(shot->GetPixel(w / 4, 3 * h / 4), Vector4(1, 0, 0, 1)));      // clipped away
}

TEST_F(GLTest, WorldSpaceOverlayIsProjectedAndHiddenBehindGeometryWhenDepthTested) {
  Camera* cam = MakeCamera(nullptr, Vector4(0, 0, 0, 1));
  // A 2 x 2 plate at the origin, drawn in canvas units of 0.01 (a 200 x 200 canvas).
  Matrix4x4 canvas = math::TRS(Vector3(-1, -1, 0), math::Identity(), Vector3(0.01f));
  auto& batch = OverlayBatch::frame();
  batch.BeginWorldSpace(cam, canvas, /*depthTest=*/false);
  batch.DrawQuad(Rect(0, 0, 200, 200), kFullUV, nullptr, Vector4(0, 1, 0, 1));
  RenderSystem::RenderFrame();
  int w = 0, h = 0;
  auto px = RenderSystem::ReadScreenPixels(w, h);
  Vector3 centre = cam->WorldToScreenPoint(Vector3(0));
  Vector3 outside = cam->WorldToScreenPoint(Vector3(1.5f, 0, 0));
  EXPECT_TRUE(Near(Pixel(px, w, int(centre.x), int(centre.y)), Vector4(0, 1, 0, 1)));
  EXPECT_TRUE(Near(Pixel(px, w, int(outside.x), int(outside.y)), Vector4(0, 0, 0, 1)));
  // A red box between the camera and the plate hides it when the plate is depth tested.
  auto* box = UnlitPrimitive(Vector4(1, 0, 0, 1), PrimitiveType::Box);
  box->transform().SetPosition(Vector3(0, 0, -1));
  box->transform().SetLocalScale(Vector3(0.5f));
  for (bool depthTest : {false, true}) {
    batch.BeginWorldSpace(cam, canvas, depthTest);
    batch.DrawQuad(Rect(0, 0, 200, 200), kFullUV, nullptr, Vector4(0, 1, 0, 1));
    RenderSystem::RenderFrame();
    px = RenderSystem::ReadScreenPixels(w, h);
    Vector4 expected = depthTest ? Vector4(1, 0, 0, 1) : Vector4(0, 1, 0, 1);
    EXPECT_TRUE(Near(Pixel(px, w, int(centre.x), int(centre.y)), expected))
        << "depth test " << depthTest;
  }
}

TEST_F(GLTest, EngineDemoDrawsItsArenaAndItsPreview) {
  brasswold::scenes::dev::RegisterEngineDemoScene();
  ASSERT_TRUE(engine::core::SceneManager::LoadImmediate(brasswold::scenes::dev::kEngineDemoScene));
  engine::core::FrameDriver::StepFrames(30, 1.0 / 60.0);
  int w = 0, h = 0;
  auto px = RenderSystem::ReadScreenPixels(w, h);
  ASSERT_EQ(px.size(), size_t(w) * size_t(h) * 4);
  // The ground fills the middle of the view (green-grey, lit), not the camera's background.
  Vector4 middle = Pixel(px, w, w / 2, h / 3);
  EXPECT_GT(middle.g, middle.b);
  EXPECT_FALSE(Near(middle, Vector4(0.12f, 0.14f, 0.2f, 1)));
  // The preview texture shows the hero over its own background.
  Camera* preview = engine::core::FindObjectByName("PreviewCamera")->GetComponent<Camera>();
  auto rt = preview->targetTexture();
  auto shot = rt->ReadPixels();
  ASSERT_EQ(shot.size(), size_t(rt->width()) * size_t(rt->height()) * 4);
  int hero = 0;
  for (int y = 0; y < rt->height(); y += 4)
    for (int x = 0; x < rt->width(); x += 4)
      if (!Near(Pixel(shot, rt->width(), x, y), preview->backgroundColor(), 0.05f)) ++hero;
  EXPECT_GT(hero, 100);
  // Only the hero layer reaches the preview.
  for (const DrawRecord& d : RenderSystem::lastFrameDraws()) {
    if (d.camera != preview) continue;
    EXPECT_EQ(d.renderer->gameObject()->layer(), 8);
  }
}

}  // namespace
}  // namespace engine::render
