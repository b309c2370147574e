#pragma once
// The geometry a graphic produces, in its rectangle's local space: triangles grouped by
// texture. The canvas update carries it into screen (or canvas) space and submits it to the
// render overlay; nothing here draws.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/texture.h"
#include "engine/ui/ui_types.h"

namespace engine::ui {

struct UiVertex {
  Vector2 position;
  Vector2 uv;
  Vector4 color{1, 1, 1, 1};
};

struct UiMeshPart {
  std::shared_ptr<render::Texture> texture;  // none: plain white
  std::vector<UiVertex> vertices;
  std::vector<uint32_t> indices;
};

class UiMesh {
 public:
  // Keeps the parts' storage for the next fill: a graphic that changes every frame (a bar
  // filling, a count going up) would otherwise allocate it all again each time.
  void Clear();
  bool empty() const;
  // The part drawing with `texture` (the last one when it already uses it, so draw order
  // within a graphic is kept).
  UiMeshPart& PartFor(const std::shared_ptr<render::Texture>& texture);
  // A quad with corners bottom-left, top-left, top-right, bottom-right.
  void AddQuad(UiMeshPart& part, const std::array<Vector2, 4>& corners,
               const std::array<Vector2, 4>& uvs, Vector4 color = {1, 1, 1, 1});
  // An axis-aligned quad mapping `uv` onto `rect`.
  void AddRect(UiMeshPart& part, const Rect& rect, const Rect& uv, Vector4 color = {1, 1, 1, 1});
  const std::vector<UiMeshPart>& parts() const { return parts_; }
  std::vector<UiMeshPart>& parts() { return parts_; }
  size_t vertexCount() const;

 private:
  std::vector<UiMeshPart> parts_;
  std::vector<UiMeshPart> spare_;  // emptied parts, their lists' room kept
};

}  // namespace engine::ui
