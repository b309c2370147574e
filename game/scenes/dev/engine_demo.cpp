/*
 * Builds a small arena that puts the engine's rendering, animation, particles, input and overlay
 * to work together. Build creates the cameras and lights and calls the helpers for arena, hero and
 * effects, after which three components keep it moving. DemoLaps drives the hero round a circle
 * and sets the parameters that the controller from HeroController blends by, DemoClouds rewrites
 * the billboards, and DemoOverlay shows the preview texture. That texture is the link between the
 * second camera, which draws the hero into it, and the overlay, which holds it and puts it on the
 * screen.
 */
#include "game/scenes/dev/engine_demo.h"

#include <imgui.h>

#include <cmath>
#include <memory>

#include "engine/anim/animator.h"
#include "engine/core/core.h"
#include "engine/input/action.h"
#include "engine/input/devices.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/overlay.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "game/scenes/dev/quit_on_escape.h"

namespace brasswold::scenes::dev {

namespace {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;
using engine::anim::AnimationClip;
using engine::anim::Animator;
using engine::anim::AnimatorController;
using engine::anim::ConditionMode;
using engine::anim::Motion;
using engine::anim::ParameterType;
using engine::anim::TrackProperty;
using engine::core::GameObject;
namespace render = engine::render;
namespace math = engine::math;

constexpr int kPreviewLayer = 31;  // kept out of the main camera, as the game's thumbnails are
// Lets the preview camera pick out the hero and his trail while the main camera still sees them.
constexpr int kHeroLayer = 8;

GameObject* Prim(render::PrimitiveType type, const char* name, GameObject* parent, Vector3 pos,
                 Vector3 scale, const std::shared_ptr<render::Material>& material) {
  GameObject* g = render::CreatePrimitive(type, name, parent);
  // Position and scale are local to the parent, so parts of the hero are placed relative to their
  // joint.
  g->transform().SetLocalPosition(pos);
  g->transform().SetLocalScale(scale);
  g->GetComponent<render::MeshRenderer>()->SetSharedMaterial(material);
  return g;
}

// The hero's controller: locomotion bob on the base layer, an upper-body layer that swings the
// arm forward on "Fire" and rests otherwise.
std::shared_ptr<AnimatorController> HeroController() {
  // Made once and shared by every hero built later. The track paths name objects below the one
  // with the Animator, so they have to match the names in BuildHero.
  static std::shared_ptr<AnimatorController> ctrl = [] {
    auto c = std::make_shared<AnimatorController>("DemoHero");
    c->AddParameter("MoveX", ParameterType::Float);
    c->AddParameter("MoveZ", ParameterType::Float);
    c->AddParameter("Fire", ParameterType::Trigger);
    // The first and last keys are equal, so the bob repeats without a jump; the run clip does the
    // same.
    auto idle = std::make_shared<AnimationClip>("Idle", 2.0f);
    idle->Key("Body", TrackProperty::LocalPosition, 0, Vector3(0, 1.0f, 0))
        .Key("Body", TrackProperty::LocalPosition, 1, Vector3(0, 1.05f, 0))
        .Key("Body", TrackProperty::LocalPosition, 2, Vector3(0, 1.0f, 0));
    auto run = std::make_shared<AnimationClip>("Run", 0.5f);
    // Keys the left arm but not the right, which belongs to the upper-body layer. The single
    // rotation key holds a forward lean of 12 degrees for the whole clip.
    run->Key("Body", TrackProperty::LocalPosition, 0, Vector3(0, 1.0f, 0))
        .Key("Body", TrackProperty::LocalPosition, 0.25f, Vector3(0, 1.15f, 0))
        .Key("Body", TrackProperty::LocalPosition, 0.5f, Vector3(0, 1.0f, 0))
        .Key("Body", TrackProperty::LocalRotation, 0, Vector3(12, 0, 0))
        .Key("Body/ArmL", TrackProperty::LocalRotation, 0, Vector3(40, 0, 0))
        .Key("Body/ArmL", TrackProperty::LocalRotation, 0.25f, Vector3(-40, 0, 0))
        .Key("Body/ArmL", TrackProperty::LocalRotation, 0.5f, Vector3(40, 0, 0));
    auto& base = c->AddLayer("Base");
    // MoveZ slides between the clips: 0 is idle, 1 is the run, and values between mix the two.
    base.AddState("Locomotion", Motion::Blend2D("MoveX", "MoveZ", {{{0, 0}, idle}, {{0, 1}, run}}));
    auto rest = std::make_shared<AnimationClip>("Rest", 1.0f);
    // Keys the arm at zero, so the upper layer has a pose to bring it back to after a shot.
    rest->Key("Body/ArmR", TrackProperty::LocalRotation, 0, Vector3(0, 0, 0));
    auto fire = std::make_shared<AnimationClip>("Fire", 0.35f, false);
    // The arm hangs down at rest, so -90 degrees about x points it straight ahead; it then sinks
    // to -70 by the end of the clip.
    fire->Key("Body/ArmR", TrackProperty::LocalRotation, 0, Vector3(-90, 0, 0))
        .Key("Body/ArmR", TrackProperty::LocalRotation, 0.35f, Vector3(-70, 0, 0));
    // The mask limits this layer to the right arm, so the run goes on undisturbed in the rest of
    // the body during a shot.
    auto& upper = c->AddLayer("UpperBody", 1.0f, {"Body/ArmR"});
    upper.AddState("Rest", Motion::Clip(rest));
    upper.AddState("Fire", Motion::Clip(fire));
    upper.AddTransition("Rest", "Fire").When("Fire", ConditionMode::If).Duration(0.05f);
    // Leaves after the whole clip has played, 0.35 s, and blends back over 0.1 s.
    upper.AddTransition("Fire", "Rest").ExitTime(1.0f).Duration(0.1f);
    return c;
  }();
  return ctrl;
}

// Runs the hero round the arena and fires now and then; the space key fires too.
class DemoLaps : public engine::core::Component {
 public:
  void Start() override {
    animator_ = GetComponentInChildren<Animator>();
    fire_ = std::make_unique<engine::input::InputAction>("Fire",
                                                         engine::input::InputActionType::Button);
    // Either binding fires; the action is enabled once both are in place.
    fire_->AddBinding("<Keyboard>/space").AddBinding("<Mouse>/leftButton");
    fire_->Enable();
  }
  void Update() override {
    float dt = engine::core::Time::deltaTime();
    // 0.45 rad/s on a radius of 8 m is 3.6 m/s, and a lap takes about 14 s.
    angle_ += dt * 0.45f;
    Vector3 p(std::cos(angle_) * 8.0f, 0, std::sin(angle_) * 8.0f);
    // The derivative of the position, so the hero faces where he is going: at angle 0 he stands at
    // (8, 0, 0) and looks along +z.
    Vector3 tangent(-std::sin(angle_), 0, std::cos(angle_));
    transform().SetPosition(p);
    transform().SetRotation(math::LookRotation(tangent));
    // Without an animator the hero still runs his laps but has nothing to fire with.
    if (!animator_) return;
    // Approaches 1 with a damping time of 0.1 s, so the start blends from idle into the run.
    animator_->SetFloat("MoveZ", 1.0f, 0.1f, dt);
    fireTimer_ -= dt;
    if (fireTimer_ <= 0 || (fire_ && fire_->WasPressedThisFrame())) {
      animator_->SetTrigger("Fire");
      // A shot by key resets the timer as well, so the next automatic one follows 1.2 s after the
      // latest shot of either kind.
      fireTimer_ = 1.2f;
    }
  }

 private:
  Animator* animator_ = nullptr;
  std::unique_ptr<engine::input::InputAction> fire_;
  float angle_ = 0;
  float fireTimer_ = 0.5f;
};

// Slow breathing of the cloud billboards.
class DemoClouds : public engine::core::Component {
 public:
  void Start() override {
    batch_ = GetComponent<render::BillboardBatch>();
    for (int ring = 0; ring < 3; ++ring) {
      // Rings of 24, 32 and 40 billboards, 96 in all, at radii of 17, 19.2 and 21.4 m. The middle
      // ring is shifted by half a step, so its clouds do not start in line with the others.
      int n = 24 + ring * 8;
      for (int i = 0; i < n; ++i) {
        float a = 2 * math::kPi * (float(i) + 0.5f * float(ring)) / float(n);
        float r = 17.0f + float(ring) * 2.2f;
        render::BillboardInstance b;
        b.position = Vector3(std::cos(a) * r, 1.2f + 0.4f * float(ring), std::sin(a) * r);
        b.size = 3.0f + 0.5f * float(ring);
        // Ring 2 reaches 180 for red and 130 for blue, so the sums stay within a byte.
        b.color = {uint8_t(120 + 30 * ring), 200, uint8_t(90 + 20 * ring), 150};
        // A step of 37 degrees scatters the start angles without a random source, so the field
        // looks the same in every run.
        b.rotation = float(i * 37 % 360);
        base_.push_back(b);
      }
    }
    live_ = base_;
  }
  void Update() override {
    if (!batch_) return;
    float t = float(engine::core::Time::time());
    for (size_t i = 0; i < base_.size(); ++i) {
      // Computed afresh from base_, so nothing adds up over time. The size swings by 8% either
      // way, and adding the index to the phase keeps neighbours from pulsing together.
      live_[i].size = base_[i].size * (1.0f + 0.08f * std::sin(t * 0.8f + float(i)));
      live_[i].rotation = base_[i].rotation + t * 6.0f;
    }
    batch_->SetInstances(live_);
  }

 private:
  render::BillboardBatch* batch_ = nullptr;
  // base_ holds the layout from Start and stays unchanged; live_ is the copy handed to the batch.
  // Both keep the same length, as Update indexes them together.
  std::vector<render::BillboardInstance> base_, live_;
};

// The overlay: a framed preview of the hero from its own camera (a render texture shown as a raw
// image) and a title bar; plus the debug GUI box.
class DemoOverlay : public engine::core::Component {
 public:
  explicit DemoOverlay(std::shared_ptr<render::RenderTexture> preview)
      : preview_(std::move(preview)) {}
  void Update() override {
    auto& batch = render::OverlayBatch::frame();
    float w = float(render::Screen::width()), h = float(render::Screen::height());
    // Follows the shorter side of the screen and is rounded to whole pixels: at 1920 x 1080 it is
    // 281, and the frame then starts at x = 1615 and ends 16 pixels from the right edge.
    float size = std::round(std::min(w, h) * 0.26f);
    render::Rect frame(w - size - 24, 24, size + 8, size + 8);
    // The dark backing goes in before the image, which lies 4 pixels inside it and leaves a border
    // all round.
    batch.DrawQuad(frame, render::kFullUV, nullptr, Vector4(0.05f, 0.06f, 0.08f, 0.85f));
    batch.DrawQuad(render::Rect(frame.x + 4, frame.y + 4, size, size), render::kFullUV,
                   preview_.get(), Vector4(1));
    batch.DrawQuad(render::Rect(0, h - 6, w, 6), render::kFullUV, nullptr,
                   Vector4(0.95f, 0.7f, 0.2f, 0.9f));
  }
  void OnGUI() override {
    // The debug GUI may be absent, and the calls below need a context.
    if (!ImGui::GetCurrentContext()) return;
    ImGui::SetNextWindowPos(ImVec2(12, 16));
    ImGui::SetNextWindowBgAlpha(0.55f);
    // NoInputs lets clicks pass through the box, since the left button is also the fire key.
    ImGui::Begin("Engine demo", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                     ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoSavedSettings);
    // The figures describe the frame drawn last, not the one being put together.
    const auto& s = render::RenderSystem::lastFrameStats();
    ImGui::Text("Brasswold engine demo");
    ImGui::Text("frame %llu  draws %d  triangles %d  billboards %d",
                static_cast<unsigned long long>(engine::core::Time::frameCount()), s.drawCalls,
                s.triangles, s.billboards);
    ImGui::Text("space / left click: fire");
    ImGui::End();
  }

 private:
  std::shared_ptr<render::RenderTexture> preview_;
};

void BuildArena(GameObject* root) {
  auto ground = render::CreateLitMaterial(Vector4(0.36f, 0.42f, 0.33f, 1), "Ground");
  auto wall = render::CreateLitMaterial(Vector4(0.55f, 0.5f, 0.45f, 1), "Wall");
  auto brass = render::CreateLitMaterial(Vector4(0.85f, 0.62f, 0.25f, 1), "Brass");
  auto teal = render::CreateLitMaterial(Vector4(0.2f, 0.6f, 0.65f, 1), "Teal");
  auto red = render::CreateLitMaterial(Vector4(0.75f, 0.22f, 0.2f, 1), "Red");
  Prim(render::PrimitiveType::Plane, "Ground", root, Vector3(0), Vector3(4, 1, 4), ground);
  // Sides 0 and 2 run along x at z = 20 and -20, sides 1 and 3 along z at x = 20 and -20.
  for (int side = 0; side < 4; ++side) {
    float s = side < 2 ? 1.0f : -1.0f;
    bool alongX = side % 2 == 0;
    Vector3 pos = alongX ? Vector3(0, 0.75f, 20 * s) : Vector3(20 * s, 0.75f, 0);
    Vector3 scale = alongX ? Vector3(40, 1.5f, 1) : Vector3(1, 1.5f, 40);
    Prim(render::PrimitiveType::Box, "Wall", root, pos, scale, wall);
  }
  // Cover: pillars, crates and domes in a ring between the laps and the walls.
  for (int i = 0; i < 10; ++i) {
    // Ten pieces 36 degrees apart on a radius of 12.5 m, well outside the hero's 8 m lap and
    // inside the walls at 20 m.
    float a = 2 * math::kPi * float(i) / 10 + 0.3f;
    Vector3 p(std::cos(a) * 12.5f, 0, std::sin(a) * 12.5f);
    // The remainder deals the kinds in turn: three pillars, three crates, two domes and two posts.
    switch (i % 4) {
      case 0:
        Prim(render::PrimitiveType::Cylinder, "Pillar", root, p + Vector3(0, 1.5f, 0),
             Vector3(1.2f, 1.5f, 1.2f), brass);
        break;
      case 1: {
        GameObject* crate = Prim(render::PrimitiveType::Box, "Crate", root, p + Vector3(0, 0.6f, 0),
                                 Vector3(1.2f), teal);
        crate->transform().SetRotation(math::Euler(0, float(i * 23), 0));
        break;
      }
      case 2:
        // The centre lies just above the ground, so the lower part of the sphere is buried and a
        // dome remains.
        Prim(render::PrimitiveType::Sphere, "Dome", root, p + Vector3(0, 0.2f, 0), Vector3(2.2f),
             red);
        break;
      default:
        Prim(render::PrimitiveType::Capsule, "Post", root, p + Vector3(0, 1.0f, 0),
             Vector3(0.8f, 1.0f, 0.8f), wall);
        break;
    }
  }
  // A glass sphere over the fountain.
  auto glass = render::CreateLitMaterial(Vector4(0.6f, 0.85f, 1.0f, 0.35f), "Glass");
  glass->SetFloat("_Surface", 1);
  glass->SetFloat("_SrcBlend", 5);
  glass->SetFloat("_DstBlend", 10);
  // Writing no depth and drawing in the transparent queue, after the opaque objects, keeps the
  // glass from hiding what is inside or behind it.
  glass->SetFloat("_ZWrite", 0);
  glass->SetRenderQueue(render::render_queue::kTransparent);
  Prim(render::PrimitiveType::Sphere, "Glass", root, Vector3(0, 3.2f, 0), Vector3(2.4f), glass);
  Prim(render::PrimitiveType::Cylinder, "Fountain", root, Vector3(0, 0.25f, 0),
       Vector3(2.0f, 0.25f, 2.0f), wall);
}

GameObject* BuildHero(GameObject* root) {
  auto skin = render::CreateLitMaterial(Vector4(0.95f, 0.78f, 0.3f, 1), "HeroBody");
  auto dark = render::CreateLitMaterial(Vector4(0.2f, 0.22f, 0.28f, 1), "HeroDark");
  GameObject* hero = GameObject::Create("Hero", root);
  GameObject* body = GameObject::Create("Body", hero);
  // The same height as the clips' first key, so the body does not jump when the animation takes
  // over.
  body->transform().SetLocalPosition(Vector3(0, 1, 0));
  Prim(render::PrimitiveType::Capsule, "Torso", body, Vector3(0), Vector3(0.8f, 0.55f, 0.8f), skin);
  Prim(render::PrimitiveType::Sphere, "Head", body, Vector3(0, 0.85f, 0), Vector3(0.55f), dark);
  // An empty joint at the shoulder with the sleeve hung 0.3 m below it, so the arm swings from the
  // shoulder and not about its own middle. The right arm is built the same way.
  GameObject* armL = GameObject::Create("ArmL", body);
  armL->transform().SetLocalPosition(Vector3(-0.55f, 0.35f, 0));
  Prim(render::PrimitiveType::Box, "Sleeve", armL, Vector3(0, -0.3f, 0), Vector3(0.2f, 0.6f, 0.2f),
       dark);
  GameObject* armR = GameObject::Create("ArmR", body);
  armR->transform().SetLocalPosition(Vector3(0.55f, 0.35f, 0));
  Prim(render::PrimitiveType::Box, "Blaster", armR, Vector3(0, -0.3f, 0.1f),
       Vector3(0.22f, 0.6f, 0.3f), dark);
  // Reaches the children that exist by now; the trail is added later and therefore gets the layer
  // separately below.
  hero->SetLayerRecursively(kHeroLayer);
  hero->AddComponent<Animator>(HeroController());
  hero->AddComponent<DemoLaps>();
  // The trail rides low behind the hero.
  GameObject* trailAnchor = GameObject::Create("Trail", hero);
  trailAnchor->transform().SetLocalPosition(Vector3(0, 0.3f, -0.3f));
  auto* trail = trailAnchor->AddComponent<render::TrailRenderer>();
  // At 3.6 m/s a trail of 1.2 s is about 4.3 m long.
  trail->SetTime(1.2f);
  trail->SetStartWidth(0.45f);
  trail->SetEndWidth(0.02f);
  trail->SetStartColor(Vector4(1.0f, 0.75f, 0.25f, 0.9f));
  // The same trail fades to zero alpha as it narrows, so its end does not break off visibly.
  trail->SetEndColor(Vector4(1.0f, 0.3f, 0.1f, 0.0f));
  trailAnchor->SetLayer(kHeroLayer);
  return hero;
}

void BuildEffects(GameObject* root) {
  // Fountain sparks.
  GameObject* fountain = GameObject::Create("Sparks", root);
  fountain->transform().SetLocalPosition(Vector3(0, 0.5f, 0));
  fountain->transform().SetRotation(math::Euler(-90, 0, 0));  // emit up
  auto* ps = fountain->AddComponent<render::ParticleSystem>();
  ps->main.startLifetime = render::MinMax(1.2f, 1.8f);
  ps->main.startSpeed = render::MinMax(5.0f, 7.0f);
  ps->main.startSize = render::MinMax(0.25f, 0.45f);
  ps->main.gravityModifier = 0.9f;
  ps->main.startColor = Vector4(1.0f, 0.85f, 0.4f, 1);
  ps->main.startColor2 = Vector4(1.0f, 0.45f, 0.15f, 1);
  ps->main.simulationSpace = render::SimulationSpace::World;
  // With lifetimes of 1.2 to 1.8 s, about 180 sparks are in the air at a time.
  ps->emission.rateOverTime = 120;
  ps->shape.angle = 14;
  ps->shape.radius = 0.3f;
  ps->colorOverLifetime.enabled = true;
  ps->colorOverLifetime.end = Vector4(1, 1, 1, 0);
  ps->sizeOverLifetime.enabled = true;
  ps->sizeOverLifetime.end = 0.3f;

  // A zone marker: a closed loop of 48 points in the object's space.
  GameObject* zone = GameObject::Create("Zone", root);
  zone->transform().SetLocalPosition(Vector3(0, 0.06f, 0));
  auto* line = zone->AddComponent<render::LineRenderer>();
  // The points are relative to the object, whose height of 0.06 m lifts the ring clear of the
  // ground.
  line->SetUseWorldSpace(false);
  // Joins point 47 back to point 0, so the first point is not repeated at the end.
  line->SetLoop(true);
  line->SetWidth(0.12f);
  line->SetColor(Vector4(0.3f, 0.9f, 1.0f, 1.0f));
  line->SetShadowCastingMode(render::ShadowCastingMode::Off);
  // The count has to be set before the points, which are then filled in by index.
  line->SetPositionCount(48);
  for (int i = 0; i < 48; ++i) {
    float a = 2 * math::kPi * float(i) / 48;
    // The radius of 8 m is that of DemoLaps, so the hero runs along this line.
    line->SetPosition(i, Vector3(std::cos(a) * 8.0f, 0, std::sin(a) * 8.0f));
  }

  // Clouds beyond the walls.
  GameObject* clouds = GameObject::Create("Toxic Cloud Field", root);
  auto* batch = clouds->AddComponent<render::BillboardBatch>();
  // A clone, so that the cloud texture does not end up on everything else that uses the default
  // particle material.
  auto cloudMat = render::Material::Clone(*render::DefaultParticleMaterial());
  auto soft = render::Texture2D::Create(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      float dx = (float(x) + 0.5f) / 16 - 1, dy = (float(y) + 0.5f) / 16 - 1;
      // Alpha falls from nearly 1 in the middle to 0 at the rim. The corners lie outside the
      // circle and would turn negative, hence the limit at 0; squaring softens the edge, so
      // halfway out 0.75 becomes about 0.56.
      float a = std::max(0.0f, 1.0f - (dx * dx + dy * dy));
      soft->SetPixel(x, y, Vector4(1, 1, 1, a * a));
    }
  cloudMat->SetMainTexture(soft);
  batch->SetSharedMaterial(cloudMat);
  render::MaterialPropertyBlock block;
  block.SetVector("_SafeRectangle", Vector4(0, 0, 19, 19));
  batch->SetPropertyBlock(block);
  // Fetches the batch from its own object in Start, so both have to sit on the cloud field.
  clouds->AddComponent<DemoClouds>();
}

void Build(engine::core::Scene&) {
  GameObject* root = GameObject::Create("Engine Demo");

  GameObject* camGo = GameObject::Create("Main Camera", root);
  camGo->transform().SetPosition(Vector3(0, 20, -19));
  // From 20 m up this direction meets the ground at (0, 0, -2), just in front of the fountain.
  camGo->transform().SetRotation(math::LookRotation(Vector3(0, -20, 17)));
  auto* cam = camGo->AddComponent<render::Camera>();
  cam->SetMain(true);
  cam->SetFieldOfView(55);
  cam->SetFarClipPlane(200);
  cam->SetBackgroundColor(Vector4(0.12f, 0.14f, 0.2f, 1));
  cam->SetCullingMask(~(1u << kPreviewLayer));

  GameObject* sun = GameObject::Create("Sun", root);
  sun->transform().SetRotation(math::Euler(50, -35, 0));
  auto* key = sun->AddComponent<render::Light>();
  key->SetColor(Vector4(1.0f, 0.95f, 0.85f, 1));
  key->SetIntensity(1.0f);
  // A weaker, bluish light from nearly the opposite side, so that faces turned away from the sun
  // keep some shape.
  GameObject* fill = GameObject::Create("Fill", root);
  fill->transform().SetRotation(math::Euler(25, 150, 0));
  auto* fillLight = fill->AddComponent<render::Light>();
  fillLight->SetColor(Vector4(0.55f, 0.65f, 0.9f, 1));
  fillLight->SetIntensity(0.35f);
  render::RenderSettings::SetAmbientLight(Vector4(0.28f, 0.3f, 0.34f, 1));

  BuildArena(root);
  GameObject* hero = BuildHero(root);
  BuildEffects(root);

  // A preview of the hero from its own camera, drawn into a multisampled texture.
  auto preview = render::RenderTexture::Create(192, 192, 24, 4);
  // A child of the hero, so it runs the laps with him and keeps his front in view.
  GameObject* previewCam = GameObject::Create("PreviewCamera", hero);
  previewCam->transform().SetLocalPosition(Vector3(0, 1.6f, 3.2f));
  // Placed 3.2 m ahead and 1.6 m up, it looks back and slightly down, meeting the hero's axis at a
  // height of 1.1 m.
  previewCam->transform().SetLocalRotation(math::LookRotation(Vector3(0, -0.5f, -3.2f)));
  auto* pc = previewCam->AddComponent<render::Camera>();
  // Sends this camera's picture to the texture instead of the screen.
  pc->SetTargetTexture(preview);
  pc->SetCullingMask(1u << kHeroLayer);  // the hero alone
  pc->SetFieldOfView(30);
  pc->SetBackgroundColor(Vector4(0.16f, 0.18f, 0.24f, 1));
  // The overlay takes a share in the texture, so the texture lives at least as long as the
  // component that draws it.
  root->AddComponent<DemoOverlay>(preview);
}

}  // namespace

void RegisterEngineDemoScene() {
  ::brasswold::scenes::dev::RegisterDevScene(kEngineDemoScene, &Build);
}

}  // namespace brasswold::scenes::dev
