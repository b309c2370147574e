/*
 * Accepts or refuses an https address and yields its host and port. Plain text checks run first,
 * so libcurl parses only input that has passed them, and its answers are then normalised and
 * range-checked. A refusal comes back as an empty optional, without a reason.
 */
#include "engine/net/url.h"

#include <curl/curl.h>

#include <cstdlib>
#include <memory>

namespace engine::net {

namespace {

bool StartsWithHttpsScheme(std::string_view text) {
  constexpr std::string_view scheme = "https://";
  if (text.size() < scheme.size()) return false;
  for (size_t i = 0; i < scheme.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != scheme[i]) return false;
  }
  return true;
}

struct UrlFree {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
struct TextFree {
  void operator()(char* p) const { curl_free(p); }
};

std::unique_ptr<char, TextFree> Part(CURLU* url, CURLUPart part, unsigned flags = 0) {
  char* value = nullptr;
  if (curl_url_get(url, part, &value, flags) != CURLUE_OK) return nullptr;
  return std::unique_ptr<char, TextFree>(value);
}

}  // namespace

std::optional<HttpsUrl> ParseHttpsUrl(std::string_view text) {
  if (!StartsWithHttpsScheme(text)) return std::nullopt;
  for (char c : text) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and the test
    // below would refuse them. Refusing NUL also keeps c_str() from cutting the copy short.
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f || c == '#') return std::nullopt;
  }
  const std::string_view rest = text.substr(8);
  // The authority ends at the first slash or question mark, so an '@' later in the path or query
  // is allowed.
  const std::string_view authority = rest.substr(0, rest.find_first_of("/?"));
  if (authority.empty() || authority.find('@') != std::string_view::npos) return std::nullopt;

  std::unique_ptr<CURLU, UrlFree> url(curl_url());
  if (!url) return std::nullopt;
  const std::string copy(text);
  if (curl_url_set(url.get(), CURLUPART_URL, copy.c_str(), 0) != CURLUE_OK) return std::nullopt;
  auto host = Part(url.get(), CURLUPART_HOST);
  // The flag makes libcurl report 443 when the URL names no port.
  auto port = Part(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  if (!host || !port || !*host.get()) return std::nullopt;
  HttpsUrl parsed;
  parsed.host = host.get();
  for (char& c : parsed.host)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  parsed.port = std::atoi(port.get());
  if (parsed.port <= 0 || parsed.port > 65535) return std::nullopt;
  return parsed;
}

}  // namespace engine::net
