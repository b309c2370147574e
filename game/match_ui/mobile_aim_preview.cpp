/*
 * Draws where a touch attack will go, as UI images stretched between world points projected into
 * this component's own rectangle. EndOfFrame drives it: it reads the touch source through the
 * controls, places the shaft and arrowhead, then adds edge lines or an arc according to the
 * delivery of the attack pattern. ToRoot does the projection, and Place turns two projected points
 * into one stretched image. The extra pieces are clones of the shaft shared by both shapes, so
 * they are hidden before each redraw and a shape shows just those it uses.
 */
#include "game/match_ui/mobile_aim_preview.h"

#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/math/vector_math.h"
#include "engine/ui/rect_utility.h"
#include "game/characters/attack_pattern.h"
#include "game/input/mobile_tank_command_source.h"
#include "game/match_ui/mobile_controls_controller.h"

namespace brasswold::match_ui {

namespace {

using engine::Vector2;
using engine::Vector3;
using engine::core::GameObject;
using engine::ui::Image;
namespace math = engine::math;

void Show(Image* image, bool shown) {
  if (image) image->gameObject()->SetActive(shown);
}

float Degrees(Vector2 d) {
  return std::atan2(d.y, d.x) * math::kRad2Deg;
}

}  // namespace

// Copies the authored references only. root_ and segments_ start empty, so a copy looks up its own
// rectangle in Awake and makes its own pieces instead of moving the ones the other preview draws
// with.
MobileAimPreview::MobileAimPreview(const MobileAimPreview& other)
    : Component(other),
      controls(other.controls),
      line(other.line),
      arrow(other.arrow),
      worldCamera(other.worldCamera) {}

void MobileAimPreview::RemapReferences(const engine::core::RefRemap& map) {
  controls.Remap(map);
  line.Remap(map);
  arrow.Remap(map);
  worldCamera.Remap(map);
}

void MobileAimPreview::Awake() {
  root_ = GetComponent<engine::ui::RectTransform>();
}

Image* MobileAimPreview::Segment(int index) const {
  if (index < 0 || index >= kSegmentCount) return nullptr;
  return segments_[static_cast<size_t>(index)].get();
}

// A world point on the screen, in the preview's own rectangle; false behind the camera.
bool MobileAimPreview::ToRoot(Vector3 world, Vector2& local) const {
  const Vector3 screen = worldCamera->WorldToScreenPoint(world);
  // A point behind the camera still projects to some x and y, so without this test the line would
  // be drawn to a meaningless place.
  if (screen.z <= 0.0f) return false;
  return engine::ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(
      root_.get(), Vector2(screen.x, screen.y), nullptr, local);
}

// Centres the image between a and b, makes it as wide as their distance and turns it to their
// slope. From (0, 0) to (0, 60) gives position (0, 30), size 60 by 8 and a turn of 90 degrees.
void MobileAimPreview::Place(Image& piece, Vector2 a, Vector2 b) {
  engine::ui::RectTransform* rect = piece.rectTransform();
  rect->SetAnchoredPosition((a + b) * 0.5f);
  rect->SetSizeDelta(Vector2(math::Distance(a, b), kThickness));
  piece.transform().SetLocalRotation(math::Euler(0, 0, Degrees(b - a)));
}

bool MobileAimPreview::DrawPiece(Image& piece, Vector3 from, Vector3 to) {
  Vector2 a;
  Vector2 b;
  if (!ToRoot(from, a) || !ToRoot(to, b)) {
    Show(&piece, false);
    return false;
  }
  Show(&piece, true);
  Place(piece, a, b);
  return true;
}

void MobileAimPreview::MakeSegments() {
  Image* source = line.get();
  GameObject* parent = source->gameObject()->parent();
  for (int i = 0; i < kSegmentCount; ++i) {
    GameObject* copy = engine::core::Instantiate(source->gameObject(), parent);
    copy->SetName(kSegmentName + std::to_string(i));
    auto* image = copy->GetComponent<Image>();
    image->SetRaycastTarget(false);
    // HideSegments has already run in the frame that makes the clones, so each must start hidden;
    // otherwise a cone, which uses two, would leave the other fourteen showing.
    copy->SetActive(false);
    segments_[static_cast<size_t>(i)] = image;
  }
}

void MobileAimPreview::HideSegments() {
  for (const auto& segment : segments_) Show(segment.get(), false);
}

void MobileAimPreview::EndOfFrame() {
  const MobileControlsController* owner = controls.get();
  input::MobileTankCommandSource* source = owner ? owner->MobileSource() : nullptr;
  const bool show = owner && owner->IsMobileActive() && source && source->IsPreviewing();
  Image* shaft = line.get();
  Image* head = arrow.get();
  if (!shaft || !head || !root_) return;
  Show(shaft, show);
  Show(head, show);
  HideSegments();
  if (!show) return;
  if (!worldCamera) worldCamera = engine::render::Camera::main();
  if (!worldCamera) return;

  const Vector3 origin = source->AimOrigin();
  const Vector3 direction = source->PreviewDirection();
  const Vector3 end = origin + direction * source->PreviewRange();
  Vector2 a;
  Vector2 b;
  if (!ToRoot(origin, a) || !ToRoot(end, b)) {
    Show(shaft, false);
    Show(head, false);
    return;
  }
  Place(*shaft, a, b);
  head->rectTransform()->SetAnchoredPosition(b);
  // The arrow image points up when unrotated, hence the 90 degrees taken off: a line to the right
  // has angle 0 and turns the arrow by -90.
  head->transform().SetLocalRotation(math::Euler(0, 0, Degrees(b - a) - 90.0f));

  const characters::AttackPattern* pattern = source->PreviewPattern();
  if (!pattern) return;
  if (!HasSegments()) MakeSegments();
  switch (pattern->delivery) {
    case characters::AttackDelivery::Melee:
    case characters::AttackDelivery::Cone:
      DrawEdges(origin, direction, pattern->spread, pattern->range);
      break;
    case characters::AttackDelivery::Lob:
      Show(shaft, false);
      DrawArc(origin, direction, source->PreviewRange());
      break;
    default:
      break;
  }
}

void MobileAimPreview::DrawEdges(Vector3 origin, Vector3 direction, float spread, float range) {
  for (int side = 0; side < 2; ++side) {
    // The spread is the full angle between the edges: 60 degrees puts them at -30 and +30 about
    // the aim, in pieces 0 and 1, each cut at its own wall distance.
    const float angle = side == 0 ? -spread * 0.5f : spread * 0.5f;
    const Vector3 edge = math::AngleAxis(angle, math::kUp) * direction;
    const float reach = previewQuery_.DecorDistance(origin, edge, range);
    DrawPiece(*segments_[static_cast<size_t>(side)], origin, origin + edge * reach);
  }
}

void MobileAimPreview::DrawArc(Vector3 origin, Vector3 direction, float range) {
  const Vector3 landing(origin.x + direction.x * range, origin.y - kLandingDrop,
                        origin.z + direction.z * range);
  Vector3 p = origin;
  for (int i = 0; i < kSegmentCount; ++i) {
    const float t = static_cast<float>(i + 1) / kSegmentCount;
    // The bump is zero at both ends and largest halfway: at t = 0.5 it adds 8 * 0.5 * 0.5 = 2, and
    // at t = 1 the point is exactly the landing.
    const Vector3 q = origin + (landing - origin) * t + Vector3(0, kArcHeight * t * (1.0f - t), 0);
    const Vector3 v = q - p;
    const float length = math::Magnitude(v);
    if (length <= 0.0f) continue;
    const Vector3 step = v / length;
    const float reach = previewQuery_.DecorDistance(p, step, length);
    DrawPiece(*segments_[static_cast<size_t>(i)], p, p + step * reach);
    p = p + step * reach;
    // A reach shorter than the piece means a wall stopped it, so the later pieces stay hidden. The
    // small tolerance keeps rounding from ending the arc early.
    if (reach + 0.001f < length) break;
  }
  // p is now the landing or the wall hit, so the arrowhead moves there from the end of the
  // straight line.
  Vector2 end;
  if (ToRoot(p, end)) arrow->rectTransform()->SetAnchoredPosition(end);
}

}  // namespace brasswold::match_ui
