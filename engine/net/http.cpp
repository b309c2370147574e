/*
 * Holds the transport-independent half of an exchange: header lookup, the single transition to
 * done, the choice of client, and a coroutine that yields until the transport has called Finish.
 */
#include "engine/net/http.h"

#include "engine/net/curl_http_client.h"

namespace engine::net {

namespace {
IHttpClient* installed = nullptr;
}  // namespace

bool SameHeaderName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::optional<std::string> HttpResponse::Header(std::string_view name) const {
  // Searched from the back so that a repeated header yields its last value.
  for (auto it = headers.rbegin(); it != headers.rend(); ++it)
    if (SameHeaderName(it->name, name)) return it->value;
  return std::nullopt;
}

void HttpExchange::Abort() {
  if (done_) return;
  // The transport stops first; Finish then makes the outcome final.
  Cancel();
  HttpResponse aborted;
  aborted.failure = HttpFailure::Aborted;
  aborted.failureText = "aborted";
  Finish(std::move(aborted));
}

void HttpExchange::Finish(HttpResponse response) {
  // The first outcome wins; a later one is dropped.
  if (done_) return;
  response_ = std::move(response);
  done_ = true;
}

IHttpClient& Http::Client() {
  // Libcurl's client is not created while another is installed.
  if (installed) return *installed;
  return CurlHttpClient::Instance();
}

void Http::SetClient(IHttpClient* client) {
  installed = client;
}

core::Task<HttpResponse> Await(std::shared_ptr<HttpExchange> exchange) {
  while (!exchange->done()) co_await core::Yield{};
  co_return exchange->response();
}

}  // namespace engine::net
