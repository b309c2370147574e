/*
 * Renders a hero model into a texture for a UI image, using a stage of its own far enough along a
 * row to be kept apart by its slot. Each stage holds the model, two lights and a camera, and is
 * built once the thumbnail is enabled and has a template. Two tables are shared by all thumbnails:
 * the slots taken and the stages waiting to draw. The first LateUpdate of a frame hands out the
 * camera turns for everyone, which limits how many stages render in that frame.
 */
#include "game/lobby/tank_thumbnail_renderer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/renderer.h"
#include "engine/text/format.h"

namespace brasswold::lobby {

namespace {

using engine::Bounds;
using engine::Vector3;
using engine::Vector4;
using engine::core::GameObject;
namespace render = engine::render;

// The preview layer's bit; the stage's camera and lights are restricted to it.
constexpr uint32_t kPreviewMask = 1u << TankThumbnailRenderer::PreviewLayer;
constexpr Vector4 kLightColour{0.83f, 0.91f, 1, 1};

// Slots of the stages alive now; a stage takes the lowest free one.
std::vector<bool>& SlotTable() {
  static std::vector<bool> taken;
  return taken;
}

// Every thumbnail with a stage, and the frame whose turns were last given out.
struct Turns {
  std::vector<engine::core::Ref<TankThumbnailRenderer>> stages;
  int64_t frame = -1;
};
Turns& TurnTable() {
  static Turns turns;
  return turns;
}

int64_t ThisFrame() {
  return static_cast<int64_t>(engine::core::Time::frameCount());
}

int32_t TakeSlot() {
  std::vector<bool>& taken = SlotTable();
  const auto free = std::find(taken.begin(), taken.end(), false);
  // The index is worked out before push_back, which invalidates the iterator. With slots taken,
  // free, taken the result is 1; with two slots both taken it is 2 and the table grows.
  const auto slot = static_cast<int32_t>(free - taken.begin());
  if (free == taken.end()) {
    taken.push_back(true);
  } else {
    *free = true;
  }
  return slot;
}

void FreeSlot(int32_t slot) {
  std::vector<bool>& taken = SlotTable();
  // The range check also covers -1, held by a thumbnail that has no stage, and slots from before
  // the table was cleared.
  if (slot >= 0 && static_cast<size_t>(slot) < taken.size())
    taken[static_cast<size_t>(slot)] = false;
}

void CreateLight(const std::string& name, GameObject* parent, Vector3 euler, float intensity) {
  GameObject* g = GameObject::Create(name, parent);
  g->SetLayer(TankThumbnailRenderer::PreviewLayer);
  g->transform().SetRotation(engine::math::Euler(euler));
  auto* light = g->AddComponent<render::Light>();
  light->SetColor(kLightColour);
  light->SetIntensity(intensity);
  light->SetCullingMask(kPreviewMask);
  light->SetShadows(render::LightShadows::None);
}

}  // namespace

Vector3 TankThumbnailRenderer::StagePosition(int32_t slot) {
  return kFirstStage + Vector3(kSlotSpacing * static_cast<float>(slot), 0, 0);
}

int32_t TankThumbnailRenderer::SlotsInUse() {
  const std::vector<bool>& taken = SlotTable();
  return static_cast<int32_t>(std::count(taken.begin(), taken.end(), true));
}

void TankThumbnailRenderer::ForgetSlots() {
  SlotTable().clear();
  // The default frame of -1 matches no real frame, so the next LateUpdate gives out turns again.
  TurnTable() = Turns();
}

bool TankThumbnailRenderer::DrawsThisFrame() const {
  const render::Camera* camera = camera_.get();
  return camera && camera->isActiveAndEnabled();
}

void TankThumbnailRenderer::LateUpdate() {
  // The first thumbnail to get here in a frame acts for all; the rest find the frame already
  // stamped.
  if (TurnTable().frame != ThisFrame()) TakeTurns();
}

void TankThumbnailRenderer::TakeTurns() {
  Turns& turns = TurnTable();
  turns.frame = ThisFrame();
  // References to destroyed thumbnails are dropped first, because the loop below uses each one
  // without a check.
  std::erase_if(turns.stages, [](const auto& r) { return !r; });
  std::vector<TankThumbnailRenderer*> waiting;
  for (const auto& ref : turns.stages) {
    TankThumbnailRenderer* r = ref.get();
    // Every camera is switched off, including last frame's, and only the chosen ones come back on.
    // Inactive thumbnails use up no turn.
    if (render::Camera* camera = r->camera_.get()) camera->SetEnabled(false);
    if (r->isActiveAndEnabled() && r->camera_) waiting.push_back(r);
  }
  const size_t passes = std::min<size_t>(kPassesPerFrame, waiting.size());
  // Never drawn (-1) first, then the longest wait; the slot breaks ties so turns go round.
  std::partial_sort(waiting.begin(), waiting.begin() + static_cast<std::ptrdiff_t>(passes),
                    waiting.end(),
                    [](const TankThumbnailRenderer* a, const TankThumbnailRenderer* b) {
                      if (a->drawnFrame_ != b->drawnFrame_) return a->drawnFrame_ < b->drawnFrame_;
                      return a->slot_ < b->slot_;
                    });
  for (size_t i = 0; i < passes; ++i) {
    waiting[i]->camera_->SetEnabled(true);
    // The stamp sends this thumbnail behind those that have waited longer. With two passes and
    // slots 0 to 4 never drawn, the order is 0 and 1, then 2 and 3, then 4 and 0.
    waiting[i]->drawnFrame_ = turns.frame;
  }
}

Bounds TankThumbnailRenderer::CalculateBounds(const GameObject& root) {
  const auto renderers = root.GetComponentsInChildren<render::Renderer>(true);
  // A model with nothing to draw gets a unit box at its own position, so it can still be framed.
  if (renderers.empty()) return Bounds(root.transform().position(), Vector3(1, 1, 1));
  // Starts from a real renderer's box, since growing a default one could pull in a point outside
  // the model.
  Bounds bounds = renderers.front()->bounds();
  for (const render::Renderer* r : renderers) bounds.Encapsulate(r->bounds());
  return bounds;
}

void TankThumbnailRenderer::Configure(std::shared_ptr<engine::core::ObjectTemplate> visual) {
  visualTemplate_ = std::move(visual);
  // The template may arrive before or after enabling: whichever of Configure and OnEnable comes
  // second builds the stage.
  if (isActiveAndEnabled() && !previewRoot_) BuildPreview();
}

void TankThumbnailRenderer::OnEnable() {
  if (GameObject* stage = previewRoot_.get()) {
    stage->SetActive(true);
  } else {
    BuildPreview();
  }
}

void TankThumbnailRenderer::OnDisable() {
  // The stage is not a child of this object, so it has to be hidden here and destroyed in
  // OnDestroy explicitly.
  if (GameObject* stage = previewRoot_.get()) stage->SetActive(false);
}

void TankThumbnailRenderer::OnDestroy() {
  // The image lets go of the texture before it is released.
  if (engine::ui::RawImage* image = targetImage.get()) image->SetTexture(nullptr);
  if (renderTexture_) renderTexture_->Release();
  renderTexture_.reset();
  if (GameObject* stage = previewRoot_.get()) GameObject::Destroy(stage);
  previewRoot_.Reset();
  FreeSlot(slot_);
  slot_ = -1;
}

void TankThumbnailRenderer::BuildPreview() {
  engine::ui::RawImage* image = targetImage.get();
  // Checked before a slot is taken, so a thumbnail that cannot build holds none.
  if (!image || !visualTemplate_ || previewRoot_) return;
  slot_ = TakeSlot();
  const Vector3 p = StagePosition(slot_);
  const std::string owner = gameObject()->name();

  GameObject* stage =
      GameObject::Create(engine::text::Format("TankThumbnail_{0}_{1}", owner, slot_));
  stage->transform().SetPosition(p);
  stage->SetLayer(PreviewLayer);
  previewRoot_ = stage;

  GameObject* model = engine::core::Instantiate(*visualTemplate_, stage);
  model->SetName("Visual");
  model->transform().SetPosition(p);
  model->transform().SetRotation(engine::math::Euler(visualEuler));
  for (render::Renderer* r : model->GetComponentsInChildren<render::Renderer>(true)) {
    r->SetShadowCastingMode(render::ShadowCastingMode::Off);
    r->SetReceiveShadows(false);
  }
  // Children have to change layer too, or the masked camera would leave them out.
  model->SetLayerRecursively(PreviewLayer);
  // The model's bounds centred over the stage point, standing on it.
  const Bounds b = CalculateBounds(*model);
  // In x and z the bounds' centre moves onto the stage point; in y their bottom does. With p.y 0,
  // a centre at 1.5 and an extent of 1, the model moves by 1 - 1.5 = -0.5 and its bottom goes from
  // 0.5 to 0.
  model->transform().SetPosition(
      model->transform().position() +
      Vector3(p.x - b.center.x, b.extents.y - b.center.y + p.y, p.z - b.center.z));

  renderTexture_ = render::RenderTexture::Create(kTextureSize, kTextureSize, 24, kAntiAliasing);
  renderTexture_->SetName(engine::text::Format("RT_{0}_{1}", owner, slot_));
  renderTexture_->Create();
  image->SetTexture(renderTexture_);
  image->SetColor(engine::ui::kWhite);
  image->SetRaycastTarget(false);

  // The bounds are measured again because the model has just been moved.
  BuildCamera(stage, CalculateBounds(*model));
  CreateLight("KeyLight", stage, {35, -35, 0}, 1.35f);
  CreateLight("FillLight", stage, {25, 145, 0}, 0.65f);
}

void TankThumbnailRenderer::BuildCamera(GameObject* stage, const Bounds& framed) {
  GameObject* g = GameObject::Create("PreviewCamera", stage);
  g->SetLayer(PreviewLayer);
  auto* camera = g->AddComponent<render::Camera>();
  camera_ = camera;
  // Off until its first turn.
  camera->SetEnabled(false);
  // Joins the turn table only now that there is a camera to switch.
  TurnTable().stages.push_back(this);
  camera->SetClearFlags(render::CameraClearFlags::SolidColor);
  // Zero alpha leaves the area around the model transparent in the texture.
  camera->SetBackgroundColor({0, 0, 0, 0});
  camera->SetCullingMask(kPreviewMask);
  camera->SetTargetTexture(renderTexture_);
  camera->SetFieldOfView(30);
  camera->SetNearClipPlane(0.05f);
  camera->SetFarClipPlane(100);
  camera->SetAllowHDR(false);
  // Aimed a little above the middle, from far enough back that the whole model fits.
  const Vector3 target = framed.center + Vector3(0, framed.extents.y * 0.05f, 0);
  // The distance grows with the model, but the floor of 1 keeps the camera from closing in on tiny
  // ones. Extents of (1, 2, 2) give r = 3, which puts the camera 1.65 above the target and 9.6
  // back along negative z.
  const float r = std::max(glm::length(framed.extents), 1.0f);
  g->transform().SetPosition(target + Vector3(0, 0.55f * r, -3.2f * r));
  g->transform().LookAt(target);
}

}  // namespace brasswold::lobby
