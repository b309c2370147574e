/*
 * Generates the grass tile meshes and keeps a table of meshes by path. The first lookup or
 * registration builds both tiles from fixed seeds; later calls work on the same table, so a path
 * gives the same mesh object until Register replaces its entry. Each tile is a batch of randomly
 * placed blades gathered in a MeshBuilder and then handed to a Mesh.
 */
#include "game/maps/map_meshes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/math/types.h"

namespace brasswold::maps {

namespace {

using engine::Vector2;
using engine::Vector3;
using engine::Vector4;
using engine::render::Mesh;

// A small fixed generator: the tiles look the same in every run.
class TileRandom {
 public:
  explicit TileRandom(uint32_t seed) : state_(seed) {}
  float Next() {
    // Unsigned arithmetic wraps, which the generator relies on. The upper 24 bits are used because
    // a float holds them exactly, so the result is at least 0 and stays below 1.
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
  }
  float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }

 private:
  uint32_t state_;
};

// The four vertex arrays run in parallel: entry i of each describes vertex i. Append through Add
// to keep them the same length.
struct MeshBuilder {
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<Vector4> colors;
  std::vector<Vector2> uvs;
  std::vector<uint32_t> triangles;

  // One triangle, seen from both sides (blades are thin cards).
  void DoubleSided(Vector3 a, Vector3 b, Vector3 c, Vector4 ca, Vector4 cb, Vector4 cc) {
    const Vector3 up(0, 1, 0);
    Vector3 n = glm::cross(b - a, c - a);
    const float length = glm::length(n);
    // A triangle with almost no area has no usable direction, so it takes the up vector instead of
    // dividing by nearly zero.
    n = length > 1e-6f ? n / length : up;
    // Normals leaning up light the blades like the ground below them, whichever side shows.
    const Vector3 front = glm::normalize(n + up * 0.6f);
    const Vector3 back = glm::normalize(-n + up * 0.6f);
    Add(a, b, c, front, ca, cb, cc);
    // The second copy swaps b and c, with their colours, to reverse the winding. It needs its own
    // vertices because its normal differs, so one call adds six.
    Add(a, c, b, back, ca, cc, cb);
  }

  void Add(Vector3 a, Vector3 b, Vector3 c, Vector3 n, Vector4 ca, Vector4 cb, Vector4 cc) {
    // Taken before the vertices are appended, so the indices point at the three about to be added.
    const auto first = static_cast<uint32_t>(vertices.size());
    for (auto [p, col] : {std::pair{a, ca}, std::pair{b, cb}, std::pair{c, cc}}) {
      vertices.push_back(p);
      normals.push_back(n);
      colors.push_back(col);
      // v runs up the blade (0 at the ground, about 1 at the top).
      uvs.emplace_back(0.5f, std::clamp(p.y / 1.5f, 0.0f, 1.0f));
    }
    triangles.insert(triangles.end(), {first, first + 1, first + 2});
  }
};

// Every draw advances one shared state, so adding, removing or moving a draw changes all the
// blades after it. Forty blades of three double-sided triangles come to 720 vertices.
std::shared_ptr<Mesh> BuildGrassTile(const std::string& name, uint32_t seed) {
  TileRandom random(seed);
  MeshBuilder b;
  constexpr int kBlades = 40;
  constexpr float kSpread = 0.92f;  // blades root inside the 2 m cell, a little in from its edge
  for (int i = 0; i < kBlades; ++i) {
    const Vector3 root(random.Range(-kSpread, kSpread), 0.0f, random.Range(-kSpread, kSpread));
    // A few short tufts fill the ground between the tall blades.
    const bool tuft = i % 4 == 3;
    // Both branches use one draw, so tufts and tall blades consume the sequence alike. The tallest
    // blade, 1.45 m, stays under the 1.5 m that Add divides by for v.
    const float height = tuft ? random.Range(0.45f, 0.7f) : random.Range(0.95f, 1.45f);
    const float width = random.Range(0.12f, 0.2f);
    const float facing = random.Range(0.0f, 6.2831853f);
    const float leanAngle = random.Range(0.0f, 6.2831853f);
    // A share of the height, so short tufts lean less. Roots stay inside the cell, but a tall
    // blade near the edge can lean its tip past it.
    const float lean = random.Range(0.12f, 0.32f) * height;
    const Vector3 side(std::cos(facing), 0.0f, std::sin(facing));
    const Vector3 leanDir(std::cos(leanAngle), 0.0f, std::sin(leanAngle));

    const float shade = random.Range(0.85f, 1.1f);
    const Vector4 base(0.42f * shade, 0.5f * shade, 0.36f * shade, 1.0f);
    const Vector4 middle(0.72f * shade, 0.8f * shade, 0.62f * shade, 1.0f);
    // The brightest shade, 1.1, would take the tip above 1, hence the limit; base and middle peak
    // at 0.88 and need none.
    const Vector4 tip(std::min(1.0f, 1.0f * shade), std::min(1.0f, 1.02f * shade),
                      std::min(1.0f, 0.8f * shade), 1.0f);

    const Vector3 baseLeft = root - side * (width * 0.5f);
    const Vector3 baseRight = root + side * (width * 0.5f);
    // At 55% of the height the blade has made 35% of its lean, so it bends more towards the top.
    const Vector3 mid = root + Vector3(0, height * 0.55f, 0) + leanDir * (lean * 0.35f);
    const Vector3 midLeft = mid - side * (width * 0.35f);
    const Vector3 midRight = mid + side * (width * 0.35f);
    const Vector3 top = root + Vector3(0, height, 0) + leanDir * lean;
    // Two triangles form the lower part, which narrows to 70% of the base width, and one closes it
    // to a point.
    b.DoubleSided(baseLeft, midLeft, baseRight, base, middle, base);
    b.DoubleSided(baseRight, midLeft, midRight, base, middle, middle);
    b.DoubleSided(midLeft, top, midRight, middle, tip, middle);
  }
  auto mesh = Mesh::Create(name);
  mesh->SetVertices(b.vertices);
  mesh->SetNormals(b.normals);
  mesh->SetColors(b.colors);
  mesh->SetUVs(b.uvs);
  mesh->SetTriangles(b.triangles);
  mesh->RecalculateBounds();
  return mesh;
}

struct Library {
  // The transparent comparison lets Find search with a string_view without building a string.
  std::map<std::string, std::shared_ptr<Mesh>, std::less<>> byPath;
};

Library& TheLibrary() {
  // Never destroyed: meshes may be looked up while statics of other modules are torn down.
  static Library* library = [] {
    auto* l = new Library();
    l->byPath[std::string(map_mesh_paths::kGrassTileA)] = BuildGrassTile("Grass Tile A", 0x6b1du);
    l->byPath[std::string(map_mesh_paths::kGrassTileB)] = BuildGrassTile("Grass Tile B", 0x2f83u);
    return l;
  }();
  return *library;
}

}  // namespace

std::shared_ptr<Mesh> MapMeshes::Find(std::string_view path) {
  const Library& library = TheLibrary();
  auto it = library.byPath.find(path);
  return it == library.byPath.end() ? nullptr : it->second;
}

// Searches by pointer, not by content. A mesh registered under several paths reports the first in
// sorted order.
std::string MapMeshes::PathOf(const Mesh* mesh) {
  if (!mesh) return {};
  for (const auto& [path, m] : TheLibrary().byPath) {
    if (m.get() == mesh) return path;
  }
  return {};
}

void MapMeshes::Register(std::string path, std::shared_ptr<Mesh> mesh) {
  // Bad or reserved input is dropped without any signal to the caller.
  if (path.empty() || !mesh) return;
  if (path == map_mesh_paths::kGrassTileA || path == map_mesh_paths::kGrassTileB) return;
  // After a replacement the old mesh lives on with whoever still holds it, but PathOf no longer
  // finds it under this path.
  TheLibrary().byPath[std::move(path)] = std::move(mesh);
}

std::shared_ptr<Mesh> MapMeshes::GrassTile(int variant) {
  // The remainder of a negative number can be negative in C++, so 2 is added and the remainder
  // taken again: -1 gives -1, then 1, which is tile B.
  return Find((variant % 2 + 2) % 2 == 0 ? map_mesh_paths::kGrassTileA
                                         : map_mesh_paths::kGrassTileB);
}

}  // namespace brasswold::maps
