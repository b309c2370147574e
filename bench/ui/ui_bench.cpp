// The canvas update of a lobby-sized screen: a scroll view holding 25 hero cards in rows, each
// card a dozen graphics with labels. "Steady" is a frame where only a label changes; "After a
// hierarchy change" is a frame after something was activated anywhere (every layout is then
// rebuilt); "Submit" builds the overlay geometry of the whole screen.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/core.h"
#include "engine/render/overlay.h"
#include "engine/render/screen.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_system.h"

namespace {

using namespace engine;
using namespace engine::ui;

Text* BuildScreen() {
  core::Runtime::Reset();
  render::Screen::SetSize(2400, 1080);
  Canvas* canvas = controls::CreateCanvas("Lobby", {1920, 1080});
  ScrollRect* scroll = controls::CreateScrollView("Heroes", canvas->gameObject(), {1056, 900});
  core::GameObject* content = scroll->content()->gameObject();
  auto* column = content->AddComponent<VerticalLayoutGroup>();
  column->SetChildForceExpandHeight(false);
  content->AddComponent<ContentSizeFitter>()->SetVerticalFit(
      ContentSizeFitter::FitMode::PreferredSize);
  Text* last = nullptr;
  for (int r = 0; r < 5; ++r) {
    auto* row = CreateUiObject("Row", content);
    row->AddComponent<HorizontalLayoutGroup>()->SetChildForceExpandWidth(false);
    row->AddComponent<LayoutElement>()->SetPreferredHeight(280);
    for (int c = 0; c < 5; ++c) {
      auto* slot = CreateUiObject("Slot", row);
      slot->AddComponent<LayoutElement>()->SetPreferredWidth(192);
      Image* card = controls::CreatePanel("Card", slot, UiTheme::Default().panelRaised);
      card->rectTransform()->SetStretch();
      for (int k = 0; k < 6; ++k) {
        Image* part = controls::CreatePanel("Part", card->gameObject(), kWhite, 6);
        part->rectTransform()->Set({0, 0}, {1, 0}, {0.5f, 0}, {0, 20.0f + 30 * k}, {-20, 24});
        last = controls::CreateText("Label", part->gameObject(), "POWER " + std::to_string(k), 16);
        last->rectTransform()->SetStretch();
      }
    }
  }
  Canvas::ForceUpdateCanvases();
  render::OverlayBatch batch;
  UiSystem::Submit(batch);
  return last;
}

void BM_CanvasUpdateSteady(benchmark::State& state) {
  Text* label = BuildScreen();
  int i = 0;
  for (auto _ : state) {
    label->SetText("POWER " + std::to_string(i++ % 11));
    UiSystem::UpdateCanvases();
  }
  core::Runtime::Reset();
}
BENCHMARK(BM_CanvasUpdateSteady);

void BM_CanvasUpdateAfterHierarchyChange(benchmark::State& state) {
  BuildScreen();
  auto* toggled = core::GameObject::Create("Elsewhere");
  bool on = true;
  for (auto _ : state) {
    toggled->SetActive(on = !on);
    UiSystem::UpdateCanvases();
  }
  core::Runtime::Reset();
}
BENCHMARK(BM_CanvasUpdateAfterHierarchyChange);

void BM_Submit(benchmark::State& state) {
  BuildScreen();
  render::OverlayBatch batch;
  for (auto _ : state) {
    batch.Clear();
    UiSystem::Submit(batch);
    benchmark::DoNotOptimize(batch.vertices().data());
  }
  core::Runtime::Reset();
}
BENCHMARK(BM_Submit);

}  // namespace

BENCHMARK_MAIN();
