/*
 * Keeps two parallel lists, the bound combatants and their plates, in which equal indices belong
 * together. Binding another match or finding a changed roster rebuilds both; RefreshNow then lets
 * the plates update their widgets and moves them to their combatants' screen points. Crate bars
 * take a separate path: they hang on a canvas parented to the match and place themselves in the
 * world. Plates and bars share one world camera, so it is resolved before either is placed.
 */
#include "game/match_ui/combatant_overhead_hud_controller.h"

#include <string>

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/rect_utility.h"
#include "game/match/match_combatant.h"
#include "game/match/match_controller.h"
#include "game/match/modes/battle_royale_game_mode.h"
#include "game/match_ui/match_widgets.h"

namespace brasswold::match_ui {

namespace {

using engine::Vector2;
using engine::Vector3;
using engine::core::GameObject;

}  // namespace

// Null for an index out of range, but also for a roster slot that got no plate.
CombatantOverheadView* CombatantOverheadHudController::GetView(int32_t index) const {
  if (index < 0 || index >= ViewCount()) return nullptr;
  return views_[static_cast<size_t>(index)].get();
}

CrateHealthOverheadView* CombatantOverheadHudController::GetCrateView(int32_t index) const {
  if (index < 0 || index >= CrateViewCount()) return nullptr;
  return crateViews_[static_cast<size_t>(index)].get();
}

// Null is accepted: the old plates are destroyed and both lists end up empty.
void CombatantOverheadHudController::Bind(match::MatchController* source) {
  if (source == matchController_.get() && RosterMatches()) return;
  matchController_ = source;
  Rebuild();
}

// Compares identity and order: the same combatants in another order count as a different roster,
// because plates are matched to it by index.
bool CombatantOverheadHudController::RosterMatches() const {
  const match::MatchController* match = matchController_.get();
  if (!match) return boundCombatants_.empty();
  const auto& roster = match->Combatants();
  if (roster.size() != boundCombatants_.size()) return false;
  for (size_t i = 0; i < roster.size(); ++i) {
    if (roster[i].get() != boundCombatants_[i].get()) return false;
  }
  return true;
}

void CombatantOverheadHudController::Rebuild() {
  for (const auto& view : views_) {
    if (CombatantOverheadView* v = view.get()) GameObject::Destroy(v->gameObject());
  }
  boundCombatants_.clear();
  if (const match::MatchController* match = matchController_.get()) {
    for (const auto& c : match->Combatants()) boundCombatants_.emplace_back(c.get());
  }
  // The list takes the roster's full length even when no plate can be made, so the indices stay
  // aligned: 6 combatants without a template give 6 null entries.
  views_.assign(boundCombatants_.size(), nullptr);
  if (!overheadRoot || !viewTemplate) return;
  for (size_t i = 0; i < boundCombatants_.size(); ++i) {
    match::MatchCombatant* combatant = boundCombatants_[i].get();
    if (!combatant) continue;
    GameObject* plate =
        engine::core::Instantiate(viewTemplate->gameObject(), overheadRoot->gameObject());
    plate->SetName(combatant->DisplayName() + kPlateSuffix);
    auto* view = plate->GetComponent<CombatantOverheadView>();
    view->Bind(combatant);
    views_[i] = view;
  }
}

void CombatantOverheadHudController::RefreshNow() {
  match::MatchController* match = matchController_.get();
  if (!match || !overheadRoot) return;
  // The roster can change under a bound match without a new Bind, so it is compared at every
  // refresh; otherwise plates would stay with earlier combatants.
  if (!RosterMatches()) Rebuild();
  // Has to come before RefreshCrates, which hands the camera to the bar canvas and the bars.
  if (!worldCamera) worldCamera = engine::render::Camera::main();
  RefreshCrates();
  const match::MatchCombatant* observer = match->PlayerCombatant();
  const common::GameModeKind mode = match->ActiveModeKind();
  for (size_t i = 0; i < views_.size() && i < boundCombatants_.size(); ++i) {
    CombatantOverheadView* view = views_[i].get();
    const match::MatchCombatant* combatant = boundCombatants_[i].get();
    if (!view || !combatant) continue;
    const bool isLocal = combatant == observer;
    const bool hostile = !isLocal && match->IsHostile(observer, combatant);
    // Refresh goes first because it decides whether the plate is active: it hides a dead
    // combatant's plate, and Place then leaves that plate alone.
    if (combatant->IsVisibleTo(observer)) {
      view->Refresh(mode, isLocal, hostile);
      Place(*view, *combatant);
    } else {
      widgets::SetShown(view->gameObject(), false);
    }
  }
}

void CombatantOverheadHudController::Place(CombatantOverheadView& view,
                                           const match::MatchCombatant& combatant) {
  const engine::render::Camera* camera = worldCamera.get();
  if (!view.gameObject()->activeSelf() || !camera) return;
  const Vector3 point = camera->WorldToScreenPoint(combatant.transform().position() + worldOffset);
  const float width = static_cast<float>(engine::render::Screen::width());
  const float height = static_cast<float>(engine::render::Screen::height());
  // A point behind the camera can still project to x and y inside the screen, hence the depth
  // test. Written as a negation, it also rejects a NaN depth.
  if (!(point.z > 0) || point.x < 0 || point.x > width || point.y < 0) {
    view.SetOnScreen(false);
    return;
  }
  view.SetOnScreen(point.y <= height);
  if (point.y > height) return;
  const engine::ui::Canvas* plates = canvas.get();
  // An overlay canvas is laid out in screen pixels, so the conversion gets no camera; the other
  // render modes pass the canvas's own.
  const engine::render::Camera* eventCamera =
      plates && plates->renderMode() != engine::ui::RenderMode::ScreenSpaceOverlay
          ? plates->worldCamera()
          : nullptr;
  Vector2 local;
  if (engine::ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(
          overheadRoot.get(), Vector2(point.x, point.y), eventCamera, local)) {
    if (engine::ui::RectTransform* rect = view.Rectangle()) rect->SetAnchoredPosition(local);
  }
}

// Relies on RefreshNow having checked the match and overheadRoot. Leaving Battle Royale hides the
// canvas but keeps the bars.
void CombatantOverheadHudController::RefreshCrates() {
  const match::MatchController* match = matchController_.get();
  const auto* rules = dynamic_cast<const match::modes::BattleRoyaleGameMode*>(match->ActiveMode());
  if (!rules) {
    if (crateCanvas_) widgets::SetShown(crateCanvas_->gameObject(), false);
    return;
  }
  const auto& crates = rules->Crates();
  // With 8 crates the first refresh finds 0 bars and builds 8; later ones find equal counts and
  // only position them. Bars are cloned from the plate template's health slider, so none are built
  // without it.
  if (crateViews_.size() != crates.size() && viewTemplate && viewTemplate->HealthSlider())
    BuildCrateBars(crates.size());
  engine::ui::Canvas* bars = crateCanvas_.get();
  if (!bars) return;
  // The canvas hangs under the match and doesn't inherit the HUD's activity, so that state is
  // carried over here.
  widgets::SetShown(bars->gameObject(),
                    isActiveAndEnabled() && overheadRoot->gameObject()->activeInHierarchy());
  for (const auto& view : crateViews_) {
    if (CrateHealthOverheadView* v = view.get()) v->Position(worldCamera.get());
  }
}

void CombatantOverheadHudController::BuildCrateBars(size_t count) {
  // Destroying the canvas object takes the old bars with it, as they are its children.
  if (crateCanvas_) GameObject::Destroy(crateCanvas_->gameObject());
  crateViews_.clear();
  const auto* rules =
      dynamic_cast<const match::modes::BattleRoyaleGameMode*>(matchController_->ActiveMode());
  GameObject* holder = engine::ui::CreateUiObject(kCrateCanvasName);
  holder->transform().SetParent(&matchController_->transform(), false);
  auto* bars = holder->AddComponent<engine::ui::Canvas>();
  bars->SetRenderMode(engine::ui::RenderMode::WorldSpace);
  bars->SetWorldCamera(worldCamera.get());
  crateCanvas_ = bars;
  GameObject* sliderTemplate = viewTemplate->HealthSlider()->gameObject();
  for (size_t i = 0; i < count; ++i) {
    GameObject* bar = engine::core::Instantiate(sliderTemplate, holder);
    bar->SetName(kCrateBarPrefix + std::to_string(i));
    // Activated before Bind, which may hide the bar of an unavailable crate; activating it
    // afterwards would undo that.
    bar->SetActive(true);
    engine::ui::RectTransform* rect = engine::ui::RectOf(bar);
    rect->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {192, 29});
    // Scales canvas units into the world: 192 by 29 at 0.014 gives a bar about 2.69 wide and 0.41
    // high.
    bar->transform().SetLocalScale(Vector3(0.014f));
    auto* slider = bar->GetComponent<engine::ui::Slider>();
    // The range is set before Bind, which may at once write the crate's health as a fraction of
    // it.
    slider->SetMinValue(0);
    slider->SetMaxValue(1);
    slider->SetWholeNumbers(false);
    auto* view = bar->AddComponent<CrateHealthOverheadView>();
    view->Bind(rules->Crates()[i].get(), slider);
    crateViews_.emplace_back(view);
  }
}

// Disabling the HUD would not hide a canvas that hangs under the match, so it is hidden
// explicitly; a later RefreshNow can show it again.
void CombatantOverheadHudController::OnDisable() {
  if (crateCanvas_) widgets::SetShown(crateCanvas_->gameObject(), false);
}

void CombatantOverheadHudController::OnDestroy() {
  if (crateCanvas_) GameObject::Destroy(crateCanvas_->gameObject());
}

void CombatantOverheadHudController::RemapReferences(const engine::core::RefRemap& map) {
  canvas.Remap(map);
  overheadRoot.Remap(map);
  viewTemplate.Remap(map);
  worldCamera.Remap(map);
  matchController_.Remap(map);
  crateCanvas_.Remap(map);
}

}  // namespace brasswold::match_ui
