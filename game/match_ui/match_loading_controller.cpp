#include "game/match_ui/match_loading_controller.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/assets/enum_names.h"
#include "engine/core/core.h"
#include "engine/text/case_mapping.h"
#include "engine/text/format.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "game/cloud/cloud_account_service.h"
#include "game/frontend/frontend_session_state.h"
#include "game/localization/game_localization.h"
#include "game/localization/hero_name.h"
#include "game/match_ui/match_result_controller.h"

namespace brasswold::match_ui {

namespace {

using engine::core::GameObject;
using engine::core::Log;
using engine::core::SceneManager;
using localization::GameLocalization;
namespace ui = engine::ui;

constexpr const char* kLogTag = "Brasswold";
// The overlay draws above every screen of the scenes it passes through.
constexpr int kTransitionSortingOrder = 1000;
// What the overlay scales by when the screen was shown outside any scaled canvas.
constexpr engine::Vector2 kDefaultReferenceResolution{2560, 1440};
constexpr float kDefaultMatchWidthOrHeight = 0.5f;
// An operation reports 0.9 once all that is left is its activation.
constexpr float kReadyProgress = 0.9f;

std::string ModeName(common::GameModeKind mode) {
  for (const auto& [name, value] : engine::assets::EnumNamesOf<common::GameModeKind>())
    if (value == mode) return std::string(name);
  return std::to_string(static_cast<int>(mode));
}

std::string Titled(std::string_view caption, const std::string& title) {
  return GameLocalization::T(caption) + "\n" + title;
}

void CopyScaler(const ui::CanvasScaler* from, ui::CanvasScaler& to) {
  to.SetUiScaleMode(from ? from->uiScaleMode() : ui::CanvasScaler::ScaleMode::ScaleWithScreenSize);
  to.SetReferenceResolution(from ? from->referenceResolution() : kDefaultReferenceResolution);
  to.SetScreenMatchMode(from ? from->screenMatchMode()
                             : ui::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight);
  to.SetMatchWidthOrHeight(from ? from->matchWidthOrHeight() : kDefaultMatchWidthOrHeight);
}

}  // namespace

std::string MatchLoadingController::ProgressText(float progress) {
  const float p = std::clamp(progress, 0.0f, 1.0f);
  // Halves go to the even percentage (0.125 shows 12, 0.375 shows 38).
  const int percent = static_cast<int>(std::nearbyint(static_cast<double>(p) * 100.0));
  return engine::text::Format("{0}{1}%", GameLocalization::T("LOADING..."), percent);
}

void MatchLoadingController::Show(common::GameModeKind mode, const std::string& tankId) {
  if (IsLoading()) return;
  Raise();
  const frontend::MatchSceneRouting::Route* route = nullptr;
  if (!routing || !routing->TryGetRoute(mode, route)) {
    Log::Error(kLogTag, engine::text::Format(
                            "Brasswold loading: no gameplay scene route is configured for {0}.",
                            ModeName(mode)));
    SetProgress(0);
    loadingRoutine_ = StartRoutine(FailAndReturn(""));
    return;
  }
  const std::optional<std::string> hero = frontend::FrontendSessionState::NormalizeTankId(tankId);
  if (!hero) {
    frontend::FrontendSessionState::SetSelection(mode, tankId);
    Hide();
    selectionRejected_.Raise(GameLocalization::T("UNKNOWN HERO — SELECT AGAIN"));
    return;
  }
  frontend::FrontendSessionState::BeginMatch(mode, *hero);
  // The account registers the match on its own; the load does not wait for it.
  if (cloud::CloudAccountService::UsesCloud())
    cloud::CloudAccountService::Current()
        ->BeginMatchAsync(mode, frontend::FrontendSessionState::SelectedTankId())
        .Detach("match registration");
  SetTitles(Titled("MODE", GameLocalization::T(engine::text::ToUpperInvariant(route->ModeLabel()))),
            Titled("MAP", engine::text::ToUpperInvariant(route->MapLabel())),
            frontend::FrontendSessionState::SelectedTankId());
  SetProgress(0);
  StartLoading(route->ScenePath());
}

void MatchLoadingController::ShowLobby() {
  if (IsLoading()) return;
  frontend::FrontendSessionState::EnterLobby();
  Raise();
  // The product's name stands untranslated on the way back.
  SetTitles(GameLocalization::T("RETURNING TO\nLOBBY"), "QUELLMARK",
            frontend::FrontendSessionState::SelectedTankId());
  SetProgress(0);
  StartLoading(kMainMenuScenePath);
}

void MatchLoadingController::Hide() {
  if (loadingRoutine_) StopRoutine(loadingRoutine_);
  loadingRoutine_ = {};
  if (sceneOperation_) sceneOperation_->SetAllowSceneActivation(true);
  gameObject()->SetActive(false);
  if (GameObject* overlay = transitionCanvas_.get()) GameObject::Destroy(overlay);
  transitionCanvas_.Reset();
}

void MatchLoadingController::RejectUnrequestedMatchEntry() {
  frontend::FrontendSessionState::EnterLobby();
  auto screens = engine::core::FindObjectsByType<MatchLoadingController>(true);
  // A screen that carries a transition in its own overlay would be destroyed by Hide before it
  // could show the way back; one of the scene's own screens serves, else the menu loads directly.
  auto usable = std::find_if(screens.begin(), screens.end(), [](MatchLoadingController* screen) {
    return !screen->InsideOwnTransition();
  });
  if (usable == screens.end()) {
    for (MatchLoadingController* screen : screens) screen->Hide();
    SceneManager::LoadAsync(kMainMenuScenePath);
    return;
  }
  MatchLoadingController* screen = *usable;
  if (screen->IsLoading()) screen->Hide();
  screen->ShowLobby();
}

bool MatchLoadingController::ContinueActiveTransition(const std::string& scenePath) {
  for (MatchLoadingController* screen : engine::core::FindObjectsByType<MatchLoadingController>()) {
    if (!screen->enabled() || !screen->IsLoading()) continue;
    screen->continuationScene_ = scenePath;
    if (screen->mapLabel)
      screen->mapLabel->SetText(Titled("MAP", MatchResultController::ResolveMapLabel(scenePath)));
    return true;
  }
  return false;
}

void MatchLoadingController::OnDestroy() {
  // An overlay made for a screen that never moved into it has nothing left to carry.
  if (GameObject* overlay = transitionCanvas_.get(); overlay && !InsideOwnTransition())
    GameObject::Destroy(overlay);
}

void MatchLoadingController::Raise() {
  gameObject()->SetActive(true);
  transform().SetAsLastSibling();
  if (ui::CanvasGroup* blocker = interactionBlocker.get()) {
    blocker->SetInteractable(false);
    blocker->SetBlocksRaycasts(true);
  }
}

void MatchLoadingController::SetProgress(float progress) {
  const float p = std::clamp(progress, 0.0f, 1.0f);
  if (ui::Slider* bar = progressBar.get()) bar->SetValue(p);
  SetProgressText(ProgressText(p));
}

void MatchLoadingController::SetProgressText(const std::string& text) {
  if (ui::Text* label = progressLabel.get()) label->SetText(text);
}

void MatchLoadingController::SetTitles(const std::string& mode, const std::string& map,
                                       const std::string& heroId) {
  if (ui::Text* label = modeLabel.get()) label->SetText(mode);
  if (ui::Text* label = mapLabel.get()) label->SetText(map);
  if (ui::Text* label = tankLabel.get())
    label->SetText(Titled("HERO", localization::UpperHeroName(heroId)));
}

void MatchLoadingController::StartLoading(std::string scenePath) {
  loadingRoutine_ = StartRoutine(LoadScene(std::move(scenePath)));
}

void MatchLoadingController::PreserveTransitionCanvas() {
  const ui::CanvasScaler* parentScaler = GetComponentInParent<ui::CanvasScaler>(true);
  GameObject* overlay = ui::CreateUiObject(kTransitionName);
  transitionCanvas_ = overlay;
  auto* canvas = overlay->AddComponent<ui::Canvas>();
  canvas->SetRenderMode(ui::RenderMode::ScreenSpaceOverlay);
  canvas->SetSortingOrder(kTransitionSortingOrder);
  CopyScaler(parentScaler, *overlay->AddComponent<ui::CanvasScaler>());
  overlay->AddComponent<ui::GraphicRaycaster>();

  const engine::core::Transform* background = transform().Find(kBackgroundPath);
  if (const ui::Image* art =
          background ? background->gameObject()->GetComponent<ui::Image>() : nullptr) {
    GameObject* fullBleed = ui::CreateUiObject("Full bleed", overlay);
    fullBleed->GetComponent<ui::RectTransform>()->SetStretch();
    fullBleed->AddComponent<ui::Image>()->SetSprite(art->sprite());
  }
  // The background fills the screen while the view keeps to the safe area; on a screen
  // without cut-outs the safe area is the whole screen.
  GameObject* safeArea = ui::CreateUiObject("Safe Area", overlay);
  safeArea->GetComponent<ui::RectTransform>()->SetStretch();
  transform().SetParent(&safeArea->transform(), false);
  if (auto* rect = GetComponent<ui::RectTransform>()) rect->SetStretch();
  SceneManager::DontDestroyOnLoad(overlay);
}

engine::core::Routine MatchLoadingController::LoadScene(std::string scenePath) {
  co_await engine::core::NextFrame();
  PreserveTransitionCanvas();
  while (true) {
    continuationScene_.reset();
    std::shared_ptr<engine::core::AsyncOperation> operation;
    std::string problem = "no scene is registered under that path";
    try {
      operation = SceneManager::LoadAsync(scenePath);
    } catch (const std::exception& e) {
      problem = e.what();
    }
    if (!operation) {
      Log::Error(kLogTag, "Brasswold loading: failed to start '" + scenePath + "'. " + problem);
      loadingRoutine_ = StartRoutine(FailAndReturn(scenePath));
      co_return;
    }
    sceneOperation_ = operation;
    operation->SetAllowSceneActivation(false);
    while (operation->progress() < kReadyProgress) {
      SetProgress(operation->progress() / kReadyProgress);
      co_await engine::core::NextFrame();
    }
    SetProgress(1);
    SetProgressText(GameLocalization::T("PREPARING ARENA…"));
    operation->SetAllowSceneActivation(true);
    // A loop, not WaitUntil: GCC 12 destroys a capturing temporary in a co_await twice.
    while (!operation->isDone()) co_await engine::core::NextFrame();
    // The new scene's start-up runs in this frame and may hand over the next scene.
    co_await engine::core::NextFrame();
    if (!continuationScene_) break;
    scenePath = *continuationScene_;
    SetProgress(0);
  }
  loadingRoutine_ = {};
  if (GameObject* overlay = transitionCanvas_.get()) GameObject::Destroy(overlay);
  transitionCanvas_.Reset();
}

engine::core::Routine MatchLoadingController::FailAndReturn(std::string failedScene) {
  SetProgressText(GameLocalization::T("LOADING FAILED"));
  co_await engine::core::RealSeconds(kFailureDisplaySeconds);
  frontend::FrontendSessionState::EnterLobby();
  // The lobby comes back by loading it afresh: it restores the mode and hero from the
  // hand-off. When the lobby itself is what failed, there is nowhere better to go.
  const bool lobbyFailed = !failedScene.empty() && SceneManager::Resolve(failedScene) ==
                                                       SceneManager::Resolve(kMainMenuScenePath);
  if (!lobbyFailed) SceneManager::LoadAsync(kMainMenuScenePath);
  loadingRoutine_ = {};
  Hide();
}

bool MatchLoadingController::InsideOwnTransition() const {
  const GameObject* overlay = transitionCanvas_.get();
  return overlay && gameObject()->IsUnder(overlay);
}

}  // namespace brasswold::match_ui
