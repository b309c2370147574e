/*
 * Routes each action to LocalHeroProgression or to the account and brings both answers to one
 * result type. On the account side most commands fill a CloudActionInput, await Action and
 * translate the optional reply, where an absent reply and an unsuccessful one both become the
 * command's refusal value. CompleteMatch has its own service call instead. Text parameters are
 * taken by value because a coroutine may resume after the caller's strings are gone.
 */
#include "game/progression/progression_commands.h"

#include <optional>

#include "game/cloud/backend_routes.h"
#include "game/cloud/cloud_account_service.h"
#include "game/progression/local_hero_progression.h"
#include "game/progression/season_definition.h"
#include "game/progression/shop_catalog.h"

namespace brasswold::progression {

using cloud::CloudAccountService;
using cloud::CloudActionInput;
using cloud::CloudActionResult;
using engine::core::Task;

namespace {

// Callers pass a named input: GCC 12 mishandles a default-argument temporary inside co_await.
Task<std::optional<CloudActionResult>> Action(std::string_view type,
                                              const CloudActionInput& input) {
  // A plain function that hands on the service's task. `input` is a reference, so it has to live
  // until the await ends; each caller keeps it as a local in its coroutine frame.
  return CloudAccountService::Current()->ActionAsync(std::string(type), input);
}

}  // namespace

Task<bool> ProgressionCommands::Upgrade(std::string heroId) {
  if (!CloudAccountService::UsesCloud()) co_return LocalHeroProgression::TryUpgrade(heroId);
  CloudActionInput input;
  input.heroId = std::move(heroId);
  const std::optional<CloudActionResult> result = co_await Action(cloud::actions::Upgrade, input);
  // An empty optional counts as failure, the same as a reply without success.
  co_return result && result->success;
}

Task<bool> ProgressionCommands::Unlock(std::string heroId, HeroUnlockCurrency currency) {
  if (!CloudAccountService::UsesCloud())
    co_return LocalHeroProgression::TryUnlock(heroId, currency);
  CloudActionInput input;
  input.heroId = std::move(heroId);
  // The currency travels by name, not by its numeric enum value.
  input.currency = NameOf(currency);
  const std::optional<CloudActionResult> result = co_await Action(cloud::actions::Unlock, input);
  co_return result && result->success;
}

Task<int32_t> ProgressionCommands::ClaimAll(std::shared_ptr<SeasonDefinition> season) {
  if (!CloudAccountService::UsesCloud()) {
    // The season is moved only on this path, where it may be null and is then loaded by the
    // callee.
    co_return LocalHeroProgression::ClaimAllSeasonRewards(std::move(season));
  }
  const CloudActionInput none;
  const std::optional<CloudActionResult> result = co_await Action(cloud::actions::ClaimAll, none);
  // Unlike the other actions, the count is passed on without looking at the success flag.
  co_return result ? result->count : 0;
}

Task<SeasonClaimResult> ProgressionCommands::Claim(SeasonTrack track, int32_t tier,
                                                   std::shared_ptr<SeasonDefinition> season) {
  if (!CloudAccountService::UsesCloud()) {
    co_return LocalHeroProgression::ClaimSeasonReward(track, tier, std::move(season));
  }
  CloudActionInput input;
  input.track = NameOf(track);
  input.tier = tier;
  const std::optional<CloudActionResult> result = co_await Action(cloud::actions::Claim, input);
  if (!result || !result->success) co_return SeasonClaimResult{};
  const std::optional<SeasonRewardKind> kind = ParseName<SeasonRewardKind>(result->kind);
  // A reward kind this client does not know gives the empty result, even though the server
  // reported success. The claim may then stand on the account while the caller sees none.
  if (!kind) co_return SeasonClaimResult{};
  co_return SeasonClaimResult(true, *kind, result->amount, result->heroId, result->converted);
}

Task<ShopPurchaseResult> ProgressionCommands::Shop(std::string offerId, bool stored,
                                                   std::shared_ptr<ShopCatalog> catalog) {
  if (!CloudAccountService::UsesCloud()) {
    // The local rules return their own ShopPurchaseResult, so a guest can get more specific
    // outcomes than the two given below.
    co_return stored ? LocalHeroProgression::TryOpenStoredShopChest(offerId, std::move(catalog))
                     : LocalHeroProgression::TryPurchaseShopOffer(offerId, std::move(catalog));
  }
  CloudActionInput input;
  input.offerId = std::move(offerId);
  const std::optional<CloudActionResult> result =
      co_await Action(stored ? cloud::actions::OpenChest : cloud::actions::Shop, input);
  // Every account failure becomes InvalidOffer, whatever its cause.
  co_return result && result->success ? ShopPurchaseResult::Purchased
                                      : ShopPurchaseResult::InvalidOffer;
}

Task<cloud::MatchCompletion> ProgressionCommands::CompleteMatch(std::string heroId, bool victory,
                                                                int32_t kills,
                                                                common::GameModeKind mode,
                                                                int32_t placement) {
  if (!CloudAccountService::UsesCloud()) {
    // The local rule refuses only an unknown hero; anything else it grants, or it throws.
    const bool known = LocalHeroProgression::ValidHero(heroId) != nullptr;
    // The award runs even for an unknown hero; `known` is what marks the completion as not
    // granted. It was read before the award call.
    co_return cloud::MatchCompletion{
        LocalHeroProgression::AwardMatch(heroId, victory, kills, mode, placement, std::nullopt),
        known};
  }
  // Team modes send 0, so a placement passed in by the caller does not reach the server.
  const int32_t sentPlacement = common::IsFreeForAll(mode) ? placement : 0;
  co_return co_await CloudAccountService::Current()->CompleteMatchAsync(victory, kills,
                                                                        sentPlacement);
}

}  // namespace brasswold::progression
