// The season pass: the stored season profile, pass XP from matches, reward states, claims and
// the Gold Pass flag.

#include <algorithm>
#include <stdexcept>

#include "engine/platform/preferences.h"
#include "game/characters/character_catalog.h"
#include "game/characters/hero_definition.h"
#include "game/cloud/cloud_account_service.h"
#include "game/cloud/stored_record.h"
#include "game/common/wire_json.h"
#include "game/progression/hero_unlock_economy.h"
#include "game/progression/local_hero_progression.h"
#include "game/progression/season_profile.h"

namespace brasswold::progression {

using cloud::CloudAccountService;
using cloud::SeasonProgress;
using engine::platform::Preferences;

namespace {

// Lets public entries take a null definition as "use the loaded season". Load throws when the
// asset is missing, so callers dereference the result without a check.
std::shared_ptr<SeasonDefinition> OrLoaded(std::shared_ptr<SeasonDefinition> definition) {
  return definition ? std::move(definition) : SeasonDefinition::Load();
}

// Counts whole tiers only and clamps to 0..TotalTiers. With 100 XP per tier and 50 tiers, 250 XP
// gives tier 2 and 5000 gives 50. A tier price of zero or less yields 0, which also keeps the
// division from being by zero.
int32_t TierFor(const SeasonDefinition& definition, int32_t passXp) {
  if (definition.XpPerTier() <= 0) return 0;
  return std::max(0, std::min(definition.TotalTiers(), passXp / definition.XpPerTier()));
}

// Returns a reference into `progress`, so the claim can append through it. The list belongs to
// that object and must not outlive it.
std::vector<std::string>& ClaimedList(SeasonProgress& progress, SeasonTrack track) {
  return track == SeasonTrack::Gold ? progress.claimedGoldRewardIds : progress.claimedFreeRewardIds;
}

bool Contains(const std::vector<std::string>& ids, const std::string& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

// ---- the stored season profile

SeasonProfile LocalHeroProgression::ReadSeasonProfile(const SeasonDefinition& definition) {
  SeasonProfile profile = cloud::ReadStoredRecord<SeasonProfile>(Key(SeasonProfileSuffix))
                              .value_or(engine::assets::FreshValue<SeasonProfile>());
  // Season rollover. Progress of another season is archived, then the archive is searched for this
  // season, so switching back to an earlier definition resumes its XP and claims instead of
  // starting again.
  if (!profile.seasonProgress || profile.seasonProgress->seasonId != definition.SeasonId()) {
    if (profile.seasonProgress) profile.archivedSeasons.push_back(*profile.seasonProgress);
    auto& archive = profile.archivedSeasons;
    const auto found = std::find_if(archive.begin(), archive.end(), [&](const SeasonProgress& s) {
      return s.seasonId == definition.SeasonId();
    });
    if (found != archive.end()) {
      // Copy before erasing: the erase invalidates `found`.
      profile.seasonProgress = *found;
      archive.erase(found);
    } else {
      SeasonProgress fresh;
      fresh.seasonId = definition.SeasonId();
      profile.seasonProgress = fresh;
    }
    // Saved at once, so even a plain query such as RewardState can write preferences the first
    // time it runs under a new season.
    WriteSeasonProfile(profile);
    Preferences::Save();
  }
  SeasonProgress& current = *profile.seasonProgress;
  // The stored XP is forced into 0..RequiredXp and the tier is derived from it again, so a changed
  // definition takes effect on the next read. The correction lives in the returned copy until a
  // caller writes it. The inner max keeps the upper bound from falling below the lower one, which
  // std::clamp requires.
  current.passXp = std::clamp(current.passXp, 0, std::max(definition.RequiredXp(), 0));
  current.currentTier = TierFor(definition, current.passXp);
  return profile;
}

// Sets the preference without calling Preferences::Save. That lets a batch of claims end in one
// save, and it means the caller has to finish the job.
void LocalHeroProgression::WriteSeasonProfile(const SeasonProfile& profile) {
  Preferences::SetString(Key(SeasonProfileSuffix), common::ToJsonText(profile));
}

// With an account the definition is ignored and the result is a copy of the snapshot's season, or
// empty progress when the profile has none. Locally the unlock schema is brought up before the
// profile is read.
SeasonProgress LocalHeroProgression::Season(std::shared_ptr<SeasonDefinition> definition) {
  if (CloudAccountService::UsesCloud()) {
    const auto& season = CloudAccountService::Current()->Snapshot()->profile->season;
    return season ? common::CopyThroughJson(*season) : SeasonProgress{};
  }
  EnsureUnlockSchema();
  return *ReadSeasonProfile(*OrLoaded(std::move(definition))).seasonProgress;
}

// Shows the tier being worked on, not the last one completed: 0 XP shows 1, and a finished pass
// stays at TotalTiers.
int32_t LocalHeroProgression::DisplayPassTier(std::shared_ptr<SeasonDefinition> definition) {
  definition = OrLoaded(std::move(definition));
  return std::min(definition->TotalTiers(), Season(definition).currentTier + 1);
}

int32_t LocalHeroProgression::PassXpInTier(std::shared_ptr<SeasonDefinition> definition) {
  definition = OrLoaded(std::move(definition));
  const SeasonProgress progress = Season(definition);
  // At the last tier the remainder would be 0 (5000 % 100) and a finished pass would look empty,
  // so a full tier is reported instead.
  if (progress.currentTier == definition->TotalTiers()) return definition->XpPerTier();
  if (definition->XpPerTier() == 0) return progress.passXp;
  return progress.passXp % definition->XpPerTier();
}

// ---- pass XP

std::pair<int32_t, int32_t> LocalHeroProgression::AddMatchPassXp(const SeasonDefinition& definition,
                                                                 common::GameModeKind mode,
                                                                 bool victory, int32_t kills,
                                                                 int32_t placement, UtcTime time) {
  // Outside the season's dates nothing is granted, and the profile is neither read nor rolled
  // over.
  if (!definition.IsActive(time)) return {0, 0};
  SeasonProfile profile = ReadSeasonProfile(definition);
  SeasonProgress& progress = *profile.seasonProgress;
  const int32_t tierBefore = progress.currentTier;
  // XP stops at the end of the pass. With 4980 of 5000 XP, a match worth 85 gives a gain of 20,
  // and the result is {20, 50}.
  const int32_t room = std::max(definition.RequiredXp() - progress.passXp, 0);
  const int32_t gain =
      std::max(0, std::min(room, definition.XpPolicy().Evaluate(mode, victory, kills, placement)));
  progress.passXp += gain;
  progress.currentTier = TierFor(definition, progress.passXp);
  // Not saved here; the caller has to save.
  WriteSeasonProfile(profile);
  // The second value is the tier reached, or 0 when this match did not raise it. Several tiers
  // gained at once report just the last.
  return {gain, progress.currentTier > tierBefore ? progress.currentTier : 0};
}

// ---- rewards and claims

SeasonRewardState LocalHeroProgression::RewardState(SeasonTrack track, int32_t tier,
                                                    std::shared_ptr<SeasonDefinition> definition) {
  definition = OrLoaded(std::move(definition));
  const SeasonReward* reward = definition->Reward(track, tier);
  if (!reward) return SeasonRewardState::Locked;
  SeasonProgress progress = Season(definition);
  // Checked before tier and pass, so a claimed gold reward stays Claimed even after the
  // entitlement is withdrawn.
  if (Contains(ClaimedList(progress, track), reward->id)) return SeasonRewardState::Claimed;
  if (progress.currentTier < tier) return SeasonRewardState::Locked;
  if (track != SeasonTrack::Free && !progress.hasGoldPass) return SeasonRewardState::Locked;
  return SeasonRewardState::Available;
}

SeasonClaimResult LocalHeroProgression::ClaimSeasonReward(
    SeasonTrack track, int32_t tier, std::shared_ptr<SeasonDefinition> definition) {
  definition = OrLoaded(std::move(definition));
  return ClaimSeasonRewardCore(track, tier, definition, true);
}

// The shared claim path. A refusal returns the empty result with no reward paid or recorded. With
// `persist` false the writes are left for the caller to save, as ClaimAllSeasonRewards does.
SeasonClaimResult LocalHeroProgression::ClaimSeasonRewardCore(
    SeasonTrack track, int32_t tier, const std::shared_ptr<SeasonDefinition>& definition,
    bool persist) {
  if (CloudAccountService::UsesCloud()) return {};
  // ClaimedList and Rewards treat every value other than Gold as Free, so an undefined track has
  // to be refused here.
  if (!IsDefined(track)) return {};
  if (RewardState(track, tier, definition) != SeasonRewardState::Available) return {};
  // The dereference holds because RewardState answers Available only for a reward that exists.
  const SeasonReward& reward = *definition->Reward(track, tier);
  // A negative amount would take from the balance, and the id is what later marks the reward as
  // claimed.
  if (reward.id.empty() || reward.amount < 0) return {};

  SeasonProfile profile = ReadSeasonProfile(*definition);
  // What to pay is settled before anything is written.
  SeasonRewardKind paidKind = reward.kind;
  int32_t amount = reward.amount;
  bool converted = false;
  std::string unlockKey;
  switch (reward.kind) {
    case SeasonRewardKind::Hero: {
      const auto catalog = characters::CharacterCatalog::Load();
      const auto hero = catalog ? catalog->FindHero(reward.heroId) : nullptr;
      // An unknown hero refuses the claim and leaves the reward claimable.
      if (!hero) return {};
      if (IsUnlocked(hero->Id())) {
        // An owned hero is paid as hero credits at the unlock price for its rarity, replacing the
        // authored amount.
        amount = HeroUnlockEconomy::Load()->Cost(hero->Rarity(), HeroUnlockCurrency::HeroCredits);
        paidKind = SeasonRewardKind::HeroCredits;
        converted = true;
      } else {
        unlockKey = Key("Hero." + hero->Id() + ".Unlocked");
      }
      break;
    }
    case SeasonRewardKind::Gems:
    case SeasonRewardKind::HeroCredits:
    case SeasonRewardKind::Coins:
      break;
    default:
      return {};
  }

  // A non-empty key means a hero to unlock; otherwise a balance is raised. By now paidKind can
  // only be Gems, HeroCredits or Coins on the second branch, so Coins is a sound fallback.
  if (!unlockKey.empty()) {
    Preferences::SetInt(unlockKey, 1);
  } else {
    const char* balance = paidKind == SeasonRewardKind::Gems          ? "Gems"
                          : paidKind == SeasonRewardKind::HeroCredits ? "HeroCredits"
                                                                      : "Coins";
    Preferences::SetInt(Key(balance), SaturatingAdd(Read(balance, 0), amount));
  }
  // Payment and claim mark are both set before the save below, so one save covers the two.
  ClaimedList(*profile.seasonProgress, track).push_back(reward.id);
  WriteSeasonProfile(profile);
  if (persist) SaveAndNotify();
  return SeasonClaimResult(true, paidKind, amount, reward.heroId, converted);
}

int32_t LocalHeroProgression::ClaimAllSeasonRewards(std::shared_ptr<SeasonDefinition> definition) {
  if (CloudAccountService::UsesCloud()) return 0;
  definition = OrLoaded(std::move(definition));
  // A hero reward that is already owned is paid at its unlock price: the price table must be
  // there before the first claim writes, or a failure halfway would leave half the claims
  // written and unsaved.
  const auto isHero = [](const SeasonReward& r) { return r.kind == SeasonRewardKind::Hero; };
  const auto& free = definition->Rewards(SeasonTrack::Free);
  const auto& gold = definition->Rewards(SeasonTrack::Gold);
  if (std::any_of(free.begin(), free.end(), isHero) ||
      std::any_of(gold.begin(), gold.end(), isHero)) {
    HeroUnlockEconomy::Load();
  }
  EnsureUnlockSchema();
  int32_t claimed = 0;
  // Each claim reads the profile afresh and so sees the marks written by the claims before it.
  // Tiers not reached, and gold rewards without the pass, come back as failures and are just not
  // counted.
  for (SeasonTrack track : {SeasonTrack::Free, SeasonTrack::Gold}) {
    for (const SeasonReward& reward : definition->Rewards(track)) {
      if (ClaimSeasonRewardCore(track, reward.tier, definition, false).Success) ++claimed;
    }
  }
  // One save and one notification for the whole batch, and neither when nothing was claimed.
  if (claimed > 0) SaveAndNotify();
  return claimed;
}

bool LocalHeroProgression::SetGoldPassEntitlement(std::string_view seasonId, bool entitled,
                                                  std::shared_ptr<SeasonDefinition> definition) {
  if (CloudAccountService::UsesCloud()) return false;
  EnsureUnlockSchema();
  definition = OrLoaded(std::move(definition));
  // Only the season of the given definition can be changed; an entitlement for an archived season
  // is refused.
  if (seasonId != definition->SeasonId()) return false;
  SeasonProfile profile = ReadSeasonProfile(*definition);
  // True means the flag now has the wanted value, so repeating a call succeeds without another
  // write or notification.
  if (profile.seasonProgress->hasGoldPass == entitled) return true;
  profile.seasonProgress->hasGoldPass = entitled;
  WriteSeasonProfile(profile);
  SaveAndNotify();
  return true;
}

}  // namespace brasswold::progression
