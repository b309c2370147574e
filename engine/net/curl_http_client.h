#pragma once
// The HTTP client over libcurl's multi interface. One multi handle serves every exchange;
// the frame's task phase drives it once per frame without blocking (curl_multi_perform), so
// the network costs a frame nothing but that call. Peer and host verification are always on
// and only https is spoken; loopback addresses never go through a proxy.

#include <memory>
#include <string>

#include "engine/net/http.h"

namespace engine::net {

class CurlHttpClient final : public IHttpClient {
 public:
  static CurlHttpClient& Instance();

  std::shared_ptr<HttpExchange> Send(HttpRequest request) override;

  // Drives every exchange once; the task-phase hook calls it, tests may too.
  void Poll();
  size_t activeCount() const;

  // Tests only: one more certificate authority (PEM) trusted beside the system's, so that a
  // loopback server with a certificate made at test time verifies like any other. Empty
  // removes it. Verification itself can never be turned off.
  static void SetExtraTrustedCaForTests(std::string pem);

  ~CurlHttpClient() override;

 private:
  CurlHttpClient();
  struct Impl;
  std::unique_ptr<Impl> impl_;
  friend class CurlExchange;
};

}  // namespace engine::net
