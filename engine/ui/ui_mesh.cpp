/*
 * Collects quads into parts that each hold one texture, and recycles the parts' buffers between
 * rebuilds. A caller asks PartFor for a part and adds quads to it; Clear moves used parts to a
 * spare list, from which PartFor draws before creating new ones.
 */
#include "engine/ui/ui_mesh.h"

namespace engine::ui {

bool UiMesh::empty() const {
  for (auto& p : parts_)
    if (!p.indices.empty()) return false;
  return true;
}

size_t UiMesh::vertexCount() const {
  size_t n = 0;
  for (auto& p : parts_) n += p.vertices.size();
  return n;
}

void UiMesh::Clear() {
  for (UiMeshPart& part : parts_) {
    // Lets go of the texture, while the emptied vectors keep their capacity for reuse.
    part.texture.reset();
    part.vertices.clear();
    part.indices.clear();
    spare_.push_back(std::move(part));
  }
  parts_.clear();
}

UiMeshPart& UiMesh::PartFor(const std::shared_ptr<render::Texture>& texture) {
  // Only the last part is compared, which keeps the order of adding: textures A, B, A give three
  // parts.
  if (!parts_.empty() && parts_.back().texture == texture) return parts_.back();
  if (spare_.empty()) {
    parts_.push_back(UiMeshPart{texture, {}, {}});
  } else {
    parts_.push_back(std::move(spare_.back()));
    spare_.pop_back();
    parts_.back().texture = texture;
  }
  return parts_.back();
}

void UiMesh::AddQuad(UiMeshPart& part, const std::array<Vector2, 4>& corners,
                     const std::array<Vector2, 4>& uvs, Vector4 color) {
  auto base = static_cast<uint32_t>(part.vertices.size());
  for (int i = 0; i < 4; ++i) part.vertices.push_back(UiVertex{corners[i], uvs[i], color});
  // Indices count within the part: after one quad, base is 4 and the triangles are 4, 5, 6 and 4,
  // 6, 7, sharing a diagonal.
  part.indices.insert(part.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void UiMesh::AddRect(UiMeshPart& part, const Rect& r, const Rect& uv, Vector4 color) {
  if (r.width == 0 || r.height == 0) return;
  AddQuad(part,
          {Vector2(r.xMin(), r.yMin()), Vector2(r.xMin(), r.yMax()), Vector2(r.xMax(), r.yMax()),
           Vector2(r.xMax(), r.yMin())},
          {Vector2(uv.xMin(), uv.yMin()), Vector2(uv.xMin(), uv.yMax()),
           Vector2(uv.xMax(), uv.yMax()), Vector2(uv.xMax(), uv.yMin())},
          color);
}

}  // namespace engine::ui
