// The scene side of rendering with the null back end: camera order and maths, what gets drawn
// and in which order, materials and property blocks.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"

namespace engine::render {
namespace {

using engine::core::GameObject;

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::core::Runtime::Reset();
    Screen::ResetForTests();
    RenderSystem::StartNull();
  }
  void TearDown() override {
    RenderSystem::Stop();
    engine::core::Runtime::Reset();
  }
  static Camera* MakeCamera(const char* name, Vector3 pos, Vector3 lookAt) {
    auto* go = GameObject::Create(name);
    go->transform().SetPosition(pos);
    go->transform().SetRotation(math::LookRotation(lookAt - pos));
    return go->AddComponent<Camera>();
  }
  static MeshRenderer* Box(const char* name, Vector3 pos, std::shared_ptr<Material> m = nullptr) {
    auto* g = CreatePrimitive(PrimitiveType::Box, name);
    g->transform().SetPosition(pos);
    auto* r = g->GetComponent<MeshRenderer>();
    if (m) r->SetSharedMaterial(std::move(m));
    return r;
  }
  // A mesh 80 units wide along X, centred on its origin.
  static std::shared_ptr<Mesh> WideMesh() {
    auto mesh = Mesh::Create("Wide");
    std::vector<Vector3> v = {{-40, -1, -1}, {40, 1, 1}, {40, -1, 1}};
    std::vector<uint32_t> t = {0, 1, 2};
    mesh->SetVertices(v);
    mesh->SetTriangles(t);
    mesh->RecalculateBounds();
    return mesh;
  }
  static std::vector<std::string> DrawnNames() {
    std::vector<std::string> out;
    for (const DrawRecord& d : RenderSystem::lastFrameDraws())
      out.push_back(d.renderer->gameObject()->name());
    return out;
  }
};

TEST_F(SceneTest, OffscreenCamerasComeFirstThenByDepthAndTheMainCameraIsTheMarkedOne) {
  Camera* screenLow = MakeCamera("ScreenLow", Vector3(0, 0, -10), Vector3(0));
  Camera* screenHigh = MakeCamera("ScreenHigh", Vector3(0, 0, -10), Vector3(0));
  screenHigh->SetDepth(5);
  screenLow->SetDepth(1);
  Camera* thumb = MakeCamera("Thumb", Vector3(0, 0, -10), Vector3(0));
  thumb->SetTargetTexture(RenderTexture::Create(32, 32));
  thumb->SetDepth(100);
  auto order = Camera::allCameras();
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0], thumb);
  EXPECT_EQ(order[1], screenLow);
  EXPECT_EQ(order[2], screenHigh);
  // No camera marked: the first without a target texture.
  EXPECT_EQ(Camera::main(), screenLow);
  screenHigh->SetMain(true);
  EXPECT_EQ(Camera::main(), screenHigh);
  screenHigh->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), screenLow);
}

TEST_F(SceneTest, WorldToScreenAndScreenToRayAgree) {
  Screen::SetSize(800, 600);
  Camera* cam = MakeCamera("Cam", Vector3(0, 10, -10), Vector3(0, 0, 0));
  // The point looked at lands in the middle, at its distance in front of the camera.
  Vector3 s = cam->WorldToScreenPoint(Vector3(0, 0, 0));
  EXPECT_NEAR(s.x, 400, 1e-3f);
  EXPECT_NEAR(s.y, 300, 1e-3f);
  EXPECT_NEAR(s.z, std::sqrt(200.0f), 1e-3f);
  // A point to the right and nearer the top of the screen.
  Vector3 p(3, 0, 2);
  Vector3 sp = cam->WorldToScreenPoint(p);
  EXPECT_GT(sp.x, 400);
  EXPECT_GT(sp.y, 300);
  Ray r = cam->ScreenPointToRay(Vector2(sp));
  // The ray passes through p.
  Vector3 toP = p - r.origin;
  EXPECT_NEAR(glm::length(glm::cross(toP, r.direction)), 0.0f, 1e-3f);
  EXPECT_GT(glm::dot(toP, r.direction), 0);
  Vector3 back = cam->ScreenToWorldPoint(sp);
  EXPECT_NEAR(glm::distance(back, p), 0.0f, 1e-3f);
  Vector3 v = cam->WorldToViewportPoint(p);
  EXPECT_NEAR(v.x, sp.x / 800, 1e-5f);
  // A camera on a texture measures its own pixels.
  cam->SetTargetTexture(RenderTexture::Create(100, 50));
  EXPECT_EQ(cam->pixelWidth(), 100);
  EXPECT_NEAR(cam->WorldToScreenPoint(Vector3(0)).x, 50, 1e-3f);
}

// The view and projection matrices are kept between calls; every way the camera's placement
// or its lens can change must still reach the projected point: its own move and turn, a
// parent's, a new parent, the field of view, the clip planes, the screen, the viewport, an
// orthographic view and its size, a target texture.
TEST_F(SceneTest, ProjectionFollowsEveryMoveOfTheCamera) {
  auto* rig = GameObject::Create("Rig");
  auto* other = GameObject::Create("Other");
  other->transform().SetPosition(Vector3(0, 0, -4));
  Camera* cam = MakeCamera("Cam", Vector3(0, 0, -10), Vector3(0));
  cam->transform().SetParent(&rig->transform());
  auto apart = [](const Matrix4x4& a, const Matrix4x4& b) {
    float d = 0;
    for (int c = 0; c < 4; ++c) d += glm::length(a[c] - b[c]);
    return d;
  };
  // What a camera made afresh at the same world placement sees.
  auto fresh = [&] {
    auto* g = GameObject::Create("Fresh");
    g->transform().SetPositionAndRotation(cam->transform().position(), cam->transform().rotation());
    auto* probe = g->AddComponent<Camera>();
    probe->SetFieldOfView(cam->fieldOfView());
    probe->SetNearClipPlane(cam->nearClipPlane());
    probe->SetFarClipPlane(cam->farClipPlane());
    probe->SetRect(cam->rect());
    probe->SetOrthographic(cam->orthographic());
    probe->SetOrthographicSize(cam->orthographicSize());
    probe->SetTargetTexture(cam->targetTexture());
    Matrix4x4 m = probe->viewProjectionMatrix();
    GameObject::Destroy(g);
    return m;
  };
  const std::function<void()> moves[] = {
      [&] { cam->transform().SetPosition(Vector3(2, 1, -9)); },
      [&] { cam->transform().SetLocalRotation(engine::math::AngleAxis(20.0f, Vector3(0, 1, 0))); },
      [&] { rig->transform().SetPosition(Vector3(-3, 0, 1)); },
      [&] { rig->transform().SetLocalRotation(engine::math::AngleAxis(-15.0f, Vector3(1, 0, 0))); },
      [&] { cam->transform().SetParent(&other->transform(), false); },
      // The projection is kept as well: each thing it is made of.
      [&] { cam->SetFieldOfView(35.0f); },
      [&] { cam->SetNearClipPlane(0.7f); },
      [&] { Screen::SetSize(640, 600); },
      [&] { cam->SetRect(Rect(0, 0, 0.5f, 1)); },
      [&] { cam->SetOrthographic(true); },
      [&] { cam->SetOrthographicSize(9.0f); },
      [&] { cam->SetTargetTexture(RenderTexture::Create(300, 100)); },
  };
  Matrix4x4 before = cam->viewProjectionMatrix();
  for (size_t i = 0; i < std::size(moves); ++i) {
    SCOPED_TRACE(i);
    moves[i]();
    const Matrix4x4 now = cam->viewProjectionMatrix();
    EXPECT_GT(apart(now, before), 1e-3f);
    EXPECT_LT(apart(now, fresh()), 1e-4f);
    EXPECT_EQ(cam->viewProjectionMatrix(), now);  // asked again, unchanged
    before = now;
  }
}

TEST_F(SceneTest, OnlyVisibleRenderersOfTheCameraMaskAreDrawn) {
  Camera* cam = MakeCamera("Cam", Vector3(0, 0, -10), Vector3(0));
  cam->SetCullingMask(~(1u << 31));
  Box("Shown", Vector3(0));
  Box("ForcedOff", Vector3(1, 0, 0))->SetForceRenderingOff(true);
  Box("Disabled", Vector3(-1, 0, 0))->SetEnabled(false);
  Box("Inactive", Vector3(0, 1, 0))->gameObject()->SetActive(false);
  Box("Layer31", Vector3(0, -1, 0))->gameObject()->SetLayer(31);
  Box("Behind", Vector3(0, 0, -20));
  Box("NoMaterial", Vector3(0, 0, 1))->SetSharedMaterials({});
  auto noForward = CreateLitMaterial(Vector4(1));
  noForward->SetShaderPassEnabled("Forward", false);
  Box("PassOff", Vector3(0, 0, 2), noForward);
  engine::core::FrameDriver::Step();
  EXPECT_EQ(DrawnNames(), std::vector<std::string>{"Shown"});
  // Forcing off does not touch `enabled`, and switching it back shows the renderer again.
  auto* forced = engine::core::FindObjectByName("ForcedOff")->GetComponent<MeshRenderer>();
  EXPECT_TRUE(forced->enabled());
  forced->SetForceRenderingOff(false);
  engine::core::FrameDriver::Step();
  EXPECT_EQ(DrawnNames().size(), 2u);
}

TEST_F(SceneTest, TransparentDrawsFollowOpaquesBackToFront) {
  MakeCamera("Cam", Vector3(0, 0, -10), Vector3(0));
  auto glass = CreateLitMaterial(Vector4(1, 1, 1, 0.5f));
  glass->SetRenderQueue(render_queue::kTransparent);
  Box("GlassNear", Vector3(0, 0, -2), glass);
  Box("Solid", Vector3(0, 0, 3));
  Box("GlassFar", Vector3(0, 0, 2), glass);
  auto overlayQueue = CreateLitMaterial(Vector4(1));
  overlayQueue->SetRenderQueue(render_queue::kOverlay);
  Box("OnTop", Vector3(0, 0, 5), overlayQueue);
  engine::core::FrameDriver::Step();
  EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"Solid", "GlassFar", "GlassNear", "OnTop"}));
}

TEST_F(SceneTest, OpaqueDrawsGroupByMaterialThenRunFrontToBack) {
  MakeCamera("Cam", Vector3(0, 0, -10), Vector3(0));
  auto first = CreateLitMaterial(Vector4(1));
  auto second = CreateLitMaterial(Vector4(1));
  Box("SecondNear", Vector3(0, 0, -2), second);
  Box("FirstFar", Vector3(0, 0, 4), first);
  Box("SecondFar", Vector3(0, 0, 3), second);
  Box("FirstNear", Vector3(0, 0, 1), first);
  // A box gone NaN sorts as the farthest of its material instead of breaking the order.
  float nan = std::numeric_limits<float>::quiet_NaN();
  Box("FirstLost", Vector3(nan, 0, 0), first);
  Box("FirstTwin", Vector3(0, 0, 1), first);  // a tie: submission order
  engine::core::FrameDriver::Step();
  EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"FirstNear", "FirstTwin", "FirstFar",
                                                    "FirstLost", "SecondNear", "SecondFar"}));
}

TEST_F(SceneTest, EveryMaterialOfARendererIsOneDraw) {
  MakeCamera("Cam", Vector3(0, 0, -10), Vector3(0));
  auto* r = Box("Two", Vector3(0));
  r->SetSharedMaterials({CreateLitMaterial(Vector4(1)), CreateUnlitMaterial(Vector4(1))});
  engine::core::FrameDriver::Step();
  EXPECT_EQ(RenderSystem::lastFrameStats().drawCalls, 2);
}

TEST_F(SceneTest, InstanceMaterialIsMadeOnceAndSharedMaterialsStayUntouched) {
  auto shared = CreateLitMaterial(Vector4(1, 0, 0, 1), "Red");
  auto* a = Box("A", Vector3(0), shared);
  auto* b = Box("B", Vector3(1, 0, 0), shared);
  auto own = a->material();
  EXPECT_NE(own, shared);
  EXPECT_EQ(a->material(), own);
  own->SetColor(Vector4(0, 1, 0, 1));
  EXPECT_EQ(shared->color(), Vector4(1, 0, 0, 1));
  EXPECT_EQ(b->sharedMaterial(), shared);
  // Setting the shared material again drops the instance.
  a->SetSharedMaterial(shared);
  EXPECT_EQ(a->sharedMaterial(), shared);
  EXPECT_NE(a->material(), own);
}

TEST_F(SceneTest, CopiedRenderersDrawOnTheirOwn) {
  MakeCamera("Cam", Vector3(0, 0, -10), Vector3(0));
  auto* original = Box("Original", Vector3(0));
  GameObject* copy = engine::core::Instantiate(original->gameObject());
  copy->transform().SetPosition(Vector3(1, 0, 0));
  engine::core::FrameDriver::Step();
  EXPECT_EQ(RenderSystem::lastFrameDraws().size(), 2u);
  engine::core::GameObject::Destroy(original->gameObject());
  engine::core::FrameDriver::Step();
  EXPECT_EQ(DrawnNames().size(), 1u);
}

TEST_F(SceneTest, TransparencyRecipeGivesBlendingWithoutDepthWrites) {
  auto m = CreateLitMaterial(Vector4(1));
  EXPECT_FALSE(m->renderState().blend);
  EXPECT_TRUE(m->renderState().zWrite);
  // The recipe game code applies to fade a surface.
  m->SetFloat("_Surface", 1);
  m->SetFloat("_Blend", 0);
  m->SetFloat("_SrcBlend", 5);
  m->SetFloat("_DstBlend", 10);
  m->SetFloat("_ZWrite", 0);
  m->EnableKeyword("_SURFACE_TYPE_TRANSPARENT");
  m->DisableKeyword("_ALPHATEST_ON");
  m->SetOverrideTag("RenderType", "Transparent");
  m->SetRenderQueue(3000);
  m->SetShaderPassEnabled("ShadowCaster", false);
  Material::State st = m->renderState();
  EXPECT_TRUE(st.blend);
  EXPECT_EQ(st.srcBlend, 5);
  EXPECT_EQ(st.dstBlend, 10);
  EXPECT_FALSE(st.zWrite);
  EXPECT_TRUE(m->isTransparent());
  EXPECT_EQ(m->GetTag("RenderType"), "Transparent");
  EXPECT_TRUE(m->IsKeywordEnabled("_SURFACE_TYPE_TRANSPARENT"));
  EXPECT_FALSE(m->GetShaderPassEnabled("ShadowCaster"));
  EXPECT_TRUE(m->GetShaderPassEnabled("Forward"));
  // A clone is independent.
  auto c = Material::Clone(*m);
  c->SetRenderQueue(2000);
  EXPECT_EQ(m->renderQueue(), 3000);
  EXPECT_NE(c->id(), m->id());
  EXPECT_TRUE(c->HasProperty("_BaseColor"));
  EXPECT_FALSE(c->HasProperty("_Color1"));
  c->SetColor("_Color1", Vector4(1));
  EXPECT_TRUE(c->HasProperty("_Color1"));
}

TEST_F(SceneTest, PropertyBlockOverridesWithoutTouchingTheMaterial) {
  auto* r = Box("Gas", Vector3(0));
  MaterialPropertyBlock block;
  block.SetVector("_SafeRectangle", Vector4(1, 2, 3, 4));
  r->SetPropertyBlock(block);
  MaterialPropertyBlock read;
  r->GetPropertyBlock(read);
  EXPECT_EQ(read.GetVector("_SafeRectangle"), Vector4(1, 2, 3, 4));
  EXPECT_FALSE(r->sharedMaterial()->HasProperty("_SafeRectangle"));
}

TEST_F(SceneTest, WorldBoundsFollowTheTransform) {
  auto* r = Box("Box", Vector3(5, 0, 0));
  r->transform().SetLocalScale(Vector3(2, 1, 1));
  r->transform().SetRotation(math::Euler(0, 90, 0));
  Bounds b = r->bounds();
  EXPECT_NEAR(b.center.x, 5, 1e-5f);
  EXPECT_NEAR(b.size().x, 1, 1e-4f);  // the long side now lies along Z
  EXPECT_NEAR(b.size().z, 2, 1e-4f);
}

// Culling keeps each renderer's world box from frame to frame; every way the box can change
// after it was measured must reach the next frame. Each case draws a frame first, so the box
// of "Target" is cached, then changes something and looks at the next frame.
TEST_F(SceneTest, CulledBoxesFollowEveryChangeAfterTheyWereMeasured) {
  struct Case {
    const char* what;
    Vector3 start;  // where Target stands (under "Holder" when `nested`)
    bool nested;
    int layer;  // the camera hides layer 31
    std::function<void(MeshRenderer&)> change;
    bool drawnAfter;
  };
  const Vector3 far(50, 0, 0);
  auto holder = [](MeshRenderer& r) { return r.transform().parent(); };
  std::vector<Case> cases = {
      {"moved into view", far, false, 0,
       [](MeshRenderer& r) { r.transform().SetPosition(Vector3(0)); }, true},
      {"moved out of view", Vector3(0), false, 0,
       [&](MeshRenderer& r) { r.transform().SetPosition(far); }, false},
      {"its parent moved", far, true, 0,
       [&](MeshRenderer& r) { holder(r)->SetPosition(Vector3(0)); }, true},
      {"its parent moved twice, read in between", far, true, 0,
       [&](MeshRenderer& r) {
         holder(r)->SetPosition(Vector3(60, 0, 0));
         (void)holder(r)->position();
         holder(r)->SetPosition(Vector3(0));
       },
       true},
      {"re-parented under an object in view", far, true, 0,
       [](MeshRenderer& r) {
         r.transform().SetParent(&GameObject::Create("Near")->transform(), false);
       },
       true},
      {"scaled into view", Vector3(30, 0, 0), false, 0,
       [](MeshRenderer& r) { r.transform().SetLocalScale(Vector3(50, 1, 1)); }, true},
      {"given a wider mesh", Vector3(30, 0, 0), false, 0,
       [&](MeshRenderer& r) { r.GetComponent<MeshFilter>()->SetSharedMesh(WideMesh()); }, true},
      {"its mesh's bounds recalculated", Vector3(30, 0, 0), false, 0,
       [&](MeshRenderer& r) {
         auto mesh = WideMesh();
         std::vector<Vector3> small = {{-0.5f, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}};
         mesh->SetVertices(small);
         mesh->RecalculateBounds();
         r.GetComponent<MeshFilter>()->SetSharedMesh(mesh);
         engine::core::FrameDriver::Step();
         mesh->SetVertices(WideMesh()->vertices());
         mesh->RecalculateBounds();
       },
       true},
      {"its filter replaced", Vector3(30, 0, 0), false, 0,
       [&](MeshRenderer& r) {
         GameObject* g = r.gameObject();
         GameObject::Destroy(g->GetComponent<MeshFilter>());
         g->AddComponent<MeshFilter>(WideMesh());
       },
       true},
      {"moved onto a layer the camera shows", Vector3(0), false, 31,
       [](MeshRenderer& r) { r.gameObject()->SetLayer(0); }, true},
      {"moved onto a layer the camera hides", Vector3(0), false, 0,
       [](MeshRenderer& r) { r.gameObject()->SetLayer(31); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::core::Runtime::Reset();
    Camera* cam = MakeCamera("Cam", Vector3(0, 0, -10), Vector3(0));
    cam->SetCullingMask(~(1u << 31));
    MeshRenderer* target = Box("Target", c.start);
    if (c.nested) {
      GameObject* h = GameObject::Create("Holder");
      h->transform().SetPosition(c.start);
      target->transform().SetParent(&h->transform(), false);
      target->transform().SetLocalPosition(Vector3(0));
    }
    target->gameObject()->SetLayer(c.layer);
    engine::core::FrameDriver::Step();
    c.change(*target);
    engine::core::FrameDriver::Step();
    EXPECT_EQ(DrawnNames(),
              c.drawnAfter ? std::vector<std::string>{"Target"} : std::vector<std::string>{});
  }
}

// Renderers come and go while frames are drawn: the drawn set follows at once, in the order
// they were (last) enabled. All stand at the same distance, so that order decides the draws.
TEST_F(SceneTest, DrawnRenderersFollowEnablingDisablingAndDestroyingBetweenFrames) {
  MakeCamera("Cam", Vector3(0, 0, -10), Vector3(0));
  auto shared = CreateLitMaterial(Vector4(1));
  MeshRenderer* a = Box("A", Vector3(-1, 0, 0), shared);
  MeshRenderer* b = Box("B", Vector3(1, 0, 0), shared);
  MeshRenderer* late = Box("Late", Vector3(0, 1, 0), shared);
  late->gameObject()->SetActive(false);
  engine::core::FrameDriver::Step();
  EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"A", "B"}));

  a->SetEnabled(false);
  late->gameObject()->SetActive(true);
  engine::core::FrameDriver::Step();
  EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"B", "Late"}));

  a->SetEnabled(true);
  Box("New", Vector3(0, -1, 0), shared);
  engine::core::FrameDriver::Step();
  EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"B", "Late", "A", "New"}));

  GameObject::Destroy(b->gameObject());
  late->gameObject()->SetActive(false);
  engine::core::FrameDriver::Step();
  EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"A", "New"}));
  // Moved while it was away: it comes back where it is now.
  late->transform().SetPosition(Vector3(50, 0, 0));
  late->gameObject()->SetActive(true);
  engine::core::FrameDriver::Step();
  EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"A", "New"}));
}

// A rig culled as one measures its parts only while its box meets the view: every way a part
// can come into view while that box was out of it must still draw the part in the next frame.
// Each rig stands with its root at `start` and draws a frame before the change.
TEST_F(SceneTest, RigsCulledAsOneStillDrawEveryPartThatComesIntoView) {
  struct Rig {
    GameObject* root;
    GameObject* bone;    // under the root
    MeshRenderer* part;  // "Part", under the bone
  };
  struct Case {
    const char* what;
    Vector3 start;
    std::function<void(Rig&)> setUp;
    std::function<void(Rig&)> change;
    bool drawnAfter;
  };
  const Vector3 far(50, 0, 0);
  auto none = [](Rig&) {};
  std::vector<Case> cases = {
      {"the rig entered the view", far, none,
       [](Rig& r) { r.root->transform().SetPosition(Vector3(0)); }, true},
      {"the rig left the view", Vector3(0), none,
       [&](Rig& r) { r.root->transform().SetPosition(far); }, false},
      {"its bone moved it into view", far, none,
       [](Rig& r) { r.bone->transform().SetLocalPosition(Vector3(-50, 0, 0)); }, true},
      {"its bone turned it into view", far,
       [](Rig& r) { r.part->transform().SetLocalPosition(Vector3(50, 0, 0)); },
       [](Rig& r) { r.bone->transform().SetLocalRotation(math::Euler(0, 180, 0)); }, true},
      {"its bone grew until it reached the view", Vector3(30, 0, 0),
       [](Rig& r) { r.part->transform().SetLocalPosition(Vector3(-1, 0, 0)); },
       [](Rig& r) { r.bone->transform().SetLocalScale(Vector3(30, 1, 1)); }, true},
      {"its mesh replaced by a wider one", Vector3(30, 0, 0), none,
       [&](Rig& r) { r.part->GetComponent<MeshFilter>()->SetSharedMesh(WideMesh()); }, true},
      {"its object switched on", Vector3(0), [](Rig& r) { r.part->gameObject()->SetActive(false); },
       [](Rig& r) { r.part->gameObject()->SetActive(true); }, true},
      {"its renderer switched on", Vector3(0), [](Rig& r) { r.part->SetEnabled(false); },
       [](Rig& r) { r.part->SetEnabled(true); }, true},
      {"its renderer switched on, then moved into view by its bone", far,
       [](Rig& r) { r.part->SetEnabled(false); },
       [](Rig& r) {
         r.part->SetEnabled(true);
         r.bone->transform().SetLocalPosition(Vector3(-50, 0, 0));
       },
       true},
      // A NaN box meets every view, so a part culled alone is drawn; the rig's box must not
      // lose the NaN to a sibling measured after it or to a scale's other axes.
      {"its mesh's bounds gone NaN, a sibling after it", far,
       [](Rig& r) {
         auto mesh = WideMesh();
         const float nan = std::numeric_limits<float>::quiet_NaN();
         mesh->SetBounds(Bounds::FromCenterExtents(Vector3(nan, 0, 0), Vector3(1)));
         r.part->GetComponent<MeshFilter>()->SetSharedMesh(mesh);
         CreatePrimitive(PrimitiveType::Box, "Sibling", r.bone);
       },
       none, true},
      {"its bone's scale gone NaN on one axis", far,
       [](Rig& r) {
         r.bone->transform().SetLocalScale(Vector3(1, std::numeric_limits<float>::quiet_NaN(), 1));
       },
       none, true},
      {"taken out of the rig into view", far, none,
       [](Rig& r) {
         r.part->transform().SetParent(nullptr);
         r.part->transform().SetPosition(Vector3(0));
       },
       true},
      {"its bone given a group of its own, then moved into view", far,
       [](Rig& r) { r.bone->AddComponent<CullGroup>(); },
       [](Rig& r) { r.bone->transform().SetLocalPosition(Vector3(-50, 0, 0)); }, true},
      {"the rig's group switched off, then its bone moved into view", far, none,
       [](Rig& r) {
         r.root->GetComponent<CullGroup>()->SetEnabled(false);
         r.bone->transform().SetLocalPosition(Vector3(-50, 0, 0));
       },
       true},
      {"the rig's group switched on again, then the rig moved into view", far,
       [](Rig& r) { r.root->GetComponent<CullGroup>()->SetEnabled(false); },
       [](Rig& r) {
         r.root->GetComponent<CullGroup>()->SetEnabled(true);
         r.root->transform().SetPosition(Vector3(0));
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::core::Runtime::Reset();
    MakeCamera("Cam", Vector3(0, 0, -10), Vector3(0));
    Rig rig;
    rig.root = GameObject::Create("Rig");
    rig.root->AddComponent<CullGroup>();
    rig.root->transform().SetPosition(c.start);
    rig.bone = GameObject::Create("Bone", rig.root);
    rig.part = CreatePrimitive(PrimitiveType::Box, "Part", rig.bone)->GetComponent<MeshRenderer>();
    c.setUp(rig);
    engine::core::FrameDriver::Step();
    c.change(rig);
    engine::core::FrameDriver::Step();
    EXPECT_EQ(DrawnNames(),
              c.drawnAfter ? std::vector<std::string>{"Part"} : std::vector<std::string>{});
  }
}

// Whatever the pose, a rig culled as one draws the same parts in the same order (their boxes
// measured alike) as the same rig whose parts are culled alone. The poses turn, scale unevenly
// and mirror the bones, and stand the rig across the edge of the view.
TEST_F(SceneTest, RigsCulledAsOneDrawWhatTheirPartsCulledAloneDraw) {
  // Square to the rig: its edge leaves the least room between the parts and the rig's box.
  Camera* cam = MakeCamera("Cam", Vector3(0, 0, -10), Vector3(0));
  cam->SetOrthographic(true);
  cam->SetOrthographicSize(5);
  GameObject* root = GameObject::Create("Rig");
  auto* group = root->AddComponent<CullGroup>();
  std::vector<GameObject*> bones = {root};
  for (int i = 0; i < 6; ++i) {
    GameObject* bone = GameObject::Create("Bone", bones[i / 2]);
    bones.push_back(bone);
    CreatePrimitive(i % 2 ? PrimitiveType::Sphere : PrimitiveType::Box, "Part" + std::to_string(i),
                    bone);
  }
  std::mt19937 random(7);
  auto uniform = [&](float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(random);
  };
  auto anywhere = [&](float r) { return Vector3(uniform(-r, r), uniform(-r, r), uniform(-r, r)); };
  int someDrawn = 0, allCulled = 0;
  for (int pose = 0; pose < 400; ++pose) {
    SCOPED_TRACE(pose);
    // Every other pose stands the rig left of the view and stretches it straight out along X
    // towards it, where its parts reach as far as their offsets and scales allow.
    const bool straight = pose % 4 >= 2;
    root->transform().SetPosition(straight ? Vector3(uniform(-40, -9), uniform(-2, 2), 0)
                                           : anywhere(25));
    root->transform().SetLocalScale(Vector3(uniform(0.5f, 2)));
    for (size_t i = 1; i < bones.size(); ++i) {
      engine::core::Transform& t = bones[i]->transform();
      t.SetLocalPosition(straight ? Vector3(uniform(0, 4), 0, 0) : anywhere(4));
      t.SetLocalRotation(straight ? Quaternion(1, 0, 0, 0) : math::Euler(anywhere(180)));
      Vector3 scale(uniform(0.3f, 3), uniform(0.3f, 3), uniform(0.3f, 3));
      if (straight) scale = Vector3(uniform(1, 3), 1, 1);
      if (i == 3) scale.y = -scale.y;
      t.SetLocalScale(scale);
    }
    group->SetEnabled(pose % 2 == 0);
    engine::core::FrameDriver::Step();
    const std::vector<std::string> first = DrawnNames();
    group->SetEnabled(pose % 2 != 0);
    engine::core::FrameDriver::Step();
    EXPECT_EQ(DrawnNames(), first);
    ++(first.empty() ? allCulled : someDrawn);
  }
  // Both sides of the edge were tried.
  EXPECT_GT(someDrawn, 30);
  EXPECT_GT(allCulled, 30);
}

TEST_F(SceneTest, StoppedSystemDrawsNothingAndClearsTheOverlay) {
  MakeCamera("Cam", Vector3(0, 0, -10), Vector3(0));
  Box("Box", Vector3(0));
  uint64_t before = RenderSystem::framesDrawn();
  engine::core::FrameDriver::Step();
  EXPECT_EQ(RenderSystem::framesDrawn(), before + 1);
  RenderSystem::Stop();
  EXPECT_EQ(RenderSystem::backend(), BackendKind::None);
  engine::core::FrameDriver::Step();
  EXPECT_EQ(RenderSystem::framesDrawn(), before + 1);
}

// The null back end that builds geometry must draw the same items as the plain one, with the
// geometry a GPU back end gets; switching between the two on a running system takes effect.
TEST_F(SceneTest, NullBackEndBuildsGeometryOnlyWhenAskedAndSwitchesBothWays) {
  MakeCamera("Cam", Vector3(0, 0, -10), Vector3(0));
  Box("Box", Vector3(0));
  const int boxTriangles = 12;
  struct Case {
    bool buildGeometry;
    int triangles;
  };
  for (const Case& c : {Case{true, boxTriangles}, Case{false, 0}, Case{true, boxTriangles}}) {
    RenderSystem::StartNull(c.buildGeometry);
    EXPECT_EQ(RenderSystem::backend(), BackendKind::Null);
    engine::core::FrameDriver::Step();
    EXPECT_EQ(DrawnNames(), std::vector<std::string>{"Box"}) << c.buildGeometry;
    EXPECT_EQ(RenderSystem::lastFrameStats().triangles, c.triangles) << c.buildGeometry;
  }
}

TEST_F(SceneTest, ScreenSizeChangesAreAnnounced) {
  int w = 0, h = 0, calls = 0;
  auto sub = Screen::resized().Subscribe([&](int a, int b) {
    w = a;
    h = b;
    ++calls;
  });
  Screen::SetSize(1920, 1080);
  Screen::SetSize(1920, 1080);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(w, 1920);
  EXPECT_EQ(h, 1080);
  Screen::SetSize(0, -5);
  EXPECT_EQ(Screen::width(), 1);
}

}  // namespace
}  // namespace engine::render
