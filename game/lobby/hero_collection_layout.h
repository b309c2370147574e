#pragma once
// The collection's grid: the unlocked heroes, then the locked ones, each group in rows of
// five under its header (by rarity, then id), with the cards sized to the visible area again
// whenever it changes size. The cards' slots move between the authored rows; when the rows run
// out (a catalog grown past what the screen was built for), the grid adds a row like the last.
//
// What the grid expects of the scene: `content` holds the unlocked header, the rows and the
// locked header; each row has a horizontal layout group and a layout element; each card is the
// first child of its own slot, which has a layout element and sits in a row.

#include <vector>

#include "engine/core/component.h"
#include "engine/math/types.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/lobby/tank_selection_data.h"

namespace brasswold::lobby {

class HeroCollectionLayout : public engine::core::Component {
 public:
  static constexpr int kCardsPerRow = 5;
  // The size a card is authored at; it is scaled to fit.
  static constexpr float kCardWidth = 450;
  static constexpr float kCardHeight = 655;

  struct Fit {
    float cardWidth;
    float cardHeight;
    float scale;
  };
  // Five cards across the viewport less 96 units, two rows in its height less 180, whichever
  // is smaller.
  static Fit FitFor(engine::Vector2 viewport);

  // Authored.
  engine::core::Ref<engine::ui::RectTransform> viewport;
  engine::core::Ref<engine::ui::RectTransform> content;
  std::vector<engine::core::Ref<engine::ui::RectTransform>> rows;
  engine::core::Ref<engine::ui::Text> unlockedHeader;
  engine::core::Ref<engine::ui::Text> lockedHeader;

  // The entries in display order after the last Reorder.
  const std::vector<TankSelectionData>& Ordered() const { return ordered_; }
  void Reorder(const std::vector<TankSelectionData>& entries);

 protected:
  void LateUpdate() override;

 private:
  engine::ui::RectTransform* StartRow(size_t& next);
  engine::ui::RectTransform* AddRowLike(const engine::ui::RectTransform& last);

  std::vector<TankSelectionData> ordered_;
  engine::Vector2 previousSize_{0, 0};
  bool warnedRowsRanOut_ = false;
};

}  // namespace brasswold::lobby
