#pragma once
// One participant's card in the match intro: portrait, player name, hero name, and for the
// player's own card the "YOU" label and outline; framed blue for the player's side, tinted red
// for opponents.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace brasswold::match {
class MatchCombatant;
class MatchController;
}  // namespace brasswold::match

namespace brasswold::match_ui {

class MatchIntroCardView : public engine::core::Component {
 public:
  template <class T>
  using Ref = engine::core::Ref<T>;

  // Authored on the template.
  Ref<engine::ui::Image> frame;
  Ref<engine::ui::Image> portrait;
  Ref<engine::ui::Text> playerName;
  Ref<engine::ui::Text> heroName;
  Ref<engine::ui::Text> localLabel;
  Ref<engine::core::GameObject> localOutline;
  std::shared_ptr<engine::render::Sprite> blueFrame;
  std::shared_ptr<engine::render::Sprite> opponentFrame;

  match::MatchCombatant* Combatant() const { return combatant_.get(); }
  // None without a hero loadout.
  const std::string& HeroId() const { return heroId_; }
  bool IsLocal() const;
  engine::ui::Text* PlayerNameLabel() const { return playerName.get(); }
  engine::ui::Image* Portrait() const { return portrait.get(); }

  void Bind(match::MatchCombatant* combatant, const match::MatchController* match);

  void RemapReferences(const engine::core::RefRemap& map) override;

 private:
  Ref<match::MatchCombatant> combatant_;
  std::string heroId_;
};

}  // namespace brasswold::match_ui
