/*
 * Shows what a hero costs to unlock and carries the unlock through, by credits at once or by gems
 * after a confirmation. Show redraws the panel for the inspected hero, and the button handlers
 * start detached coroutines that wait for the unlock command and then come back to the panel if it
 * still exists. One dialog serves both the gem question and the announcement, with
 * gemConfirmation_ deciding what its confirm button does. Open and Close bracket the hold on the
 * other controls, so every way out of the dialog goes through Close.
 */
#include "game/lobby/hero_unlock_panel.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/text/case_mapping.h"
#include "engine/text/format.h"
#include "engine/ui/event_system.h"
#include "game/audio/game_audio_service.h"
#include "game/cloud/cloud_account_service.h"
#include "game/input/escape_press.h"
#include "game/lobby/lobby_widgets.h"
#include "game/localization/game_localization.h"
#include "game/progression/hero_unlock_economy.h"
#include "game/progression/local_hero_progression.h"
#include "game/progression/progression_commands.h"

namespace brasswold::lobby {

namespace {

using engine::core::GameObject;
using engine::core::Ref;
using engine::text::Format;
using localization::GameLocalization;
using progression::HeroUnlockCurrency;
using progression::HeroUnlockEconomy;
using progression::LocalHeroProgression;

using widgets::Put;

void ShowButton(const Ref<engine::ui::Button>& button, bool shown) {
  if (engine::ui::Button* b = button.get()) b->gameObject()->SetActive(shown);
}

// The price depends only on rarity and currency, so two heroes of the same rarity cost the same.
int Price(const characters::HeroDefinition& hero, HeroUnlockCurrency currency) {
  return HeroUnlockEconomy::Load()->Cost(hero.Rarity(), currency);
}

}  // namespace

void HeroUnlockPanel::Awake() {
  if (engine::ui::Button* b = creditsButton.get())
    clicks_ += b->onClick().Subscribe([this] { UnlockCredits(); });
  if (engine::ui::Button* b = gemsButton.get())
    clicks_ += b->onClick().Subscribe([this] { ConfirmGems(); });
  if (engine::ui::Button* b = confirmButton.get())
    clicks_ += b->onClick().Subscribe([this] { Confirm(); });
  if (engine::ui::Button* b = cancelButton.get())
    clicks_ += b->onClick().Subscribe([this] { Close(); });
}

void HeroUnlockPanel::OnDestroy() {
  clicks_.Clear();
}

// Leaving the screen must not keep the other controls held, so the hold is released here even if
// no dialog is open.
void HeroUnlockPanel::OnDisable() {
  Close();
}

void HeroUnlockPanel::Update() {
  if (!IsDialogOpen()) return;
  if (input::EscapePress::Take()) Close();
}

bool HeroUnlockPanel::IsDialogOpen() const {
  const GameObject* d = dialog.get();
  return d && d->activeSelf();
}

bool HeroUnlockPanel::BlocksCollectionNavigation() const {
  // A close in frame 120 still blocks navigation for the rest of frame 120 and frees it in 121, so
  // one Escape press can't both close the dialog and act on the collection. The initial -1 matches
  // no frame.
  return IsDialogOpen() || closeFrame_ == static_cast<int64_t>(engine::core::Time::frameCount());
}

void HeroUnlockPanel::Show(HeroPtr hero) {
  inspected_ = std::move(hero);
  // No hero counts as not locked, so the early return below also keeps a null hero from being
  // dereferenced.
  const bool locked = inspected_ && !LocalHeroProgression::IsUnlocked(inspected_->Id());
  if (GameObject* preview = upgradePreview.get()) preview->SetActive(!locked);
  if (GameObject* costs = costsRoot.get()) costs->SetActive(locked);
  ShowButton(creditsButton, locked);
  ShowButton(gemsButton, locked);
  if (!locked) return;

  const int credits = Price(*inspected_, HeroUnlockCurrency::HeroCredits);
  const int gems = Price(*inspected_, HeroUnlockCurrency::Gems);
  const int heldCredits = LocalHeroProgression::HeroCredits();
  const int heldGems = LocalHeroProgression::Gems();
  // The missing amount covers credits only and stops at zero: with a price of 500, holding 320
  // shows 180 and holding 700 shows 0.
  Put(balancesLabel,
      Format("{0} · {1} {2} / {3}\n", GameLocalization::T(inspected_->RarityLabel()),
             GameLocalization::T("HERO CREDITS"), heldCredits, credits) +
          Format("{0} {1} · {2} {3} / {4}", GameLocalization::T("MISSING"),
                 std::max(0, credits - heldCredits), GameLocalization::T("GEMS"), heldGems, gems));
  Put(creditsButtonLabel, GameLocalization::T("UNLOCK WITH CREDITS"));
  Put(gemsButtonLabel, GameLocalization::T("UNLOCK WITH GEMS"));
  Put(creditsPriceLabel, std::to_string(credits));
  Put(gemsPriceLabel, std::to_string(gems));
  // An open dialog keeps both buttons off whatever the balances are; Close calls Show again once
  // the dialog is hidden.
  const bool open = IsDialogOpen();
  if (engine::ui::Button* b = creditsButton.get())
    b->SetInteractable(!open && heldCredits >= credits);
  if (engine::ui::Button* b = gemsButton.get()) b->SetInteractable(!open && heldGems >= gems);
}

void HeroUnlockPanel::UnlockCredits() {
  if (IsDialogOpen() || !inspected_) return;
  // The coroutine gets its own share of the hero, so inspecting another one during the wait
  // doesn't change what is unlocked or announced.
  RunCreditUnlock(this, inspected_).Detach("hero unlock");
}

engine::core::Task<void> HeroUnlockPanel::RunCreditUnlock(Ref<HeroUnlockPanel> self, HeroPtr hero) {
  const bool unlocked = co_await progression::ProgressionCommands::Unlock(
      hero->Id(), HeroUnlockCurrency::HeroCredits);
  if (!unlocked) co_return;
  audio::GameAudioService::PlayReward(audio::GameUiReward::HeroUnlock);
  // The panel may have been destroyed or disabled during the wait. The unlock and its sound stand,
  // but no dialog opens on a screen the player has left.
  if (HeroUnlockPanel* panel = self.get(); panel && panel->isActiveAndEnabled())
    panel->Open(hero, false);
}

void HeroUnlockPanel::ConfirmGems() {
  // The balance is checked again here: the button may still be on from an older redraw.
  if (IsDialogOpen() || !inspected_ || LocalHeroProgression::IsUnlocked(inspected_->Id())) return;
  if (LocalHeroProgression::Gems() < Price(*inspected_, HeroUnlockCurrency::Gems)) return;
  Open(inspected_, true);
}

void HeroUnlockPanel::Confirm() {
  if (!IsDialogOpen() || !transactionHero_) return;
  if (!gemConfirmation_) {
    // Close resets transactionHero_, so the id is copied first.
    const std::string id = transactionHero_->Id();
    Close();
    selectRequested_.Raise(id);
    return;
  }
  RunGemUnlock(this, transactionHero_).Detach("hero unlock");
}

engine::core::Task<void> HeroUnlockPanel::RunGemUnlock(Ref<HeroUnlockPanel> self, HeroPtr hero) {
  const bool unlocked =
      co_await progression::ProgressionCommands::Unlock(hero->Id(), HeroUnlockCurrency::Gems);
  if (unlocked) audio::GameAudioService::PlayReward(audio::GameUiReward::HeroUnlock);
  HeroUnlockPanel* panel = self.get();
  if (!panel) co_return;
  // The dialog stays open during the wait, so the player may have closed it by now. That doesn't
  // undo the unlock; it only skips the announcement.
  if (!unlocked) {
    panel->Close();
  } else if (panel->IsDialogOpen()) {
    panel->ShowAnnouncement();
  }
}

void HeroUnlockPanel::Open(HeroPtr hero, bool confirmation) {
  transactionHero_ = std::move(hero);
  gemConfirmation_ = confirmation;
  GameObject* d = dialog.get();
  if (d) {
    d->SetActive(true);
    d->transform().SetAsLastSibling();
  }
  hold_.Hold(dialog.get());
  if (engine::ui::Image* portrait = dialogPortrait.get()) {
    const auto& presentation = transactionHero_->Presentation();
    // A hero without a presentation clears the sprite, so the previous hero's portrait doesn't
    // stay.
    portrait->SetSprite(presentation ? presentation->Portrait() : nullptr);
  }
  Put(dialogName, engine::text::ToUpperInvariant(GameLocalization::Hero(
                      transactionHero_.get(), localization::HeroTextKind::Name)) +
                      " · " + GameLocalization::T(transactionHero_->RarityLabel()));
  if (confirmation) {
    Put(dialogTitle, GameLocalization::T("CONFIRM GEM UNLOCK"));
    // The local-gems warning would be false while the server holds the account's gems.
    const std::string price = Format("{0} {1}", Price(*transactionHero_, HeroUnlockCurrency::Gems),
                                     GameLocalization::T("GEMS"));
    Put(dialogBody, cloud::CloudAccountService::UsesCloud()
                        ? price
                        : price + "\n" + GameLocalization::T("LOCAL GEMS · NO REAL PURCHASE"));
    Put(confirmLabel, GameLocalization::T("UNLOCK"));
    Put(cancelLabel, GameLocalization::T("CANCEL"));
  } else {
    ShowAnnouncement();
  }
  engine::ui::EventSystem* events = engine::ui::EventSystem::current();
  if (engine::ui::Button* confirm = confirmButton.get(); events && confirm)
    events->SetSelectedGameObject(confirm->gameObject());
}

void HeroUnlockPanel::ShowAnnouncement() {
  // From here the confirm button selects the hero instead of paying. After a gem unlock this
  // rewrites the open dialog in place, keeping its hero, name, portrait and hold.
  gemConfirmation_ = false;
  Put(dialogTitle, GameLocalization::T("HERO UNLOCKED!"));
  Put(dialogBody, GameLocalization::T("UNLOCKED"));
  Put(confirmLabel, GameLocalization::T("SELECT HERO"));
  Put(cancelLabel, GameLocalization::T("CLOSE"));
}

void HeroUnlockPanel::Close() {
  // Read before the dialog is hidden, since afterwards the answer would be false and Closed would
  // not be raised.
  const bool wasOpen = IsDialogOpen();
  if (wasOpen) closeFrame_ = static_cast<int64_t>(engine::core::Time::frameCount());
  if (GameObject* d = dialog.get()) d->SetActive(false);
  hold_.Release();
  transactionHero_.reset();
  // Runs after the dialog is hidden and the hold released, because Show would otherwise leave the
  // unlock buttons off.
  if (costsRoot && inspected_) Show(inspected_);
  if (wasOpen) closed_.Raise();
}

}  // namespace brasswold::lobby
