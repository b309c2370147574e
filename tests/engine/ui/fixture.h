#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/core.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_system.h"

namespace engine::ui::testing {

// Each test starts with an empty runtime and a 1920 x 1080 screen.
class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::Runtime::Reset();
    render::Screen::ResetForTests();
    render::Screen::SetSize(1920, 1080);
  }
  void TearDown() override {
    core::Runtime::Reset();
    render::Screen::ResetForTests();
  }

  // An overlay canvas with a raycaster (and a constant scale factor).
  core::GameObject* MakeCanvas(const char* name = "Canvas", float scale = 1.0f, int order = 0) {
    auto* go = CreateUiObject(name);
    auto* canvas = go->AddComponent<Canvas>();
    canvas->SetSortingOrder(order);
    auto* scaler = go->AddComponent<CanvasScaler>();
    scaler->SetScaleFactor(scale);
    go->AddComponent<GraphicRaycaster>();
    return go;
  }
  // A rectangle under `parent`.
  RectTransform* MakeRect(const char* name, core::GameObject* parent, Vector2 anchorMin,
                          Vector2 anchorMax, Vector2 pivot, Vector2 pos, Vector2 size) {
    auto* go = CreateUiObject(name, parent);
    auto* rt = go->GetComponent<RectTransform>();
    rt->Set(anchorMin, anchorMax, pivot, pos, size);
    return rt;
  }
  // An event system reading a scripted input.
  std::shared_ptr<ScriptedUiInput> MakeEventSystem() {
    auto input = std::make_shared<ScriptedUiInput>();
    auto* go = core::GameObject::Create("EventSystem");
    go->AddComponent<EventSystem>()->SetInputSource(input);
    return input;
  }
};

inline void ExpectNear2(Vector2 a, Vector2 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
}

}  // namespace engine::ui::testing
