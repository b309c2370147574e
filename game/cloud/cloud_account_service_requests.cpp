// The backend request pipeline of CloudAccountService.

#include <string>
#include <utility>

#include "engine/net/http.h"
#include "game/cloud/cloud_account_service.h"
#include "game/cloud/cloud_exception.h"
#include "game/cloud/payment_diagnostics.h"
#include "game/updates/remote_content.h"
#include "game/updates/update_bootstrap.h"

namespace brasswold::cloud {

namespace {

using engine::net::HttpHeader;
using engine::net::HttpRequest;

// Codes taken from a failure answer: 3 to 64 of A to Z and underscore.
bool IsServerCode(std::string_view code) {
  // ORDER_EXPIRED passes; order_expired fails for its lower case, and any code with a digit fails
  // as well. Free text in an error field therefore never becomes a code.
  if (code.size() < 3 || code.size() > 64) return false;
  for (char c : code) {
    if (!((c >= 'A' && c <= 'Z') || c == '_')) return false;
  }
  return true;
}

// Removes every slash at the end, so that adding "/api/" in RequestCore gives exactly one slash
// between the origin and the path.
std::string TrimTrailingSlashes(std::string origin) {
  while (!origin.empty() && origin.back() == '/') origin.pop_back();
  return origin;
}

// The payment paths the trace follows, with the stages of their start, success and failure.
struct TracedPath {
  std::string_view path, started, succeeded, failed;
};
constexpr TracedPath kTracedPaths[] = {
    {"payments/broadcast", "QM_PAY_12_BROADCAST_REQUEST_STARTED", "QM_PAY_13_BROADCAST_HTTP_OK",
     "QM_PAY_14_BROADCAST_HTTP_ERROR"},
    {"payments/verify", "QM_PAY_16_VERIFY_STARTED", "QM_PAY_17_VERIFY_OK", "QM_PAY_19_FAILED"},
    {"payments/recover", "QM_PAY_RECOVER_STARTED", "QM_PAY_RECOVER_OK", "QM_PAY_19_FAILED"},
};

// Paths must match in full, so one with a query is not traced. The callers take nullptr as "record
// nothing".
const TracedPath* TracedPathOf(std::string_view path) {
  for (const TracedPath& traced : kTracedPaths)
    if (traced.path == path) return &traced;
  return nullptr;
}

}  // namespace

void CloudAccountService::TraceRequestStarted(std::string_view path) {
  if (const TracedPath* traced = TracedPathOf(path))
    PaymentDiagnostics::Record(traced->started, "OK");
}

void CloudAccountService::TraceRequestSucceeded(std::string_view path, bool rpcReturned) {
  if (const TracedPath* traced = TracedPathOf(path))
    PaymentDiagnostics::Record(traced->succeeded, "OK");
  // Independent of the path table: a returned signature is recorded even for a path that is not
  // traced.
  if (rpcReturned) PaymentDiagnostics::Record("QM_PAY_15_RPC_SIGNATURE_RECEIVED", "OK");
}

void CloudAccountService::TraceRequestFailed(std::string_view path, std::exception_ptr failure) {
  if (const TracedPath* traced = TracedPathOf(path))
    PaymentDiagnostics::Record(traced->failed, PaymentDiagnostics::ErrorCode(failure));
}

// Turns a request path into a log label without its query: "payments/verify?x=1" becomes
// "payments_verify".
std::string CloudAccountService::StageOf(std::string_view path) {
  std::string stage(path.substr(0, path.find('?')));
  for (char& c : stage)
    if (c == '/') c = '_';
  return stage;
}

// A well-formed code in the body wins over the status: a 404 that names ORDER_EXPIRED gives
// ORDER_EXPIRED, and only a 404 without a code means a missing route. Every status besides 404 and
// 401 falls back to SERVICE_UNAVAILABLE, which WorthRetrying accepts.
std::string CloudAccountService::ResponseError(int64_t status, std::string_view text) {
  try {
    const auto answer = common::FromJsonText<CloudError>(text, "failure answer");
    if (IsServerCode(answer.error)) return answer.error;
  } catch (const std::exception&) {
    // Not a failure record: the status decides.
  }
  if (status == 404) return "API_ROUTE_UNAVAILABLE";
  if (status == 401) return "SESSION_EXPIRED";
  return "SERVICE_UNAVAILABLE";
}

// Runs one exchange and returns the raw body of a 2xx answer; everything else leaves as a
// CloudException. The checks come before the request is built, so a refused call sends nothing.
engine::core::Task<std::string> CloudAccountService::RequestCore(std::string path,
                                                                 std::optional<std::string> body,
                                                                 bool authenticated) {
  using updates::UpdateBootstrap;
  if (!UpdateBootstrap::OnlineAllowed()) throw CloudException("CLIENT_UPDATE_REQUIRED");
  // Checked even when the updater's origin is used below: a build without a valid backend
  // configuration never talks to one.
  if (!configuration_ || !configuration_->IsConfigured())
    throw CloudException("CLOUD_NOT_CONFIGURED");
  if (authenticated && token_.empty()) throw CloudException("SESSION_EXPIRED");
  // Taken before the wait and compared after it, because the session can change while the
  // coroutine is suspended.
  const int32_t generation = generation_;

  HttpRequest request;
  const std::optional<std::string> updaterOrigin = UpdateBootstrap::AndroidApiOrigin();
  request.url = TrimTrailingSlashes(updaterOrigin ? *updaterOrigin : configuration_->apiOrigin()) +
                "/api/" + path;
  // The presence of a body alone picks the method: with one it is a POST, without one a GET.
  request.method = body ? engine::net::HttpMethod::Post : engine::net::HttpMethod::Get;
  request.timeoutSeconds = kRequestTimeoutSeconds;
  // A redirect is not followed, so the bearer token goes only to the origin chosen above. A 3xx
  // answer ends as a failure below.
  request.followRedirects = false;
  // This assigns the whole header list, so it must stay ahead of the push_back calls below, whose
  // headers it would otherwise erase.
  if (UpdateBootstrap::Current()) {
    request.headers = {
        {"X-Quellmark-Platform", "android"},
        {"X-Quellmark-Channel", "beta"},
        {"X-Quellmark-Native-Version", std::to_string(UpdateBootstrap::NativeCode())},
        {"X-Quellmark-Content-Version", updates::RemoteContent::Version()},
        {"X-Quellmark-Catalog-Version", std::to_string(updates::RemoteContent::CatalogVersion())},
    };
  }
  if (body) {
    request.headers.push_back({"Content-Type", "application/json"});
    request.body = std::move(*body);
  }
  if (authenticated) request.headers.push_back({"Authorization", "Bearer " + token_});

  engine::net::HttpResponse answer =
      co_await engine::net::Await(engine::net::Http::Client().Send(std::move(request)));
  // A logout while the exchange ran: its answer belongs to the old session.
  if (generation_ != generation) throw CloudException("SESSION_CHANGED");
  const std::string stage = StageOf(path);
  // Tested before the status, since a failed transport has no server answer to judge. The code
  // thrown here is one that WorthRetrying accepts.
  if (answer.transportFailed()) {
    LogDiagnostic(stage, answer.status, "NETWORK_UNAVAILABLE", "ConnectionError");
    throw CloudException("NETWORK_UNAVAILABLE");
  }
  if (answer.status >= 200 && answer.status <= 299) {
    LogDiagnostic(stage, answer.status, "OK", "None");
    co_return std::move(answer.body);
  }
  // The same code goes to the log and to the caller, so a diagnostic line can be matched with the
  // error the account reports.
  const std::string code = ResponseError(answer.status, answer.body);
  LogDiagnostic(stage, answer.status, code, "HttpError");
  throw CloudException(code);
}

}  // namespace brasswold::cloud
