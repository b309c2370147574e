/*
 * Draws a season reward's content and claim state into its widgets, and carries a claim from
 * button press to redraw. Bind supplies the season; Refresh looks up the reward for the card's
 * track and tier, fills in the content, then applies the state. A claim runs as a detached task
 * that redraws the card when its result arrives and tells listeners only on success. The two
 * drawing steps share frameColour_, so content has to come before state.
 */
#include "game/lobby/season_reward_card.h"

#include <string>

#include "engine/text/case_mapping.h"
#include "engine/text/current_culture.h"
#include "game/characters/character_catalog.h"
#include "game/characters/hero_definition.h"
#include "game/lobby/lobby_widgets.h"
#include "game/localization/game_localization.h"
#include "game/progression/local_hero_progression.h"
#include "game/progression/progression_commands.h"

namespace brasswold::lobby {

namespace {

using engine::ui::Color;
using localization::GameLocalization;
using progression::LocalHeroProgression;
using progression::SeasonRewardKind;
using progression::SeasonRewardState;
using progression::SeasonTrack;

// Icon tint by state: only an available reward gets full white, and alpha is 1 in all three.
constexpr Color kIconLocked{0.94f, 0.94f, 0.94f, 1};
constexpr Color kIconAvailable{1, 1, 1, 1};
constexpr Color kIconClaimed{0.78f, 0.82f, 0.86f, 1};
// A claimed card's frame dims its colour; the alpha stays.
constexpr float kClaimedFrameDim = 0.87f;

// Only r, g and b of the base colour are used; track and state choose the alpha. Claimed keeps the
// starting 0.05, while an available Gold reward gives {1.0, 0.96, 0.45, 0.27}.
Color Highlight(SeasonTrack track, SeasonRewardState state) {
  const bool gold = track == SeasonTrack::Gold;
  const Color base = gold ? Color{1.0f, 0.96f, 0.45f, 0} : Color{0.25f, 0.91f, 1.0f, 0};
  float alpha = 0.05f;
  if (state == SeasonRewardState::Locked) alpha = gold ? 0.14f : 0.23f;
  if (state == SeasonRewardState::Available) alpha = gold ? 0.27f : 0.34f;
  return {base.r, base.g, base.b, alpha};
}

// These names double as the localization keys that ShowState translates. Locked shares the final
// return with any value outside the enum.
const char* StateName(SeasonRewardState state) {
  switch (state) {
    case SeasonRewardState::Available:
      return "AVAILABLE";
    case SeasonRewardState::Claimed:
      return "CLAIMED";
    case SeasonRewardState::Locked:
      break;
  }
  return "LOCKED";
}

using widgets::Put;

void Show(const engine::core::Ref<engine::core::GameObject>& object, bool shown) {
  if (engine::core::GameObject* o = object.get()) o->SetActive(shown);
}

}  // namespace

void SeasonRewardCard::OnEnable() {
  if (engine::ui::Button* b = claimButton.get())
    clicked_ = b->onClick().Subscribe([this] { Claim(); });
}

// Dropping the subscription leaves a disabled card deaf to its button until OnEnable subscribes
// again.
void SeasonRewardCard::OnDisable() {
  clicked_ = {};
}

// A null season is stored too, but Refresh then returns early and the old drawing stays.
void SeasonRewardCard::Bind(std::shared_ptr<progression::SeasonDefinition> definition) {
  season_ = std::move(definition);
  Refresh();
}

SeasonRewardState SeasonRewardCard::State() const {
  return LocalHeroProgression::RewardState(track, tier, season_);
}

void SeasonRewardCard::Claim() {
  RunClaim(this, track, tier, season_).Detach("season claim");
}

// Static, with its arguments taken by value, because the task can outlive the card: the coroutine
// frame keeps its own copies instead of reading members through this.
engine::core::Task<void> SeasonRewardCard::RunClaim(
    engine::core::Ref<SeasonRewardCard> self, SeasonTrack track, int32_t tier,
    std::shared_ptr<progression::SeasonDefinition> season) {
  const progression::SeasonClaimResult result =
      co_await progression::ProgressionCommands::Claim(track, tier, season);
  // The card may have been destroyed during the await, so it is looked up again before use.
  SeasonRewardCard* card = self.get();
  if (!card) co_return;
  card->Refresh();
  // Raised after the redraw, so listeners find the card up to date, and last, so nothing here
  // touches the card after they have run.
  if (result.Success) card->claimed_.Raise(result);
}

void SeasonRewardCard::Refresh() {
  if (!season_) return;
  const progression::SeasonReward* reward = season_->Reward(track, tier);
  if (!reward) return;
  // ShowReward sets the frameColour_ that ShowState reads; swapped, the frame would take the
  // previous reward's colour.
  ShowReward(*reward);
  ShowState(State());
}

void SeasonRewardCard::ShowReward(const progression::SeasonReward& reward) {
  // Stays null unless the kind is Hero, the catalog loads and the id is found in it.
  std::shared_ptr<characters::HeroDefinition> hero;
  if (reward.kind == SeasonRewardKind::Hero)
    if (const auto catalog = characters::CharacterCatalog::Load())
      hero = catalog->FindHero(reward.heroId);
  if (hero) {
    const auto rarity = static_cast<size_t>(hero->Rarity());
    if (engine::ui::Image* i = icon.get())
      i->SetSprite(hero->Presentation() ? hero->Presentation()->Portrait() : nullptr);
    Put(valueLabel, engine::text::ToUpperInvariant(
                        GameLocalization::Hero(hero.get(), localization::HeroTextKind::Name)));
    Put(rewardLabel, GameLocalization::T(hero->RarityLabel()));
    // The bounds check guards the five tints: rarity 4 takes the last one, 5 would give white.
    frameColour_ = rarity < rarityTints.size() ? rarityTints[rarity] : engine::ui::kWhite;
  } else {
    const bool credits = reward.kind == SeasonRewardKind::HeroCredits;
    const bool gems = reward.kind == SeasonRewardKind::Gems;
    if (engine::ui::Image* i = icon.get())
      i->SetSprite(credits ? creditsIcon : gems ? gemsIcon : coinsIcon);
    Put(valueLabel, engine::text::CurrentCulture::Grouped(reward.amount));
    Put(rewardLabel, GameLocalization::T(credits ? "HERO CREDITS" : gems ? "GEMS" : "COINS"));
    if (engine::ui::Image* f = frame.get())
      if (const auto& sprite = track == SeasonTrack::Gold ? goldFrame : freeFrame)
        f->SetSprite(sprite);
    frameColour_ = engine::ui::kWhite;
  }
  if (engine::ui::Image* i = icon.get()) i->SetPreserveAspect(true);
}

void SeasonRewardCard::ShowState(SeasonRewardState state) {
  const bool available = state == SeasonRewardState::Available;
  Show(lockRoot, state == SeasonRewardState::Locked);
  Show(claimedRoot, state == SeasonRewardState::Claimed);
  if (engine::ui::Button* b = claimButton.get()) {
    b->gameObject()->SetActive(available);
    b->SetInteractable(available);
  }
  Put(claimLabel, GameLocalization::T("CLAIM"));
  Put(statusLabel, GameLocalization::T(StateName(state)));
  if (engine::ui::Image* i = icon.get())
    i->SetColor(state == SeasonRewardState::Locked      ? kIconLocked
                : state == SeasonRewardState::Available ? kIconAvailable
                                                        : kIconClaimed);
  if (engine::ui::Image* f = frame.get()) {
    // Dims a copy, so repeated redraws of a claimed card do not compound: a channel of 1 stays at
    // 0.87 instead of sinking to about 0.76 on the second pass.
    Color c = frameColour_;
    if (state == SeasonRewardState::Claimed) {
      c.r *= kClaimedFrameDim;
      c.g *= kClaimedFrameDim;
      c.b *= kClaimedFrameDim;
    }
    f->SetColor(c);
  }
  if (engine::ui::Image* h = surfaceHighlight.get()) h->SetColor(Highlight(track, state));
  Show(availableGlow, available);
}

}  // namespace brasswold::lobby
