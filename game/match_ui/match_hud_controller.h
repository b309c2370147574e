#pragma once
// The heads-up display of a gameplay scene. At the end of every frame it polls the scene's
// match and draws the player's panel (health, ammunition and attack cooldown, tactical ability,
// ultimate meter, kills and deaths or the Battle Royale counters), the match clock and the
// panel of the displayed mode: the Annihilation scores, the Reactor Rush holdings with their
// cell ticks and control countdown, the Solo FFA target with its live leaderboard (compact on
// touch), or the Battle Royale survivors line.
//
// It only reads the match. Besides polling it listens to the player's ultimate meter, so the
// meter's display follows a charge between frames too, and to language changes, which redraw
// every label. Everything runs on unscaled time, so the HUD keeps drawing while paused.
//
// Every authored reference may be missing and is then skipped. The labels redrawn every frame
// are filled with the label's own numbers from texts translated once per language, so a
// running match draws its HUD without building strings.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/math/types.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/common/match_types.h"
#include "game/match_ui/combatant_overhead_hud_controller.h"
#include "game/match_ui/match_hud_leaderboard_row.h"
#include "game/match_ui/match_hud_ready_pulse.h"

namespace brasswold::abilities {
class TankAbilityController;
}
namespace brasswold::characters {
class HeroDefinition;
}
namespace brasswold::combat {
class UltimateCharge;
}
namespace brasswold::loadout {
class TankLoadoutController;
}
namespace brasswold::match {
class MatchCombatant;
class MatchController;
}  // namespace brasswold::match
namespace brasswold::match::modes {
class BattleRoyalePowerState;
class SoloFFAGameMode;
}  // namespace brasswold::match::modes

namespace brasswold::match_ui {

class MatchHudController : public engine::core::Component {
 public:
  static constexpr float kLeaderboardRefreshInterval = 0.1f;

  template <class T>
  using Ref = engine::core::Ref<T>;
  using Text = engine::ui::Text;
  using Image = engine::ui::Image;

  // Authored.
  Ref<match::MatchController> matchController;
  Ref<engine::ui::Slider> healthSlider;
  Ref<Text> healthLabel;
  Ref<engine::ui::Slider> ammoSlider;
  Ref<Text> ammoLabel;
  Ref<Image> attackCooldownOverlay;
  Ref<Text> tacticalNameLabel;
  Ref<Text> tacticalStateLabel;
  Ref<Image> tacticalCooldownOverlay;
  Ref<MatchHudReadyPulse> tacticalReadyPulse;
  Ref<Text> ultimateNameLabel;
  Ref<Text> ultimateStateLabel;
  Ref<Image> ultimateChargeFill;
  Ref<MatchHudReadyPulse> ultimateReadyPulse;
  Ref<Text> killsLabel;
  Ref<Text> deathsLabel;
  Ref<Text> timerLabel;
  Ref<engine::core::GameObject> annihilationRoot;
  Ref<engine::core::GameObject> reactorRushRoot;
  Ref<engine::core::GameObject> soloFfaRoot;
  Ref<engine::core::GameObject> soloFfaLeaderboardRoot;
  Ref<Text> annihilationBlueLabel;
  Ref<Text> annihilationRedLabel;
  Ref<Text> annihilationTargetLabel;
  Ref<Text> reactorBlueLabel;
  Ref<Text> reactorRedLabel;
  Ref<Image> reactorBlueProgressFill;
  Ref<Image> reactorRedProgressFill;
  Ref<Text> reactorCarriedLabel;
  Ref<Text> reactorTargetLabel;
  Ref<engine::core::GameObject> reactorCountdownRoot;
  Ref<Image> reactorCountdownBackground;
  Ref<Text> reactorCountdownLabel;
  std::shared_ptr<engine::render::Sprite> reactorBlueCountdownSprite;
  std::shared_ptr<engine::render::Sprite> reactorRedCountdownSprite;
  Ref<engine::ui::RectTransform> reactorBlueTicks;
  Ref<engine::ui::RectTransform> reactorRedTicks;
  Ref<CombatantOverheadHudController> combatantOverheads;
  Ref<Text> ffaTargetLabel;
  std::vector<MatchHudLeaderboardRow> leaderboardRows;

  // ---- read-only
  match::MatchController* MatchController() const { return matchController.get(); }
  match::MatchCombatant* Player() const { return player_.get(); }
  // −1 until the first refresh.
  int32_t DisplayedMode() const { return displayedMode_; }
  int32_t LeaderboardCapacity() const { return static_cast<int32_t>(leaderboardRows.size()); }
  bool IsCompactLeaderboard() const { return compactLeaderboard_; }
  CombatantOverheadHudController* CombatantOverheads() const { return combatantOverheads.get(); }
  Image* UltimateChargeMask() const { return ultimateChargeFill.get(); }
  // None for a negative or too large index.
  const MatchHudLeaderboardRow* GetLeaderboardRow(int32_t index) const;

  // A full refresh, the leaderboard included.
  void RefreshNow();
  // Takes the match, forgets the player and the displayed mode, binds the plates and refreshes.
  void Bind(match::MatchController* source);

  // Cell ticks of a Reactor Rush bar: the root's first child is the template; ticks are cloned
  // ("Cell division {n}") only when the target outgrows them and hidden, never destroyed, when
  // it shrinks. Active tick i sits at (i + 1) / target, or mirrored right to left.
  static void LayoutCellDivisions(engine::ui::RectTransform* root, int32_t target,
                                  bool rightToLeft);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void EndOfFrame() override;
  void RemapReferences(const engine::core::RefRemap& map) override;

 private:
  // The texts of the current language, translated once per language.
  struct Texts {
    std::string health, noWeapon, reload, cooldown, ready, readyWord, active, ultimate,
        powerUpsCount, survive, target, carried, firstTo, survivorsLine, blueControl, redControl;
  };

  void Refresh(bool leaderboardDue);
  void ObserveCharge(combat::UltimateCharge* charge);
  void FindPlayerParts();
  void ApplyModeVisibility();
  void DrawClock();
  void DrawPlayerPanel();
  void DrawTactical(abilities::TankAbilityController* abilities);
  void DrawUltimate(abilities::TankAbilityController* abilities, combat::UltimateCharge* meter);
  void DrawUltimateName(abilities::TankAbilityController* abilities);
  void DrawModePanel(bool leaderboardDue);
  void DrawReactorRush(int32_t target);
  void DrawLeaderboard(match::modes::SoloFFAGameMode* rules);
  void TranslateTexts();
  int32_t PlayerCubes() const;

  Ref<match::MatchCombatant> player_;
  Ref<combat::UltimateCharge> observedCharge_;
  engine::core::Subscription chargeSubscription_;
  engine::core::Subscription languageSubscription_;
  int32_t displayedMode_ = -1;
  float leaderboardRefreshRemaining_ = 0;
  int32_t displayedCellTarget_ = -1;
  bool compactLeaderboard_ = false;
  engine::Vector2 leaderboardSize_{0, 0};
  engine::Vector2 leaderboardPosition_{0, 0};
  engine::Vector3 leaderboardScale_{1, 1, 1};

  // Looked up once per player.
  Ref<match::MatchCombatant> partsOf_;
  Ref<loadout::TankLoadoutController> loadout_;
  Ref<match::modes::BattleRoyalePowerState> powerState_;
  // What the name labels were drawn from; reset by a language change.
  std::shared_ptr<const void> tacticalNamedFrom_;
  bool tacticalNamed_ = false;
  std::shared_ptr<const void> ultimateNamedFrom_;
  bool ultimateNamed_ = false;
  std::vector<match::MatchCombatant*> standings_;
  Texts texts_;
  bool translated_ = false;
};

}  // namespace brasswold::match_ui
