// Meshes: primitives and dynamic geometry.

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh.h"

namespace engine::render {
namespace {

TEST(Primitives, SizesAndOutwardFacingTriangles) {
  struct Case {
    PrimitiveType type;
    const char* name;
    Vector3 size;
  } cases[] = {
      {PrimitiveType::Box, "Box", {1, 1, 1}},
      {PrimitiveType::Sphere, "Sphere", {1, 1, 1}},
      {PrimitiveType::Capsule, "Capsule", {1, 2, 1}},
      {PrimitiveType::Cylinder, "Cylinder", {1, 2, 1}},
      {PrimitiveType::Plane, "Plane", {10, 0, 10}},
      {PrimitiveType::Quad, "Quad", {1, 1, 0}},
  };
  for (const Case& c : cases) {
    const Mesh& m = *GetPrimitiveMesh(c.type);
    EXPECT_EQ(m.name(), c.name);
    Vector3 size = m.bounds().size();
    EXPECT_NEAR(size.x, c.size.x, 1e-4f) << c.name;
    EXPECT_NEAR(size.y, c.size.y, 1e-4f) << c.name;
    EXPECT_NEAR(size.z, c.size.z, 1e-4f) << c.name;
    EXPECT_NEAR(glm::length(m.bounds().center), 0.0f, 1e-4f) << c.name;
    ASSERT_FALSE(m.triangles().empty());
    ASSERT_EQ(m.normals().size(), m.vertices().size());
    // Front faces: cross(b - a, c - a) points the way the surface faces.
    int wrong = 0;
    const auto& v = m.vertices();
    const auto& t = m.triangles();
    for (size_t i = 0; i < t.size(); i += 3) {
      Vector3 face = glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
      // Only the sign of the dot product matters, so the three normals are summed without
      // normalising. A zero-area triangle gives 0 and counts as wrong too, which means no
      // primitive may contain one.
      Vector3 n = m.normals()[t[i]] + m.normals()[t[i + 1]] + m.normals()[t[i + 2]];
      if (glm::dot(face, n) <= 0) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << c.name;
  }
  // The quad faces a camera that looks along +Z.
  EXPECT_EQ(GetPrimitiveMesh(PrimitiveType::Quad)->normals()[0], Vector3(0, 0, -1));
}

TEST(DynamicMesh, TrianglesPastTheVerticesAreRefusedAndBoundsFollowOnRequest) {
  engine::core::LogCapture logs;
  auto m = Mesh::Create("Pooled jet surface");
  m->MarkDynamic();
  const Vector3 v[3] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 2}};
  m->SetVertices(v);
  // With 3 vertices the valid indices are 0 to 2, so the 3 makes the whole call fail and logs an
  // error that names the vertex count.
  const uint32_t bad[3] = {0, 1, 3};
  EXPECT_FALSE(m->SetTriangles(bad));
  EXPECT_TRUE(logs.Contains(engine::core::LogLevel::Error, "out of 3"));
  const uint32_t good[3] = {0, 1, 2};
  uint64_t version = m->version();
  EXPECT_TRUE(m->SetTriangles(good));
  EXPECT_GT(m->version(), version);
  // Neither SetVertices() nor SetTriangles() updates the bounds; they stay at zero size until
  // RecalculateBounds() is called, which callers must do after changing vertices.
  EXPECT_EQ(m->bounds().size(), Vector3(0));  // not recomputed yet
  m->RecalculateBounds();
  EXPECT_EQ(m->bounds().size(), Vector3(1, 0, 2));
  const Vector4 c[3] = {{1, 0, 0, 1}, {1, 0, 0, 0.5f}, {1, 0, 0, 0.5f}};
  m->SetColors(c);
  EXPECT_EQ(m->colors()[1].a, 0.5f);
  EXPECT_TRUE(m->isDynamic());
}

TEST(Ribbon, FacesTheCameraWithInterpolatedWidthAndColour) {
  auto m = Mesh::Create();
  const Vector3 pts[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  // Camera above, looking down.
  BuildRibbon(pts, 0.2f, 0.0f, Vector4(1, 0, 0, 1), Vector4(0, 0, 1, 0), false, Vector3(1, 10, 0),
              Vector3(0, -1, 0), false, *m);
  // Each point gives a pair of vertices and each segment two triangles: 3 * 2 = 6 vertices and 2 *
  // 2 * 3 = 12 indices.
  ASSERT_EQ(m->vertices().size(), 6u);
  ASSERT_EQ(m->triangles().size(), 12u);
  // The ribbon lies flat in XZ (facing up at the camera), 0.2 wide at the start, 0 at the end.
  EXPECT_NEAR(glm::distance(m->vertices()[0], m->vertices()[1]), 0.2f, 1e-5f);
  EXPECT_NEAR(glm::distance(m->vertices()[2], m->vertices()[3]), 0.1f, 1e-5f);
  EXPECT_NEAR(glm::distance(m->vertices()[4], m->vertices()[5]), 0.0f, 1e-5f);
  for (const Vector3& v : m->vertices()) EXPECT_NEAR(v.y, 0, 1e-5f);
  // Vertex 2 belongs to the middle point, halfway from opaque red to transparent blue, so all four
  // channels, alpha included, are interpolated.
  EXPECT_EQ(m->colors()[2], Vector4(0.5f, 0, 0.5f, 0.5f));
  const auto& v = m->vertices();
  const auto& t = m->triangles();
  for (size_t i = 0; i < t.size(); i += 3) {
    Vector3 face = glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
    // The width falls to 0 at the last point, so one triangle there collapses and has no direction
    // to check.
    if (glm::length(face) > 1e-6f) {
      EXPECT_GT(face.y, 0) << "triangle " << i / 3;
    }
  }
}

TEST(Ribbon, LoopClosesOnItsFirstPointAndShortLinesDrawNothing) {
  auto m = Mesh::Create();
  std::vector<Vector3> circle;
  for (int i = 0; i < 48; ++i) {
    float a = 2 * math::kPi * float(i) / 48;
    circle.push_back(Vector3(std::cos(a), 0, std::sin(a)));
  }
  BuildRibbon(circle, 0.08f, 0.08f, Vector4(1), Vector4(1), true, Vector3(0, 10, 0),
              Vector3(0, -1, 0), false, *m);
  // Closing the loop repeats the first point at the end: 48 + 1 points make 49 pairs, and vertex
  // 96 begins the repeated one. Vertices 48 and 49 below belong to point 24, on the opposite side
  // of the circle.
  ASSERT_EQ(m->vertices().size(), 49u * 2u);
  EXPECT_NEAR(glm::distance(m->vertices()[0], m->vertices()[96]), 0.0f, 1e-5f);
  // Every joint of a loop keeps the width (no tapering at the seam).
  EXPECT_NEAR(glm::distance(m->vertices()[0], m->vertices()[1]),
              glm::distance(m->vertices()[48], m->vertices()[49]), 1e-4f);
  // The mesh still holds the circle from above, so the empty triangle list shows both that one
  // point makes no segment and that a rebuild discards the old triangles.
  const Vector3 one[1] = {{0, 0, 0}};
  BuildRibbon(one, 1, 1, Vector4(1), Vector4(1), false, Vector3(0, 10, 0), Vector3(0, -1, 0), false,
              *m);
  EXPECT_TRUE(m->triangles().empty());
}

}  // namespace
}  // namespace engine::render
