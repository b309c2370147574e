/*
 * Handle is the single way in: it logs a request, takes an answer scripted for that path if one is
 * queued, and otherwise lets Route check the token and pick a handler. The handlers work on one
 * current account (profile, revision, migration flag) and on maps of challenges, matches, orders
 * and past answers. Migration, economy and presentation requests must name the current revision,
 * and applied changes raise it, so a client has to go on from the snapshot it was last sent.
 * FakeBackendClient queues what the game sends and passes it to Handle from a frame hook, so the
 * runtime must tick before an answer arrives.
 */
#pragma once
// A stand-in for the game's backend service: wallet login with signed challenges (ed25519,
// checked with libsodium), the profile of the wallet logged in last with its migration and
// deletion, economy actions, match registration and completion, as JSON on the service's paths
// under "/api/". It keeps its own small rules (prices, rewards, revisions) and honours repeated
// request ids, so tests see what a client would see from a real service. Tests reach it in-process
// through `FakeBackendClient` (an HTTP client double, answers a frame or more later) or over real
// HTTPS on 127.0.0.1 through `fake_backend_https.h`.
//
// Per-path scripts replace the next answer: a status and body, a transport failure, a delay,
// or a lost answer (the service applies the request, the client hears a failure).

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/net/base58.h"
#include "engine/net/base64.h"
#include "engine/net/http.h"
#include "tests/fakes/solana_wire.h"
#include "tests/fakes/test_wallet.h"

namespace brasswold::testing {

using BackendJson = nlohmann::ordered_json;

struct BackendRequest {
  std::string method;
  std::string path;  // below "/api/", query included ("auth/challenge?wallet=...")
  std::vector<engine::net::HttpHeader> headers;
  std::string body;

  // The JSON body; null when there is none or it does not parse.
  BackendJson Json() const { return BackendJson::parse(body, nullptr, /*allow_exceptions=*/false); }
  // Borrows the lookup of HttpResponse by copying the headers into a throwaway response, so
  // request headers are matched by the same rules as response headers.
  std::optional<std::string> Header(std::string_view name) const {
    engine::net::HttpResponse probe;
    probe.headers = headers;
    return probe.Header(name);
  }
};

// Serves both as the service's answer and as a script for the next one. In a script, ownAnswer
// wins over applyFirst, because Handle looks at it first.
struct BackendAnswer {
  int status = 200;
  std::string body;
  std::vector<engine::net::HttpHeader> headers;
  // A transport failure instead of an answer (in-process only; over HTTPS the connection is
  // dropped, which the client sees as a transport failure too).
  engine::net::HttpFailure failure = engine::net::HttpFailure::None;
  // Frames before the in-process answer arrives (at least 1).
  int frames = 1;
  // The service applies the request first; the client still gets this answer.
  bool applyFirst = false;
  // The service's own answer, only `frames` later.
  bool ownAnswer = false;

  // An empty code gives an empty body, not an object with an empty error: Error(401, "") has no
  // body, while Error(409, "REVISION_CONFLICT") sends {"error":"REVISION_CONFLICT"}.
  static BackendAnswer Error(int status, const std::string& code) {
    BackendAnswer a;
    a.status = status;
    a.body = code.empty() ? "" : BackendJson{{"error", code}}.dump();
    return a;
  }
  // Only the frame count is used; Handle takes status and body from Route. With Delayed(3) the
  // service applies the request on the first tick and the client hears of it on the third.
  static BackendAnswer Delayed(int frames) {
    BackendAnswer a;
    a.frames = frames;
    a.ownAnswer = true;
    return a;
  }
  // With applyFirst the service's state changes although the client is told of a failure. A retry
  // under the same request id then meets the stored result.
  static BackendAnswer Failure(engine::net::HttpFailure failure, bool applyFirst = false) {
    BackendAnswer a;
    a.failure = failure;
    a.applyFirst = applyFirst;
    return a;
  }
};

// The public fields are the service's state and its switches, read by the handlers while they run.
// They are not guarded by the mutex, so set them while no request is being handled.
class FakeBackend {
 public:
  // The hero catalog's ids; the client accepts a profile only with all 21.
  static const std::vector<std::string>& HeroIds() {
    static const std::vector<std::string> ids = {
        "recruit",   "scout",   "alien",  "fighter", "bear",     "chemist", "chicken",
        "cowboy",    "ranger",  "hoodie", "jester",  "knight",   "ninja",   "robot",
        "salaryman", "samurai", "sniper", "soldier", "spaceman", "veteran", "raider"};
    return ids;
  }

  // The account the fields below describe. Accounts of other wallets wait in accounts_ until
  // SwitchAccount brings them back.
  std::string wallet = "7xKXtg2CW87d97TXJSDpbD5jBkheTqA83TZRuJosgAsU";
  std::string token = "test-access-token";
  // Goes up by one with each applied change to the account and returns to 1 on deletion.
  int revision = 1;
  // True for the starting account, so tests meet no guest question unless they ask for it; a
  // wallet seen for the first time starts with false.
  bool localMigrationCompleted = true;
  BackendJson profile = DefaultProfile();
  // The token is good until a logout or a deletion, and again after a login.
  bool tokenValid = true;

  // ---- login
  // The host name challenges name, and the fixed start of every challenge message.
  std::string domain = "backend.test";
  std::string messagePrefix = "Quellmark ";
  // A challenge is refused from the very second it expires: issued at 1000 with 300, it fails at
  // 1300. A lifetime of 0 gives challenges that are expired when issued.
  double challengeLifetimeSeconds = 300;
  // The service's clock (UTC seconds).
  std::function<double()> clock = [] { return engine::core::Time::UtcNow(); };
  // Changes each challenge before it is issued (and remembered as issued).
  std::function<void(BackendJson&)> tamperChallenge;
  // The "config" answer.
  BackendJson capabilities = {{"cloudEnabled", true},
                              {"paymentsEnabled", false},
                              {"paymentRecoveryEnabled", false},
                              {"cluster", "mainnet-beta"},
                              {"products", BackendJson::array()}};

  // ---- payments
  std::string usdcMint = "EPjFWdd5AufqSSqeM2qN1xzybapC8G4wEGGkZwyTDt1v";
  // Empty until a test sets it. Prepare builds the transaction to this address, so payment tests
  // set it first.
  std::string treasury;  // the recipient of every payment
  // Verification answers "confirming" this many times after the broadcast before it grants;
  // the broadcast itself grants when this is negative.
  int confirmationsBeforeGrant = 0;
  // New orders are born "expired" while this is above 0 (each one counts down).
  int expiredOrdersAhead = 0;
  // The next verification (or recovery of a sent payment) finds the order expired.
  bool expireOnNextVerify = false;
  // Changes each order answer, and each prepared payment (its "transaction" included).
  std::function<void(BackendJson&)> tamperOrder;
  std::function<void(BackendJson&)> tamperPrepared;
  // Counts fulfilled orders, so a test can tell that repeated verification granted only once.
  int grants = 0;
  // Nothing reaches the service (and nothing is recorded) while this is set.
  bool offline = false;
  int broadcasts = 0;  // accepted broadcasts (a repeat of the same signed payment included)

  // A USDC product of the "config" answer.
  void AddProduct(const std::string& id, const std::string& amountAtomic, int gems = 0) {
    // The gem count decides the kind: 0 makes a gold pass limited to "once", any positive number a
    // gem pack with no limit text. amountAtomic must be decimal digits, since Prepare converts it
    // with std::stoull.
    capabilities["products"].push_back({{"id", id},
                                        {"currency", "USDC"},
                                        {"amountAtomic", amountAtomic},
                                        {"seasonId", "season-1"},
                                        {"kind", gems > 0 ? "gems" : "gold-pass"},
                                        {"limit", gems > 0 ? "" : "once"},
                                        {"gems", gems},
                                        {"available", true}});
  }
  // The network has confirmed this order's payment: the next look at it grants.
  void ConfirmNow(const std::string& orderId) {
    // Only the counter is cleared; the grant itself waits for the next verification or recovery.
    // An unknown order id is ignored.
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = orders_.find(orderId);
    if (it != orders_.end()) it->second.confirmationsLeft = 0;
  }
  // Gives a copy taken under the lock, or a null value for an unknown id.
  BackendJson Order(const std::string& orderId) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = orders_.find(orderId);
    return it == orders_.end() ? BackendJson() : it->second.order;
  }

  // What the service saw of logins, migrations and deletions.
  int logins = 0;
  int deletions = 0;
  struct Migration {
    bool importLocal = false;
    BackendJson profile;  // as sent; null when none was
  };
  std::vector<Migration> migrations;

  // Makes the given wallet's account the current one, as a login of that wallet would: the
  // current account is put aside, the other one taken up (a new one, the guest question open,
  // when the service never saw the wallet).
  void SwitchAccount(const std::string& to) {
    // Takes no lock, because Verify calls it while Handle already holds the mutex and a std::mutex
    // cannot be locked twice by one thread.
    if (to == wallet) return;
    // Saved with its revision and migration flag, so a return resumes where it stopped: a wallet
    // left at revision 4 comes back at revision 4. The token is not part of an account and stays
    // the same.
    accounts_[wallet] = {profile, revision, localMigrationCompleted};
    auto known = accounts_.find(to);
    if (known != accounts_.end()) {
      profile = known->second.profile;
      revision = known->second.revision;
      localMigrationCompleted = known->second.localMigrationCompleted;
    } else {
      profile = DefaultProfile();
      revision = 1;
      localMigrationCompleted = false;
    }
    wallet = to;
  }

  // The balances cover a few of each action at the prices below: 300 hero credits unlock three
  // heroes at 100 each, and 500 coins raise one hero from level 1 to 5 (50 + 100 + 150 + 200).
  static BackendJson DefaultProfile() {
    BackendJson heroes = BackendJson::array();
    for (const auto& id : HeroIds())
      heroes.push_back({{"id", id}, {"unlocked", id == "recruit"}, {"powerLevel", 1}});
    return {{"schemaVersion", 1},
            {"accountXp", 0},
            {"accountLevel", 1},
            {"coins", 500},
            {"gems", 200},
            {"heroCredits", 300},
            {"displayName", "Server Name"},
            {"locale", "en"},
            {"selectedHero", "recruit"},
            {"heroes", heroes},
            {"season",
             {{"seasonId", "season-1"},
              {"passXp", 0},
              {"currentTier", 3},
              {"claimedFreeRewardIds", BackendJson::array()},
              {"claimedGoldRewardIds", BackendJson::array()},
              {"hasGoldPass", false}}},
            {"storedChests", {{"LuckyChest", 0}, {"EpicChest", 0}}}};
  }

  // The snapshot record as the service sends it.
  BackendJson Snapshot() const {
    // result and reward stay null here. Economy fills in the first, Complete the second, and
    // Verify adds the token fields.
    return {{"wallet", wallet},
            {"revision", revision},
            {"localMigrationCompleted", localMigrationCompleted},
            {"profile", profile},
            {"result", nullptr},
            {"reward", nullptr}};
  }

  // The pointer leads into profile, so writing through it changes the account. It goes stale when
  // profile is replaced, as a migration, a deletion or an account switch does. An unknown id gives
  // null.
  BackendJson* Hero(const std::string& id) {
    for (auto& h : profile["heroes"])
      if (h["id"] == id) return &h;
    return nullptr;
  }

  // Replaces the next answer on this path (the path without its query).
  void Script(const std::string& path, BackendAnswer answer) {
    // Answers for one path queue up and are used once each, first in, first out. Give the path as
    // Route knows it, such as "auth/challenge".
    std::lock_guard<std::mutex> lock(mutex_);
    scripts_[path].push_back(std::move(answer));
  }

  // Every request received, in order.
  std::vector<BackendRequest> requests() const {
    // Returns a copy, so a test can walk it while further requests are being logged.
    std::lock_guard<std::mutex> lock(mutex_);
    return log_;
  }
  // Goes through requests() for the lock and must not take it as well. The paths keep their
  // queries.
  std::vector<std::string> Paths() const {
    std::vector<std::string> paths;
    for (const auto& r : requests()) paths.push_back(r.path);
    return paths;
  }
  void ClearLog() {
    std::lock_guard<std::mutex> lock(mutex_);
    log_.clear();
  }
  // Matches the service knows, by id: "open", "completed" or "abandoned".
  std::string MatchStatus(const std::string& matchId) const {
    // An unknown id gives an empty string.
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = matches_.find(matchId);
    return it == matches_.end() ? "" : it->second.status;
  }

  // Records the request and answers it (scripts first). Thread-safe: the HTTPS server calls
  // it from its own threads.
  BackendAnswer Handle(const BackendRequest& request) {
    // Held for the whole request, so requests are applied one at a time. The clock and the tamper
    // hooks run under it too: they must not call Order, Script, requests or another method that
    // locks, or the thread would wait for itself.
    std::lock_guard<std::mutex> lock(mutex_);
    if (offline) return BackendAnswer::Failure(engine::net::HttpFailure::Connect);
    log_.push_back(request);
    // Cuts off the query: "auth/challenge?wallet=A" becomes "auth/challenge". Without a question
    // mark, find returns npos and the whole path is kept.
    std::string stage = request.path.substr(0, request.path.find('?'));
    auto script = scripts_.find(stage);
    if (script != scripts_.end() && !script->second.empty()) {
      // Taken off the queue before it is used, so the same request sent again gets the next script
      // or the real answer.
      BackendAnswer scripted = std::move(script->second.front());
      script->second.pop_front();
      if (scripted.ownAnswer) {
        // The request takes effect now; only the delivery is put off.
        BackendAnswer own = Route(request, stage);
        own.frames = scripted.frames;
        return own;
      }
      // Route's answer is thrown away here, but what it stored for repeats stays.
      if (scripted.applyFirst) Route(request, stage);
      return scripted;
    }
    return Route(request, stage);
  }

 private:
  // The status starts as "open" and moves once, to "completed" or "abandoned". The nonce is given
  // out by Start and must come back in Complete.
  struct Match {
    std::string nonce;
    std::string status;
    std::string mode, heroId;
    std::string completion;  // the answer of its completion, for repeats
  };

  static BackendAnswer Ok(const BackendJson& body) {
    BackendAnswer a;
    a.body = body.dump();
    a.headers = {{"Content-Type", "application/json"}};
    return a;
  }

  BackendAnswer Route(const BackendRequest& request, const std::string& stage) {
    // These three are needed before there is a token, so they are let through without one.
    bool open = stage == "config" || stage == "auth/challenge" || stage == "auth/verify";
    // A missing header is an empty optional, which compares unequal to the expected string, so it
    // is refused like a wrong token.
    if (!open && (!tokenValid || request.Header("Authorization") != "Bearer " + token))
      return BackendAnswer::Error(401, "");
    bool post = request.method == "POST";
    BackendJson body = request.Json();
    if (stage == "config" && !post) return Ok(capabilities);
    if (stage == "auth/challenge" && !post) return IssueChallenge(request.path);
    if (stage == "profile" && !post) return Ok(Snapshot());
    if (stage == "payments/pending" && !post) return Orders(false);
    if (stage == "payments/history" && !post) return Orders(true);
    // Handled above the body check, so a logout needs no JSON body.
    if (stage == "auth/logout" && post) {
      tokenValid = false;
      return Ok({{"error", ""}});
    }
    // Below this line the body is known to be a JSON object, which the handlers rely on when they
    // call value() and contains(). A POST with a missing or broken body ends here with 404.
    if (!post || !body.is_object()) return BackendAnswer::Error(404, "");
    if (stage == "auth/verify") return Verify(body);
    if (stage == "profile/migrate") return Migrate(body);
    if (stage == "profile/delete") return Delete(body);
    // Eight is the length of "economy/": "economy/claim-all" is passed on as "claim-all".
    if (stage.rfind("economy/", 0) == 0) return Economy(stage.substr(8), body);
    if (stage == "profile/presentation") return Presentation(body);
    if (stage == "matches/abandon") return Abandon(body);
    if (stage == "matches/start") return Start(body);
    if (stage == "matches/complete") return Complete(body);
    if (stage == "payments/orders") return CreateOrder(body);
    if (stage == "payments/prepare") return Prepare(body);
    if (stage == "payments/broadcast") return Broadcast(body);
    if (stage == "payments/verify") return VerifyPayment(body);
    if (stage == "payments/recover") return Recover(body);
    return BackendAnswer::Error(404, "");
  }

  // A missing field and one of the wrong type both read as empty here and as 0 in Int, so the
  // handlers need one check for both.
  static std::string Text(const BackendJson& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : "";
  }
  static int Int(const BackendJson& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_number_integer() ? it->get<int>() : 0;
  }

  // ---- login

  struct Challenge {
    // The message is kept as it was sent, because the wallet's signature is checked against
    // exactly this text.
    std::string wallet, message, purpose;
    double expiresAt = 0;
    // A challenge can be answered successfully once; after that the same proof is refused.
    bool used = false;
  };

  // Whole seconds only, the fraction is dropped: 90.7 becomes 1970-01-01T00:01:30Z. The text is 20
  // characters, so the buffer has room to spare.
  static std::string Iso(double utc) {
    const time_t seconds = static_cast<time_t>(utc);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
  }

  // Steps from one separator to the next and compares the name right behind it, so "wallet" does
  // not match inside a longer name such as "mywallet". From "?wallet=A%2BB&purpose=login" the
  // wallet reads "A+B". A missing name gives an empty string.
  static std::string QueryValue(const std::string& path, const std::string& name) {
    const std::string key = name + "=";
    size_t at = path.find('?');
    while (at != std::string::npos) {
      ++at;
      if (path.compare(at, key.size(), key) == 0) {
        // The last parameter has no "&" behind it; end is then npos and the value runs to the end
        // of the path.
        const size_t end = path.find('&', at);
        std::string raw =
            path.substr(at + key.size(), end == std::string::npos ? end : end - at - key.size());
        std::string value;
        for (size_t i = 0; i < raw.size(); ++i) {
          // An escape needs two more characters. A percent sign too close to the end is kept as it
          // is.
          if (raw[i] == '%' && i + 2 < raw.size()) {
            value.push_back(static_cast<char>(std::stoi(raw.substr(i + 1, 2), nullptr, 16)));
            i += 2;
          } else {
            value.push_back(raw[i]);
          }
        }
        return value;
      }
      at = path.find('&', at);
    }
    return "";
  }

  BackendAnswer IssueChallenge(const std::string& path) {
    const std::string forWallet = QueryValue(path, "wallet");
    const std::string purpose = QueryValue(path, "purpose");
    if (forWallet.empty() || (purpose != "login" && purpose != "delete"))
      return BackendAnswer::Error(400, "INVALID_REQUEST");
    // The id is also the nonce in the message, so no two challenges carry the same default text.
    // With the default settings the first login message reads "Quellmark login for <wallet> at
    // backend.test, nonce challenge-1".
    const std::string id = "challenge-" + std::to_string(++challengeCount_);
    const double now = clock();
    BackendJson challenge = {{"challengeId", id},
                             {"wallet", forWallet},
                             {"message", messagePrefix + purpose + " for " + forWallet + " at " +
                                             domain + ", nonce " + id},
                             {"expiresAt", Iso(now + challengeLifetimeSeconds)},
                             {"domain", domain}};
    if (tamperChallenge) tamperChallenge(challenge);
    // Stored after the tampering, but only the message comes from the changed challenge; wallet,
    // purpose and expiry remain the service's own. A client that signs a changed message as sent
    // still gets past the signature check, so it is the client's own checks that such a test
    // exercises.
    challenges_[id] = {forWallet, challenge.value("message", ""), purpose,
                       now + challengeLifetimeSeconds, false};
    return Ok(challenge);
  }

  // The signed answer to one of the service's challenges of this purpose, checked and spent.
  std::optional<BackendAnswer> RefusedProof(const BackendJson& proof, const std::string& purpose) {
    // Returns nothing when the proof is good, otherwise the refusal to send back.
    auto it = challenges_.find(Text(proof, "challengeId"));
    // Unknown, spent, expired, made for another purpose or for another wallet: all give the same
    // code. A login challenge therefore cannot authorise a deletion.
    if (it == challenges_.end() || it->second.used || it->second.purpose != purpose ||
        it->second.expiresAt <= clock() || it->second.wallet != Text(proof, "wallet"))
      return BackendAnswer::Error(401, "INVALID_CHALLENGE");
    if (!TestWalletKey::Verify(it->second.wallet, it->second.message, Text(proof, "signature")))
      return BackendAnswer::Error(401, "INVALID_SIGNATURE");
    // Spent only after the signature has passed, so a wrong signature leaves the challenge open
    // for another try.
    it->second.used = true;
    return std::nullopt;
  }

  BackendAnswer Verify(const BackendJson& proof) {
    if (auto refused = RefusedProof(proof, "login")) return *refused;
    // The switch comes before the snapshot, so the answer describes the wallet that has just
    // logged in and not the one before it.
    SwitchAccount(Text(proof, "wallet"));
    ++logins;
    tokenValid = true;
    BackendJson login = Snapshot();
    login["accessToken"] = token;
    // The hour is only told to the client. Route goes by tokenValid and does not look at this
    // time.
    login["expiresAt"] = Iso(clock() + 3600);
    return Ok(login);
  }

  BackendAnswer Migrate(const BackendJson& body) {
    // Checked before the migration flag, so sending a successful migration again fails with
    // REVISION_CONFLICT: done at revision 1, it left revision 2. MIGRATION_ALREADY_DONE needs the
    // new revision.
    if (Int(body, "revision") != revision) return BackendAnswer::Error(409, "REVISION_CONFLICT");
    if (localMigrationCompleted) return BackendAnswer::Error(409, "MIGRATION_ALREADY_DONE");
    const bool importLocal = body.value("importLocal", false);
    const BackendJson sent = body.contains("profile") ? body["profile"] : BackendJson();
    // Recorded before the profile is checked, so an import refused as INVALID_PROFILE still shows
    // up in the list.
    migrations.push_back({importLocal, sent});
    if (importLocal) {
      if (!sent.is_object()) return BackendAnswer::Error(400, "INVALID_PROFILE");
      profile = sent;
    }
    // Without importLocal only the question is closed: the service's profile stays, and the
    // revision still goes up.
    localMigrationCompleted = true;
    ++revision;
    return Ok(Snapshot());
  }

  BackendAnswer Delete(const BackendJson& proof) {
    if (auto refused = RefusedProof(proof, "delete")) return *refused;
    ++deletions;
    // Reset in place while wallet stays the same. The next login of this wallet finds the default
    // profile at revision 1 with the guest question open again.
    profile = DefaultProfile();
    revision = 1;
    localMigrationCompleted = false;
    tokenValid = false;
    return Ok({{"error", ""}});
  }

  // ---- economy

  BackendAnswer Economy(const std::string& type, const BackendJson& action) {
    std::string requestId = Text(action, "requestId");
    if (requestId.empty()) return BackendAnswer::Error(400, "INVALID_REQUEST");
    // Must come before the revision check. A retry still carries the old revision: an action sent
    // at 5 left the account at 6, and sending it again would be a conflict instead of returning
    // the first answer without a second charge.
    auto repeat = actions_.find(requestId);
    if (repeat != actions_.end()) return Ok(BackendJson::parse(repeat->second));
    if (Int(action, "revision") != revision) return BackendAnswer::Error(409, "REVISION_CONFLICT");
    const BackendJson input = action.value("input", BackendJson::object());
    // Starts out as a failure. An action the account cannot afford or has already done is still
    // answered with status 200 and this result; error statuses are kept for input that makes no
    // sense.
    BackendJson result = {{"success", false}, {"converted", false}, {"amount", 0},
                          {"count", 0},       {"kind", ""},         {"heroId", ""}};
    bool changed = false;
    if (type == "unlock") {
      BackendJson* hero = Hero(Text(input, "heroId"));
      std::string currency = Text(input, "currency");
      // Turns the currency name into the profile's key. Another name leaves null and is refused
      // below.
      const char* balance = currency == "Gems"          ? "gems"
                            : currency == "HeroCredits" ? "heroCredits"
                                                        : nullptr;
      if (!hero || !balance) return BackendAnswer::Error(400, "INVALID_ACTION");
      // Each hero costs 100 in either currency. One already unlocked is not charged again and
      // reports no success.
      if (!(*hero)["unlocked"].get<bool>() && profile[balance].get<int>() >= 100) {
        profile[balance] = profile[balance].get<int>() - 100;
        (*hero)["unlocked"] = true;
        result["success"] = changed = true;
        result["heroId"] = (*hero)["id"];
      }
    } else if (type == "upgrade") {
      BackendJson* hero = Hero(Text(input, "heroId"));
      if (!hero) return BackendAnswer::Error(400, "INVALID_ACTION");
      int level = (*hero)["powerLevel"].get<int>();
      // The price grows with the present level, so going from 3 to 4 costs 150. Level 11 is the
      // last.
      int price = 50 * level;
      if ((*hero)["unlocked"].get<bool>() && level < 11 && profile["coins"].get<int>() >= price) {
        profile["coins"] = profile["coins"].get<int>() - price;
        (*hero)["powerLevel"] = level + 1;
        result["success"] = changed = true;
        result["heroId"] = (*hero)["id"];
      }
    } else if (type == "claim") {
      changed = Claim(Text(input, "track"), Int(input, "tier"), result);
    } else if (type == "claim-all") {
      int count = 0;
      // Goes over the free track only. Tiers already claimed are skipped and not counted: at tier
      // 3 with nothing claimed this gives count 3 and 150 coins (25 + 50 + 75), with tier 1 taken
      // before it gives 2 and 125.
      for (int tier = 1; tier <= profile["season"]["currentTier"].get<int>(); ++tier) {
        BackendJson ignored;
        if (Claim("Free", tier, ignored)) ++count;
      }
      result["count"] = count;
      result["success"] = changed = count > 0;
    } else if (type == "shop" || type == "open-chest") {
      std::string offer = Text(input, "offerId");
      const char* chest = offer == "lucky-chest"  ? "LuckyChest"
                          : offer == "epic-chest" ? "EpicChest"
                                                  : nullptr;
      if (!chest) return BackendAnswer::Error(400, "UNKNOWN_OFFER");
      // A reference into the profile, so both branches below change the stored count directly.
      BackendJson& stored = profile["storedChests"][chest];
      // A purchase costs 10 gems and adds a closed chest. With fewer gems, neither this branch nor
      // the next one applies, and the result stays a failure.
      if (type == "shop" && profile["gems"].get<int>() >= 10) {
        profile["gems"] = profile["gems"].get<int>() - 10;
        stored = stored.get<int>() + 1;
        result["success"] = changed = true;
      } else if (type == "open-chest" && stored.get<int>() > 0) {
        stored = stored.get<int>() - 1;
        profile["coins"] = profile["coins"].get<int>() + 100;
        result["success"] = changed = true;
        result["kind"] = "Coins";
        result["amount"] = 100;
      }
    } else {
      return BackendAnswer::Error(404, "");
    }
    if (changed) ++revision;
    // Taken after the revision was raised, so the client gets the number its next action must
    // carry.
    BackendJson snapshot = Snapshot();
    snapshot["result"] = result;
    // Results without success are stored as well: the same id gets the same refusal even if the
    // balance has grown since. Requests answered with an error returned earlier and left their id
    // free.
    actions_[requestId] = snapshot.dump();
    return Ok(snapshot);
  }

  // When it returns false, neither the profile nor the result has been touched, so the callers can
  // take the return value as "something changed".
  bool Claim(const std::string& track, int tier, BackendJson& result) {
    BackendJson& season = profile["season"];
    if ((track != "Free" && track != "Gold") || tier < 1 || tier > season["currentTier"].get<int>())
      return false;
    if (track == "Gold" && !season["hasGoldPass"].get<bool>()) return false;
    BackendJson& claimed =
        season[track == "Free" ? "claimedFreeRewardIds" : "claimedGoldRewardIds"];
    // The two tracks keep separate lists, with ids such as "free-3" and "gold-3", so the same tier
    // can be claimed once on each. A claim pays 25 coins times the tier.
    std::string id = (track == "Free" ? "free-" : "gold-") + std::to_string(tier);
    for (const auto& c : claimed)
      if (c == id) return false;
    claimed.push_back(id);
    int amount = 25 * tier;
    profile["coins"] = profile["coins"].get<int>() + amount;
    result["success"] = true;
    result["kind"] = "Coins";
    result["amount"] = amount;
    return true;
  }

  BackendAnswer Presentation(const BackendJson& body) {
    if (Int(body, "revision") != revision) return BackendAnswer::Error(409, "REVISION_CONFLICT");
    const BackendJson settings = body.value("settings", BackendJson::object());
    // The hero is checked before a field is written, so a refused request leaves the profile as it
    // was. Name and locale are both overwritten; one left out becomes empty.
    BackendJson* hero = Hero(Text(settings, "selectedHero"));
    if (!hero || !(*hero)["unlocked"].get<bool>()) return BackendAnswer::Error(400, "HERO_LOCKED");
    profile["displayName"] = Text(settings, "displayName");
    profile["locale"] = Text(settings, "locale");
    profile["selectedHero"] = (*hero)["id"];
    ++revision;
    return Ok(Snapshot());
  }

  BackendAnswer Abandon(const BackendJson& body) {
    auto it = matches_.find(Text(body, "matchId"));
    // Only an open match changes. A completed one keeps its status and stored reward, and unknown
    // ids get the same answer, so abandoning can be repeated.
    if (it != matches_.end() && it->second.status == "open") it->second.status = "abandoned";
    return Ok({{"error", ""}});
  }

  BackendAnswer Start(const BackendJson& body) {
    std::string requestId = Text(body, "requestId");
    std::string mode = Text(body, "mode");
    static const std::set<std::string> modes = {"Annihilation", "ReactorRush", "SoloFFA",
                                                "BattleRoyale"};
    if (requestId.empty() || !modes.count(mode)) return BackendAnswer::Error(400, "INVALID_MATCH");
    BackendJson* hero = Hero(Text(body, "heroId"));
    if (!hero || !(*hero)["unlocked"].get<bool>()) return BackendAnswer::Error(400, "HERO_LOCKED");
    // A start repeated under its request id returns the match made the first time. The mode and
    // the hero are checked again before that.
    auto known = starts_.find(requestId);
    std::string matchId;
    if (known != starts_.end()) {
      matchId = known->second;
    } else {
      matchId = "match-" + std::to_string(++matchCount_);
      // The nonce follows from the match number: "nonce-7919" for the first match, "nonce-15838"
      // for the second.
      matches_[matchId] = {"nonce-" + std::to_string(matchCount_ * 7919), "open", mode,
                           (*hero)["id"].get<std::string>(), ""};
      starts_[requestId] = matchId;
    }
    return Ok({{"matchId", matchId}, {"nonce", matches_[matchId].nonce}});
  }

  BackendAnswer Complete(const BackendJson& body) {
    auto it = matches_.find(Text(body, "matchId"));
    // A wrong nonce is answered exactly like an unknown match.
    if (it == matches_.end() || it->second.nonce != Text(body, "nonce"))
      return BackendAnswer::Error(409, "MATCH_NOT_FOUND");
    Match& match = it->second;
    // Comes before the check for "open", so a client that lost the first answer gets it again and
    // the reward is paid once. An abandoned match falls through to the error.
    if (match.status == "completed") return Ok(BackendJson::parse(match.completion));
    if (match.status != "open") return BackendAnswer::Error(409, "MATCH_NOT_FOUND");
    const BackendJson result = body.value("result", BackendJson::object());
    bool victory = result.value("victory", false);
    int kills = Int(result, "kills");
    // A victory with 3 kills gives 115 xp and 50 coins, a defeat with 3 kills 55 xp and 20 coins.
    // Hero credits and pass xp are the same either way.
    BackendJson reward = {{"xp", (victory ? 100 : 40) + 5 * kills},
                          {"coins", victory ? 50 : 20},
                          {"heroCredits", 5},
                          {"passXp", 30},
                          {"unlockedPassTier", 0}};
    profile["accountXp"] = profile["accountXp"].get<int>() + reward["xp"].get<int>();
    profile["coins"] = profile["coins"].get<int>() + reward["coins"].get<int>();
    profile["heroCredits"] = profile["heroCredits"].get<int>() + 5;
    profile["season"]["passXp"] = profile["season"]["passXp"].get<int>() + 30;
    ++revision;
    match.status = "completed";
    BackendJson snapshot = Snapshot();
    snapshot["reward"] = reward;
    match.completion = snapshot.dump();
    return Ok(snapshot);
  }

  // ---- payments

  struct PaidOrder {
    BackendJson order;
    std::vector<uint8_t> message;  // the prepared transaction's message, once prepared
    // Copied from confirmationsBeforeGrant when the order is made, so changing that setting later
    // affects new orders only.
    int confirmationsLeft = 0;
    // The order of creation. The ids cannot serve for this, since as text "order-10" sorts before
    // "order-2".
    uint64_t sequence = 0;
  };

  const BackendJson* ProductOf(const std::string& id) const {
    for (const auto& p : capabilities["products"])
      if (p.value("id", "") == id) return &p;
    return nullptr;
  }

  // Takes its snapshot at the moment of the call, so callers settle or grant first; otherwise the
  // profile sent would lack what the order has just paid for.
  BackendAnswer PaymentResult(const BackendJson& order, bool rpcReturned) {
    BackendJson result = Snapshot();
    result["order"] = order;
    result["broadcastRpcReturned"] = rpcReturned;
    return Ok(result);
  }

  PaidOrder* FindOrder(const BackendJson& body) {
    auto it = orders_.find(Text(body, "orderId"));
    // An order of another wallet is treated as if it did not exist. This also means that a grant
    // lands in the account that paid, because the order found belongs to the current one.
    if (it == orders_.end() || it->second.order["playerId"] != wallet) return nullptr;
    return &it->second;
  }

  BackendAnswer CreateOrder(const BackendJson& body) {
    const std::string requestId = Text(body, "requestId");
    const BackendJson* product = ProductOf(Text(body, "productId"));
    if (requestId.empty()) return BackendAnswer::Error(400, "INVALID_REQUEST");
    if (!product) return BackendAnswer::Error(400, "PRODUCT_UNAVAILABLE");
    // A repeated request id leads to the order it made before, shown in its present state. The
    // product must still be on offer for that.
    auto known = orderRequests_.find(requestId);
    if (known == orderRequests_.end()) {
      const std::string id = "order-" + std::to_string(++orderCount_);
      const double now = clock();
      BackendJson order = {{"orderId", id},
                           {"playerId", wallet},
                           {"productId", (*product)["id"]},
                           {"currency", "USDC"},
                           {"amountAtomic", (*product)["amountAtomic"]},
                           {"mint", usdcMint},
                           {"recipient", treasury},
                           {"cluster", "mainnet-beta"},
                           {"reference", "ref-" + id},
                           {"status", expiredOrdersAhead > 0 ? "expired" : "pending"},
                           {"signature", ""},
                           {"createdAt", Iso(now)},
                           {"expiresAt", Iso(now + 900)},
                           {"verifiedAt", ""},
                           {"grantedAt", ""},
                           {"seasonId", "season-1"},
                           {"entitlement",
                            {{"kind", (*product)["kind"]},
                             {"seasonId", "season-1"},
                             {"quantity", (*product)["gems"]}}}};
      // Counted down for new orders only; repeats of a request do not use it up.
      if (expiredOrdersAhead > 0) --expiredOrdersAhead;
      orders_[id] = {order, {}, confirmationsBeforeGrant, orderCount_};
      known = orderRequests_.emplace(requestId, id).first;
    }
    // A copy, so tamperOrder changes what the client sees and leaves the service's own order
    // alone.
    BackendJson answer = orders_[known->second].order;
    if (tamperOrder) tamperOrder(answer);
    return Ok(answer);
  }

  BackendAnswer Prepare(const BackendJson& body) {
    PaidOrder* paid = FindOrder(body);
    if (!paid) return BackendAnswer::Error(404, "ORDER_NOT_FOUND");
    const BackendJson& order = paid->order;
    // Whatever has left "pending", an expired order included, is refused with this code. A pending
    // order may be prepared again, and the new message then replaces the old one.
    if (order["status"] != "pending") return BackendAnswer::Error(409, "ORDER_ALREADY_SENT");
    const std::string amount = order["amountAtomic"];
    const std::vector<uint8_t> wire =
        UsdcPayment(wallet, treasury, usdcMint, std::stoull(amount)).Bytes();
    // One count byte and one 64-byte signature come first, so the message starts at byte 65. It is
    // kept before tamperPrepared runs: a client that signs a changed message is refused by
    // Broadcast.
    paid->message.assign(wire.begin() + 65, wire.end());
    BackendJson prepared = {
        {"order", order},           {"transaction", engine::net::Base64Encode(wire)},
        {"simulation", "passed"},   {"lastValidBlockHeight", "281000000"},
        {"feePayer", wallet},       {"recipient", treasury},
        {"mint", usdcMint},         {"amountAtomic", amount},
        {"cluster", "mainnet-beta"}};
    if (tamperPrepared) tamperPrepared(prepared);
    return Ok(prepared);
  }

  // The signed transaction must be the prepared one, signed by the player's key.
  BackendAnswer Broadcast(const BackendJson& body) {
    PaidOrder* paid = FindOrder(body);
    if (!paid) return BackendAnswer::Error(404, "ORDER_NOT_FOUND");
    const auto wire = engine::net::Base64Decode(Text(body, "signedTransactionBase64"));
    // The length is tested before byte 0 is read and before the comparison at offset 65. An empty
    // stored message means that the order was not prepared.
    if (!wire || wire->size() <= 65 || (*wire)[0] != 1 || paid->message.empty() ||
        !std::equal(paid->message.begin(), paid->message.end(), wire->begin() + 65, wire->end()))
      return BackendAnswer::Error(400, "INVALID_TRANSACTION");
    const std::vector<uint8_t> signature(wire->begin() + 1, wire->begin() + 65);
    const std::string message(paid->message.begin(), paid->message.end());
    if (!TestWalletKey::Verify(wallet, message, engine::net::Base64Encode(signature)))
      return BackendAnswer::Error(400, "INVALID_TRANSACTION");
    BackendJson& order = paid->order;
    // Looked at only after the transaction has proved genuine, so an invalid one is reported as
    // invalid even when the order has expired.
    if (order["status"] == "expired") return BackendAnswer::Error(409, "ORDER_EXPIRED");
    ++broadcasts;
    // The first broadcast fixes the signature. Sending the payment again is accepted and counted
    // but changes nothing in the order.
    if (order["signature"] == "") {
      order["signature"] = engine::net::Base58Encode(signature);
      order["status"] = "confirming";
      // order refers to the stored entry, so after a grant here the answer below already says
      // "fulfilled".
      if (paid->confirmationsLeft < 0) Grant(*paid);
    }
    return PaymentResult(order, true);
  }

  BackendAnswer VerifyPayment(const BackendJson& body) {
    PaidOrder* paid = FindOrder(body);
    if (!paid) return BackendAnswer::Error(404, "ORDER_NOT_FOUND");
    // The empty case needs its own test: an order not yet broadcast has an empty signature, and a
    // request without one would match it.
    if (paid->order["signature"] != Text(body, "signature") || Text(body, "signature").empty())
      return BackendAnswer::Error(400, "SIGNATURE_MISMATCH");
    Settle(*paid);
    return PaymentResult(paid->order, false);
  }

  BackendAnswer Recover(const BackendJson& body) {
    PaidOrder* paid = FindOrder(body);
    if (!paid) return BackendAnswer::Error(404, "ORDER_NOT_FOUND");
    // Recovery needs no signature from the client. An order that was not sent yet is returned
    // unchanged.
    if (paid->order["signature"] != "") Settle(*paid);
    return PaymentResult(paid->order, false);
  }

  // One look at a sent payment: still confirming, expired, or confirmed and granted.
  void Settle(PaidOrder& paid) {
    BackendJson& order = paid.order;
    // Keeps a fulfilled order from being granted again, however often it is verified.
    if (order["status"] != "confirming") return;
    if (expireOnNextVerify) {
      expireOnNextVerify = false;
      order["status"] = "expired";
    } else if (paid.confirmationsLeft > 0) {
      --paid.confirmationsLeft;
    } else {
      Grant(paid);
    }
  }

  // Does not check the order itself. Broadcast calls it only on the first signature and Settle
  // only while "confirming"; the status set here closes both ways.
  void Grant(PaidOrder& paid) {
    BackendJson& order = paid.order;
    order["status"] = "fulfilled";
    order["verifiedAt"] = order["grantedAt"] = Iso(clock());
    if (order["entitlement"]["kind"] == "gold-pass") {
      profile["season"]["hasGoldPass"] = true;
    } else {
      profile["gems"] = profile["gems"].get<int>() + order["entitlement"]["quantity"].get<int>();
    }
    ++revision;
    ++grants;
  }

  BackendAnswer Orders(bool granted) const {
    std::vector<const PaidOrder*> found;
    for (const auto& [id, paid] : orders_) {
      const std::string status = paid.order["status"];
      if (paid.order["playerId"] != wallet) continue;
      // Expired orders appear in neither list.
      if (granted ? status == "fulfilled" : (status == "pending" || status == "confirming"))
        found.push_back(&paid);
    }
    // Newest first.
    std::sort(found.begin(), found.end(),
              [](const PaidOrder* a, const PaidOrder* b) { return a->sequence > b->sequence; });
    BackendJson orders = BackendJson::array();
    for (const PaidOrder* paid : found) orders.push_back(paid->order);
    return Ok({{"orders", orders}});
  }

  struct Account {
    BackendJson profile;
    int revision = 1;
    bool localMigrationCompleted = false;
  };

  // Not recursive: public methods that lock must not call each other while holding it, and the
  // private handlers assume that Handle holds it. Mutable, so that const readers can lock as well.
  mutable std::mutex mutex_;
  std::map<std::string, Account> accounts_;  // the accounts not logged in last, by wallet
  std::map<std::string, Challenge> challenges_;
  int challengeCount_ = 0;
  std::vector<BackendRequest> log_;
  std::map<std::string, std::deque<BackendAnswer>> scripts_;
  // Looked up by request id alone, so an id used again for a different action gets the first
  // action's answer.
  std::map<std::string, std::string> actions_;  // request id -> answer
  std::map<std::string, std::string> starts_;   // request id -> match id
  std::map<std::string, Match> matches_;
  int matchCount_ = 0;
  std::map<std::string, PaidOrder> orders_;
  std::map<std::string, std::string> orderRequests_;  // request id -> order id
  uint64_t orderCount_ = 0;
};

// The HTTP client double that carries requests to a FakeBackend in-process. It also keeps the
// engine-level requests, so tests see limits and redirect settings as the client set them.
class FakeBackendClient final : public engine::net::IHttpClient {
 public:
  explicit FakeBackendClient(FakeBackend& backend, std::string origin = "https://backend.test")
      : backend_(backend), origin_(std::move(origin)) {
    // The hook captures this, so the client has to stay at one address and remove the hook when it
    // is destroyed. A copy would remove the same hook a second time, which is why copying is
    // deleted.
    hook_ = engine::core::Runtime::AddHook(
        engine::core::FramePhase::Tasks, [this] { Tick(); }, -100);
  }
  ~FakeBackendClient() override { engine::core::Runtime::RemoveHook(hook_); }
  FakeBackendClient(const FakeBackendClient&) = delete;
  FakeBackendClient& operator=(const FakeBackendClient&) = delete;

  const std::string& origin() const { return origin_; }
  const std::vector<engine::net::HttpRequest>& sent() const { return sent_; }
  size_t inFlight() const { return pending_.size(); }

  // Nothing is answered here. The exchange is finished in a later Tick, and the caller must keep
  // it: only a weak pointer stays behind, so letting go of it drops the request.
  std::shared_ptr<engine::net::HttpExchange> Send(engine::net::HttpRequest request) override {
    // Copied before the request is moved into the queue.
    sent_.push_back(request);
    auto exchange = std::make_shared<engine::net::HttpExchange>();
    pending_.push_back({exchange, std::move(request), -1, {}});
    return exchange;
  }

 private:
  struct Pending {
    std::weak_ptr<engine::net::HttpExchange> exchange;
    engine::net::HttpRequest request;
    int framesLeft;  // -1 until the service has answered
    BackendAnswer answer;
  };

  // Moves each waiting request on by one frame and collects those not yet due in a new list, which
  // then replaces the old one.
  void Tick() {
    std::vector<Pending> still;
    for (auto& p : pending_) {
      auto exchange = p.exchange.lock();
      // A request whose exchange is gone or already finished is dropped. If that happens before
      // its first tick, the service does not see it at all.
      if (!exchange || exchange->done()) continue;
      // The service is asked once per request, on its first tick; later ticks only count down.
      if (p.framesLeft < 0) {
        p.answer = Answer(p.request);
        // A frame count of 0 or less is treated as 1, so the answer arrives in this same tick.
        p.framesLeft = std::max(1, p.answer.frames);
      }
      if (--p.framesLeft > 0) {
        still.push_back(std::move(p));
        continue;
      }
      engine::net::HttpResponse response;
      response.failure = p.answer.failure;
      // On a transport failure, status, headers and body keep their defaults, even if the script
      // had set them.
      if (p.answer.failure == engine::net::HttpFailure::None) {
        response.status = p.answer.status;
        response.headers = p.answer.headers;
        response.body = p.answer.body;
      }
      exchange->Finish(std::move(response));
    }
    pending_ = std::move(still);
  }

  BackendAnswer Answer(const engine::net::HttpRequest& request) {
    std::string prefix = origin_ + "/api/";
    if (request.url.rfind(prefix, 0) != 0)
      return BackendAnswer::Failure(engine::net::HttpFailure::Connect);
    BackendRequest r;
    // Whatever is not a POST is passed on as GET.
    r.method = request.method == engine::net::HttpMethod::Post ? "POST" : "GET";
    r.path = request.url.substr(prefix.size());
    r.headers = request.headers;
    r.body = request.body;
    return backend_.Handle(r);
  }

  // Held by reference, so the backend must outlive the client.
  FakeBackend& backend_;
  std::string origin_;
  int hook_ = 0;
  std::vector<engine::net::HttpRequest> sent_;
  std::vector<Pending> pending_;
};

}  // namespace brasswold::testing
