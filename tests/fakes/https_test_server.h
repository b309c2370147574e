#pragma once
// A loopback HTTPS server for tests: a certificate authority and a server certificate for
// 127.0.0.1 are made when the server starts, the server listens on 127.0.0.1 alone on a free
// port, and the client side trusts the authority through the HTTP client's test-only extra
// authority, with peer and host verification as on. Handlers run on the server's threads.

#include <httplib.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace brasswold::testing {

// A key pair and a certificate signed by an issuer (or by itself).
class TestCertificate {
 public:
  // A self-signed authority.
  static TestCertificate Authority(const std::string& name) {
    TestCertificate c;
    c.Make(name, nullptr, true, "");
    return c;
  }
  // A server certificate for `ipAddress` issued by `issuer`.
  static TestCertificate Server(const TestCertificate& issuer, const std::string& ipAddress) {
    TestCertificate c;
    c.Make(ipAddress, &issuer, false, "IP:" + ipAddress);
    return c;
  }

  X509* cert() const { return cert_.get(); }
  EVP_PKEY* key() const { return key_.get(); }
  std::string Pem() const {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
    PEM_write_bio_X509(bio.get(), cert_.get());
    char* data = nullptr;
    long n = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<size_t>(n));
  }

 private:
  void Make(const std::string& name, const TestCertificate* issuer, bool authority,
            const std::string& altName) {
    key_.reset(EVP_EC_gen("P-256"), FreeKey{});
    cert_.reset(X509_new(), FreeCert{});
    if (!key_ || !cert_) throw std::runtime_error("cannot make a test certificate");
    X509* x = cert_.get();
    X509_set_version(x, 2);
    static std::atomic<long> serial{1};
    ASN1_INTEGER_set(X509_get_serialNumber(x), serial++);
    X509_gmtime_adj(X509_getm_notBefore(x), -300);
    X509_gmtime_adj(X509_getm_notAfter(x), 24L * 3600);
    X509_set_pubkey(x, key_.get());
    X509_NAME* subject = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(name.c_str()), -1, -1, 0);
    X509* issuerCert = issuer ? issuer->cert() : x;
    X509_set_issuer_name(x, X509_get_subject_name(issuerCert));
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuerCert, x, nullptr, nullptr, 0);
    auto add = [&](int nid, const std::string& value) {
      X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
      if (!ext) throw std::runtime_error("cannot make a certificate extension");
      X509_add_ext(x, ext, -1);
      X509_EXTENSION_free(ext);
    };
    add(NID_subject_key_identifier, "hash");
    if (authority) {
      add(NID_basic_constraints, "critical,CA:TRUE");
      add(NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
      add(NID_basic_constraints, "critical,CA:FALSE");
      add(NID_key_usage, "critical,digitalSignature");
      add(NID_ext_key_usage, "serverAuth");
      add(NID_subject_alt_name, altName);
      add(NID_authority_key_identifier, "keyid");
    }
    EVP_PKEY* signer = issuer ? issuer->key() : key_.get();
    if (!X509_sign(x, signer, EVP_sha256())) throw std::runtime_error("cannot sign");
  }

  struct FreeKey {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
  };
  struct FreeCert {
    void operator()(X509* c) const { X509_free(c); }
  };
  std::shared_ptr<EVP_PKEY> key_{nullptr, FreeKey{}};
  std::shared_ptr<X509> cert_{nullptr, FreeCert{}};
};

class HttpsTestServer {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  // Every method and path goes to `handler`. The certificate is issued by a fresh authority
  // unless one is given (a test that wants an authority the client does not trust).
  explicit HttpsTestServer(Handler handler)
      : HttpsTestServer(std::move(handler), TestCertificate::Authority("Brasswold Test CA")) {}
  HttpsTestServer(Handler handler, TestCertificate authority)
      : authority_(std::move(authority)),
        certificate_(TestCertificate::Server(authority_, "127.0.0.1")),
        server_(certificate_.cert(), certificate_.key()),
        handler_(std::move(handler)) {
    if (!server_.is_valid()) throw std::runtime_error("test server: bad TLS setup");
    auto route = [this](const httplib::Request& req, httplib::Response& res) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(req);
      }
      handler_(req, res);
    };
    server_.Get(".*", route);
    server_.Post(".*", route);
    // One request per connection: a connection the client keeps open would hold up stop()
    // for the whole keep-alive time.
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("test server: cannot bind 127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    for (int i = 0; i < 500 && !server_.is_running(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ~HttpsTestServer() {
    stopping_ = true;
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  HttpsTestServer(const HttpsTestServer&) = delete;
  HttpsTestServer& operator=(const HttpsTestServer&) = delete;

  int port() const { return port_; }
  std::string origin() const { return "https://127.0.0.1:" + std::to_string(port_); }
  std::string Url(const std::string& path) const { return origin() + path; }
  // The authority to trust (PEM).
  std::string authorityPem() const { return authority_.Pem(); }
  // Handlers that wait should give up once this is set, so the server can stop.
  bool stopping() const { return stopping_; }

  std::vector<httplib::Request> requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }

 private:
  TestCertificate authority_;
  TestCertificate certificate_;
  httplib::SSLServer server_;
  Handler handler_;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::vector<httplib::Request> requests_;
};

}  // namespace brasswold::testing
