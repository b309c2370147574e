/*
 * Checks what UI elements turn into on the way to the renderer: the mesh of a single image, the
 * sorted list of drawn graphics, and the vertices, commands and segments of an overlay batch. Mesh
 * tests ask an image for its geometry directly, while ordering and batch tests first run
 * Canvas::ForceUpdateCanvases or step a whole frame, then read the UiSystem lists or submit into a
 * fresh batch. Expected values are worked out by hand from small rectangles, so a change to a
 * rectangle, border or alpha means working out the numbers below it again. The last test reads
 * pixels of generated sprites and needs no canvas.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/math/vector_math.h"
#include "engine/render/camera.h"
#include "engine/render/overlay.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/sprites.h"
#include "fixture.h"

namespace engine::ui::testing {
namespace {

using DrawTest = UiTest;

// The three zero pairs pin the image to its parent's lower-left corner, so r reads as a plain
// rectangle in the parent: r.position() is the offset of the image's lower-left corner and
// r.size() its size.
Image* MakeImage(core::GameObject* parent, Rect r) {
  auto* go = CreateUiObject("Image", parent);
  go->GetComponent<RectTransform>()->Set({0, 0}, {0, 0}, {0, 0}, r.position(), r.size());
  return go->AddComponent<Image>();
}

// Adds up half the absolute cross product of two edges of each triangle. The absolute value keeps
// triangles of opposite winding from cancelling out, and overlapping triangles count twice, so an
// exact total also shows that the cells neither overlap nor leave gaps. Indices are looked up in
// their own part's vertices, not across the mesh.
float MeshArea(const UiMesh& mesh) {
  float area = 0;
  for (auto& part : mesh.parts()) {
    // Written as i + 2 < size rather than i < size - 2, since size is unsigned and would wrap
    // round for a part without indices.
    for (size_t i = 0; i + 2 < part.indices.size(); i += 3) {
      Vector2 a = part.vertices[part.indices[i]].position;
      Vector2 b = part.vertices[part.indices[i + 1]].position;
      Vector2 c = part.vertices[part.indices[i + 2]].position;
      area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
  }
  return area;
}

TEST_F(DrawTest, SlicedImagesKeepTheirBordersAndStretchTheMiddle) {
  auto* canvas = MakeCanvas();
  auto tex = render::Texture2D::Create(64, 64);
  // The border is 16 on both sides across and 8 on both sides up, so the corner cells are 16 by 8.
  auto sprite = render::Sprite::Create(tex, Rect(0, 0, 64, 64), {0.5f, 0.5f}, {16, 8, 16, 8});
  auto* image = MakeImage(canvas, Rect(0, 0, 300, 100));
  image->SetSprite(sprite);
  image->SetType(Image::Type::Sliced);
  // A reference, so it shows the mesh as it stands when read. The checks after a change ask for
  // the mesh again instead of reading through this one.
  const UiMesh& mesh = image->GetMesh(1);
  ASSERT_EQ(mesh.parts().size(), 1u);
  const auto& v = mesh.parts()[0].vertices;
  // Three columns by three rows give nine cells, and the cells share no vertices: 36 in all.
  EXPECT_EQ(v.size(), 9u * 4);
  // The corner cell is the border's size whatever the rectangle's size.
  EXPECT_NEAR(v[2].position.x - v[0].position.x, 16, 1e-3f);
  // Vertices 0 and 2 are opposite corners of the first quad, so their difference gives the cell's
  // width and height.
  EXPECT_NEAR(v[2].position.y - v[0].position.y, 8, 1e-3f);
  // The uv follows the border in the texture, 16 of 64 pixels or 0.25, not the cell's share of the
  // 300 wide rectangle.
  EXPECT_NEAR(v[2].uv.x, 16.0f / 64, 1e-5f);
  EXPECT_NEAR(MeshArea(mesh), 300 * 100, 0.5f);
  // Without the centre, the middle cell goes.
  image->SetFillCenter(false);
  // The hole is 268 by 84, or 22512, which leaves 7488 of the 30000 for the eight border cells.
  EXPECT_NEAR(MeshArea(image->GetMesh(1)), 300 * 100 - (300 - 32) * (100 - 16), 0.5f);
  // A rectangle narrower than both borders shrinks them in proportion.
  image->SetFillCenter(true);
  // The borders ask for 16 + 16 = 32 across but only 16 is there, so both are halved to 8.
  image->rectTransform()->SetSizeDelta({16, 100});
  const auto& w = image->GetMesh(1).parts()[0].vertices;
  EXPECT_NEAR(w[2].position.x - w[0].position.x, 8, 1e-3f);
}

// The expected area is the amount times 20000, the area of the whole rectangle, whichever way the
// fill runs.
struct FillCase {
  Image::FillMethod method;
  Image::Origin origin;
  float amount;
  float expectedArea;  // of a 200 x 100 rectangle
};

// A refill reuses the emptied parts' room: nothing of the last fill may show through (its
// textures, vertices or index bases), whatever textures the new fill asks for in what order.
TEST_F(DrawTest, ARefilledMeshHoldsOnlyTheNewFill) {
  // The sizes differ but only the identity of the textures matters here, as parts are told apart
  // by their texture.
  auto a = render::Texture2D::Create(4, 4);
  auto b = render::Texture2D::Create(8, 8);
  UiMesh mesh;
  const Rect unit(0, 0, 1, 1);
  // Fills the mesh with four quads in three parts (a twice, then b, then no texture), so that the
  // later fills have used parts to take over. These quads end at x = 40.
  mesh.AddRect(mesh.PartFor(a), Rect(0, 0, 10, 10), unit);
  mesh.AddRect(mesh.PartFor(a), Rect(10, 0, 10, 10), unit);
  mesh.AddRect(mesh.PartFor(b), Rect(20, 0, 10, 10), unit);
  mesh.AddRect(mesh.PartFor(nullptr), Rect(30, 0, 10, 10), unit);
  ASSERT_EQ(mesh.parts().size(), 3u);

  struct Fill {
    std::vector<std::shared_ptr<render::Texture>> textures;  // one quad each
  };
  // The fills grow and shrink the part count and change which texture lands in which slot: one
  // untextured quad, b before a, three parts in a new order, nothing at all, then one part again
  // after the empty fill.
  const Fill fills[] = {{{nullptr}}, {{b, a}}, {{a, a, nullptr, b}}, {{}}, {{a}}};
  for (const Fill& fill : fills) {
    SCOPED_TRACE(fill.textures.size());
    mesh.Clear();
    EXPECT_TRUE(mesh.empty());
    // New quads start well past the first fill's largest x of 40, so a vertex left over from it is
    // caught by the check for x >= 100.
    float x = 100;
    for (const auto& texture : fill.textures) {
      mesh.AddRect(mesh.PartFor(texture), Rect(x, 0, 5, 5), unit);
      x += 5;
    }
    // Neighbours with the same texture share a part.
    std::vector<std::shared_ptr<render::Texture>> expected;
    // Works out the parts a fill should give: a, a, none, b becomes a, none, b. The empty() test
    // must come first, because back() on an empty vector is undefined.
    for (const auto& texture : fill.textures)
      if (expected.empty() || expected.back() != texture) expected.push_back(texture);
    // Stops the test on a mismatch, since the loop below uses the same index for both lists.
    ASSERT_EQ(mesh.parts().size(), expected.size());
    size_t quads = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
      const UiMeshPart& part = mesh.parts()[i];
      EXPECT_EQ(part.texture, expected[i]);
      // A quad has 4 vertices and 6 indices. Multiplying crosswise compares the ratio without a
      // division that could round: two quads give 12 * 4 = 8 * 6.
      ASSERT_EQ(part.indices.size() * 4, part.vertices.size() * 6);
      // Indices count from the start of their own part. A base kept from the last fill would make
      // the first index larger than 0.
      EXPECT_EQ(part.indices.front(), 0u);
      for (const UiVertex& v : part.vertices) EXPECT_GE(v.position.x, 100.0f);
      quads += part.vertices.size() / 4;
    }
    // Catches quads lost or doubled when neighbours were merged, which the part count alone would
    // not show.
    EXPECT_EQ(quads, fill.textures.size());
  }
}

// Runs one image through all the cases in turn, so it also checks that changing the method, origin
// or amount renews the mesh.
TEST_F(DrawTest, FilledImagesCoverTheirFillAmount) {
  auto* canvas = MakeCanvas();
  auto* image = MakeImage(canvas, Rect(0, 0, 200, 100));
  image->SetType(Image::Type::Filled);
  using M = Image::FillMethod;
  using O = Image::Origin;
  // A radial quarter covers one quadrant, 100 by 50. The eighth from the left is expected to cover
  // half a quadrant, 2500, as when the sweep ends at the rectangle's corner; a true 45 degree cut
  // would cover 3750, because the rectangle is not square.
  const FillCase cases[] = {
      {M::Horizontal, O::Left, 0.3f, 6000},   {M::Horizontal, O::Right, 0.5f, 10000},
      {M::Vertical, O::Bottom, 0.25f, 5000},  {M::Radial360, O::Bottom, 0.25f, 5000},
      {M::Radial360, O::Top, 0.5f, 10000},    {M::Radial360, O::Left, 0.125f, 2500},
      {M::Radial360, O::Bottom, 1.0f, 20000}, {M::Radial360, O::Bottom, 0.0f, 0},
  };
  for (const FillCase& c : cases) {
    image->SetFillMethod(c.method);
    image->SetFillOrigin(c.origin);
    image->SetFillAmount(c.amount);
    EXPECT_NEAR(MeshArea(image->GetMesh(1)), c.expectedArea, 1.0f)
        << int(c.method) << " " << int(c.origin) << " " << c.amount;
  }
  // Horizontal from the left keeps the left edge.
  image->SetFillMethod(M::Horizontal);
  image->SetFillOrigin(O::Left);
  image->SetFillAmount(0.5f);
  // Vertex 0 is the lower-left corner and vertex 2 the one opposite. At half fill the right edge
  // comes in to 200 * 0.5 = 100 and its u to 0.5, so the picture is cut off and not squeezed.
  const auto& v = image->GetMesh(1).parts()[0].vertices;
  EXPECT_NEAR(v[0].position.x, 0, 1e-3f);
  EXPECT_NEAR(v[2].position.x, 100, 1e-3f);
  EXPECT_NEAR(v[2].uv.x, 0.5f, 1e-5f);
}

TEST_F(DrawTest, PreserveAspectFitsTheSpriteInsideTheRectangle) {
  auto* canvas = MakeCanvas();
  // Twice as wide as high: in the 100 by 100 rectangle the width is the limit, which gives 100 by
  // 50 and leaves 50 of the height free.
  auto sprite = render::Sprite::Create(render::Texture2D::Create(100, 50));
  auto* image = MakeImage(canvas, Rect(0, 0, 100, 100));
  image->SetSprite(sprite);
  image->SetPreserveAspect(true);
  // 50 high, placed by the pivot: at the bottom for a bottom-left pivot...
  const auto& v = image->GetMesh(1).parts()[0].vertices;
  EXPECT_NEAR(v[0].position.y, 0, 1e-3f);
  EXPECT_NEAR(v[1].position.y, 50, 1e-3f);
  EXPECT_NEAR(v[2].position.x - v[0].position.x, 100, 1e-3f);
  // ...and centred for a centred one.
  image->rectTransform()->SetPivot({0.5f, 0.5f});
  // Mesh positions are relative to the pivot. With the pivot in the middle the rectangle runs from
  // -50 to 50, and the 50 high image from -25 to 25.
  const auto& c = image->GetMesh(1).parts()[0].vertices;
  EXPECT_NEAR(c[0].position.y, -25, 1e-3f);
  EXPECT_NEAR(c[1].position.y, 25, 1e-3f);
}

TEST_F(DrawTest, OverlaysSubmitInSortingOrderWithClipsAndGroupAlpha) {
  // The canvas with the higher sorting order is made first, so drawing in order of creation would
  // fail the test.
  auto* top = MakeCanvas("Top", 1.0f, 10);
  auto* bottom = MakeCanvas("Bottom", 1.0f, 0);
  auto* a = MakeImage(top, Rect(0, 0, 10, 10));
  a->SetColor(Color(1, 0, 0, 1));
  auto* viewportGo = CreateUiObject("Viewport", bottom);
  viewportGo->GetComponent<RectTransform>()->Set({0, 0}, {0, 0}, {0, 0}, {100, 100}, {50, 50});
  viewportGo->AddComponent<RectMask2D>();
  viewportGo->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  // Larger than the 50 by 50 viewport, so the clip has something to cut; its alpha of 0.8 is there
  // to be multiplied by the group's 0.5.
  auto* b = MakeImage(viewportGo, Rect(0, 0, 200, 200));
  b->SetColor(Color(0, 1, 0, 0.8f));
  auto* outside = MakeImage(viewportGo, Rect(500, 500, 10, 10));  // clipped away entirely
  (void)outside;
  // Brings layout and draw order up to date; Submit is called only after this.
  Canvas::ForceUpdateCanvases();
  render::OverlayBatch batch;
  UiSystem::Submit(batch);
  // Three images but two commands: the one outside the clip must leave none behind.
  ASSERT_EQ(batch.commands().size(), 2u);
  // Bottom canvas first: the clipped image, with its clip and the group's alpha.
  const auto& first = batch.commands()[0];
  ASSERT_TRUE(first.hasClip);
  EXPECT_EQ(first.clip, Rect(100, 100, 50, 50));
  const auto& v = batch.vertices();
  // A command points into the shared index list, and that index points into the shared vertices,
  // so finding a command's first vertex takes both steps.
  EXPECT_NEAR(v[batch.indices()[first.firstIndex]].color.y, 1, 1e-5f);
  // The image's 0.8 times the group's 0.5.
  EXPECT_NEAR(v[batch.indices()[first.firstIndex]].color.w, 0.4f, 1e-5f);
  const auto& second = batch.commands()[1];
  // The clip of the command before must not carry over to a canvas without a mask.
  EXPECT_FALSE(second.hasClip);
  EXPECT_NEAR(v[batch.indices()[second.firstIndex]].color.x, 1, 1e-5f);
  // A fully transparent group draws nothing.
  viewportGo->GetComponent<CanvasGroup>()->SetAlpha(0);
  Canvas::ForceUpdateCanvases();
  // A new batch, so the commands already in the first one are not counted again. Only the red
  // image of the top canvas is left.
  render::OverlayBatch again;
  UiSystem::Submit(again);
  EXPECT_EQ(again.commands().size(), 1u);
}

TEST_F(DrawTest, RawImagesShowTheirTextureAndWorldCanvasesDrawThroughTheirCamera) {
  auto* camGo = core::GameObject::Create("Camera");
  auto* cam = camGo->AddComponent<render::Camera>();
  auto* worldGo = CreateUiObject("World");
  auto* world = worldGo->AddComponent<Canvas>();
  world->SetRenderMode(RenderMode::WorldSpace);
  world->SetWorldCamera(cam);
  worldGo->transform().SetPosition({0, 0, 5});
  worldGo->GetComponent<RectTransform>()->SetSizeDelta({2, 1});
  auto* plate = CreateUiObject("Plate", worldGo);
  // Stretched over the canvas, the plate takes its 2 by 1 size; with the canvas origin in the
  // middle, its left edge lies at x = -1.
  plate->GetComponent<RectTransform>()->SetStretch();
  plate->AddComponent<Image>();

  auto* overlay = MakeCanvas();
  auto target = render::RenderTexture::Create(512, 512, 24, 4);
  auto* raw = CreateUiObject("Preview", overlay)->AddComponent<RawImage>();
  raw->SetTexture(target);
  raw->SetUvRect(Rect(0, 0, 0.5f, 1));
  raw->SetRaycastTarget(false);
  // The native size comes from the texture and the uv rectangle together, 512 * 0.5 = 256 by 512,
  // so both must be set before this call.
  raw->SetNativeSize();
  EXPECT_EQ(raw->rectTransform()->size(), Vector2(256, 512));

  Canvas::ForceUpdateCanvases();
  render::OverlayBatch batch;
  UiSystem::Submit(batch);
  ASSERT_EQ(batch.commands().size(), 2u);
  // World-space first, in the canvas's own units, through its camera...
  const auto& w = batch.commands()[0];
  // Commands refer to their space by index; the segment holds whether it is in the world, its
  // camera and its matrix.
  const auto& seg = batch.segments()[size_t(w.segment)];
  EXPECT_TRUE(seg.worldSpace);
  EXPECT_EQ(seg.camera, cam);
  // Column 3 of the matrix is the translation, which carries the canvas's z of 5. The vertices
  // themselves stay in canvas units.
  EXPECT_NEAR(seg.localToWorld[3].z, 5, 1e-5f);
  EXPECT_NEAR(batch.vertices()[batch.indices()[w.firstIndex]].position.x, -1, 1e-5f);
  // ...then the overlay, back in screen space, sampling the render texture.
  const auto& o = batch.commands()[1];
  EXPECT_FALSE(batch.segments()[size_t(o.segment)].worldSpace);
  EXPECT_EQ(o.texture, target.get());
  // Looks through all the command's indices for the largest u, so the check does not depend on the
  // order of the corners.
  float maxU = 0;
  for (uint32_t i = 0; i < o.indexCount; ++i)
    maxU = std::max(maxU, batch.vertices()[batch.indices()[o.firstIndex + i]].uv.x);
  EXPECT_FLOAT_EQ(maxU, 0.5f);
}

TEST_F(DrawTest, AWorldCanvasChildOutOfTheCanvasPlaneKeepsItsDepth) {
  auto* cam = core::GameObject::Create("Camera")->AddComponent<render::Camera>();
  auto* worldGo = CreateUiObject("World");
  auto* world = worldGo->AddComponent<Canvas>();
  world->SetRenderMode(RenderMode::WorldSpace);
  world->SetWorldCamera(cam);
  // A bar moved in the world 3 m in front of the canvas and turned a quarter round.
  auto* bar = CreateUiObject("Bar", worldGo);
  bar->GetComponent<RectTransform>()->SetSizeDelta({2, 1});
  bar->AddComponent<Image>();
  // The canvas stays at the origin, so world z and canvas z agree. The quarter turn about y lays
  // the bar's width of 2 along z, one unit to either side of its centre at 3.
  bar->transform().SetPositionAndRotation({4, 1, 3}, engine::math::Euler(0, 90, 0));
  Canvas::ForceUpdateCanvases();
  render::OverlayBatch batch;
  UiSystem::Submit(batch);
  ASSERT_EQ(batch.commands().size(), 1u);
  const auto& cmd = batch.commands()[0];
  // Starting with the bounds the wrong way round lets the first vertex set both.
  float minZ = 1e9f, maxZ = -1e9f;
  for (uint32_t i = 0; i < cmd.indexCount; ++i) {
    const float z = batch.vertices()[batch.indices()[cmd.firstIndex + i]].position.z;
    minZ = std::min(minZ, z);
    maxZ = std::max(maxZ, z);
  }
  // Turned edge-on to the canvas, the bar spans its width along the canvas's depth.
  EXPECT_NEAR(minZ, 2, 1e-4f);
  EXPECT_NEAR(maxZ, 4, 1e-4f);
}

TEST_F(DrawTest, ANestedCanvasThatOverridesSortingDrawsByItsOwnOrder) {
  auto* low = MakeCanvas("Low", 1.0f, 0);
  auto* high = MakeCanvas("High", 1.0f, 5);
  auto* a = MakeImage(low, Rect(0, 0, 10, 10));
  auto* b = MakeImage(high, Rect(0, 0, 10, 10));
  auto* nestedGo = CreateUiObject("Popup", low);
  auto* nested = nestedGo->AddComponent<Canvas>();
  // Sits in the nested canvas, so its depth shows where that canvas is drawn.
  auto* c = MakeImage(nestedGo, Rect(0, 0, 10, 10));
  Canvas::ForceUpdateCanvases();
  // Without override: drawn inside Low, under High.
  EXPECT_LT(c->depth(), b->depth());
  EXPECT_GT(c->depth(), a->depth());
  // The order of 9 counts only together with the override; it lifts the popup over High's 5
  // although its parent canvas has 0.
  nested->SetOverrideSorting(true);
  nested->SetSortingOrder(9);
  Canvas::ForceUpdateCanvases();
  EXPECT_GT(c->depth(), b->depth());
  EXPECT_EQ(nested->drawingCanvas(), nested);
}

// Canvases held by plain objects (a bar above a hero): the order of equal canvases follows
// their holders, and every change inside a canvas shows at the next frame while objects
// elsewhere come and go.
TEST_F(DrawTest, TheDrawOrderFollowsEveryChangeOfTheCanvasTreesAmidOtherObjects) {
  auto* holderA = core::GameObject::Create("HolderA");
  auto* holderB = core::GameObject::Create("HolderB");
  auto* canvasA = MakeCanvas("A");
  auto* canvasB = MakeCanvas("B");
  // Both canvases hang two levels below their holders, so their order has to be taken from
  // ancestors that hold no canvas themselves.
  canvasA->transform().SetParent(&core::GameObject::Create("Arm", holderA)->transform(), false);
  canvasB->transform().SetParent(&core::GameObject::Create("Arm", holderB)->transform(), false);
  auto* imageA = MakeImage(canvasA, Rect(0, 0, 10, 10));
  auto* imageB = MakeImage(canvasB, Rect(0, 0, 10, 10));
  // Joins the canvas names in drawing order: "AB" means A is drawn first and B over it.
  auto order = [] {
    std::string names;
    for (auto& c : UiSystem::drawOrder()) names += c->gameObject()->name();
    return names;
  };
  // Names the canvas a graphic is drawn in, or "none" if it is not drawn. It only compares the
  // pointer, so it may be given a graphic that has been destroyed.
  auto canvasOf = [](const Graphic* g) -> std::string {
    for (auto& d : UiSystem::drawnGraphics())
      if (d.graphic.get() == g) return d.canvas->gameObject()->name();
    return "none";
  };
  // Only the shot is destroyed; its gun stays, so every call also adds an object at the root while
  // the canvases must keep their order.
  auto frame = [] {
    // Shots fired and spent in the same frame, as in play.
    core::GameObject::Destroy(core::GameObject::Create("Shot", core::GameObject::Create("Gun")));
    core::FrameDriver::Step();
  };
  frame();
  EXPECT_EQ(order(), "AB");
  EXPECT_LT(imageA->depth(), imageB->depth());

  // Moves B's holder ahead of A's without touching either canvas, so the change must be noticed
  // from outside the canvas trees.
  holderB->transform().SetSiblingIndex(0);
  frame();
  EXPECT_EQ(order(), "BA");
  EXPECT_LT(imageB->depth(), imageA->depth());

  // A plain object between canvas and image: the graphic below it must still be found and drawn
  // after imageA, its parent's earlier sibling.
  auto* row = core::GameObject::Create("Row", canvasA);
  auto* added = MakeImage(row, Rect(0, 0, 5, 5));
  frame();
  EXPECT_EQ(canvasOf(added), "A");
  EXPECT_GT(added->depth(), imageA->depth());

  row->transform().SetParent(&canvasB->transform(), false);
  frame();
  EXPECT_EQ(canvasOf(added), "B");
  // B is drawn before A at this point, so moving the row to B puts the image beneath imageA.
  EXPECT_LT(added->depth(), imageA->depth());

  holderA->SetActive(false);
  frame();
  EXPECT_EQ(order(), "B");
  EXPECT_EQ(canvasOf(imageA), "none");
  // Switching the holder off did not change its place among its siblings, so A comes back after B.
  holderA->SetActive(true);
  frame();
  EXPECT_EQ(order(), "BA");

  // The persistent scene draws after the loaded one.
  core::SceneManager::DontDestroyOnLoad(holderB);
  frame();
  EXPECT_EQ(order(), "AB");

  core::GameObject::Destroy(row);
  frame();
  EXPECT_EQ(canvasOf(added), "none");
  // Only imageA and imageB remain; moving B's holder to the other scene must neither drop nor
  // repeat one.
  EXPECT_EQ(UiSystem::drawnGraphics().size(), 2u);
}

// The walk that orders the drawing asks each object whether it holds a group, a mask or a
// graphic; an object already walked without any must still show what is added to it later.
TEST_F(DrawTest, WhatIsAddedToAnObjectAlreadyWalkedReachesTheDrawOrder) {
  auto* canvas = MakeCanvas();
  // Starts with no group, mask or graphic, so the first update walks it as an empty object. Its
  // place and size are the clip expected at the end.
  auto* slot = MakeRect("Slot", canvas, {0, 0}, {0, 0}, {0, 0}, {10, 10}, {40, 20});
  auto* inner = MakeImage(slot->gameObject(), Rect(0, 0, 100, 100));
  // Points into the current list, so it is called again after each update rather than keeping the
  // pointer.
  auto drawn = [](const Graphic* g) -> const DrawnGraphic* {
    for (auto& d : UiSystem::drawnGraphics())
      if (d.graphic.get() == g) return &d;
    return nullptr;
  };
  Canvas::ForceUpdateCanvases();
  ASSERT_NE(drawn(inner), nullptr);
  EXPECT_FALSE(drawn(inner)->clip.has_value());

  auto* own = slot->gameObject()->AddComponent<Image>();
  Canvas::ForceUpdateCanvases();
  ASSERT_NE(drawn(own), nullptr);
  // The parent's graphic lies beneath its child's although it was added later: the tree decides,
  // not the order of adding.
  EXPECT_LT(drawn(own)->depth, drawn(inner)->depth);

  slot->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.25f);
  Canvas::ForceUpdateCanvases();
  EXPECT_FLOAT_EQ(drawn(own)->alpha, 0.25f);
  // The group on the slot fades the slot's own image and the child alike.
  EXPECT_FLOAT_EQ(drawn(inner)->alpha, 0.25f);

  slot->gameObject()->AddComponent<RectMask2D>();
  Canvas::ForceUpdateCanvases();
  ASSERT_TRUE(drawn(inner)->clip.has_value());
  EXPECT_EQ(*drawn(inner)->clip, Rect(10, 10, 40, 20));
}

// The submit pass keeps each graphic's placed vertices from the frame before; every change
// between frames must still reach the next batch.
TEST_F(DrawTest, SubmittedVerticesFollowEveryChangeBetweenFrames) {
  // The box starts inside out so that the first vertex sets it. If nothing is submitted it stays
  // that way and fails the comparison.
  struct Seen {
    Vector2 lo{1e30f}, hi{-1e30f};
    Vector4 color{0};
  };
  // Runs one update and one submit, and returns the box around all vertices with the first one's
  // colour. This describes the image only because it is the sole graphic on the canvas.
  auto submit = [] {
    Canvas::ForceUpdateCanvases();
    render::OverlayBatch batch;
    UiSystem::Submit(batch);
    Seen seen;
    for (const auto& v : batch.vertices()) {
      seen.lo = glm::min(seen.lo, Vector2(v.position));
      seen.hi = glm::max(seen.hi, Vector2(v.position));
    }
    if (!batch.vertices().empty()) seen.color = batch.vertices()[0].color;
    return seen;
  };
  struct Case {
    const char* what;
    // The image is passed as a reference to the pointer, so a change can put another image in its
    // place.
    std::function<void(core::GameObject& canvas, Image*& image)> change;
    Rect box;
    Vector4 color;
  };
  const Vector4 white(1);
  std::vector<Case> cases = {
      {"moved",
       [](core::GameObject&, Image*& i) {
         i->rectTransform()->SetAnchoredPosition({20, 30});
       },
       Rect(20, 30, 10, 10), white},
      {"resized",
       [](core::GameObject&, Image*& i) {
         i->rectTransform()->SetSizeDelta({50, 10});
       },
       Rect(0, 0, 50, 10), white},
      {"recoloured", [](core::GameObject&, Image*& i) { i->SetColor(Color(0, 0, 1, 1)); },
       Rect(0, 0, 10, 10), Vector4(0, 0, 1, 1)},
      {"faded by a group",
       [](core::GameObject&, Image*& i) {
         i->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
       },
       Rect(0, 0, 10, 10), Vector4(1, 1, 1, 0.5f)},
      {"half filled",
       [](core::GameObject&, Image*& i) {
         i->SetType(Image::Type::Filled);
         i->SetFillMethod(Image::FillMethod::Horizontal);
         i->SetFillOrigin(Image::Origin::Left);
         i->SetFillAmount(0.5f);
       },
       Rect(0, 0, 5, 10), white},
      {"its canvas scaled",
       [](core::GameObject& c, Image*&) { c.GetComponent<CanvasScaler>()->SetScaleFactor(2); },
       Rect(0, 0, 20, 20), white},
      {"replaced by another graphic in its place in the draw order",
       [](core::GameObject& c, Image*& i) {
         core::GameObject::Destroy(i->gameObject());
         i = MakeImage(&c, Rect(100, 100, 10, 10));
       },
       Rect(100, 100, 10, 10), white},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts each case from an empty world, so no earlier change or graphic adds to the box.
    core::Runtime::Reset();
    auto* canvas = MakeCanvas();
    Image* image = MakeImage(canvas, Rect(0, 0, 10, 10));
    // Submitting twice before the change lets the second pass meet vertices already kept from the
    // first, which is the state the change has to break through.
    submit();
    submit();
    c.change(*canvas, image);
    Seen seen = submit();
    ExpectNear2(seen.lo, c.box.min());
    ExpectNear2(seen.hi, c.box.max());
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(seen.color[k], c.color[k], 1e-5f);
  }
}

TEST_F(DrawTest, TheFrameHookSubmitsToTheFramesOverlay) {
  auto* canvas = MakeCanvas();
  MakeImage(canvas, Rect(0, 0, 10, 10));
  size_t seen = 0;
  int hook = core::Runtime::AddHook(
      core::FramePhase::Render, [&] { seen = render::OverlayBatch::frame().commands().size(); },
      render::kSceneRenderHookOrder - 1);
  core::FrameDriver::Step();
  // The hook holds a reference to the local seen, so it must be gone before the test returns.
  core::Runtime::RemoveHook(hook);
  EXPECT_EQ(seen, 1u);
}

TEST_F(DrawTest, GeneratedSpritesAreSlicedShapesWithSoftEdges) {
  auto panel = sprites::RoundedPanel(12, 2);
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->hasBorder());
  auto* tex = static_cast<render::Texture2D*>(panel->texture().get());
  Rect r = panel->rect();
  // Opaque in the middle, clear in the very corner, partly covered on the rounded edge.
  EXPECT_GT(tex->GetPixel(int(r.x + r.width / 2), int(r.y + r.height / 2)).w, 0.99f);
  EXPECT_LT(tex->GetPixel(int(r.x), int(r.y)).w, 0.01f);
  auto ring = sprites::Ring(64, 6);
  auto* rtex = static_cast<render::Texture2D*>(ring->texture().get());
  Rect rr = ring->rect();
  // A ring is hollow in the middle; three pixels up from the bottom edge falls within its band.
  EXPECT_LT(rtex->GetPixel(int(rr.x + rr.width / 2), int(rr.y + rr.height / 2)).w, 0.01f);
  EXPECT_GT(rtex->GetPixel(int(rr.x + rr.width / 2), int(rr.y + 3)).w, 0.9f);
  // Every named icon exists and draws something.
  for (const char* name : sprites::IconNames()) {
    auto icon = sprites::Icon(name);
    ASSERT_NE(icon, nullptr) << name;
    auto* t = static_cast<render::Texture2D*>(icon->texture().get());
    // Adds one for each pixel more than half opaque. Over a twentieth of the icon must be covered:
    // for 40 by 40 pixels, more than 80.
    int covered = 0;
    Rect ir = icon->rect();
    for (int y = 0; y < int(ir.height); ++y)
      for (int x = 0; x < int(ir.width); ++x)
        covered += t->GetPixel(int(ir.x) + x, int(ir.y) + y).w > 0.5f;
    EXPECT_GT(covered, int(ir.width * ir.height) / 20) << name;
  }
  // Shared: asking twice gives the same sprite.
  EXPECT_EQ(sprites::RoundedPanel(12, 2), panel);
}

}  // namespace
}  // namespace engine::ui::testing
