#pragma once
// HTTP exchanges as the game and the updater make them: one request, one answer read whole
// into memory or streamed into a file, polled once per frame from the task phase so that no
// frame ever waits on the network. A transport failure (no connection, no secure channel, a
// time-out, a cap) is told apart from an HTTP status: a 404 is an answer, not a failure.
//
// Nothing here writes to the log: URLs carry wallet keys in their queries, headers carry the
// bearer token and bodies carry profiles.
//
//   auto exchange = engine::net::Http::Client().Send(request);
//   HttpResponse answer = co_await engine::net::Await(exchange);

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/task.h"

namespace engine::net {

enum class HttpMethod { Get, Post };

struct HttpHeader {
  std::string name;
  std::string value;
};

struct HttpRequest {
  HttpMethod method = HttpMethod::Get;
  // Absolute https URL; any other scheme fails as a transport failure.
  std::string url;
  // Sent in this order, after the transport's own (Host). A POST without a Content-Type of
  // its own carries none.
  std::vector<HttpHeader> headers;
  // Raw bytes of a POST; a GET carries none.
  std::string body;
  // Limits in seconds; 0 leaves that limit out. The total limit bounds the whole exchange;
  // the connect limit bounds reaching the server and the secure handshake; the stall limit
  // ends an exchange that moved no byte either way for that long.
  double timeoutSeconds = 0;
  double connectTimeoutSeconds = 0;
  double stallTimeoutSeconds = 0;
  // The most answer-body bytes accepted; more end the exchange as TooLarge. Negative: no cap.
  int64_t maxBytes = -1;
  // A redirect answer is handed back as it is unless this is set.
  bool followRedirects = false;
  // When set, the answer body is streamed into this file (created or truncated) instead of
  // memory. The file is removed unless the exchange ends with a 2xx status; a kept file has
  // been flushed to the storage device.
  std::string bodyFile;
};

enum class HttpFailure {
  None,      // an HTTP answer arrived, whatever its status
  Connect,   // the server could not be reached
  Tls,       // no secure channel: handshake or certificate verification failed
  Timeout,   // a time limit of the request elapsed
  TooLarge,  // the answer body passed the request's cap
  Aborted,   // ended by the caller
  Io,        // the body file could not be written
  Other,     // anything else the transport reports (a refused scheme, a malformed answer)
};

struct HttpResponse {
  HttpFailure failure = HttpFailure::None;
  // The transport's own words for a failure, for tests and debugging; never headers or bodies.
  std::string failureText;
  int status = 0;
  // The final answer's headers in arrival order.
  std::vector<HttpHeader> headers;
  // The answer body; empty when it went to a file.
  std::string body;

  bool transportFailed() const { return failure != HttpFailure::None; }
  bool success() const { return failure == HttpFailure::None && status >= 200 && status <= 299; }
  // The last header of that name, compared ignoring ASCII case; none when absent.
  std::optional<std::string> Header(std::string_view name) const;
};

// One exchange in flight or finished. Whoever holds the last reference owns it: dropping it
// while in flight aborts the transfer (and removes a body file).
class HttpExchange {
 public:
  HttpExchange() = default;
  HttpExchange(const HttpExchange&) = delete;
  HttpExchange& operator=(const HttpExchange&) = delete;
  virtual ~HttpExchange() = default;

  bool done() const { return done_; }
  // Answer-body bytes so far, and the announced length (-1 while unknown).
  int64_t bytesReceived() const { return received_; }
  int64_t bytesExpected() const { return expected_; }
  // The outcome; meaningful once done.
  const HttpResponse& response() const { return response_; }

  // Ends the exchange now with HttpFailure::Aborted; nothing once done.
  void Abort();

  // For transports.
  void ReportProgress(int64_t received, int64_t expected) {
    received_ = received;
    expected_ = expected;
  }
  void Finish(HttpResponse response);

 protected:
  // The transport stops its transfer; called once, before the exchange reads as done.
  virtual void Cancel() {}

 private:
  bool done_ = false;
  int64_t received_ = 0;
  int64_t expected_ = -1;
  HttpResponse response_;
};

class IHttpClient {
 public:
  virtual ~IHttpClient() = default;
  // Starts the exchange; it never completes inside this call.
  virtual std::shared_ptr<HttpExchange> Send(HttpRequest request) = 0;
};

// Header names compare ignoring ASCII case.
bool SameHeaderName(std::string_view a, std::string_view b);

class Http {
 public:
  // The client in use: libcurl's unless a test installed another.
  static IHttpClient& Client();
  // Installs a client (a test double); none restores libcurl's. The caller keeps it alive.
  static void SetClient(IHttpClient* client);
};

// Waits for the exchange, looking once per frame, and hands back its outcome.
core::Task<HttpResponse> Await(std::shared_ptr<HttpExchange> exchange);

}  // namespace engine::net
