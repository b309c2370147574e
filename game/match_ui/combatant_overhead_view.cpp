/*
 * Turns a combatant's current state into widget settings, writing them only when something has
 * changed. Refresh takes a snapshot through Read, compares it with the one shown last and, if they
 * differ, updates name colour, health, magazine and carried count in one pass. Bind discards the
 * snapshot and the magazine's known capacity, so the first refresh of a living combatant writes
 * everything anew. Ammo segments are cloned from a template whenever the capacity changes.
 */
#include "game/match_ui/combatant_overhead_view.h"

#include <algorithm>
#include <string>

#include "engine/core/scene.h"
#include "engine/ui/default_controls.h"
#include "game/combat/health.h"
#include "game/combat/tank_weapon.h"
#include "game/common/combatant_relation.h"
#include "game/match/carried_cells.h"
#include "game/match/match_combatant.h"
#include "game/match/modes/battle_royale_pickups.h"
#include "game/match_ui/hud_values.h"
#include "game/match_ui/match_widgets.h"

namespace brasswold::match_ui {

namespace {

using common::GameModeKind;
using engine::ui::Color;
using engine::ui::UiTheme;

}  // namespace

Color CombatantOverheadView::LocalNameColor() {
  return common::kLocalNameColor;
}
Color CombatantOverheadView::AllyNameColor() {
  return common::kAllyNameColor;
}
Color CombatantOverheadView::EnemyNameColor() {
  return common::kEnemyNameColor;
}
Color CombatantOverheadView::PowerUpColor() {
  return UiTheme::Default().powerUpColor;
}

// An index in range can still give null, when the segment template or its root was not set as the
// row was built.
engine::ui::Image* CombatantOverheadView::GetAmmoSegment(int32_t index) const {
  if (index < 0 || index >= AmmoSegmentCount()) return nullptr;
  return ammoSegments_[static_cast<size_t>(index)].get();
}

void CombatantOverheadView::Bind(match::MatchCombatant* source) {
  combatant_ = source;
  powerState_ =
      source ? source->gameObject()->GetComponent<match::modes::BattleRoyalePowerState>() : nullptr;
  // The authored sprite and colour are saved once, at the first Bind with an icon. Refresh
  // overwrites them in Battle Royale, so reading them again at a later Bind could pick up the
  // power-up look.
  if (!iconCached_ && carriedCellsIcon) {
    gemIcon_ = carriedCellsIcon->sprite();
    gemColor_ = carriedCellsIcon->color();
    iconCached_ = true;
  }
  // No real capacity equals -1, so the next magazine refresh rebuilds the row even for the same
  // number of shots.
  configuredAmmoCapacity_ = -1;
  hasShown_ = false;
  // The name as it stands: player names are never read as markup.
  if (nameLabel && source) nameLabel->SetText(source->DisplayName());
  widgets::SetShown(gameObject(), source != nullptr);
}

// Needs a bound combatant; Refresh calls it only after finding one alive. Without a health
// component it reports 0 of 1, which shows as an empty bar.
CombatantOverheadView::Shown CombatantOverheadView::Read(GameModeKind mode, bool isLocal,
                                                         bool hostile) {
  const match::MatchCombatant* c = combatant_.get();
  Shown now;
  now.mode = mode;
  now.isLocal = isLocal;
  now.hostile = hostile;
  const combat::Health* health = c->Health();
  now.health = health ? health->CurrentHealth() : 0.0f;
  now.maxHealth = health ? health->MaxHealth() : 1.0f;
  // Ammo is read for the player alone. For the others it stays 0, so their shots don't make the
  // snapshot differ and cause a rewrite.
  if (isLocal) {
    if (const combat::TankWeapon* weapon = c->Weapon()) {
      now.ammo = weapon->CurrentAmmo();
      now.ammoCapacity = weapon->AmmoCapacity();
    }
  }
  if (mode == GameModeKind::BattleRoyale) {
    // Looked up again while missing, so a power state added to the combatant after Bind is still
    // found.
    if (!powerState_)
      powerState_ = c->gameObject()->GetComponent<match::modes::BattleRoyalePowerState>();
    now.carried = powerState_ ? powerState_->Cubes() : 0;
  } else if (const match::CarriedCells* cells = c->CarriedCells()) {
    now.carried = cells->Count();
  }
  return now;
}

// Liveness is tested before the snapshot because a dead combatant's plate must be hidden even if
// no value has changed. The activity test in the early exit brings back a plate that was hidden
// while its values stayed the same.
void CombatantOverheadView::Refresh(GameModeKind mode, bool isLocal, bool hostile) {
  match::MatchCombatant* c = combatant_.get();
  const bool alive = c && c->IsAlive();
  if (!alive) {
    widgets::SetShown(gameObject(), false);
    return;
  }
  const Shown now = Read(mode, isLocal, hostile);
  // The controller hides the plate of a combatant the player cannot see without asking it.
  if (hasShown_ && now == shown_ && gameObject()->activeSelf()) return;
  shown_ = now;
  hasShown_ = true;
  widgets::SetShown(gameObject(), true);
  if (nameLabel) {
    nameLabel->SetColor(common::RelationColor(common::RelationToPlayer(isLocal, hostile)));
  }
  const float max = now.maxHealth;
  // 1200 of 3000 fills 0.4 of the bar; health above the maximum is held at 1, and a maximum of 0
  // gives an empty bar instead of a division by zero. The label shows the health unclamped.
  SetNormalized(healthSlider.get(), max > 0 ? std::clamp(now.health / max, 0.0f, 1.0f) : 0.0f);
  if (healthLabel) healthLabel->SetNumbers("{0:0}", {now.health});

  widgets::SetShown(ammoRoot.get(), isLocal);
  if (isLocal) RefreshMagazine(c->Weapon());

  const bool battleRoyale = mode == GameModeKind::BattleRoyale;
  // A count of 0 hides the whole group, not just the number.
  const bool shown = (mode == GameModeKind::ReactorRush || battleRoyale) && now.carried > 0;
  widgets::SetShown(carriedCellsRoot.get(), shown);
  if (shown && carriedCellsLabel) carriedCellsLabel->SetNumbers("{0}", {double(now.carried)});
  if (carriedCellsIcon) {
    // Without a power-up icon, Battle Royale falls back to the saved sprite but still uses the
    // power-up colour.
    carriedCellsIcon->SetSprite(battleRoyale && powerUpIcon ? powerUpIcon : gemIcon_);
    carriedCellsIcon->SetColor(battleRoyale ? PowerUpColor() : gemColor_);
  }
}

// With capacity 3 and 2 shots left the fills become 1, 1 and 0. A missing weapon counts as
// capacity 0, which removes the row.
void CombatantOverheadView::RefreshMagazine(const combat::TankWeapon* weapon) {
  EnsureSegments(weapon ? weapon->AmmoCapacity() : 0);
  const int32_t ammo = weapon ? weapon->CurrentAmmo() : 0;
  for (size_t i = 0; i < ammoSegments_.size(); ++i) {
    if (engine::ui::Image* shot = ammoSegments_[i].get())
      shot->SetFillAmount(static_cast<int32_t>(i) < ammo ? 1.0f : 0.0f);
  }
}

void CombatantOverheadView::EnsureSegments(int32_t capacity) {
  if (capacity == configuredAmmoCapacity_) return;
  // The list holds the inner fills, so the parent slot is destroyed, which takes the fill with it.
  for (const auto& shot : ammoSegments_) {
    if (engine::ui::Image* image = shot.get()) {
      if (engine::core::GameObject* slot = image->gameObject()->parent())
        engine::core::GameObject::Destroy(slot);
    }
  }
  // Stored before the template check, so a row that can't be built is not tried again until the
  // capacity changes or Bind resets it. A negative capacity gives an empty list.
  configuredAmmoCapacity_ = capacity;
  ammoSegments_.assign(static_cast<size_t>(std::max(capacity, 0)), nullptr);
  if (!ammoSegmentTemplate || !ammoSegmentsRoot) return;
  engine::core::GameObject* slotTemplate = ammoSegmentTemplate->gameObject();
  for (size_t i = 0; i < ammoSegments_.size(); ++i) {
    engine::core::GameObject* slot =
        engine::core::Instantiate(slotTemplate, ammoSegmentsRoot->gameObject());
    slot->SetName("Ammo " + std::to_string(i + 1));
    slot->SetActive(true);
    // A segment is two copies of the template: the outer one is the empty slot, and the inner one,
    // stretched over it, is the fill switched on and off by RefreshMagazine.
    engine::core::GameObject* fillObject = engine::core::Instantiate(slotTemplate, slot);
    fillObject->SetName("Available Shot");
    fillObject->SetActive(true);
    engine::ui::RectOf(fillObject)->SetStretch();
    auto* fill = fillObject->GetComponent<engine::ui::Image>();
    fill->SetType(engine::ui::Image::Type::Filled);
    fill->SetFillMethod(engine::ui::Image::FillMethod::Horizontal);
    fill->SetFillOrigin(engine::ui::Image::Origin::Left);
    fill->SetFillAmount(1);
    auto* slotImage = slot->GetComponent<engine::ui::Image>();
    if (ammoEmptySprite) slotImage->SetSprite(ammoEmptySprite);
    slotImage->SetType(engine::ui::Image::Type::Sliced);
    slotImage->SetColor(UiTheme::Default().ammoSlotColor);
    ammoSegments_[i] = fill;
  }
}

// Uses alpha because an inactive plate would fail the unchanged test in Refresh and be written in
// full every frame while off screen.
void CombatantOverheadView::SetOnScreen(bool visible) {
  if (canvasGroup) canvasGroup->SetAlpha(visible ? 1.0f : 0.0f);
}

// Covers the references authored on the template; the combatant, power state and segments are set
// at run time.
void CombatantOverheadView::RemapReferences(const engine::core::RefRemap& map) {
  rectangle.Remap(map);
  canvasGroup.Remap(map);
  nameLabel.Remap(map);
  healthSlider.Remap(map);
  healthLabel.Remap(map);
  ammoRoot.Remap(map);
  ammoSegmentsRoot.Remap(map);
  ammoSegmentTemplate.Remap(map);
  carriedCellsRoot.Remap(map);
  carriedCellsLabel.Remap(map);
  carriedCellsIcon.Remap(map);
}

}  // namespace brasswold::match_ui
