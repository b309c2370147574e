#pragma once
// The fake backend served over real HTTPS on 127.0.0.1, for tests that go through libcurl and
// TLS end to end. A scripted transport failure drops the connection without an answer.

#include <memory>
#include <string>

#include "tests/fakes/fake_backend.h"
#include "tests/fakes/https_test_server.h"

namespace brasswold::testing {

// Answers one request below "/api/" from the fake backend; any other path is a 404.
inline void ServeFakeBackend(FakeBackend& backend, const httplib::Request& req,
                             httplib::Response& res) {
  static const std::string prefix = "/api/";
  if (req.target.rfind(prefix, 0) != 0) {
    res.status = 404;
    return;
  }
  BackendRequest r;
  r.method = req.method;
  r.path = req.target.substr(prefix.size());
  for (const auto& [name, value] : req.headers) r.headers.push_back({name, value});
  r.body = req.body;
  BackendAnswer answer = backend.Handle(r);
  if (answer.failure != engine::net::HttpFailure::None) {
    // Announces a body and ends the connection before any of it: a broken transfer.
    res.set_content_provider(64, "application/json",
                             [](size_t, size_t, httplib::DataSink&) { return false; });
    return;
  }
  res.status = answer.status;
  for (const auto& h : answer.headers)
    if (h.name != "Content-Type") res.set_header(h.name, h.value);
  res.set_content(answer.body, "application/json");
}

class FakeBackendHttpsServer {
 public:
  explicit FakeBackendHttpsServer(FakeBackend& backend)
      : backend_(backend), server_([this](const httplib::Request& req, httplib::Response& res) {
          ServeFakeBackend(backend_, req, res);
        }) {}

  // The origin a client configuration names ("https://127.0.0.1:<port>/").
  std::string origin() const { return server_.origin() + "/"; }
  std::string authorityPem() const { return server_.authorityPem(); }

 private:
  FakeBackend& backend_;
  HttpsTestServer server_;
};

}  // namespace brasswold::testing
