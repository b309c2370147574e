/*
 * Checks that a canvas scaled by 2 doubles its child's local units into world units.
 */
#include "engine/ui/rect_utility.h"
#include "fixture.h"

namespace engine::ui::testing {
namespace {

using RectTest = UiTest;

TEST_F(RectTest, OverlayCanvasCoversTheScreenAndItsWorldUnitsArePixels) {
  auto* canvas = MakeCanvas("Canvas", 2.0f);
  auto* rt = canvas->GetComponent<RectTransform>();
  ExpectNear2(rt->size(), Vector2(960, 540));
  EXPECT_FLOAT_EQ(canvas->transform().lossyScale().x, 2.0f);
  auto* child = MakeRect("Child", canvas, {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50});
  auto corners = child->GetWorldCorners();
  ExpectNear2(Vector2(corners[0]), Vector2(20, 40));
  // Position plus size, then scale: (10 + 100) * 2 = 220 and (20 + 50) * 2 = 140.
  ExpectNear2(Vector2(corners[2]), Vector2(220, 140));
}

}  // namespace
}  // namespace engine::ui::testing
