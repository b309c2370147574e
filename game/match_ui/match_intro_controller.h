#pragma once
// The match intro: while the match counts down before play (at the first start and at every
// restart) it covers the screen with the mode's title and subtitle, one card per participant
// (the player's first, marked "YOU") in a grid that fits them all, and the seconds left. It
// fades and grows in over 0.2 s and is gone at the first end of frame after the countdown.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/math/types.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/common/match_types.h"
#include "game/match_ui/match_intro_card_view.h"

namespace brasswold::match {
class MatchCombatant;
class MatchController;
}  // namespace brasswold::match

namespace brasswold::match_ui {

class MatchIntroController : public engine::core::Component {
 public:
  template <class T>
  using Ref = engine::core::Ref<T>;

  // Authored.
  Ref<engine::core::GameObject> view;
  Ref<engine::ui::CanvasGroup> presentation;
  Ref<engine::ui::RectTransform> gridRect;
  Ref<engine::ui::GridLayoutGroup> grid;
  Ref<MatchIntroCardView> cardTemplate;
  Ref<engine::ui::Text> modeLabel;
  Ref<engine::ui::Text> subtitleLabel;
  Ref<engine::ui::Text> countdownLabel;

  bool IsVisible() const { return view && view->activeSelf(); }
  const std::vector<Ref<MatchIntroCardView>>& Cards() const { return cards_; }
  int32_t ParticipantCount() const { return static_cast<int32_t>(roster_.size()); }

  void Bind(match::MatchController* controller);

  // The grid's column count for `count` cards: 1 below 2, the count for 2 and 3, 3 for 4 to 6,
  // else half the count rounded up.
  static int32_t ColumnsFor(int32_t count);
  // The largest cell of width-to-height ratio 0.86 that fits the columns and rows in `area`.
  static engine::Vector2 CellSizeFor(engine::Vector2 area, int32_t count, engine::Vector2 spacing);

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void EndOfFrame() override;
  void RemapReferences(const engine::core::RefRemap& map) override;

 private:
  void ApplyState(common::MatchState state);
  void Show();
  void Hide();
  void BuildRoster();
  void RefreshTexts();
  void RefreshCountdown();
  void ResizeGrid();

  Ref<match::MatchController> match_;
  engine::core::Subscription stateSubscription_;
  engine::core::Subscription languageSubscription_;
  std::vector<Ref<MatchIntroCardView>> cards_;
  std::vector<Ref<match::MatchCombatant>> roster_;
  engine::Vector2 lastGridSize_{0, 0};
  int32_t displayedSecond_ = -1;
  double shownAt_ = 0;
};

}  // namespace brasswold::match_ui
