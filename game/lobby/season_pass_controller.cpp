/*
 * Draws the season pass screen from LocalHeroProgression and turns its buttons into claims, the
 * Gold Pass dialog or the way back. Enabling binds the cards and subscribes to the events; a
 * change of progression or language, or the dialog closing, then runs Refresh. A claim's outcome
 * is kept in lastClaim_ or lastClaimAll_, never both, and becomes the feedback line. Update
 * redraws just the countdown.
 */
#include "game/lobby/season_pass_controller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/time.h"
#include "engine/text/current_culture.h"
#include "engine/text/format.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "game/audio/game_audio_service.h"
#include "game/characters/character_catalog.h"
#include "game/lobby/lobby_widgets.h"
#include "game/localization/game_localization.h"
#include "game/progression/local_hero_progression.h"
#include "game/progression/progression_commands.h"

namespace brasswold::lobby {

namespace {

using engine::text::Format;
using localization::GameLocalization;
using progression::LocalHeroProgression;
using progression::SeasonRewardKind;

// Seconds of unscaled time between countdown redraws.
constexpr double kTimerPeriod = 1;
constexpr int64_t kSecondsPerHour = 3600;
constexpr int64_t kSecondsPerDay = 24 * kSecondsPerHour;

using widgets::Put;

// Returns the English text, which RefreshFeedback passes through translation. Coins leaves the
// switch by its break, so a value outside the enum also reads COINS.
std::string KindLabel(SeasonRewardKind kind) {
  switch (kind) {
    case SeasonRewardKind::HeroCredits:
      return "HERO CREDITS";
    case SeasonRewardKind::Gems:
      return "GEMS";
    case SeasonRewardKind::Hero:
      return "HERO";
    case SeasonRewardKind::Coins:
      break;
  }
  return "COINS";
}

// The claimed hero of the catalog; none for another reward or a hero the catalog lacks.
std::shared_ptr<characters::HeroDefinition> ClaimedHero(const progression::SeasonClaimResult& r) {
  if (r.HeroId.empty()) return nullptr;
  const auto catalog = characters::CharacterCatalog::Load();
  return catalog ? catalog->FindHero(r.HeroId) : nullptr;
}

}  // namespace

void SeasonPassController::Show(std::function<void()> back) {
  onBack_ = std::move(back);
  gameObject()->SetActive(true);
  Refresh();
  // FocusTier measures the content and viewport widths, so the layout has to be settled first.
  engine::ui::Canvas::ForceUpdateCanvases();
  FocusTier(LocalHeroProgression::DisplayPassTier(season));
  engine::ui::EventSystem* events = engine::ui::EventSystem::current();
  if (events && backButton) events->SetSelectedGameObject(backButton->gameObject());
}

void SeasonPassController::OnEnable() {
  for (SeasonRewardCard* card : Cards()) {
    // BuildCard sets a card's track and tier but not its season, which arrives here.
    card->Bind(season);
    wiring_ += card->Claimed().Subscribe(
        [this](const progression::SeasonClaimResult& result) { ShowClaim(result); });
  }
  for (engine::ui::Button* back : {backButton.get(), homeButton.get()})
    if (back) wiring_ += back->onClick().Subscribe([this] { Back(); });
  if (engine::ui::Button* b = claimAllButton.get())
    wiring_ += b->onClick().Subscribe([this] { ClaimAll(); });
  if (engine::ui::Button* b = activateButton.get())
    wiring_ += b->onClick().Subscribe([this] { ShowPremium(); });
  // The dialog gives back the controls it held as they were when it opened; what changed
  // meanwhile (a Gold Pass bought) must show again.
  if (GoldPassDialog* dialog = premiumDialog.get())
    wiring_ += dialog->Closed().Subscribe([this] { Refresh(); });
  wiring_ += LocalHeroProgression::Changed().Subscribe([this] { Refresh(); });
  wiring_ += GameLocalization::Changed().Subscribe([this] { Refresh(); });
  // Feedback from an earlier visit is dropped, so reopening starts with an empty line.
  lastClaim_.reset();
  lastClaimAll_ = 0;
  Put(feedbackLabel, "");
  Refresh();
}

void SeasonPassController::OnDisable() {
  // Cleared before the dialog closes, so a Closed event raised by that no longer runs Refresh on a
  // screen that is going away.
  wiring_.Clear();
  if (GoldPassDialog* dialog = premiumDialog.get()) dialog->Close();
}

void SeasonPassController::Back() {
  if (GoldPassDialog* dialog = premiumDialog.get(); dialog && dialog->IsVisible()) {
    dialog->Dismiss();
    return;
  }
  gameObject()->SetActive(false);
  if (onBack_) onBack_();
}

// Unlike Back, this neither runs onBack_ nor stops at an open dialog; OnDisable closes the dialog.
void SeasonPassController::Hide() {
  gameObject()->SetActive(false);
}

bool SeasonPassController::IsVisible() const {
  return gameObject()->activeInHierarchy();
}

std::vector<SeasonRewardCard*> SeasonPassController::Cards() const {
  std::vector<SeasonRewardCard*> shown;
  // Refs that resolve to nothing are left out, so callers can use each pointer without a null
  // check.
  for (const auto& card : cards)
    if (SeasonRewardCard* c = card.get()) shown.push_back(c);
  return shown;
}

void SeasonPassController::Update() {
  const double now = engine::core::Time::unscaledTime();
  // nextTimer_ starts at 0, so the first Update draws at once. The next time is counted from now,
  // so a long frame costs one redraw and not a burst of them.
  if (now < nextTimer_) return;
  nextTimer_ = now + kTimerPeriod;
  RefreshTimer();
}

void SeasonPassController::Refresh() {
  if (!season) return;
  const cloud::SeasonProgress progress = LocalHeroProgression::Season(season);
  const int32_t inTier = LocalHeroProgression::PassXpInTier(season);
  const int32_t perTier = season->XpPerTier();
  Put(seasonLabel, GameLocalization::T(season->DisplayName()));
  Put(timerCaption, GameLocalization::T("SEASON ENDS IN"));
  Put(passXpLabel, Format("{0} {1} / {2}", GameLocalization::T("PASS XP"), inTier, perTier));
  Put(tierLabel, Format("{0} {1} / {2}", GameLocalization::T("TIER"),
                        LocalHeroProgression::DisplayPassTier(season), season->TotalTiers()));
  // With 250 of 1000 XP the bar stands at 0.25; a tier size of zero gives an empty bar instead of
  // a division by zero.
  if (engine::ui::Slider* bar = xpBar.get())
    bar->SetValue(perTier > 0 ? float(inTier) / float(perTier) : 0.f);
  Put(freeLabel, GameLocalization::T("FREE PASS"));
  ShowGoldPass({goldLabel.get(), activateButton.get(), activateLabel.get(), premiumPrice.get()},
               progress.hasGoldPass, premiumDialog.get());
  Put(freeActiveHint, GameLocalization::T("AUTOMATICALLY ACTIVE"));
  Put(goldPremiumHint, GameLocalization::T("PREMIUM"));
  Put(coinsLabel, engine::text::CurrentCulture::Grouped(LocalHeroProgression::Coins()));
  Put(gemsLabel, engine::text::CurrentCulture::Grouped(LocalHeroProgression::Gems()));
  Put(claimAllLabel, GameLocalization::T("CLAIM ALL"));
  RefreshCards();
  // With currentTier 3, markers 0 to 2 (tiers 1 to 3) get the reached sprite and the rest the
  // locked one.
  for (size_t i = 0; i < tierMarkers.size(); ++i)
    if (engine::ui::Image* marker = tierMarkers[i].get())
      marker->SetSprite(int32_t(i) < progress.currentTier ? reachedMarker : lockedMarker);
  RefreshFeedback();
  RefreshTimer();
}

void SeasonPassController::RefreshCards() {
  bool anyAvailable = false;
  for (SeasonRewardCard* card : Cards()) {
    card->Refresh();
    // A card without a reward in the season does not count, whatever state it reports. One
    // available card is enough to enable Claim All.
    if (season && season->Reward(card->Track(), card->Tier()) &&
        card->State() == progression::SeasonRewardState::Available)
      anyAvailable = true;
  }
  if (engine::ui::Button* b = claimAllButton.get()) b->SetInteractable(anyAvailable);
}

// Turns the left edge of the tier's column into a scroll fraction, taking all columns as equally
// wide. With 20 tiers, content 3120 wide and a viewport of 1170, the overflow is 1950; tier 6
// starts at 780, which gives 0.4. The last tiers pass 1 and are clamped to the right end, and
// content that fits its viewport stays at 0.
void SeasonPassController::FocusTier(int32_t tier) {
  engine::ui::ScrollRect* view = scroll.get();
  if (!view || !view->content() || !season) return;
  const float content = view->content()->rect().width;
  const float viewport = view->viewRect() ? view->viewRect()->rect().width : 0.f;
  const float overflow = content - viewport;
  float position = 0;
  if (overflow > 0 && season->TotalTiers() > 0)
    position = content / float(season->TotalTiers()) * float(std::max(tier - 1, 0)) / overflow;
  view->SetHorizontalNormalizedPosition(std::clamp(position, 0.f, 1.f));
}

void SeasonPassController::RefreshTimer() {
  if (!season) return;
  const double end = std::chrono::duration<double>(season->EndUtc().time_since_epoch()).count();
  // Rounded down, so with less than a whole second left the season already reads as ended.
  const auto remaining = int64_t(std::floor(end - engine::core::Time::UtcNow()));
  if (remaining <= 0) {
    Put(timerLabel, GameLocalization::T("SEASON ENDED"));
    return;
  }
  // 183600 seconds give 2 days and 3h. Minutes are dropped, so the last hour reads 0 days and 0h.
  Put(timerLabel,
      Format("{0}{1} {2}h", remaining / kSecondsPerDay, GameLocalization::T("DAY SHORT"),
             remaining % kSecondsPerDay / kSecondsPerHour));
}

// Builds the line from the stored result each time, so a language change translates it again.
// Converted is tested before the hero lookup, so a converted claim reads as credits even if it
// names a hero. A hero the catalog lacks falls through to the general line, and no claim at all
// leaves the text empty.
void SeasonPassController::RefreshFeedback() {
  std::string text;
  if (lastClaimAll_ > 0) {
    text = Format("{0} ×{1}", GameLocalization::T("CLAIMED"), lastClaimAll_);
  } else if (!lastClaim_) {
  } else if (lastClaim_->Converted) {
    text = Format("{0} · {1} +{2}", GameLocalization::T("ALREADY OWNED"),
                  GameLocalization::T("CONVERTED TO HERO CREDITS"), lastClaim_->Amount);
  } else if (const auto hero = ClaimedHero(*lastClaim_)) {
    text = GameLocalization::T("HERO UNLOCKED!") + " " +
           GameLocalization::Hero(hero.get(), localization::HeroTextKind::Name);
  } else {
    text = Format("{0} · {1} +{2}", GameLocalization::T("CLAIMED"),
                  GameLocalization::T(KindLabel(lastClaim_->Kind)), lastClaim_->Amount);
  }
  Put(feedbackLabel, text);
}

void SeasonPassController::ClaimAll() {
  RunClaimAll(this, season).Detach("season claim all");
}

// Static, with both arguments held by value, because the screen may be gone when the claim
// finishes. The Ref is resolved again after the await for the same reason, and nothing of the
// screen is touched before that.
engine::core::Task<void> SeasonPassController::RunClaimAll(
    engine::core::Ref<SeasonPassController> self,
    std::shared_ptr<progression::SeasonDefinition> definition) {
  const int32_t count = co_await progression::ProgressionCommands::ClaimAll(definition);
  SeasonPassController* screen = self.get();
  // Nothing claimed means no sound, and the earlier feedback stays.
  if (count <= 0 || !screen) co_return;
  audio::GameAudioService::PlayReward(audio::GameUiReward::Claim);
  screen->lastClaimAll_ = count;
  screen->lastClaim_.reset();
  screen->RefreshFeedback();
}

void SeasonPassController::ShowPremium() {
  if (GoldPassDialog* dialog = premiumDialog.get()) dialog->Show();
}

void SeasonPassController::ShowClaim(const progression::SeasonClaimResult& result) {
  audio::GameAudioService::PlayReward(audio::GameUiReward::Claim);
  lastClaim_ = result;
  // RefreshFeedback looks at this count first, so an old Claim All total would otherwise hide the
  // new claim.
  lastClaimAll_ = 0;
  RefreshFeedback();
}

}  // namespace brasswold::lobby
