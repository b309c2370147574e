#pragma once
// The root of the menu scene: it brings the lobby up with the last mode and hero once start-up
// allows, moves the player between the lobby proper and its screens (one front-most screen
// closes per Escape), and hands the chosen mode and hero to the loading screen on Play.
//
// The menu scene reloads after every match, so all of this starts afresh each time; what the
// player chose travels in the lobby-to-match hand-off.
//
// Each screen joins the lobby the same way: a reference here, its wiring in OnEnable, a route
// out that hides the lobby and a way back that shows it, and its line in HandleEscape (front-most
// first).

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/common/match_types.h"
#include "game/lobby/gold_pass_dialog.h"
#include "game/lobby/main_menu_route.h"
#include "game/lobby/mode_select_controller.h"
#include "game/lobby/season_pass_controller.h"
#include "game/lobby/settings_controller.h"
#include "game/lobby/shop_controller.h"
#include "game/lobby/tank_menu_preview_controller.h"
#include "game/lobby/tank_selection_controller.h"
#include "game/match_ui/match_loading_controller.h"

namespace brasswold::lobby {

class MainMenuController : public engine::core::Component {
 public:
  static constexpr const char* kSelectionHintName = "TankSelectionHint";
  static constexpr const char* kShopButtonName = "Button_Shop";
  static constexpr const char* kLoadingNotConfigured =
      "Quellmark: Match Loading screen is not configured.";

  // Authored (every reference may be missing; what is missing is skipped).
  engine::core::Ref<engine::ui::Button> playButton;
  engine::core::Ref<engine::ui::Button> selectModeButton;
  engine::core::Ref<engine::ui::Text> tankNameLabel;
  // Found at start under the name label when not set.
  engine::core::Ref<engine::ui::Text> selectionHintLabel;
  engine::core::Ref<TankMenuPreviewController> tankPreview;
  engine::core::Ref<ModeSelectController> modeSelect;
  engine::core::Ref<TankSelectionController> tankCollection;
  // The clickable hero preview, and a button that opens the hero collection.
  engine::core::Ref<engine::ui::Button> tankPreviewButton;
  engine::core::Ref<engine::ui::Button> inventoryButton;
  // Another way into the collection that never shows in the lobby, even when listed among its
  // objects.
  engine::core::Ref<engine::ui::Button> tanksButton;
  // What makes up the lobby proper; shown and hidden together.
  std::vector<engine::core::Ref<engine::core::GameObject>> lobbyScreenObjects;
  engine::core::Ref<engine::core::GameObject> tankPreviewRoot;
  engine::core::Ref<engine::ui::Text> lobbyModeHintLabel;
  common::GameModeKind selectedMode = common::GameModeKind::BattleRoyale;
  std::string selectedTankId = "recruit";
  engine::core::Ref<match_ui::MatchLoadingController> matchLoading;
  engine::core::Ref<engine::ui::Button> settingsButton;
  engine::core::Ref<SettingsController> settings;
  // The season pass widget's open button (the widget routes its clicks itself).
  engine::core::Ref<engine::ui::Button> seasonPassButton;
  engine::core::Ref<SeasonPassController> seasonPass;
  // Found at creation: the first checkout dialog among the children, inactive ones included.
  engine::core::Ref<GoldPassDialog> premiumDialog;
  // When not set, found at creation among the children (inactive ones included): the first
  // shop, and the first button named kShopButtonName.
  engine::core::Ref<engine::ui::Button> shopButton;
  engine::core::Ref<ShopController> shop;

  const std::string& SelectedTankId() const { return selectedTankId; }
  common::GameModeKind SelectedMode() const { return selectedMode; }
  // Raised after every route change.
  engine::core::Event<MainMenuRoute>& RouteRequested() { return routeRequested_; }
  // Raised once per menu scene, when the lobby has been brought up.
  static engine::core::Event<>& LobbyShown();

  // Shows a hero in the lobby: the preview, the name and the hint. False (labels untouched)
  // when the preview cannot show it.
  bool ShowTank(const std::string& tankId);
  // Raises RouteRequested; nothing else.
  void RequestRoute(MainMenuRoute route);

  // Play.
  void RequestLoadingFromLobby();
  // The lobby's mode ("Battle Royale" for a value without a name), in English.
  static std::string_view DisplayNameFor(common::GameModeKind mode);

  // The route to mode select and the two ways back from it.
  void RequestModeSelect();
  void ReturnToLobby();
  void ConfirmModeSelection(common::GameModeKind kind);

  // The route to the settings screen and its way back.
  void RequestSettings();
  void ReturnToLobbyFromSettings();

  // The routes to the hero collection (the second one on the cheapest locked hero) and the two
  // ways back from it.
  void OpenInventory();
  void OpenHeroUnlocks();
  void ReturnToLobbyFromCollection();
  void ConfirmTankCollectionSelection(const std::string& tankId);

  // The route to the season pass; the way back from it and from the shop.
  void OpenSeasonPass();
  void ReturnToLobbyShowingHero();

  // The route to the shop; its way back shows the lobby with the hero.
  void OpenShop();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  engine::core::Routine StartUp();
  void RestoreFrontendSelection();
  void RequestLoading(const std::string& tankId);
  void StoreTankSelection(const std::string& tankId);
  void StoreModeSelection(common::GameModeKind kind);
  void RejectSelection(const std::string& message);
  void RefreshLobbyModeHint();
  void RefreshLanguage();
  void SetLobbyVisible(bool visible);
  void Focus(engine::ui::Selectable* target);
  void HandleEscape();

  engine::core::Event<MainMenuRoute> routeRequested_;
  engine::core::Subscriptions wiring_;
};

}  // namespace brasswold::lobby
