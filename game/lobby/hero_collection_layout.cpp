/*
 * Sorts the hero cards, deals their slots into rows of five and sizes them to the viewport.
 * Reorder arranges the content by moving the unlocked header, the rows it uses and the locked
 * header to the end one after another; StartRow supplies the rows and has AddRowLike copy one when
 * they run out. Reorder then clears previousSize_, which makes LateUpdate apply the sizes to the
 * new arrangement. Otherwise LateUpdate acts when the viewport's size has changed.
 */
#include "game/lobby/hero_collection_layout.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/layout.h"
#include "game/characters/hero_definition.h"
#include "game/lobby/tank_card_view.h"
#include "game/localization/game_localization.h"
#include "game/progression/local_hero_progression.h"

namespace brasswold::lobby {

namespace {

using engine::core::GameObject;
using engine::ui::RectTransform;
using localization::GameLocalization;
using progression::LocalHeroProgression;

constexpr const char* kLogTag = "HeroCollection";

bool Unlocked(const TankSelectionData& entry) {
  return LocalHeroProgression::IsUnlocked(entry.TankId());
}

// A header that is not set is skipped.
void MoveToEnd(engine::core::Component* c) {
  if (c) c->transform().SetAsLastSibling();
}

}  // namespace

HeroCollectionLayout::Fit HeroCollectionLayout::FitFor(engine::Vector2 size) {
  // For a viewport of 1536 by 1000 the slot is (1536 - 96) / 5 = 288 wide. Width allows a scale of
  // 288 / 450 = 0.64, height 410 / 655 = 0.626; the smaller wins, and the slot stays 288 wide. The
  // floor of 80 covers a viewport not yet laid out.
  const float cardWidth = std::max((size.x - 96) / kCardsPerRow, 80.0f);
  const float scale = std::min(cardWidth / kCardWidth, (size.y - 180) * 0.5f / kCardHeight);
  return {cardWidth, scale * kCardHeight, scale};
}

void HeroCollectionLayout::Reorder(const std::vector<TankSelectionData>& entries) {
  // Returns before clearing, so Ordered() keeps its last result.
  if (!content || rows.empty()) return;
  ordered_.clear();
  for (const TankSelectionData& entry : entries)
    if (entry.Card() && entry.Hero()) ordered_.push_back(entry);
  // Card and Hero were checked above, so the comparison may dereference them. Entries equal in all
  // three keys keep their incoming order.
  std::stable_sort(ordered_.begin(), ordered_.end(),
                   [](const TankSelectionData& a, const TankSelectionData& b) {
                     const bool ua = Unlocked(a), ub = Unlocked(b);
                     if (ua != ub) return ua;
                     if (a.Hero()->Rarity() != b.Hero()->Rarity())
                       return a.Hero()->Rarity() < b.Hero()->Rarity();
                     return a.TankId() < b.TankId();
                   });

  // StartRow switches back on the rows it hands out; the surplus stays hidden.
  for (const auto& row : rows)
    if (RectTransform* r = row.get()) r->gameObject()->SetActive(false);
  if (engine::ui::Text* header = unlockedHeader.get()) {
    header->SetText(GameLocalization::T("UNLOCKED HEROES"));
    MoveToEnd(header);
  }
  engine::ui::Text* locked = lockedHeader.get();
  if (locked) {
    locked->SetText(GameLocalization::T("LOCKED HEROES"));
    locked->gameObject()->SetActive(std::any_of(
        ordered_.begin(), ordered_.end(), [](const TankSelectionData& e) { return !Unlocked(e); }));
  }

  // Starting at true makes a leading locked entry open its group at once. With 7 unlocked and 3
  // locked, the rows hold 5, 2 and 3.
  bool previous = true;
  int count = 0;
  size_t next = 0;
  RectTransform* row = nullptr;
  for (const TankSelectionData& entry : ordered_) {
    const bool unlocked = Unlocked(entry);
    if (unlocked != previous) {
      MoveToEnd(locked);
      row = StartRow(next);
      count = 0;
    } else if (count == 0) {
      row = StartRow(next);
    }
    if (row) {
      if (engine::core::Transform* slot = entry.Card()->transform().parent()) {
        slot->SetParent(&row->transform(), false);
        // A slot already in this row keeps its place otherwise.
        slot->SetAsLastSibling();
      }
    }
    // Wraps to 0 after the fifth card, so the next entry starts a row.
    count = (count + 1) % kCardsPerRow;
    previous = unlocked;
  }
  previousSize_ = {0, 0};
  engine::ui::LayoutRebuilder::MarkLayoutForRebuild(content.get());
}

// Skips rows that no longer exist. Returns null when not one is left to copy, and Reorder then
// leaves the slot where it is.
RectTransform* HeroCollectionLayout::StartRow(size_t& next) {
  RectTransform* row = nullptr;
  while (next < rows.size() && !row) row = rows[next++].get();
  if (!row) {
    const RectTransform* last = nullptr;
    for (auto it = rows.rbegin(); it != rows.rend() && !last; ++it) last = it->get();
    if (!last) return nullptr;
    row = AddRowLike(*last);
    // Moves past the appended row, so it is not handed out twice.
    next = rows.size();
  }
  row->gameObject()->SetActive(true);
  row->transform().SetAsLastSibling();
  return row;
}

// A copy of the row without its slots: its layout group and layout element come along.
RectTransform* HeroCollectionLayout::AddRowLike(const RectTransform& last) {
  if (!warnedRowsRanOut_) {
    engine::core::Log::Warning(kLogTag, "the authored rows ran out after " +
                                            std::to_string(rows.size()) +
                                            "; adding rows like the last one");
    warnedRowsRanOut_ = true;
  }
  GameObject* source = last.gameObject();
  const bool wasActive = source->activeSelf();
  // Copied inactive, so the copied slots wake up nowhere before they go.
  source->SetActive(false);
  GameObject* copy = engine::core::Instantiate(source, source->parent());
  source->SetActive(wasActive);
  copy->SetName(source->name() + "_" + std::to_string(rows.size()));
  while (copy->transform().childCount() > 0) {
    GameObject* slot = copy->transform().GetChild(0)->gameObject();
    // Detached first so that childCount drops at once, whenever Destroy takes effect; the loop
    // depends on it.
    slot->transform().SetParent(nullptr, false);
    GameObject::Destroy(slot);
  }
  auto* row = copy->GetComponent<RectTransform>();
  rows.push_back(row);
  return row;
}

void HeroCollectionLayout::LateUpdate() {
  RectTransform* view = viewport.get();
  RectTransform* grid = content.get();
  if (!view || !grid) return;
  const engine::Vector2 size{view->rect().width, view->rect().height};
  const engine::Vector2 change = size - previousSize_;
  // Compares squared lengths: a change under half a unit is ignored. Small changes still add up,
  // since previousSize_ is the last size applied.
  if (change.x * change.x + change.y * change.y < 0.25f) return;
  previousSize_ = size;

  const Fit fit = FitFor(size);
  for (size_t i = 0; i < grid->transform().childCount(); ++i) {
    engine::core::Transform* row = grid->transform().GetChild(i);
    // The headers share the content with the rows but have no such group.
    if (!row->gameObject()->GetComponent<engine::ui::HorizontalLayoutGroup>()) continue;
    if (auto* element = row->gameObject()->GetComponent<engine::ui::LayoutElement>())
      element->SetPreferredHeight(fit.cardHeight);
    for (size_t j = 0; j < row->childCount(); ++j) {
      engine::core::Transform* slot = row->GetChild(j);
      if (auto* element = slot->gameObject()->GetComponent<engine::ui::LayoutElement>()) {
        element->SetPreferredWidth(fit.cardWidth);
        element->SetPreferredHeight(fit.cardHeight);
      }
      if (slot->childCount() == 0) continue;
      if (auto* card = slot->GetChild(0)->gameObject()->GetComponent<TankCardView>())
        card->SetLayoutScale(fit.scale);
    }
  }
  engine::ui::LayoutRebuilder::MarkLayoutForRebuild(grid);
}

}  // namespace brasswold::lobby
