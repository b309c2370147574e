/*
 * Stores mesh data on the CPU and builds the shared primitive shapes. The setters copy whole
 * arrays in and raise version_, while changes to the box raise boundsVersion_ instead, so a cache
 * of one need not be dropped when only the other changes. Vertices must be set before triangles,
 * because indices are checked against the current vertex count. The primitives are assembled in a
 * Builder, which turns triangles to face their normals and then fills a Mesh through the same
 * public setters.
 */
#include "engine/render/mesh.h"

#include <atomic>
#include <cmath>

#include "engine/core/log.h"

namespace engine::render {

namespace {
// Atomic, so meshes created on different threads still get distinct ids. Counting starts at 1.
std::atomic<uint64_t> nextMeshId{1};
}

Mesh::Mesh() : id_(nextMeshId++) {}

std::shared_ptr<Mesh> Mesh::Create(std::string name) {
  // std::make_shared cannot reach the private constructor, hence the plain new.
  auto m = std::shared_ptr<Mesh>(new Mesh());
  m->name_ = std::move(name);
  return m;
}

void Mesh::SetVertices(std::span<const Vector3> v) {
  vertices_.assign(v.begin(), v.end());
  ++version_;
}
void Mesh::SetNormals(std::span<const Vector3> n) {
  normals_.assign(n.begin(), n.end());
  ++version_;
}
void Mesh::SetColors(std::span<const Vector4> c) {
  colors_.assign(c.begin(), c.end());
  ++version_;
}
void Mesh::SetUVs(std::span<const Vector2> uv) {
  uvs_.assign(uv.begin(), uv.end());
  ++version_;
}

bool Mesh::SetTriangles(std::span<const uint32_t> t) {
  // An empty list passes both checks and simply removes all triangles.
  if (t.size() % 3 != 0) {
    engine::core::Log::Error("Render", "mesh \"" + name_ + "\": triangle list of " +
                                           std::to_string(t.size()) + " indices");
    return false;
  }
  for (uint32_t i : t) {
    if (i >= vertices_.size()) {
      engine::core::Log::Error("Render", "mesh \"" + name_ + "\": index " + std::to_string(i) +
                                             " out of " + std::to_string(vertices_.size()) +
                                             " vertices");
      return false;
    }
  }
  // Reached only once the whole list has passed, so a rejected list leaves both the old triangles
  // and version_ as they were.
  triangles_.assign(t.begin(), t.end());
  ++version_;
  return true;
}

// The name and the bounds survive; call RecalculateBounds afterwards to reset the box.
void Mesh::Clear() {
  vertices_.clear();
  normals_.clear();
  colors_.clear();
  uvs_.clear();
  triangles_.clear();
  ++version_;
}

void Mesh::SetBounds(const Bounds& b) {
  bounds_ = b;
  ++boundsVersion_;
}

void Mesh::RecalculateBounds() {
  // Raised before the early return so that the empty case counts as a change too.
  ++boundsVersion_;
  if (vertices_.empty()) {
    bounds_ = Bounds();
    return;
  }
  // Starting from a real vertex rather than zero keeps the origin out of the box when the mesh
  // lies away from it.
  Vector3 lo = vertices_[0], hi = vertices_[0];
  for (const Vector3& v : vertices_) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  bounds_ = Bounds::MinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
  normals_.assign(vertices_.size(), Vector3(0));
  for (size_t i = 0; i + 2 < triangles_.size(); i += 3) {
    uint32_t a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
    // Left unnormalised on purpose: its length is twice the triangle's area, so larger triangles
    // pull harder on the sums below.
    Vector3 n = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
    normals_[a] += n;
    normals_[b] += n;
    normals_[c] += n;
  }
  for (Vector3& n : normals_) {
    float len = glm::length(n);
    // Vertices used by no triangle, or only by degenerate ones, have a sum near zero; they get
    // straight up instead of a division by zero.
    n = len > 1e-12f ? n / len : Vector3(0, 1, 0);
  }
  ++version_;
}

// ---------------------------------------------------------------- primitives

namespace {

// The arrays v, n and uv run in parallel, and Add returns the index that Tri and Quad expect.
struct Builder {
  std::vector<Vector3> v;
  std::vector<Vector3> n;
  std::vector<Vector2> uv;
  std::vector<uint32_t> t;

  uint32_t Add(Vector3 p, Vector3 normal, Vector2 tex) {
    v.push_back(p);
    n.push_back(normal);
    uv.push_back(tex);
    return uint32_t(v.size() - 1);
  }
  // Adds a triangle whose front faces the vertices' normals, whatever order it is given in.
  void Tri(uint32_t a, uint32_t b, uint32_t c) {
    Vector3 face = glm::cross(v[b] - v[a], v[c] - v[a]);
    if (glm::dot(face, n[a] + n[b] + n[c]) < 0) std::swap(b, c);
    t.insert(t.end(), {a, b, c});
  }
  // Corners go around the perimeter in either direction; the split runs along the a-c diagonal.
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Tri(a, b, c);
    Tri(a, c, d);
  }
  std::shared_ptr<Mesh> Finish(const char* name) {
    auto m = Mesh::Create(name);
    m->SetVertices(v);
    m->SetNormals(n);
    m->SetUVs(uv);
    m->SetTriangles(t);
    m->RecalculateBounds();
    return m;
  }
};

// Each face has its own four vertices, 24 in all, so normals stay flat across the edges.
std::shared_ptr<Mesh> MakeBox() {
  Builder b;
  const Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int a = 0; a < 3; ++a) {
    for (float s : {1.0f, -1.0f}) {
      Vector3 n = axes[a] * s;
      // The other two axes follow cyclically: for Y (a = 1), u is Z and w is X.
      Vector3 u = axes[(a + 1) % 3], w = axes[(a + 2) % 3];
      Vector3 c = n * 0.5f;
      uint32_t i0 = b.Add(c - u * 0.5f - w * 0.5f, n, {0, 0});
      uint32_t i1 = b.Add(c - u * 0.5f + w * 0.5f, n, {0, 1});
      uint32_t i2 = b.Add(c + u * 0.5f + w * 0.5f, n, {1, 1});
      uint32_t i3 = b.Add(c + u * 0.5f - w * 0.5f, n, {1, 0});
      b.Quad(i0, i1, i2, i3);
    }
  }
  return b.Finish("Box");
}

// Rings of a surface of revolution about Y: profile points (radius, y, normal in the r-y
// plane), swept into `segments` columns.
void Revolve(Builder& b, const std::vector<Vector3>& profile, const std::vector<Vector2>& normals,
             int segments) {
  uint32_t start = uint32_t(b.v.size());
  int rows = int(profile.size());
  for (int r = 0; r < rows; ++r) {
    // The last column repeats the first position so that u can reach 1 at the seam; 24 segments
    // give 25 vertices per row.
    for (int s = 0; s <= segments; ++s) {
      float a = 2.0f * math::kPi * float(s) / float(segments);
      float c = std::cos(a), sn = std::sin(a);
      Vector3 p(profile[r].x * sn, profile[r].y, profile[r].x * c);
      Vector3 n(normals[r].x * sn, normals[r].y, normals[r].x * c);
      // Dividing by rows - 1 means a profile needs at least two points.
      b.Add(p, n, {float(s) / float(segments), float(r) / float(rows - 1)});
    }
  }
  for (int r = 0; r + 1 < rows; ++r) {
    for (int s = 0; s < segments; ++s) {
      // With 24 segments, row 2 and column 3 give start + 2 * 25 + 3 = start + 53.
      uint32_t i0 = start + uint32_t(r * (segments + 1) + s);
      uint32_t i1 = i0 + 1;
      uint32_t i2 = i0 + uint32_t(segments + 1);
      uint32_t i3 = i2 + 1;
      // Degenerate triangles at the poles are skipped.
      if (profile[r].x > 1e-6f) b.Tri(i0, i1, i3);
      if (profile[r + 1].x > 1e-6f) b.Tri(i0, i3, i2);
    }
  }
}

std::shared_ptr<Mesh> MakeSphere() {
  Builder b;
  const int rings = 16, segments = 24;
  std::vector<Vector3> prof;
  std::vector<Vector2> nor;
  for (int r = 0; r <= rings; ++r) {
    // Runs from -90 to 90 degrees, bottom pole to top; ring 8 of 16 is the equator, with radius
    // 0.5.
    float phi = math::kPi * float(r) / float(rings) - math::kPi * 0.5f;
    prof.push_back({0.5f * std::cos(phi), 0.5f * std::sin(phi), 0});
    nor.push_back({std::cos(phi), std::sin(phi)});
  }
  Revolve(b, prof, nor, segments);
  return b.Finish("Sphere");
}

std::shared_ptr<Mesh> MakeCapsule() {
  Builder b;
  const int cap = 8, segments = 24;
  std::vector<Vector3> prof;
  std::vector<Vector2> nor;
  for (int r = 0; r <= cap; ++r) {  // bottom hemisphere, centre y = -0.5
    float phi = -math::kPi * 0.5f + math::kPi * 0.5f * float(r) / float(cap);
    prof.push_back({0.5f * std::cos(phi), -0.5f + 0.5f * std::sin(phi), 0});
    nor.push_back({std::cos(phi), std::sin(phi)});
  }
  // Its first row has the same radius as the last row below, one unit higher, so Revolve joins the
  // two into the straight side.
  for (int r = 0; r <= cap; ++r) {  // top hemisphere, centre y = 0.5
    float phi = math::kPi * 0.5f * float(r) / float(cap);
    prof.push_back({0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi), 0});
    nor.push_back({std::cos(phi), std::sin(phi)});
  }
  Revolve(b, prof, nor, segments);
  return b.Finish("Capsule");
}

std::shared_ptr<Mesh> MakeCylinder() {
  Builder b;
  const int segments = 24;
  // The side has its own rim vertices with outward normals; the caps add theirs again with
  // vertical ones, which keeps the edge sharp.
  Revolve(b, {{0.5f, -1, 0}, {0.5f, 1, 0}}, {{1, 0}, {1, 0}}, segments);
  for (float y : {1.0f, -1.0f}) {
    Vector3 n(0, y, 0);
    uint32_t centre = b.Add({0, y, 0}, n, {0.5f, 0.5f});
    // Taken after the centre is added, so it is the index of the first rim vertex of this cap's
    // fan.
    uint32_t first = uint32_t(b.v.size());
    for (int s = 0; s <= segments; ++s) {
      float a = 2.0f * math::kPi * float(s) / float(segments);
      b.Add({0.5f * std::sin(a), y, 0.5f * std::cos(a)}, n,
            {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
    }
    for (int s = 0; s < segments; ++s) b.Tri(centre, first + uint32_t(s), first + uint32_t(s + 1));
  }
  return b.Finish("Cylinder");
}

std::shared_ptr<Mesh> MakePlane() {
  Builder b;
  Vector3 n(0, 1, 0);
  uint32_t i0 = b.Add({-5, 0, -5}, n, {0, 0});
  uint32_t i1 = b.Add({-5, 0, 5}, n, {0, 1});
  uint32_t i2 = b.Add({5, 0, 5}, n, {1, 1});
  uint32_t i3 = b.Add({5, 0, -5}, n, {1, 0});
  b.Quad(i0, i1, i2, i3);
  return b.Finish("Plane");
}

std::shared_ptr<Mesh> MakeQuad() {
  Builder b;
  Vector3 n(0, 0, -1);
  uint32_t i0 = b.Add({-0.5f, -0.5f, 0}, n, {0, 0});
  uint32_t i1 = b.Add({-0.5f, 0.5f, 0}, n, {0, 1});
  uint32_t i2 = b.Add({0.5f, 0.5f, 0}, n, {1, 1});
  uint32_t i3 = b.Add({0.5f, -0.5f, 0}, n, {1, 0});
  b.Quad(i0, i1, i2, i3);
  return b.Finish("Quad");
}

}  // namespace

const std::shared_ptr<Mesh>& GetPrimitiveMesh(PrimitiveType type) {
  // All six are built on the first call and then shared; the order must match PrimitiveType, whose
  // value is the index.
  static const std::shared_ptr<Mesh> meshes[] = {MakeBox(),      MakeSphere(), MakeCapsule(),
                                                 MakeCylinder(), MakePlane(),  MakeQuad()};
  return meshes[static_cast<int>(type)];
}

}  // namespace engine::render
