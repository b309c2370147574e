#pragma once
// Meshes: triangle lists with per-vertex positions, normals, colours and texture coordinates.
// A mesh is a shared resource (std::shared_ptr) kept on the CPU; the OpenGL back end uploads it
// at the first frame that draws it after a change (a dynamic mesh changed every frame is
// streamed; MarkDynamic() only picks the buffer usage).
//
// Winding: a triangle's front face is the side from which its vertices appear clockwise; that
// is, cross(b - a, c - a) points out of the front face (the engine's world is left-handed: X
// right, Y up, Z forward). Back faces are culled unless the material turns culling off.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/math/types.h"
#include "engine/render/bounds.h"

namespace engine::render {

class Mesh {
 public:
  static std::shared_ptr<Mesh> Create(std::string name = "Mesh");
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // Setting vertices resizes the other per-vertex arrays that are set to the same count
  // (missing normals are (0, 1, 0), colours white, UVs zero) when they are drawn.
  void SetVertices(std::span<const Vector3> vertices);
  void SetNormals(std::span<const Vector3> normals);
  void SetColors(std::span<const Vector4> colors);
  void SetUVs(std::span<const Vector2> uvs);
  // Every three indices make a triangle; indices at or past the vertex count are rejected (an
  // error is logged and the triangles are left unchanged).
  bool SetTriangles(std::span<const uint32_t> triangles);
  void Clear();

  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<Vector3>& normals() const { return normals_; }
  const std::vector<Vector4>& colors() const { return colors_; }
  const std::vector<Vector2>& uvs() const { return uvs_; }
  const std::vector<uint32_t>& triangles() const { return triangles_; }
  size_t vertexCount() const { return vertices_.size(); }

  // Local-space box around the vertices; kept until RecalculateBounds (setting vertices does
  // not move it, so a mesh animated by its owner controls when the box follows).
  const Bounds& bounds() const { return bounds_; }
  void SetBounds(const Bounds& b);
  void RecalculateBounds();
  // Changes whenever bounds() may have changed (for caches of world boxes).
  uint64_t boundsVersion() const { return boundsVersion_; }
  // Smooth normals from the triangles (area-weighted).
  void RecalculateNormals();

  void MarkDynamic() { dynamic_ = true; }
  bool isDynamic() const { return dynamic_; }

  // Identity and change counter for GPU caches.
  uint64_t id() const { return id_; }
  uint64_t version() const { return version_; }

 private:
  Mesh();
  std::string name_;
  std::vector<Vector3> vertices_;
  std::vector<Vector3> normals_;
  std::vector<Vector4> colors_;
  std::vector<Vector2> uvs_;
  std::vector<uint32_t> triangles_;
  Bounds bounds_;
  uint64_t boundsVersion_ = 1;
  bool dynamic_ = false;
  uint64_t id_;
  uint64_t version_ = 1;
};

enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Plane, Quad };

// The shared primitive meshes, centred on the origin:
//   Box       1 x 1 x 1
//   Sphere    diameter 1
//   Capsule   height 2 along Y, radius 0.5
//   Cylinder  height 2 along Y, radius 0.5
//   Plane     10 x 10 in XZ, facing +Y
//   Quad      1 x 1 in XY, facing -Z (toward a camera that looks along +Z)
// Do not modify them; copy into a new mesh first.
const std::shared_ptr<Mesh>& GetPrimitiveMesh(PrimitiveType type);

}  // namespace engine::render
