// The backend request pipeline: what is refused before sending, what a request carries, how
// answers become records or machine codes, the diagnostic line, and answers that arrive after a
// logout.

#include <gtest/gtest.h>

#include <string>

#include "game/cloud/cloud_exception.h"
#include "game/cloud/payment_diagnostics.h"
#include "game/updates/update_configuration.h"
#include "tests/game/cloud/backend_fixture.h"

namespace brasswold::cloud {
namespace {

using engine::net::HttpFailure;
using engine::net::HttpMethod;
using testing::BackendAnswer;

// Adds three helpers to the shared backend fixture: one sends the usual profile request, one turns
// a finished request into a comparable string, and one counts diagnostic lines.
class RequestPipeline : public testing::BackendTest {
 protected:
  // The code a request fails with, or "" when it succeeds.
  template <class T = CloudSnapshot>
  std::string FailureOf(engine::core::Task<T> task) {
    // The bound of 200 keeps a request that never finishes from hanging the run; the next check
    // then reports it.
    engine::core::RunUntilComplete([&] { return task.IsCompleted(); }, 200);
    EXPECT_TRUE(task.IsCompleted());
    try {
      task.Result();
    } catch (const CloudException& e) {
      return e.Code();
    } catch (const std::exception& e) {
      // The prefix separates an exception without a machine code from a real code, so a test that
      // expects a code cannot be satisfied by some other error.
      return std::string("other: ") + e.what();
    }
    return "";
  }
  // Having no body is what makes this a GET; requests given a body go out as POST.
  engine::core::Task<CloudSnapshot> GetProfile(bool authenticated = true) {
    return account_->Request<CloudSnapshot>("profile", std::nullopt, authenticated);
  }
  size_t DiagnosticLines() const {
    size_t n = 0;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test,
    // and its true or false is added as 1 or 0.
    for (const auto& e : log_.entries()) n += e.message.rfind("[QuellmarkCloud] ", 0) == 0;
    return n;
  }
};

TEST_F(RequestPipeline, ARequestCarriesItsMethodUrlHeadersAndLimits) {
  // With or without the closing slash, the origin must give the same address with a single slash
  // before "api".
  for (const std::string origin : {"https://backend.test/", "https://backend.test"}) {
    Configure(origin);
    EXPECT_EQ(FailureOf(GetProfile()), "");
    const auto* get = LastSent("profile");
    ASSERT_NE(get, nullptr) << origin;
    EXPECT_EQ(get->url, "https://backend.test/api/profile");
  }
  const auto* get = LastSent("profile");
  EXPECT_EQ(get->method, HttpMethod::Get);
  EXPECT_TRUE(get->body.empty());
  ASSERT_EQ(get->headers.size(), 1u);  // no content type, no product headers without an updater
  EXPECT_EQ(get->headers[0].name, "Authorization");
  EXPECT_EQ(get->headers[0].value, "Bearer " + backend_.token);
  EXPECT_EQ(get->timeoutSeconds, CloudAccountService::kRequestTimeoutSeconds);
  EXPECT_EQ(CloudAccountService::kRequestTimeoutSeconds, 25);
  // A redirect therefore comes back as an answer of its own, and the 302 row in the failure table
  // expects SERVICE_UNAVAILABLE for it.
  EXPECT_FALSE(get->followRedirects);

  // Two fields are set; the others still appear in the body below with their defaults, empty
  // strings and tier 0.
  CloudActionInput input;
  input.heroId = "scout";
  input.currency = "Gems";
  EXPECT_TRUE(Finish(account_->ActionAsync("unlock", input)).has_value());
  const auto* post = LastSent("economy/unlock");
  ASSERT_NE(post, nullptr);
  EXPECT_EQ(post->method, HttpMethod::Post);
  ASSERT_EQ(post->headers.size(), 2u);
  EXPECT_EQ(post->headers[0].name, "Content-Type");
  EXPECT_EQ(post->headers[0].value, "application/json");
  EXPECT_EQ(post->headers[1].name, "Authorization");
  // The id is not known beforehand, so it is read from the request the backend received. The
  // comparison then fixes the text around it: field order, revision and defaults.
  const std::string requestId = backend_.requests().back().Json()["requestId"];
  EXPECT_EQ(post->body, R"({"requestId":")" + requestId +
                            R"(","revision":1,"input":{"heroId":"scout","currency":"Gems",)"
                            R"("offerId":"","track":"","tier":0}})");
  for (const auto& request : client_.sent())
    for (const auto& header : request.headers)
      EXPECT_NE(header.name.rfind("X-Quellmark-", 0), 0u) << header.name;

  // The open routes carry no token.
  EXPECT_EQ(FailureOf(account_->Request<CloudCapabilities>("config", std::nullopt, false)), "");
  // The account still holds a token at this point; passing false is what keeps the header away.
  EXPECT_TRUE(LastSent("config")->headers.empty());
}

TEST_F(RequestPipeline, RequestsThatMayNotBeSentAreRefusedBeforeAnythingGoesOut) {
  // Apart from the empty one, each differs from a good origin in one respect: plain http, a path,
  // user information, a query or a fragment.
  const char* refusedOrigins[] = {"",
                                  "http://backend.test/",
                                  "https://backend.test/api/",
                                  "https://user@backend.test/",
                                  "https://backend.test/?a=1",
                                  "https://backend.test/#x"};
  for (const char* origin : refusedOrigins) {
    Configure(origin);
    EXPECT_EQ(FailureOf(GetProfile()), "CLOUD_NOT_CONFIGURED") << origin;
  }
  account_->SetConfiguration(nullptr);
  EXPECT_EQ(FailureOf(GetProfile()), "CLOUD_NOT_CONFIGURED");

  // A good origin again, so the next refusal can come only from the dropped token.
  Configure("https://backend.test/");
  account_->DropToken();
  EXPECT_EQ(FailureOf(GetProfile()), "SESSION_EXPIRED");
  // Nothing is cleared on the way here, so these two checks cover all the refusals above. A
  // refused request counts as no exchange and leaves no diagnostic line.
  EXPECT_TRUE(client_.sent().empty());
  EXPECT_EQ(DiagnosticLines(), 0u);
}

TEST_F(RequestPipeline, FailureAnswersBecomeMachineCodes) {
  // The rows mark out what passes as a code from the server. "ABC" is taken, while "AB" is too
  // short, 65 letters are too long, and a digit, a space or lower case spoils it. Without a usable
  // code the status decides: 401 gives SESSION_EXPIRED, 404 gives API_ROUTE_UNAVAILABLE, and the
  // other statuses here give SERVICE_UNAVAILABLE.
  struct Case {
    int status;
    std::string body;
    std::string code;
  } cases[] = {
      {401, R"({"error":"TOKEN_REVOKED"})", "TOKEN_REVOKED"},
      {401, "", "SESSION_EXPIRED"},
      {404, R"({"error":"not found"})", "API_ROUTE_UNAVAILABLE"},
      {404, R"({"error":"NOT FOUND"})", "API_ROUTE_UNAVAILABLE"},
      {500, R"({"error":"ERR0R"})", "SERVICE_UNAVAILABLE"},
      {500, R"({"error":"AB"})", "SERVICE_UNAVAILABLE"},
      {500, R"({"error":"ABC"})", "ABC"},
      {500, "{\"error\":\"" + std::string(65, 'A') + "\"}", "SERVICE_UNAVAILABLE"},
      {503, R"({"error":"MAINTENANCE"})", "MAINTENANCE"},
      {502, "<html>bad gateway</html>", "SERVICE_UNAVAILABLE"},
      {409, R"({"error":null})", "SERVICE_UNAVAILABLE"},
      {302, "", "SERVICE_UNAVAILABLE"},
  };
  for (const Case& c : cases) {
    BackendAnswer answer;
    answer.status = c.status;
    answer.body = c.body;
    backend_.Script("profile", answer);
    // Each row is checked twice, through a whole request and through the mapping function
    // directly, so the two cannot drift apart.
    EXPECT_EQ(FailureOf(GetProfile()), c.code) << c.status << " " << c.body;
    EXPECT_EQ(CloudAccountService::ResponseError(c.status, c.body), c.code);
  }
  // Without an answer there is no status to map, and a failed handshake and a timeout share one
  // code.
  backend_.Script("profile", BackendAnswer::Failure(HttpFailure::Tls));
  EXPECT_EQ(FailureOf(GetProfile()), "NETWORK_UNAVAILABLE");
  backend_.Script("profile", BackendAnswer::Failure(HttpFailure::Timeout));
  EXPECT_EQ(FailureOf(GetProfile()), "NETWORK_UNAVAILABLE");
}

TEST_F(RequestPipeline, AnUnreadableSuccessIsAFailureWithoutACode) {
  BackendAnswer garbled;
  // The object is never closed and the revision is text, so no record can be read from it.
  garbled.body = "{\"revision\": \"seven\"";
  backend_.Script("profile", garbled);
  // Only the prefix is compared, because the rest is the wording of whatever exception was thrown.
  EXPECT_EQ(FailureOf(GetProfile()).rfind("other: ", 0), 0u);

  // Reported by a user operation it reads as a service failure and leaves the account read-only.
  backend_.Script("profile", garbled);
  // The outcome is read from the account's state afterwards, not from this call.
  Finish(account_->RefreshAsync());
  EXPECT_EQ(account_->LastError(), "SERVICE_UNAVAILABLE");
  EXPECT_EQ(account_->State(), CloudConnectionState::ReadOnly);
}

TEST_F(RequestPipeline, OneDiagnosticLinePerExchangeWithSafeValuesOnly) {
  EXPECT_EQ(FailureOf(GetProfile()), "");
  backend_.Script("profile", BackendAnswer::Error(401, "TOKEN_REVOKED"));
  FailureOf(GetProfile());
  backend_.Script("profile", BackendAnswer::Failure(HttpFailure::Connect));
  FailureOf(GetProfile());
  // This path shows up as REDACTED in the expected lines, unlike the profile and challenge paths,
  // which keep a readable stage name.
  backend_.Script("economy/claim-all", BackendAnswer::Error(409, "REVISION_CONFLICT"));
  FailureOf(account_->Request<CloudSnapshot>("economy/claim-all", "{}", true));
  backend_.Script("auth/challenge", BackendAnswer::Error(404, ""));
  // The query holds a wallet key. The expected stage is the path alone, with its slash turned into
  // an underscore.
  FailureOf(account_->Request<CloudChallenge>("auth/challenge?wallet=SecretWalletKey&purpose=login",
                                              std::nullopt, false));
  std::vector<std::string> lines;
  for (const auto& e : log_.entries())
    if (e.message.rfind("[QuellmarkCloud] ", 0) == 0) lines.push_back(e.message);
  // A request that got no answer is written as http=0. The last field tells a refused answer,
  // HttpError, from a missing one, ConnectionError.
  EXPECT_EQ(lines,
            (std::vector<std::string>{
                "[QuellmarkCloud] stage=profile http=200 code=OK exception=None",
                "[QuellmarkCloud] stage=profile http=401 code=TOKEN_REVOKED exception=HttpError",
                "[QuellmarkCloud] stage=profile http=0 code=NETWORK_UNAVAILABLE "
                "exception=ConnectionError",
                "[QuellmarkCloud] stage=REDACTED http=409 code=REVISION_CONFLICT "
                "exception=HttpError",
                "[QuellmarkCloud] stage=auth_challenge http=404 code=API_ROUTE_UNAVAILABLE "
                "exception=HttpError",
            }));
  // Goes over the whole log, not just the lines collected above, since a secret would be just as
  // exposed in a line without the prefix.
  for (const auto& e : log_.entries()) {
    EXPECT_EQ(e.message.find(backend_.token), std::string::npos) << e.message;
    EXPECT_EQ(e.message.find("SecretWalletKey"), std::string::npos) << e.message;
    EXPECT_EQ(e.message.find("recruit"), std::string::npos) << e.message;  // no body
  }

  // Outside development builds nothing is written.
  engine::core::Runtime::SetDevMode(false);
  // The earlier exchanges left five lines, which would spoil the count of zero.
  log_.Clear();
  FailureOf(GetProfile());
  EXPECT_EQ(DiagnosticLines(), 0u);
}

TEST_F(RequestPipeline, AnAnswerAfterALogoutIsDroppedUnlogged) {
  backend_.Script("profile", BackendAnswer::Delayed(5));
  auto request = GetProfile();
  engine::core::FrameDriver::Step();
  // The request must still be under way at the logout; had it finished already, the rest would
  // prove nothing.
  ASSERT_FALSE(request.IsCompleted());
  account_->EndSession();
  // No error was scripted, so this code comes from the change of session and not from the backend.
  EXPECT_EQ(FailureOf(request), "SESSION_CHANGED");
  EXPECT_EQ(DiagnosticLines(), 0u);
}

TEST_F(RequestPipeline, PaymentRequestsLeaveTheirTrace) {
  auto config = std::make_shared<updates::UpdateConfiguration>();
  config->betaEnabled = true;
  engine::assets::Resources::Override(updates::UpdateConfiguration::kResourcePath, config);
  // Begin() writes the opening QM_PAY_01_BUY_TAPPED entry itself, which is why the expected list
  // starts with it before any request was made.
  PaymentDiagnostics::Begin();
  BackendAnswer paid;
  // The broadcastRpcReturned flag is what adds the QM_PAY_15 entry after the successful check.
  paid.body = R"({"revision":2,"broadcastRpcReturned":true})";
  backend_.Script("payments/verify", paid);
  EXPECT_EQ(FailureOf(account_->Post<CloudPaymentResult>("payments/verify", CloudPaymentProof{})),
            "");
  backend_.Script("payments/broadcast", BackendAnswer::Error(409, "ORDER_EXPIRED"));
  // The result is ignored here; the failure is checked through the trace, where its code follows
  // the colon.
  FailureOf(account_->Post<CloudPaymentResult>("payments/broadcast", CloudSignedPayment{}));
  FailureOf(account_->Post<CloudSnapshot>("economy/shop", CloudAction{}));  // not a payment path
  // Entries stand in the order things happened, not by number: 16, 17 and 15 come from the first
  // request, 12 and 14 from the second.
  EXPECT_EQ(PaymentDiagnostics::Entries(),
            (std::deque<std::string>{"QM_PAY_01_BUY_TAPPED", "QM_PAY_16_VERIFY_STARTED",
                                     "QM_PAY_17_VERIFY_OK", "QM_PAY_15_RPC_SIGNATURE_RECEIVED",
                                     "QM_PAY_12_BROADCAST_REQUEST_STARTED",
                                     "QM_PAY_14_BROADCAST_HTTP_ERROR: ORDER_EXPIRED"}));
}

}  // namespace
}  // namespace brasswold::cloud
