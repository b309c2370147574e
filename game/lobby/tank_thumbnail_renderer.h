#pragma once
// A live picture of a hero's model for a collection card that has no portrait: a copy of the
// model, a camera and two lights on a render layer of their own, far from the lobby, rendered
// every frame into a texture the card's raw image shows. Built once, switched off while the
// card is disabled, freed with the card.
//
// Camera passes and large targets are dear on a software rasteriser: 21 passes a frame into
// 512-pixel multisampled targets made the screen cost twenty lobby frames. So the thumbnails
// take turns: each frame at most kPassesPerFrame cameras draw (one never drawn first, else the
// one drawn longest ago), and a card's picture stands still between its turns. The targets are
// 256 pixels without multisampling: a card shows its picture at about a hundred pixels, where
// more pixels or samples change nothing one can see.
//
// Stages stand in slots 40 units apart along x. A freed slot is taken again by the next stage,
// so however often the menu scene is loaded the stages stay within a few hundred units of the
// first one instead of marching off where float precision thins out.

#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/math/bounds.h"
#include "engine/math/types.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"

namespace engine::core {
class ObjectTemplate;
}

namespace brasswold::lobby {

class TankThumbnailRenderer : public engine::core::Component {
 public:
  static constexpr int PreviewLayer = 31;
  static constexpr float kSlotSpacing = 40;
  static constexpr engine::Vector3 kFirstStage{2000, -2000, 2000};
  static constexpr int kTextureSize = 256;
  static constexpr int kAntiAliasing = 1;
  static constexpr int kPassesPerFrame = 1;

  // Authored.
  engine::core::Ref<engine::ui::RawImage> targetImage;
  engine::Vector3 visualEuler{0, 145, 0};

  // Stores the template; builds the stage at once when this is active and enabled and none
  // exists. A stage once built keeps its model: a later template is only stored.
  void Configure(std::shared_ptr<engine::core::ObjectTemplate> visualTemplate);

  engine::core::GameObject* PreviewRoot() const { return previewRoot_.get(); }
  const std::shared_ptr<engine::render::RenderTexture>& Texture() const { return renderTexture_; }
  // -1 until built.
  int32_t Slot() const { return slot_; }
  // Whether the camera draws in this frame (decided in the frame's late update).
  bool DrawsThisFrame() const;
  // Where the stage of a slot stands.
  static engine::Vector3 StagePosition(int32_t slot);
  // The slots taken by stages alive now.
  static int32_t SlotsInUse();
  // Every slot free again, as at program start.
  static void ForgetSlots();
  // The union of the bounds of every renderer under `root`, inactive ones included; without
  // renderers a unit cube at the root's position.
  static engine::Bounds CalculateBounds(const engine::core::GameObject& root);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void LateUpdate() override;

 private:
  void BuildPreview();
  void BuildCamera(engine::core::GameObject* stage, const engine::Bounds& framed);
  // Gives this frame's turns to the stages that waited longest.
  static void TakeTurns();

  std::shared_ptr<engine::core::ObjectTemplate> visualTemplate_;
  engine::core::Ref<engine::core::GameObject> previewRoot_;
  std::shared_ptr<engine::render::RenderTexture> renderTexture_;
  engine::core::Ref<engine::render::Camera> camera_;
  int32_t slot_ = -1;
  // The frame of the last turn; -1 before the first.
  int64_t drawnFrame_ = -1;
};

}  // namespace brasswold::lobby
