#pragma once
// Lines and trails: camera-facing ribbons through a list of points.

#include <algorithm>
#include <vector>

#include "engine/render/renderer.h"

namespace engine::render {

// Builds a camera-facing ribbon through world points into `mesh`; widths and colours are
// interpolated from start (first point) to end (last point) by distance along the line. `eye`
// is the camera position (perspective) and `viewDir` its forward axis (used for orthographic
// cameras and when a point sits on the eye). A loop joins the last point back to the first.
void BuildRibbon(std::span<const Vector3> points, float startWidth, float endWidth,
                 Vector4 startColor, Vector4 endColor, bool loop, Vector3 eye, Vector3 viewDir,
                 bool orthographic, Mesh& mesh);
// The same with per-point widths and colours.
void BuildRibbon(std::span<const Vector3> points, std::span<const float> widths,
                 std::span<const Vector4> colors, bool loop, Vector3 eye, Vector3 viewDir,
                 bool orthographic, Mesh& mesh);

// The widths and colours a ribbon runs through from its start to its end (line and trail).
class RibbonStyle {
 public:
  float startWidth() const { return startWidth_; }
  float endWidth() const { return endWidth_; }
  void SetStartWidth(float w) { startWidth_ = w; }
  void SetEndWidth(float w) { endWidth_ = w; }
  float widthMultiplier() const { return widthMultiplier_; }
  void SetWidthMultiplier(float m) { widthMultiplier_ = m; }
  Vector4 startColor() const { return startColor_; }
  Vector4 endColor() const { return endColor_; }
  void SetStartColor(Vector4 c) { startColor_ = c; }
  void SetEndColor(Vector4 c) { endColor_ = c; }

 protected:
  RibbonStyle(float endWidth, Vector4 endColor) : endWidth_(endWidth), endColor_(endColor) {}
  // The widest the ribbon gets (for bounds).
  float maxWidth() const { return std::max(startWidth_, endWidth_) * widthMultiplier_; }

  float startWidth_ = 1.0f;
  float endWidth_;
  float widthMultiplier_ = 1.0f;
  Vector4 startColor_{1, 1, 1, 1};
  Vector4 endColor_;
};

class LineRenderer : public Renderer, public RibbonStyle {
 public:
  LineRenderer();

  int positionCount() const { return int(positions_.size()); }
  // New positions are the origin.
  void SetPositionCount(int count);
  void SetPosition(int index, Vector3 p);
  Vector3 GetPosition(int index) const;
  void SetPositions(std::span<const Vector3> positions);
  const std::vector<Vector3>& positions() const { return positions_; }

  // Positions in world space (true, the default) or in the object's local space.
  bool useWorldSpace() const { return worldSpace_; }
  void SetUseWorldSpace(bool world) { worldSpace_ = world; }
  bool loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }

  // Both ends at once.
  void SetWidth(float w) { startWidth_ = endWidth_ = w; }
  void SetColor(Vector4 c) { startColor_ = endColor_ = c; }
  // Recorded; joins are mitred.
  int numCornerVertices() const { return cornerVertices_; }
  void SetNumCornerVertices(int n) { cornerVertices_ = n; }
  int numCapVertices() const { return capVertices_; }
  void SetNumCapVertices(int n) { capVertices_ = n; }

  // The positions in world space.
  void GetWorldPositions(std::vector<Vector3>& out) const;

  Bounds bounds() const override;
  bool PrepareGeometry(const Camera& camera, RenderGeometry& out) override;

 private:
  std::vector<Vector3> positions_;
  bool worldSpace_ = true;
  bool loop_ = false;
  int cornerVertices_ = 0;
  int capVertices_ = 0;
  ScratchMesh mesh_;
  std::vector<Vector3> scratch_;
};

// A ribbon left behind a moving object. While emitting it records the object's position (a new
// point once the object has moved minVertexDistance from the last one) in LateUpdate; points
// disappear `time` seconds (scaled game time) after they were recorded. The newest end has the
// start width and colour, the oldest the end ones, by age.
class TrailRenderer : public Renderer, public RibbonStyle {
 public:
  TrailRenderer();

  bool emitting() const { return emitting_; }
  void SetEmitting(bool e) { emitting_ = e; }
  // Removes every recorded point.
  void Clear();

  float time() const { return time_; }
  void SetTime(float seconds) { time_ = seconds > 0 ? seconds : 0; }
  float minVertexDistance() const { return minVertexDistance_; }
  void SetMinVertexDistance(float d) { minVertexDistance_ = d > 0 ? d : 0; }

  // Recorded points, oldest first (the live head at the object is not included).
  int positionCount() const { return int(points_.size()); }
  Vector3 GetPosition(int index) const;

  Bounds bounds() const override;
  bool PrepareGeometry(const Camera& camera, RenderGeometry& out) override;

  void LateUpdate() override;

 private:
  struct Point {
    Vector3 position;
    double born;
  };
  void Expire(double now);
  std::vector<Point> points_;
  bool emitting_ = true;
  float time_ = 5.0f;
  float minVertexDistance_ = 0.1f;
  ScratchMesh mesh_;
  std::vector<Vector3> scratchPoints_;
  std::vector<float> scratchWidths_;
  std::vector<Vector4> scratchColors_;
};

}  // namespace engine::render
