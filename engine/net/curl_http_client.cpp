/*
 * Runs https transfers on one curl multi handle from the frame loop. Send wraps a request in a
 * CurlExchange, which configures an easy handle and joins the active set; each Poll lets curl move
 * data through the static callbacks, completes the transfers curl reports as done, then ends the
 * stalled ones. Every ending goes through Release, which detaches from curl, before Finish
 * publishes the outcome. The active set holds plain pointers, so an exchange has to leave it
 * before it is destroyed.
 */
#include "engine/net/curl_http_client.h"

#include <curl/curl.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <unordered_set>
#include <vector>

#include "engine/core/runtime.h"

namespace engine::net {

namespace {

using Clock = std::chrono::steady_clock;

// Shared by Configure, which installs the TLS hook when this is not empty, and AddExtraCa, which
// reads it again when the hook runs.
std::string& ExtraCaPem() {
  static std::string pem;
  return pem;
}

// Adding a half rounds to the nearest millisecond instead of cutting off: 0.0296 s becomes 30, not
// 29.
long Millis(double seconds) {
  return static_cast<long>(seconds * 1000.0 + 0.5);
}

std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  // Header lines arrive from curl with their CR LF still attached, so the right end strips those
  // too.
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n'))
    --e;
  return std::string(s.substr(b, e - b));
}

// Send and receive errors count as Connect even when the connection had been up for a while. A
// write error caused by OnBody falls under Other here, which is why Complete looks at its own
// flags first.
HttpFailure Classify(CURLcode code) {
  switch (code) {
    case CURLE_OK:
      return HttpFailure::None;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
      return HttpFailure::Connect;
    case CURLE_OPERATION_TIMEDOUT:
      return HttpFailure::Timeout;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CLIENTCERT:
      return HttpFailure::Tls;
    default:
      return HttpFailure::Other;
  }
}

// Adds the test authority to the store of this connection's TLS context; the system's stay.
CURLcode AddExtraCa(CURL*, void* sslCtx, void*) {
  const std::string& pem = ExtraCaPem();
  if (pem.empty()) return CURLE_OK;
  // The context keeps ownership of the store, so it is not freed here.
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslCtx));
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  if (!bio) return CURLE_OUT_OF_MEMORY;
  // The text may hold several certificates; the loop ends when no further one can be read.
  while (X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
    X509_STORE_add_cert(store, cert);
    // The store takes its own reference, so the one from the PEM reader has to be dropped.
    X509_free(cert);
  }
  BIO_free(bio);
  return CURLE_OK;
}

}  // namespace

// One transfer and the curl resources it owns: the easy handle, the header list and the body file.
// Curl holds this object's address as callback data and points into its buffers, so the object
// must stay in place until Release has freed the handle.
class CurlExchange final : public HttpExchange {
 public:
  CurlExchange(CurlHttpClient::Impl* owner, HttpRequest request);
  // Dropping an unfinished exchange stops it and removes its file. After Complete there is nothing
  // left to release, so a kept file survives.
  ~CurlExchange() override { Release(true); }

  // Adds the transfer to the multi handle; false (and finished) when it cannot start.
  bool Start();
  void Complete(CURLcode code);
  // Ends a transfer that moved no byte for the stall limit.
  void CheckStall(Clock::time_point now);
  CURL* easy() const { return easy_; }

 protected:
  // Abort calls this before it records the outcome, so curl can no longer call back into an
  // exchange that reads as done.
  void Cancel() override { Release(true); }

 private:
  static size_t OnBody(char* data, size_t size, size_t count, void* self);
  static size_t OnHeader(char* data, size_t size, size_t count, void* self);
  static int OnProgress(void* self, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal,
                        curl_off_t ulNow);
  void Configure();
  void FailNow(HttpFailure failure, std::string text);
  // Detaches from curl and closes the body file; `discard` removes the file too.
  void Release(bool discard);
  bool CloseFile(bool keep);

  CurlHttpClient::Impl* owner_;
  HttpRequest request_;
  CURL* easy_ = nullptr;
  curl_slist* headerList_ = nullptr;
  FILE* file_ = nullptr;
  // True from the creation of the body file until CloseFile has settled whether it stays or goes.
  bool fileOpened_ = false;
  int64_t received_ = 0;
  curl_off_t uploaded_ = 0;
  // Curl reports a write error for both this and writeFailed_; the flags tell Complete which one
  // it was.
  bool tooLarge_ = false;
  bool writeFailed_ = false;
  // Stamped by body data, header lines and upload progress; CheckStall measures idleness from it.
  Clock::time_point lastActivity_ = Clock::now();
  // Collects the answer while it arrives. Callers see it through response() only after Complete
  // has passed it to Finish.
  HttpResponse building_;
  char errorText_[CURL_ERROR_SIZE] = {};
};

struct CurlHttpClient::Impl {
  CURLM* multi = nullptr;
  // Exchanges currently added to the multi handle. Start inserts and Release erases, so membership
  // also tells whether the handle must be removed from multi.
  std::unordered_set<CurlExchange*> active;
};

CurlExchange::CurlExchange(CurlHttpClient::Impl* owner, HttpRequest request)
    : owner_(owner), request_(std::move(request)) {}

bool CurlExchange::Start() {
  easy_ = curl_easy_init();
  if (!easy_) {
    FailNow(HttpFailure::Other, "transport unavailable");
    return false;
  }
  if (!request_.bodyFile.empty()) {
    file_ = std::fopen(request_.bodyFile.c_str(), "wb");
    if (!file_) {
      FailNow(HttpFailure::Io, "cannot create the body file");
      return false;
    }
    fileOpened_ = true;
  }
  Configure();
  // On refusal the exchange is not yet in the active set, so Release frees the easy handle without
  // trying to remove it from multi.
  if (curl_multi_add_handle(owner_->multi, easy_) != CURLM_OK) {
    FailNow(HttpFailure::Other, "transport refused the transfer");
    return false;
  }
  owner_->active.insert(this);
  lastActivity_ = Clock::now();
  return true;
}

// Curl copies the URL but not the POST body, the header list or the error buffer; those live in
// this object and outlast the easy handle.
void CurlExchange::Configure() {
  CURL* e = easy_;
  curl_easy_setopt(e, CURLOPT_PRIVATE, this);
  curl_easy_setopt(e, CURLOPT_URL, request_.url.c_str());
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorText_);
  // Keeps curl from using signals for its time-outs, which would affect the whole process.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(e, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  // 2 demands that the certificate match the host name, in addition to the chain check above.
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!ExtraCaPem().empty()) {
    // A cached store would keep the test authority for later transfers; build it fresh.
    curl_easy_setopt(e, CURLOPT_CA_CACHE_TIMEOUT, 0L);
    curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, &AddExtraCa);
  }
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, request_.followRedirects ? 1L : 0L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, request_.followRedirects ? 5L : 0L);
  if (request_.timeoutSeconds > 0)
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, Millis(request_.timeoutSeconds));
  if (request_.connectTimeoutSeconds > 0)
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, Millis(request_.connectTimeoutSeconds));

  bool hasContentType = false;
  for (const auto& h : request_.headers) {
    hasContentType = hasContentType || SameHeaderName(h.name, "Content-Type");
    std::string line = h.name + ": " + h.value;
    // Appending copies the line, so the local string may go, and returns the list head to keep.
    headerList_ = curl_slist_append(headerList_, line.c_str());
  }
  if (request_.method == HttpMethod::Post) {
    // curl would otherwise add a form content type and, for big bodies, a 100-continue wait.
    if (!hasContentType) headerList_ = curl_slist_append(headerList_, "Content-Type:");
    headerList_ = curl_slist_append(headerList_, "Expect:");
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    // An explicit size lets the body contain zero bytes; otherwise curl would measure it as a C
    // string.
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.body.size()));
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, request_.body.data());
  } else {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  }
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, headerList_);

  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &CurlExchange::OnBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &CurlExchange::OnHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &CurlExchange::OnProgress);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, this);
  // Progress callbacks are off by default, and without them a long upload would look stalled.
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
}

// Returning anything but n makes curl end the transfer.
size_t CurlExchange::OnBody(char* data, size_t size, size_t count, void* self) {
  auto* x = static_cast<CurlExchange*>(self);
  size_t n = size * count;
  x->lastActivity_ = Clock::now();
  int64_t cap = x->request_.maxBytes;
  // Checked before storing, so the kept body never passes the cap. With a cap of 100 and 90
  // received, a chunk of 10 fits and one of 11 ends the transfer.
  if (cap >= 0 && x->received_ + static_cast<int64_t>(n) > cap) {
    x->tooLarge_ = true;
    return 0;  // ends the transfer with a write error
  }
  if (x->file_) {
    if (std::fwrite(data, 1, n, x->file_) != n) {
      x->writeFailed_ = true;
      return 0;
    }
  } else {
    x->building_.body.append(data, n);
  }
  x->received_ += static_cast<int64_t>(n);
  // Stays -1 when the server announced no length, matching what bytesExpected reports as unknown.
  curl_off_t length = -1;
  curl_easy_getinfo(x->easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  x->ReportProgress(x->received_, length >= 0 ? static_cast<int64_t>(length) : -1);
  return n;
}

size_t CurlExchange::OnHeader(char* data, size_t size, size_t count, void* self) {
  auto* x = static_cast<CurlExchange*>(self);
  size_t n = size * count;
  x->lastActivity_ = Clock::now();
  std::string_view line(data, n);
  if (line.rfind("HTTP/", 0) == 0) {
    // A new status line: an interim or redirect answer's headers are not the final answer's.
    x->building_.headers.clear();
    return n;
  }
  size_t colon = line.find(':');
  // Skips the blank line that closes the header block and lines without a name.
  if (colon == std::string_view::npos || colon == 0) return n;
  x->building_.headers.push_back({Trim(line.substr(0, colon)), Trim(line.substr(colon + 1))});
  return n;
}

int CurlExchange::OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t ulNow) {
  auto* x = static_cast<CurlExchange*>(self);
  // Curl calls this even when nothing moved, so only a changed upload count is activity. Downloads
  // are stamped in OnBody and OnHeader.
  if (ulNow != x->uploaded_) {
    x->uploaded_ = ulNow;
    x->lastActivity_ = Clock::now();
  }
  return 0;
}

// The clock starts in Start, so time spent connecting without any data counts as idle too. A limit
// of 0 switches the check off.
void CurlExchange::CheckStall(Clock::time_point now) {
  if (request_.stallTimeoutSeconds <= 0 || done()) return;
  std::chrono::duration<double> idle = now - lastActivity_;
  if (idle.count() < request_.stallTimeoutSeconds) return;
  Release(true);
  HttpResponse stalled;
  stalled.failure = HttpFailure::Timeout;
  stalled.failureText = "no data moved within the stall limit";
  Finish(std::move(stalled));
}

void CurlExchange::Complete(CURLcode code) {
  HttpResponse out = std::move(building_);
  long status = 0;
  // Must be read before Release frees the easy handle.
  curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
  if (tooLarge_) {
    out.failure = HttpFailure::TooLarge;
    out.failureText = "answer larger than the cap";
  } else if (writeFailed_) {
    out.failure = HttpFailure::Io;
    out.failureText = "cannot write the body file";
  } else {
    out.failure = Classify(code);
    if (out.failure != HttpFailure::None)
      out.failureText = errorText_[0] ? errorText_ : curl_easy_strerror(code);
  }
  // A transfer that breaks after its status line still reports status 0 and no partial headers or
  // body, so a failure cannot pass for an answer.
  if (out.failure == HttpFailure::None) {
    out.status = static_cast<int>(status);
  } else {
    out.status = 0;
    out.headers.clear();
    out.body.clear();
  }
  // A 404 is no transport failure, yet its body file is discarded here, because success() requires
  // a 2xx status.
  bool keepFile = out.success();
  Release(!keepFile);
  // Closed after curl has let go, so no more writes can come. A file that cannot be flushed turns
  // the success into an Io failure.
  if (keepFile && fileOpened_ && !CloseFile(true)) {
    out.failure = HttpFailure::Io;
    out.failureText = "cannot flush the body file";
    out.status = 0;
  }
  Finish(std::move(out));
}

void CurlExchange::FailNow(HttpFailure failure, std::string text) {
  Release(true);
  HttpResponse out;
  out.failure = failure;
  out.failureText = std::move(text);
  Finish(std::move(out));
}

// Safe to repeat, since each resource is cleared once freed. The handle leaves multi before its
// cleanup, and the header list goes last because curl uses it without copying.
void CurlExchange::Release(bool discard) {
  if (easy_) {
    if (owner_->active.erase(this)) curl_multi_remove_handle(owner_->multi, easy_);
    curl_easy_cleanup(easy_);
    easy_ = nullptr;
  }
  if (headerList_) {
    curl_slist_free_all(headerList_);
    headerList_ = nullptr;
  }
  if (discard) CloseFile(false);
}

bool CurlExchange::CloseFile(bool keep) {
  if (!fileOpened_) return true;
  bool ok = true;
  if (file_) {
    // fflush hands the stdio buffer to the system and fsync pushes it to the device; fsync alone
    // would miss the buffered part.
    if (keep) ok = std::fflush(file_) == 0 && ::fsync(::fileno(file_)) == 0;
    // fclose stands first so that it runs even after a failed flush.
    ok = (std::fclose(file_) == 0) && ok;
    file_ = nullptr;
  }
  if (!keep || !ok) {
    std::error_code ignored;
    std::filesystem::remove(request_.bodyFile, ignored);
  }
  fileOpened_ = false;
  return ok;
}

CurlHttpClient::CurlHttpClient() : impl_(std::make_unique<Impl>()) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  impl_->multi = curl_multi_init();
  // Before the task scheduler's pump (order 0), so a transfer that ends this frame resumes
  // its waiter in the same task phase.
  core::Runtime::AddHook(
      core::FramePhase::Tasks, [this] { Poll(); }, -100);
}

CurlHttpClient::~CurlHttpClient() = default;

CurlHttpClient& CurlHttpClient::Instance() {
  // Never destroyed: exchanges held by other statics may end after main returns.
  static CurlHttpClient* instance = new CurlHttpClient();
  return *instance;
}

std::shared_ptr<HttpExchange> CurlHttpClient::Send(HttpRequest request) {
  auto exchange = std::make_shared<CurlExchange>(impl_.get(), std::move(request));
  exchange->Start();
  return exchange;
}

// Finished transfers are collected before the stall check, so one that ended in this very call is
// not reported as timed out.
void CurlHttpClient::Poll() {
  if (impl_->active.empty()) return;
  int running = 0;
  curl_multi_perform(impl_->multi, &running);
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(impl_->multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    CurlExchange* exchange = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &exchange);
    // Complete frees the easy handle the message belongs to, so the result is passed by value and
    // msg is not used afterwards.
    if (exchange && impl_->active.count(exchange)) exchange->Complete(msg->data.result);
  }
  auto now = Clock::now();
  // A copy, because CheckStall can erase from the active set, which would invalidate an iterator
  // over it.
  std::vector<CurlExchange*> pending(impl_->active.begin(), impl_->active.end());
  for (auto* exchange : pending) exchange->CheckStall(now);
}

size_t CurlHttpClient::activeCount() const {
  return impl_->active.size();
}

void CurlHttpClient::SetExtraTrustedCaForTests(std::string pem) {
  ExtraCaPem() = std::move(pem);
}

}  // namespace engine::net
