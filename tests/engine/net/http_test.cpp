/*
 * Drives the curl-based HTTP client against a real TLS server on the loopback address. A test
 * builds a request, sends it and steps frames until the exchange is done, while the server answers
 * from its own threads by path; the tests then look at the response and at what the server
 * recorded. The trusted test authority is a setting shared by the whole client, so the fixture
 * sets it before a test and clears it afterwards. A separate one-shot server captures a request as
 * raw text for the header order.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/core.h"
#include "engine/core/log.h"
#include "engine/net/curl_http_client.h"
#include "engine/net/http.h"
#include "tests/fakes/https_test_server.h"
#include "tests/fakes/real_time_frames.h"

namespace engine::net {
namespace {

using brasswold::testing::HttpsTestServer;
using brasswold::testing::TestCertificate;
namespace fs = std::filesystem;

std::string FileContent(size_t size) {
  std::string s(size, '\0');
  // The i / 977 term shifts the pattern every 977 bytes; without it the text would repeat every 26
  // bytes, and a lost or misplaced chunk could go unnoticed.
  for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>('a' + (i * 31 + i / 977) % 26);
  return s;
}

// Waits in a handler thread without holding up the server's shutdown.
void Nap(const HttpsTestServer* server, double seconds) {
  // Sleeps in slices of 5 ms and checks the server between them, so a handler napping for 3
  // seconds does not hold up the end of a test.
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end && !server->stopping())
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// The paths the tests reach.
void Serve(const HttpsTestServer* server, const httplib::Request& req, httplib::Response& res) {
  const std::string& p = req.path;
  if (p == "/hello") {
    res.set_header("ETag", "\"v1\"");
    res.set_header("X-Mixed-Case", "yes");
    res.set_content("h\xc3\xa9llo w\xc3\xb6rld", "text/plain; charset=utf-8");
  } else if (p == "/echo") {
    res.set_content(req.body, "application/octet-stream");
  } else if (p == "/conditional") {
    // Sends "fresh" unless the tag arrives intact, so a lost request header shows as a 200 with a
    // body.
    if (req.get_header_value("If-None-Match") == "\"v1\"") {
      res.status = 304;
    } else {
      res.set_header("ETag", "\"v1\"");
      res.set_content("fresh", "text/plain");
    }
  } else if (p == "/missing") {
    res.status = 404;
    res.set_content("{\"error\":\"NOPE\"}", "application/json");
  } else if (p == "/redirect") {
    res.status = 302;
    res.set_header("Location", "/hello");
  } else if (p == "/slow") {
    Nap(server, 3);
    res.set_content("late", "text/plain");
  } else if (p == "/big") {
    res.set_content(std::string(40000, 'x'), "text/plain");
  } else if (p == "/file") {
    res.set_content(FileContent(300000), "application/octet-stream");
  } else if (p == "/trickle" || p == "/stall" || p == "/file-slow") {
    // Chunks of 16 KiB: a trickle sends 256 KiB pausing 100 ms between them, a stall sends one
    // and goes quiet, a slow file sends 256 KiB at 20 ms a chunk.
    size_t total = p == "/stall" ? (128u << 10) : (256u << 10);
    // The provider is called again for each chunk with the offset reached so far. It captures by
    // value because it runs after Serve has returned, when p and total are gone.
    res.set_content_provider(total, "application/octet-stream",
                             [server, p, total](size_t offset, size_t, httplib::DataSink& sink) {
                               // The first chunk goes out without a pause, so a client has some
                               // bytes before the delays begin: 256 KiB in chunks of 16 KiB makes
                               // 16 chunks and 15 pauses.
                               if (offset > 0)
                                 Nap(server, p == "/stall" ? 3 : p == "/trickle" ? 0.1 : 0.02);
                               // Returning false gives up the response, which lets the server stop
                               // in the middle of a transfer.
                               if (server->stopping()) return false;
                               std::string chunk(std::min<size_t>(16u << 10, total - offset), 'z');
                               sink.write(chunk.data(), chunk.size());
                               return true;
                             });
  } else {
    res.status = 500;
  }
}

class HttpTest : public ::testing::Test {
 protected:
  HttpTest()
      : server_(
            [this](const httplib::Request& q, httplib::Response& s) { Serve(&server_, q, s); }) {
    CurlHttpClient::SetExtraTrustedCaForTests(server_.authorityPem());
    // The process id and test name keep the directories of tests running in parallel apart.
    dir_ = fs::temp_directory_path() /
           ("bw-http-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  // The runtime is reset before the authority is cleared and the directory removed. The server
  // outlives all three steps, since members are destroyed after this body has run.
  ~HttpTest() override {
    core::Runtime::Reset();
    CurlHttpClient::SetExtraTrustedCaForTests("");
    fs::remove_all(dir_);
  }

  // Frames until the exchange ends. The server is real, so real time must pass as well.
  static bool Pump(const HttpExchange& exchange) {
    // The limit of 15 seconds lies above the 10 that Get allows a request, so a stuck request can
    // first end through its own timeout and report it.
    return brasswold::testing::StepFramesUntil([&] { return exchange.done(); },
                                               {.limit = std::chrono::seconds(15)});
  }
  static HttpResponse Run(HttpRequest request) {
    auto exchange = Http::Client().Send(std::move(request));
    // An exchange completes while frames are stepped, so a caller can rely on having the handle
    // before the result arrives.
    EXPECT_FALSE(exchange->done());  // never inside Send
    EXPECT_TRUE(Pump(*exchange));
    return exchange->response();
  }
  HttpRequest Get(const std::string& path) const {
    HttpRequest r;
    r.url = server_.Url(path);
    r.timeoutSeconds = 10;
    return r;
  }
  std::vector<std::string> PathsServed() const {
    // Lists what really reached a handler, which a response alone cannot show, such as whether a
    // redirect was followed.
    std::vector<std::string> paths;
    for (auto& r : server_.requests()) paths.push_back(r.path);
    return paths;
  }

  HttpsTestServer server_;
  fs::path dir_;
};

TEST_F(HttpTest, GetReadsStatusHeadersAndBodyOverVerifiedTls) {
  HttpResponse r = Run(Get("/hello"));
  ASSERT_EQ(r.failure, HttpFailure::None) << r.failureText;
  EXPECT_EQ(r.status, 200);
  EXPECT_TRUE(r.success());
  EXPECT_EQ(r.body, "h\xc3\xa9llo w\xc3\xb6rld");
  // Header names match whatever their case, and a missing header gives an empty optional rather
  // than an empty string.
  EXPECT_EQ(r.Header("etag"), "\"v1\"");
  EXPECT_EQ(r.Header("x-MIXED-case"), "yes");
  EXPECT_FALSE(r.Header("Set-Cookie"));
}

TEST_F(HttpTest, PostSendsTheRawBodyAndOnlyTheContentTypeItWasGiven) {
  const std::string body = "{\"name\":\"Zo\xc3\xa9\",\"n\":1}";
  HttpRequest typed = Get("/echo");
  typed.method = HttpMethod::Post;
  typed.body = body;
  typed.headers = {{"Content-Type", "application/json"}};
  HttpResponse r = Run(typed);
  ASSERT_TRUE(r.success()) << r.failureText;
  EXPECT_EQ(r.body, body);

  // A POST with an empty body must still go out as a POST.
  HttpRequest bare = Get("/echo");
  bare.method = HttpMethod::Post;
  bare.body = "";
  EXPECT_TRUE(Run(bare).success());

  HttpResponse get = Run(Get("/echo"));
  EXPECT_TRUE(get.success());

  // Run waits for one exchange to end before the next is sent, so the records stand in the order
  // of the calls above.
  auto seen = server_.requests();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].body, body);
  EXPECT_EQ(seen[0].get_header_value("Content-Type"), "application/json");
  // libcurl can add this header to a POST by itself and then wait for the server's go-ahead before
  // sending the body.
  EXPECT_FALSE(seen[0].has_header("Expect"));
  EXPECT_EQ(seen[1].method, "POST");
  EXPECT_FALSE(seen[1].has_header("Content-Type"));  // no form type slipped in
  EXPECT_EQ(seen[2].method, "GET");
  EXPECT_TRUE(seen[2].body.empty());
  EXPECT_FALSE(seen[2].has_header("Content-Type"));
}

TEST_F(HttpTest, FailureStatusesAndRedirectsAreAnswersAndRedirectsAreNotFollowed) {
  HttpResponse missing = Run(Get("/missing"));
  // The failure field tells whether an answer arrived at all, and the status what it said. A 404
  // is therefore no failure, yet not a success either.
  EXPECT_EQ(missing.failure, HttpFailure::None);
  EXPECT_EQ(missing.status, 404);
  EXPECT_FALSE(missing.success());
  EXPECT_EQ(missing.body, "{\"error\":\"NOPE\"}");

  HttpResponse moved = Run(Get("/redirect"));
  EXPECT_EQ(moved.failure, HttpFailure::None);
  EXPECT_EQ(moved.status, 302);
  EXPECT_EQ(moved.Header("Location"), "/hello");
  // Had the redirect been followed, "/hello" would stand here as a third entry.
  EXPECT_EQ(PathsServed(), (std::vector<std::string>{"/missing", "/redirect"}));

  HttpRequest conditional = Get("/conditional");
  conditional.headers = {{"If-None-Match", "\"v1\""}};
  HttpResponse unchanged = Run(conditional);
  EXPECT_EQ(unchanged.status, 304);
  EXPECT_TRUE(unchanged.body.empty());
}

TEST_F(HttpTest, TransportFailuresAreToldApartFromStatuses) {
  // A port nobody listens on.
  int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  // The port stays 0, so the system picks a free one; getsockname reads it back, and closing the
  // socket leaves a port that was free a moment ago.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(probe, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(probe);
  HttpRequest closed = Get("/hello");
  closed.url = "https://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/hello";
  EXPECT_EQ(Run(closed).failure, HttpFailure::Connect);

  // The certificate names 127.0.0.1, not localhost: host verification refuses it.
  HttpRequest wrongHost = Get("/hello");
  wrongHost.url = "https://localhost:" + std::to_string(server_.port()) + "/hello";
  HttpResponse host = Run(wrongHost);
  EXPECT_EQ(host.failure, HttpFailure::Tls) << host.failureText;
  // No answer was received, so there is no status to report.
  EXPECT_EQ(host.status, 0);

  // Plain http is never spoken.
  HttpRequest plain = Get("/hello");
  plain.url = "http://127.0.0.1:" + std::to_string(server_.port()) + "/hello";
  EXPECT_EQ(Run(plain).failure, HttpFailure::Other);

  // Without the test authority the server's certificate is not trusted.
  CurlHttpClient::SetExtraTrustedCaForTests(TestCertificate::Authority("Other").Pem());
  HttpResponse untrusted = Run(Get("/hello"));
  EXPECT_EQ(untrusted.failure, HttpFailure::Tls) << untrusted.failureText;
  EXPECT_TRUE(untrusted.body.empty());
  // None of the four attempts above got as far as a handler, so no request data was handed over
  // before the checks failed.
  EXPECT_TRUE(PathsServed().empty());
}

TEST_F(HttpTest, TheTotalAndConnectLimitsEndAnExchange) {
  HttpRequest slow = Get("/slow");
  // The handler naps for 3 seconds, ten times this limit.
  slow.timeoutSeconds = 0.3;
  EXPECT_EQ(Run(slow).failure, HttpFailure::Timeout);

  // A listener that never accepts: the connection opens, the secure handshake never ends.
  int silent = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // The system completes the TCP connection from the backlog without an accept, so the client is
  // left waiting for a TLS reply.
  ASSERT_EQ(::listen(silent, 4), 0);
  socklen_t len = sizeof addr;
  ::getsockname(silent, reinterpret_cast<sockaddr*>(&addr), &len);
  HttpRequest handshake = Get("/hello");
  handshake.url = "https://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/hello";
  // Zero switches the total limit off, so that the connect limit, which also covers the TLS
  // handshake, has to end this exchange.
  handshake.timeoutSeconds = 0;
  handshake.connectTimeoutSeconds = 0.3;
  EXPECT_EQ(Run(handshake).failure, HttpFailure::Timeout);
  ::close(silent);
}

TEST_F(HttpTest, TheStallLimitEndsASilentTransferButNotASlowOne) {
  HttpRequest stall = Get("/stall");
  stall.timeoutSeconds = 0;
  stall.stallTimeoutSeconds = 0.4;
  HttpResponse stalled = Run(stall);
  EXPECT_EQ(stalled.failure, HttpFailure::Timeout);
  // One chunk of 16 KiB had arrived before the silence; a failed exchange does not hand out the
  // part it received.
  EXPECT_TRUE(stalled.body.empty());

  // Fifteen pauses of 100 ms add up to half as much again as the stall limit, while a single
  // pause stays a tenth of it: a busy machine stretching one pause does not end the transfer.
  HttpRequest trickle = Get("/trickle");
  trickle.timeoutSeconds = 0;
  trickle.stallTimeoutSeconds = 1.0;
  HttpResponse slow = Run(trickle);
  EXPECT_TRUE(slow.success()) << slow.failureText;
  EXPECT_EQ(slow.body.size(), 256u << 10);
}

TEST_F(HttpTest, TheSizeCapEndsALargerAnswer) {
  HttpRequest capped = Get("/big");
  // The answer is 40000 bytes long. A cap of 32768 ends it, while one of exactly 40000 lets it
  // through, so the cap itself is still allowed.
  capped.maxBytes = 32768;
  HttpResponse r = Run(capped);
  EXPECT_EQ(r.failure, HttpFailure::TooLarge);
  EXPECT_TRUE(r.body.empty());
  capped.maxBytes = 40000;
  EXPECT_TRUE(Run(capped).success());
}

TEST_F(HttpTest, ABodyFileIsKeptOnlyForASuccessfulTransfer) {
  const std::string part = (dir_ / "content.bin.part").string();
  HttpRequest download = Get("/file");
  download.bodyFile = part;
  // Sent without Run, because the byte counters are read from the exchange, and Run returns just
  // the response.
  auto exchange = Http::Client().Send(download);
  ASSERT_TRUE(Pump(*exchange));
  ASSERT_TRUE(exchange->response().success()) << exchange->response().failureText;
  // With a body file set, the content goes to disk and is not held in memory as well.
  EXPECT_TRUE(exchange->response().body.empty());
  EXPECT_EQ(exchange->bytesReceived(), 300000);
  EXPECT_EQ(exchange->bytesExpected(), 300000);
  std::ifstream in(part, std::ios::binary);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), FileContent(300000));

  // Not kept: a failure status, an answer over the cap.
  HttpRequest missing = Get("/missing");
  missing.bodyFile = (dir_ / "missing.part").string();
  EXPECT_EQ(Run(missing).status, 404);
  // The error text of a 404 must not be left behind where a caller expects the download.
  EXPECT_FALSE(fs::exists(missing.bodyFile));
  HttpRequest big = Get("/big");
  big.bodyFile = (dir_ / "big.part").string();
  big.maxBytes = 1000;
  EXPECT_EQ(Run(big).failure, HttpFailure::TooLarge);
  EXPECT_FALSE(fs::exists(big.bodyFile));
}

TEST_F(HttpTest, AbortingOrDroppingATransferRemovesItsFile) {
  for (bool drop : {false, true}) {
    HttpRequest download = Get("/file-slow");
    download.bodyFile = (dir_ / (drop ? "dropped.part" : "aborted.part")).string();
    auto exchange = Http::Client().Send(download);
    // Waits for the first bytes and no longer: the file then exists while the transfer is still
    // running, which at 20 ms a chunk takes about 0.3 seconds in all.
    brasswold::testing::StepFramesUntil([&] { return exchange->bytesReceived() > 0; },
                                        {.limit = std::chrono::seconds(10)});
    ASSERT_GT(exchange->bytesReceived(), 0);
    ASSERT_FALSE(exchange->done());
    EXPECT_TRUE(fs::exists(download.bodyFile));
    if (drop) {
      // Lets go of the handle without calling Abort; this alone must stop the transfer and delete
      // the file.
      exchange.reset();
    } else {
      exchange->Abort();
      // Abort takes effect at once, with no frame stepped in between.
      EXPECT_TRUE(exchange->done());
      EXPECT_EQ(exchange->response().failure, HttpFailure::Aborted);
    }
    EXPECT_FALSE(fs::exists(download.bodyFile)) << drop;
    // The client must have let go of the transfer as well, or it would go on running with nobody
    // to receive it.
    EXPECT_EQ(CurlHttpClient::Instance().activeCount(), 0u);
  }
}

TEST_F(HttpTest, NothingOfAnExchangeIsLogged) {
  // Must exist before the first request, since it can only show what is logged while it is in
  // place.
  core::LogCapture log;
  HttpRequest post = Get("/echo");
  post.method = HttpMethod::Post;
  post.headers = {{"Authorization", "Bearer secret-token-123"},
                  {"Content-Type", "application/json"}};
  post.body = "{\"secret\":\"body\"}";
  EXPECT_TRUE(Run(post).success());
  // The query string carries a secret too, and an error status is where logging the address would
  // be tempting.
  HttpRequest failing = Get("/missing?wallet=SecretWallet");
  failing.headers = {{"Authorization", "Bearer secret-token-123"}};
  EXPECT_EQ(Run(failing).status, 404);
  EXPECT_TRUE(log.entries().empty());
}

TEST_F(HttpTest, AwaitResumesTheWaiterOnceTheExchangeEnds) {
  std::optional<HttpResponse> got;
  // The captures live in the lambda object and not in the coroutine, so wait has to stay alive
  // until the task has finished.
  auto wait = [&]() -> core::Task<void> {
    got = co_await Await(Http::Client().Send(Get("/hello")));
  };
  auto task = wait();
  // The coroutine is suspended at this point; its result comes with the frames stepped next.
  EXPECT_FALSE(got);
  brasswold::testing::StepFramesUntil([&] { return task.IsCompleted(); },
                                      {.limit = std::chrono::seconds(10)});
  ASSERT_TRUE(got);
  EXPECT_EQ(got->body, "h\xc3\xa9llo w\xc3\xb6rld");
}

// One connection, one request read as raw text, so the order of the headers on the wire can
// be seen (the test server's own header map sorts them).
class RawTlsCapture {
 public:
  RawTlsCapture() : cert_(TestCertificate::Server(authority_, "127.0.0.1")) {
    ctx_ = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(ctx_, cert_.cert());
    SSL_CTX_use_PrivateKey(ctx_, cert_.key());
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd_, 1);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, because ServeOne uses ctx_ and fd_ from the new thread straight away.
    thread_ = std::thread([this] { ServeOne(); });
  }
  // On Linux, shutting down the listening socket makes a pending accept return, and ServeOne then
  // leaves at its client < 0 test. Without this the join would wait forever if no client had
  // connected. The context is freed after the join because the thread still uses it.
  ~RawTlsCapture() {
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    thread_.join();
    SSL_CTX_free(ctx_);
  }
  std::string Url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/raw"; }
  std::string authorityPem() const { return authority_.Pem(); }
  std::string head() {
    // Waits for the thread to finish, so head_ is complete and no longer being written when it is
    // copied. It needs a client to have connected, or the wait does not end.
    thread_.join();
    // An empty thread takes the place of the finished one, since joining the same thread twice
    // throws; the destructor, or a second call, can then join as usual.
    thread_ = std::thread([] {});
    return head_;
  }

 private:
  void ServeOne() {
    int client = ::accept(fd_, nullptr, nullptr);
    if (client < 0) return;
    SSL* ssl = SSL_new(ctx_);
    SSL_set_fd(ssl, client);
    if (SSL_accept(ssl) == 1) {
      char buf[4096];
      // A request can arrive in several reads, so text is gathered until the blank line that ends
      // the headers.
      while (head_.find("\r\n\r\n") == std::string::npos) {
        int n = SSL_read(ssl, buf, sizeof buf);
        if (n <= 0) break;
        head_.append(buf, static_cast<size_t>(n));
      }
      const char answer[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
      // The - 1 leaves out the terminating zero, which is not part of the answer.
      SSL_write(ssl, answer, sizeof answer - 1);
      SSL_shutdown(ssl);
    }
    SSL_free(ssl);
    ::close(client);
  }
  // Must stay declared before cert_: members are initialised in this order, and the certificate is
  // made from the authority.
  TestCertificate authority_ = TestCertificate::Authority("Raw CA");
  TestCertificate cert_;
  SSL_CTX* ctx_ = nullptr;
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::string head_;
};

TEST_F(HttpTest, RequestHeadersGoOnTheWireInTheGivenOrder) {
  RawTlsCapture raw;
  // This server has an authority of its own, so the fixture's authority would not vouch for it.
  CurlHttpClient::SetExtraTrustedCaForTests(raw.authorityPem());
  HttpRequest r;
  r.url = raw.Url();
  r.timeoutSeconds = 10;
  // The names follow neither alphabetical nor reverse order, so sorting anywhere on the way would
  // show.
  r.headers = {{"X-Zeta", "1"}, {"X-Alpha", "2"}, {"Authorization", "Bearer t"}, {"X-Mid", "3"}};
  EXPECT_TRUE(Run(r).success());
  std::string head = raw.head();
  size_t z = head.find("X-Zeta: 1\r\n"), a = head.find("X-Alpha: 2\r\n"),
         t = head.find("Authorization: Bearer t\r\n"), m = head.find("X-Mid: 3\r\n");
  // Checking the first and last is enough: npos is the largest size_t, so a missing X-Alpha or
  // Authorization fails one of the comparisons below.
  ASSERT_NE(z, std::string::npos) << head;
  ASSERT_NE(m, std::string::npos) << head;
  EXPECT_LT(z, a);
  EXPECT_LT(a, t);
  EXPECT_LT(t, m);
  // Searching backwards from position 0 can match at the start alone, so this tests that the
  // request begins with this line.
  EXPECT_EQ(head.rfind("GET /raw HTTP/1.1\r\n", 0), 0u) << head;
}

}  // namespace
}  // namespace engine::net
