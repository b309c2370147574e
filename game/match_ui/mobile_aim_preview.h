#pragma once
// Where a touch attack will go, drawn while the player drags an aim pad out of its neutral
// zone: a line with an arrowhead from the hero to the end of the attack's reach, cut at the
// first wall; for cone and melee attacks two more lines along the edges of the spread; for
// lobbed attacks a dotted arc of up to 16 pieces that ends where the shell lands or where it
// first meets a wall. Everything is recomputed every frame from the touch source; the pieces
// are made once, on the first preview of an attack pattern, and reused.

#include <array>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/types.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/input/mobile_targeting.h"

namespace brasswold::match_ui {

class MobileControlsController;

class MobileAimPreview : public engine::core::Component {
 public:
  static constexpr int kSegmentCount = 16;
  static constexpr float kThickness = 8.0f;
  // The arc's landing point lies this far below the attack height, and the arc rises 2 m above
  // the straight path at its middle.
  static constexpr float kLandingDrop = 0.75f;
  static constexpr float kArcHeight = 8.0f;
  static constexpr const char* kSegmentName = "AimSegment";

  MobileAimPreview() = default;
  MobileAimPreview(const MobileAimPreview& other);

  // Authored.
  engine::core::Ref<MobileControlsController> controls;
  engine::core::Ref<engine::ui::Image> line;
  engine::core::Ref<engine::ui::Image> arrow;
  // The camera of the arena; the main camera when empty.
  engine::core::Ref<engine::render::Camera> worldCamera;

  // None before the first preview of an attack pattern.
  engine::ui::Image* Segment(int index) const;
  bool HasSegments() const { return static_cast<bool>(segments_[0]); }

  void Awake() override;
  void EndOfFrame() override;
  void RemapReferences(const engine::core::RefRemap& map) override;

 private:
  bool ToRoot(engine::Vector3 world, engine::Vector2& local) const;
  bool DrawPiece(engine::ui::Image& piece, engine::Vector3 from, engine::Vector3 to);
  void Place(engine::ui::Image& piece, engine::Vector2 a, engine::Vector2 b);
  void MakeSegments();
  void HideSegments();
  void DrawEdges(engine::Vector3 origin, engine::Vector3 direction, float spread, float range);
  void DrawArc(engine::Vector3 origin, engine::Vector3 direction, float range);

  engine::core::Ref<engine::ui::RectTransform> root_;
  std::array<engine::core::Ref<engine::ui::Image>, kSegmentCount> segments_;
  input::MobileTargeting previewQuery_;
};

}  // namespace brasswold::match_ui
