#pragma once
// The mode select screen: one card per mode, the chosen mode's summary, Back and Continue. The
// choice lives here only while the screen is used; the lobby keeps the chosen mode and hands
// it on.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/render/sprite.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/common/match_types.h"
#include "game/lobby/mode_card_view.h"
#include "game/match/game_mode_definition.h"

namespace brasswold::lobby {

class ModeSelectController : public engine::core::Component {
 public:
  // One mode as the screen presents it (authored with the scene).
  struct ModePresentation {
    std::shared_ptr<match::GameModeDefinition> definition;
    std::string description;  // English
    std::string mapLabel;     // English
    std::shared_ptr<engine::render::Sprite> artwork;
    engine::core::Ref<ModeCardView> card;
  };

  // Authored.
  std::vector<ModePresentation> modes;
  engine::core::Ref<engine::ui::Button> backButton;
  engine::core::Ref<engine::ui::Button> continueButton;
  engine::core::Ref<engine::ui::Text> selectedModeLabel;
  engine::core::Ref<engine::ui::Text> selectedDetailsLabel;
  int32_t selectedIndex = 0;

  // Activates the screen on the first card of that mode (else the first card) without
  // raising SelectionChanged, and gives that card's button the focus.
  void Show(common::GameModeKind initialMode);
  void Hide();
  bool IsVisible() const;
  // The kind of CurrentDefinition; Battle Royale when there is none.
  common::GameModeKind SelectedMode() const;
  // The definition at selectedIndex, or none outside the list.
  const match::GameModeDefinition* CurrentDefinition() const;
  // The format text of the first card of that kind; empty when there is none.
  std::string GetFormat(common::GameModeKind kind) const;

  // "6 PLAYERS" for the free-for-all kinds, "3v3" for the team kinds (translated).
  static std::string FormatText(const match::GameModeDefinition& definition);
  // The English one-line rule of a kind ("Free-for-all").
  static std::string_view DetailText(common::GameModeKind kind);

  engine::core::Event<>& BackRequested() { return backRequested_; }
  engine::core::Event<common::GameModeKind>& ContinueRequested() { return continueRequested_; }
  // A card chosen by the player.
  engine::core::Event<common::GameModeKind>& SelectionChanged() { return selectionChanged_; }

 protected:
  void Awake() override;
  void OnDestroy() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Select(int32_t index, bool notify);
  void SelectKind(common::GameModeKind kind, bool notify);
  void ConfigureCard(const ModePresentation& entry);
  void OnCardRequested(ModeCardView* card);
  void RefreshLanguage();

  engine::core::Subscriptions wiring_;
  engine::core::Subscription languageChanged_;
  engine::core::Event<> backRequested_;
  engine::core::Event<common::GameModeKind> continueRequested_;
  engine::core::Event<common::GameModeKind> selectionChanged_;
};

}  // namespace brasswold::lobby
