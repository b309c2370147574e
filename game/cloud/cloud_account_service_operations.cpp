// The operations of CloudAccountService that other areas start: economy actions, match
// registration and completion, refresh, presentation and hero selection.

#include <memory>
#include <string>
#include <utility>

#include "engine/net/secure_random.h"
#include "game/cloud/backend_routes.h"
#include "game/cloud/cloud_account_service.h"
#include "game/cloud/cloud_exception.h"
#include "game/localization/game_localization.h"

namespace brasswold::cloud {

namespace {

using engine::core::Task;

// A failure the network may have caused, so the same request is worth sending again: a
// connectivity code, or a failure without a code.
bool WorthRetrying(std::exception_ptr failure) {
  // Rethrowing is the only way to look inside an exception_ptr, so the verdict comes from
  // whichever handler catches it. SERVICE_UNAVAILABLE is also what ResponseError falls back to for
  // an answer without a usable code, so such an answer counts as worth retrying, while
  // SESSION_EXPIRED does not.
  try {
    std::rethrow_exception(failure);
  } catch (const CloudException& e) {
    return e.Code() == "NETWORK_UNAVAILABLE" || e.Code() == "SERVICE_UNAVAILABLE";
  } catch (...) {
    return true;
  }
}

// Waits for a task that others may wait for too; its failure is not passed on.
Task<void> WhenFinished(Task<void> task) {
  // An invalid task means that nothing was ever started, as with startingMatch_ before the first
  // launch, so there is nothing to wait for.
  if (!task.valid() || task.IsCompleted()) co_return;
  // The callback shares ownership of the source, so the source stays alive until the watched task
  // finishes, even if this coroutine is gone by then.
  auto finished = std::make_shared<engine::core::TaskCompletionSource<void>>();
  task.OnCompleted([finished] { finished->TrySetResult(); });
  co_await finished->task();
}

}  // namespace

// ---- economy actions

// The public operations hand a stand-in's task on as it is; the backend path is a coroutine of
// its own.
Task<std::optional<CloudActionResult>> CloudAccountService::ActionAsync(std::string type,
                                                                        CloudActionInput input) {
  if (client_) return client_->ActionAsync(std::move(type), std::move(input));
  return RunAction(std::move(type), std::move(input));
}

// Sends one economy action and applies the snapshot that comes back. The action is kept in
// pendingAction_ across a network failure, so calling again with the same type and input resends
// the same request instead of making a second one. An empty result means busy, not synced or
// failed; only the last two are reported.
Task<std::optional<CloudActionResult>> CloudAccountService::RunAction(std::string type,
                                                                      CloudActionInput input) {
  if (busy_) co_return std::nullopt;
  if (state_ != CloudConnectionState::Synced) {
    Report(CloudException("CLOUD_READ_ONLY"));
    co_return std::nullopt;
  }
  busy_ = true;
  Notify();
  std::optional<CloudActionResult> result;
  std::exception_ptr failure;
  try {
    // Inputs are compared by their JSON text, so two inputs count as the same request exactly when
    // they serialize alike.
    if (pendingAction_ && (pendingType_ != type ||
                           common::ToJsonText(input) != common::ToJsonText(pendingAction_->input)))
      throw CloudException("RETRY_PENDING_ACTION");
    pendingType_ = type;
    // A retry keeps the id and the revision of the first attempt, even if snapshot_ has moved on
    // since. A new id here would make the resent action look like another one.
    if (!pendingAction_)
      pendingAction_ = CloudAction{engine::net::NewGuid(), snapshot_->revision, input};
    const std::string path = std::string(routes::EconomyPrefix) + type;
    CloudSnapshot answered = co_await Post<CloudSnapshot>(path, *pendingAction_);
    auto answer = std::make_shared<CloudSnapshot>(std::move(answered));
    // The pending action is dropped before Apply, because the server has answered it: a failure
    // while applying must not lead to sending it again.
    pendingAction_.reset();
    pendingType_.clear();
    Apply(answer);
    result = answer->result;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    if (!WorthRetrying(failure)) {
      pendingAction_.reset();
      pendingType_.clear();
    }
    Report(failure);
  }
  busy_ = false;
  Notify();
  co_return result;
}

// ---- matches

Task<void> CloudAccountService::BeginMatchAsync(common::GameModeKind mode, std::string heroId) {
  // The task is kept as well as returned, so that RunCompletion can wait for the registration. The
  // launch number is raised here, before the core runs, which makes every earlier launch that is
  // still waiting out of date.
  startingMatch_ = BeginMatchCore(mode, std::move(heroId), ++launches_);
  return startingMatch_;
}

// Settles what the last match left behind, then registers the new one: first the unsent
// completion, then the abandon, then the start. Failures are reported and not thrown, so the task
// ends normally and an empty match_ is the sign that registration failed.
Task<void> CloudAccountService::BeginMatchCore(common::GameModeKind mode, std::string heroId,
                                               uint64_t launch) {
  if (!UsesCloud()) co_return;
  // The previous registration ends with this launch, whatever happens below: a completion of
  // this match must never post the previous match's id and nonce.
  std::string previous = match_ ? match_->matchId : unabandonedMatchId_;
  match_.reset();
  try {
    // This goes before the abandon, which closes the match and would leave the completion nothing
    // to count for. A failure here does not stop the launch.
    if (pendingCompletion_) {
      try {
        co_await SendCompletion(*pendingCompletion_);
        pendingCompletion_.reset();
      } catch (...) {
        if (!WorthRetrying(std::current_exception())) pendingCompletion_.reset();
        Report(std::current_exception());
      }
    }
    // Remembered until the abandon succeeds. If the network fails now, match_ is already empty,
    // and the next launch takes the id from here.
    unabandonedMatchId_ = previous;
    const CloudMatchId abandoned{previous};
    co_await Post<void>(std::string(routes::MatchesAbandon), abandoned);
    unabandonedMatchId_.clear();
    pendingCompletion_.reset();  // its match is closed now
    // Checked only now, so the completion and the abandon above are attempted in any cloud state,
    // while a new match needs a synced account.
    if (state_ != CloudConnectionState::Synced) throw CloudException("CLOUD_READ_ONLY");
    CloudStartMatch start{engine::net::NewGuid(), common::ToString(mode), std::move(heroId)};
    CloudMatchSession session =
        co_await Post<CloudMatchSession>(std::string(routes::MatchesStart), start);
    // Another launch may have begun during the wait. If launch 1 gets its answer when launches_ is
    // already 2, its session is dropped, so it cannot take the place of the session of launch 2.
    if (launch == launches_) match_ = std::move(session);
  } catch (...) {
    Report(std::current_exception());
  }
}

// Posts the completion and applies the answered snapshot. It leaves pendingCompletion_ alone and
// lets failures through, so both callers decide for themselves whether to keep the completion. An
// answer without a reward gives an empty one.
Task<MatchProgressReward> CloudAccountService::SendCompletion(CloudCompleteMatch completion) {
  CloudSnapshot answered =
      co_await Post<CloudSnapshot>(std::string(routes::MatchesComplete), completion);
  auto answer = std::make_shared<CloudSnapshot>(std::move(answered));
  Apply(answer);
  co_return answer->reward ? answer->reward->ToLocal() : MatchProgressReward{};
}

Task<MatchCompletion> CloudAccountService::CompleteMatchAsync(bool victory, int32_t kills,
                                                              int32_t placement) {
  if (client_) return client_->CompleteMatchAsync(victory, kills, placement);
  return RunCompletion(victory, kills, placement);
}

Task<MatchCompletion> CloudAccountService::RunCompletion(bool victory, int32_t kills,
                                                         int32_t placement) {
  // A match can end before its registration has answered; without this wait match_ could still be
  // empty although the session is on its way.
  co_await WhenFinished(startingMatch_);
  std::exception_ptr failure;
  try {
    if (!match_) throw CloudException("CLOUD_MATCH_NOT_REGISTERED");
    CloudCompleteMatch completion{match_->matchId, match_->nonce, {kills, placement, victory}};
    // Stored before sending, so that after a network failure the next BeginMatchCore can send the
    // same id, nonce and result again.
    pendingCompletion_ = completion;
    MatchProgressReward reward = co_await SendCompletion(std::move(completion));
    pendingCompletion_.reset();
    co_return MatchCompletion{reward, true};
  } catch (...) {
    failure = std::current_exception();
  }
  if (!WorthRetrying(failure)) pendingCompletion_.reset();
  Report(failure);
  co_return MatchCompletion{};
}

// ---- the profile

Task<void> CloudAccountService::RefreshAsync() {
  // Without a snapshot no account is loaded, so there is nothing to refresh. Both cases return
  // without a report.
  if (busy_ || !snapshot_) co_return;
  busy_ = true;
  try {
    CloudSnapshot answered =
        co_await Request<CloudSnapshot>(std::string(routes::Profile), std::nullopt, true);
    Apply(std::make_shared<CloudSnapshot>(std::move(answered)));
  } catch (...) {
    Report(std::current_exception());
  }
  // Reached after a failure too. RecoverOnResume calls RecoverPaymentsAsync right after this
  // method, and that returns at once while busy_ is set.
  busy_ = false;
  Notify();
}

Task<bool> CloudAccountService::SavePresentationAsync(std::string name, std::string locale,
                                                      std::string heroId) {
  if (client_) {
    return client_->SavePresentationAsync(std::move(name), std::move(locale), std::move(heroId));
  }
  return RunPresentation(std::move(name), std::move(locale), std::move(heroId));
}

Task<bool> CloudAccountService::RunPresentation(std::string name, std::string locale,
                                                std::string heroId) {
  // Unlike RunAction, this refuses without reporting an error; the caller sees only false.
  if (busy_ || state_ != CloudConnectionState::Synced) co_return false;
  busy_ = true;
  bool saved = false;
  try {
    const CloudPresentation presentation{snapshot_->revision,
                                         {std::move(name), std::move(locale), std::move(heroId)}};
    CloudSnapshot answered =
        co_await Post<CloudSnapshot>(std::string(routes::ProfilePresentation), presentation);
    Apply(std::make_shared<CloudSnapshot>(std::move(answered)));
    // Set after Apply, so a snapshot that fails to apply also counts as not saved.
    saved = true;
  } catch (...) {
    Report(std::current_exception());
  }
  busy_ = false;
  Notify();
  co_return saved;
}

Task<bool> CloudAccountService::SelectHeroAsync(std::string heroId) {
  if (client_) return client_->SelectHeroAsync(std::move(heroId));
  return RunSelection(std::move(heroId));
}

// Changes the hero through SavePresentationAsync, which writes name, locale and hero together, so
// the current name has to be sent along. The locale is the language the game runs in now, not the
// one in the profile, so a selection can update that too.
Task<bool> CloudAccountService::RunSelection(std::string heroId) {
  const CloudProfile* profile = snapshot_ && snapshot_->profile ? &*snapshot_->profile : nullptr;
  // The hero is already selected, so this succeeds without a request, even while busy or not
  // synced.
  if (profile && profile->selectedHero == heroId) co_return true;
  const std::string name = profile ? profile->displayName : "";
  const std::string locale =
      localization::GameLocalization::Code(localization::GameLocalization::Current());
  co_return co_await SavePresentationAsync(name, locale, std::move(heroId));
}

}  // namespace brasswold::cloud
