/*
 * Checks the geometry that overlay drawing collects on the CPU, and the sprites and textures that
 * feed it. Draw calls append vertices and indices to a batch and either extend the last command or
 * start a new one, depending on texture, clip and segment. The tests read those lists back
 * directly, so no back end is opened. Only the frame batch is shared static state; the other
 * batches are local to their test.
 */
#include "engine/render/overlay.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/render/sprite.h"

namespace engine::render {
namespace {

TEST(OverlayBatch, QuadsWithTheSameTextureAndClipShareOneCommand) {
  OverlayBatch b;
  auto tex = Texture2D::Create(4, 4);
  b.DrawQuad(Rect(0, 0, 10, 10), kFullUV, tex.get(), Vector4(1));
  b.DrawQuad(Rect(20, 0, 10, 10), kFullUV, tex.get(), Vector4(1));
  b.DrawQuad(Rect(40, 0, 10, 10), kFullUV, nullptr, Vector4(1));
  b.DrawQuad(Rect(60, 0, 10, 10), kFullUV, tex.get(), Vector4(1));
  ASSERT_EQ(b.commands().size(), 3u);
  // Two quads of six indices each were merged: 2 * 6 = 12.
  EXPECT_EQ(b.commands()[0].indexCount, 12u);
  EXPECT_EQ(b.commands()[1].texture, nullptr);
  // Submission order is kept: the later quad with the first texture gets its own command.
  EXPECT_EQ(b.commands()[2].texture, tex.get());
  // The first command holds 12 indices and the untextured quad 6, so the third starts at 12 + 6 =
  // 18. Four quads of four vertices give the 16 below.
  EXPECT_EQ(b.commands()[2].firstIndex, 18u);
  EXPECT_EQ(b.vertices().size(), 16u);
}

TEST(OverlayBatch, AxisAlignedQuadIsClippedWithItsUVs) {
  OverlayBatch b;
  Rect clip(5, 0, 100, 8);
  b.DrawQuad(Rect(0, 0, 10, 10), Rect(0, 0, 1, 1), nullptr, Vector4(1), &clip);
  ASSERT_EQ(b.commands().size(), 1u);
  // The clip has been applied to the corners themselves, so the command carries none and can still
  // merge with unclipped quads.
  EXPECT_FALSE(b.commands()[0].hasClip);
  const auto& v = b.vertices();
  ASSERT_EQ(v.size(), 4u);
  // Bottom-left corner moved to x = 5 (u = 0.5); top edge down to y = 8 (v = 0.8).
  EXPECT_FLOAT_EQ(v[0].position.x, 5);
  EXPECT_FLOAT_EQ(v[0].uv.x, 0.5f);
  EXPECT_FLOAT_EQ(v[1].position.y, 8);
  EXPECT_FLOAT_EQ(v[1].uv.y, 0.8f);
  // The clip reaches to x = 105, beyond the quad's right edge, so this side keeps its position and
  // its full u.
  EXPECT_FLOAT_EQ(v[2].position.x, 10);
  EXPECT_FLOAT_EQ(v[2].uv.x, 1.0f);
}

TEST(OverlayBatch, FullyClippedAndEmptyShapesAddNothing) {
  OverlayBatch b;
  Rect clip(100, 100, 10, 10);
  b.DrawQuad(Rect(0, 0, 10, 10), kFullUV, nullptr, Vector4(1), &clip);
  b.DrawQuad(Rect(0, 0, 0, 10), kFullUV, nullptr, Vector4(1));
  const Vector2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  const Vector2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  // The four-corner overload must also drop a shape that lies wholly outside the clip.
  b.DrawQuad(corners, uvs, nullptr, Vector4(1), &clip);
  OverlayVertex tri[2] = {};
  uint32_t idx[2] = {0, 1};  // not a whole triangle
  b.DrawTriangles(tri, idx, nullptr);
  EXPECT_TRUE(b.empty());
  // Rejected shapes must not leave vertices behind that no command uses.
  EXPECT_TRUE(b.vertices().empty());
}

TEST(OverlayBatch, TrianglesKeepTheirClipAndStayInsideTheirVertices) {
  OverlayBatch b;
  OverlayVertex v[3] = {{{0, 0, 0}, {0, 0}, {1, 0, 0, 1}},
                        {{0, 10, 0}, {0, 1}, {1, 0, 0, 1}},
                        {{10, 0, 0}, {1, 0}, {1, 0, 0, 1}}};
  // Index 7 points past the three vertices passed in.
  uint32_t idx[3] = {0, 1, 7};
  Rect clip(0, 0, 5, 5);
  b.DrawQuad(Rect(0, 0, 1, 1), kFullUV, nullptr, Vector4(1));
  b.DrawTriangles(v, idx, nullptr, &clip);
  ASSERT_EQ(b.commands().size(), 2u);
  // Unlike an axis-aligned quad, triangles are not cut; the clip stays on the command. That also
  // keeps them apart from the quad before, which has the same null texture.
  EXPECT_TRUE(b.commands()[1].hasClip);
  EXPECT_EQ(b.commands()[1].clip, clip);
  // The quad took vertices 0 to 3, so the triangle starts at 4; index 7 is held to 2, giving 6.
  EXPECT_EQ(b.indices().back(), 4u + 2u);  // clamped to the shape's last vertex
}

TEST(OverlayBatch, WorldSpaceSegmentsKeepSubmissionOrder) {
  OverlayBatch b;
  b.DrawQuad(Rect(0, 0, 1, 1), kFullUV, nullptr, Vector4(1));
  Matrix4x4 m = math::TRS(Vector3(1, 2, 3), math::Identity(), Vector3(0.01f));
  b.BeginWorldSpace(nullptr, m, true);
  EXPECT_TRUE(b.worldSpace());
  // Same texture and no clip as its neighbours: only the change of segment keeps the three quads
  // in separate commands.
  b.DrawQuad(Rect(0, 0, 1, 1), kFullUV, nullptr, Vector4(1));
  b.BeginScreenSpace();
  b.DrawQuad(Rect(0, 0, 1, 1), kFullUV, nullptr, Vector4(1));
  ASSERT_EQ(b.commands().size(), 3u);
  EXPECT_FALSE(b.segments()[b.commands()[0].segment].worldSpace);
  const auto& world = b.segments()[b.commands()[1].segment];
  EXPECT_TRUE(world.worldSpace);
  EXPECT_TRUE(world.depthTest);
  EXPECT_EQ(world.localToWorld, m);
  EXPECT_FALSE(b.segments()[b.commands()[2].segment].worldSpace);
}

TEST(OverlayBatch, FrameBatchIsClearedAtTheEndOfEveryFrame) {
  engine::core::Runtime::Reset();
  OverlayBatch::frame().DrawQuad(Rect(0, 0, 1, 1), kFullUV, nullptr, Vector4(1));
  EXPECT_FALSE(OverlayBatch::frame().empty());
  engine::core::FrameDriver::Step();
  EXPECT_TRUE(OverlayBatch::frame().empty());
}

TEST(Sprite, UVsAndNineSliceInsetFollowTheRectInTheTexture) {
  auto tex = Texture2D::Create(100, 50);
  auto s = Sprite::Create(tex, Rect(10, 10, 40, 20), {0.5f, 0.5f}, Vector4(5, 2, 5, 2));
  // Pixels divided by the 100 x 50 texture: 10/100, 10/50, 40/100, 20/50.
  EXPECT_EQ(s->uv(), Rect(0.1f, 0.2f, 0.4f, 0.4f));
  Rect inner = s->innerUV();
  // The border is in pixels and moves each edge inwards: (10 + 5)/100 = 0.15 on the left and (50 -
  // 5)/100 = 0.45 on the right; (10 + 2)/50 = 0.24 and (30 - 2)/50 = 0.56 vertically.
  EXPECT_FLOAT_EQ(inner.x, 0.15f);
  EXPECT_FLOAT_EQ(inner.y, 0.24f);
  EXPECT_FLOAT_EQ(inner.xMax(), 0.45f);
  EXPECT_FLOAT_EQ(inner.yMax(), 0.56f);
  // No rect: the whole texture. An oversized border is held inside the sprite.
  auto whole = Sprite::Create(tex, Rect(), {0, 0}, Vector4(80, 0, 80, 0));
  EXPECT_EQ(whole->rect(), Rect(0, 0, 100, 50));
  // The two sides ask for 80 + 80 = 160 pixels of a sprite 100 wide.
  EXPECT_LE(whole->border().x + whole->border().z, 100.0f);
}

TEST(Texture2D, RowsAreBottomUpAndTopDownSourcesAreFlipped) {
  // Two rows: top row red, bottom row blue, given top-down.
  const uint8_t topDown[] = {255, 0, 0, 255, 0, 0, 255, 255};
  auto t = Texture2D::Create(1, 2, topDown, /*topDown=*/true);
  EXPECT_EQ(t->GetPixel(0, 0), Vector4(0, 0, 1, 1));
  EXPECT_EQ(t->GetPixel(0, 1), Vector4(1, 0, 0, 1));
  uint64_t v = t->version();
  t->SetPixel(0, 0, Vector4(0, 1, 0, 1));
  // Pixel writes must raise the version; by how much is left open.
  EXPECT_GT(t->version(), v);
  EXPECT_EQ(t->GetPixel(0, 0), Vector4(0, 1, 0, 1));
}

TEST(Texture2D, ShortPixelBufferIsRefused) {
  engine::core::LogCapture logs;
  auto t = Texture2D::Create(2, 2);
  t->Fill(Vector4(1, 1, 1, 1));
  // Four bytes are one RGBA pixel, while a 2 x 2 texture needs 16. The white fill above would show
  // a write to the pixel checked below.
  const uint8_t few[4] = {0, 0, 0, 0};
  t->SetPixels(few);
  EXPECT_TRUE(logs.Contains(engine::core::LogLevel::Error, "SetPixels"));
  EXPECT_EQ(t->GetPixel(1, 1), Vector4(1, 1, 1, 1));
}

}  // namespace
}  // namespace engine::render
