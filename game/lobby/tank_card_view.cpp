/*
 * Shows one hero as a card, drawn from the hero's id, the player's progress and the language.
 * Configure sets the id; until then the refresh methods return early. While enabled, the card
 * redraws on progress and language changes, and enabling it redraws at once to catch up on what it
 * missed. The click subscription is separate, made in Awake and dropped in OnDestroy, and only
 * raises a selection request. Whether the card is selected is not stored here, but passed in
 * through SetSelected.
 */
#include "game/lobby/tank_card_view.h"

#include "engine/text/case_mapping.h"
#include "engine/text/format.h"
#include "engine/ui/rect_transform.h"
#include "game/characters/character_catalog.h"
#include "game/characters/hero_definition.h"
#include "game/localization/game_localization.h"
#include "game/progression/hero_unlock_economy.h"
#include "game/progression/local_hero_progression.h"

namespace brasswold::lobby {

namespace {

using engine::core::GameObject;
using localization::GameLocalization;
using progression::LocalHeroProgression;

// Null when the catalogue is missing or has no such hero; callers check for it.
std::shared_ptr<characters::HeroDefinition> FindHero(const std::string& id) {
  const auto catalog = characters::CharacterCatalog::Load();
  return catalog ? catalog->FindHero(id) : nullptr;
}

// The result indexes rarityTints, so the tints must be in the order of the rarity enum.
size_t RarityIndex(const characters::HeroDefinition& hero) {
  return static_cast<size_t>(hero.Rarity());
}

void Show(engine::core::Component* c, bool shown) {
  if (c) c->gameObject()->SetActive(shown);
}

}  // namespace

void TankCardView::Awake() {
  if (engine::ui::Button* b = button.get())
    clicked_ = b->onClick().Subscribe([this] { selectionRequested_.Raise(this); });
}

void TankCardView::OnDestroy() {
  clicked_ = {};
}

void TankCardView::OnEnable() {
  changes_ += LocalHeroProgression::Changed().Subscribe([this] { RefreshProgress(); });
  // Progress is redrawn too, because the rarity and the POWER line are translated texts.
  changes_ += GameLocalization::Changed().Subscribe([this] {
    RefreshName();
    RefreshProgress();
  });
  RefreshProgress();
  RefreshName();
}

void TankCardView::OnDisable() {
  changes_.Clear();
}

bool TankCardView::IsUnlocked() const {
  return LocalHeroProgression::IsUnlocked(heroId_);
}

void TankCardView::Configure(const std::string& tankName,
                             std::shared_ptr<engine::core::ObjectTemplate> visualTemplate) {
  heroId_ = tankName;
  const auto hero = FindHero(heroId_);
  RefreshName();
  const auto picture = hero && hero->Presentation() ? hero->Presentation()->Portrait() : nullptr;
  engine::ui::Image* image = portrait.get();
  // A portrait is preferred and switches the thumbnail off. If the hero, its portrait or the image
  // is missing, the thumbnail gets the visual template instead.
  if (hero && image && picture) {
    image->SetSprite(picture);
    if (TankThumbnailRenderer* t = thumbnail.get()) t->SetEnabled(false);
  } else if (TankThumbnailRenderer* t = thumbnail.get()) {
    t->Configure(std::move(visualTemplate));
  }
  RefreshProgress();
}

void TankCardView::RefreshName() {
  engine::ui::Text* label = nameLabel.get();
  if (!label || heroId_.empty()) return;
  const auto hero = FindHero(heroId_);
  // An id the catalogue does not know is shown itself, in capitals.
  label->SetText(engine::text::ToUpperInvariant(
      hero ? GameLocalization::Hero(hero.get(), localization::HeroTextKind::Name) : heroId_));
}

void TankCardView::RefreshProgress() {
  if (heroId_.empty()) return;
  const bool unlocked = IsUnlocked();
  const auto hero = FindHero(heroId_);
  if (GameObject* lock = lockRoot.get()) lock->SetActive(!unlocked);
  if (engine::ui::Text* cost = unlockCostLabel.get()) {
    Show(cost, !unlocked);
    if (hero) {
      cost->SetText(std::to_string(progression::HeroUnlockEconomy::Load()->Cost(
          hero->Rarity(), progression::HeroUnlockCurrency::HeroCredits)));
    }
    if (engine::ui::Text* rarity = lockedRarityLabel.get()) {
      Show(rarity, !unlocked);
      if (hero) rarity->SetText(GameLocalization::T(hero->RarityLabel()));
    }
  }
  if (engine::ui::Image* image = portrait.get())
    image->SetColor(unlocked ? engine::ui::kWhite : kLockedPortrait);
  if (engine::ui::Image* frame = rarityFrame.get(); frame && hero && hasRarityTints) {
    // A copy, so darkening it for a locked hero leaves the table as it was. Alpha is not changed.
    engine::ui::Color tint = rarityTints[RarityIndex(*hero)];
    if (!unlocked) {
      tint.r *= kLockedFrameShade;
      tint.g *= kLockedFrameShade;
      tint.b *= kLockedFrameShade;
    }
    frame->SetColor(tint);
  }
  // Only hides the label. Showing it is left to SetSelected, since the card does not know here
  // whether it is selected.
  if (!unlocked) Show(selectedLabel.get(), false);

  const int power = LocalHeroProgression::PowerLevel(heroId_);
  if (engine::ui::Text* level = powerLevelLabel.get()) level->SetText(std::to_string(power));
  if (engine::ui::Text* progress = powerProgressLabel.get())
    progress->SetText(engine::text::Format("{0} {1} / 11", GameLocalization::T("POWER"), power));
  if (engine::ui::Image* fill = powerProgressFill.get()) {
    engine::ui::RectTransform* rect = fill->rectTransform();
    // The bar is filled by moving its right anchor to the share of the top level, so half the top
    // level gives 0.5. The cast keeps the division from being done in whole numbers.
    rect->SetAnchorMax(
        {static_cast<float>(power) / LocalHeroProgression::MaxPowerLevel, rect->anchorMax().y});
  }
  RefreshStars(power);
}

void TankCardView::RefreshStars(int power) {
  GameObject* stars = starsRoot.get();
  if (!stars) return;
  const int lit = LocalHeroProgression::StarTier(power);
  for (size_t i = 0; i < stars->transform().childCount(); ++i) {
    engine::core::Transform* active = stars->transform().GetChild(i)->Find("Active");
    // Tier 2 lights children 0 and 1 and turns the others off.
    if (active) active->gameObject()->SetActive(static_cast<int>(i) < lit);
  }
}

void TankCardView::SetSelected(bool selected) {
  Show(selectionFrame.get(), selected);
  // A locked hero can have the selection frame, but not the label.
  Show(selectedLabel.get(), selected && IsUnlocked());
  transform().SetLocalScale(layoutScale_);
}

void TankCardView::SetLayoutScale(float scale) {
  // Kept so that SetSelected can apply the same scale again.
  layoutScale_ = {scale, scale, scale};
  transform().SetLocalScale(layoutScale_);
}

}  // namespace brasswold::lobby
