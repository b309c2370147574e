/*
 * Decides whether a text is an acceptable https origin and names the configuration's fields for
 * asset loading. IsValidOrigin cuts the text into scheme, authority and path by hand and passes
 * the authority to IsValidAuthority for the host and port. The checks only accept or refuse; the
 * text is never normalized.
 */
#include "game/cloud/cloud_configuration.h"

#include <cctype>

namespace brasswold::cloud {

namespace {

bool IsSchemeChar(char c) {
  // The cast matters: std::isalnum is undefined for negative values, which a plain char can hold.
  return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

// Host and optional port: no user information ('@'), no spaces or controls, a non-empty host,
// a port of digits only.
bool IsValidAuthority(std::string_view authority) {
  if (authority.empty() || authority.find('@') != std::string_view::npos) return false;
  for (char c : authority) {
    if (static_cast<unsigned char>(c) <= 0x20 || c == '\\') return false;
  }
  std::string_view host = authority;
  // A bracketed host is an IPv6 literal, whose own colons must not be taken for the port
  // separator. "[]" is refused as empty, and only a port may follow the bracket.
  if (host.front() == '[') {
    const size_t close = host.find(']');
    if (close == std::string_view::npos || close == 1) return false;
    std::string_view rest = host.substr(close + 1);
    if (rest.empty()) return true;
    if (rest.front() != ':') return false;
    host = host.substr(0, close + 1);
    std::string_view port = rest.substr(1);
    if (port.empty()) return false;
    for (char c : port) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
  }
  // The last colon starts the port: "host:443" splits into "host" and "443". With "a:b:1" the host
  // left over is "a:b", which the final check refuses for its colon.
  const size_t colon = host.rfind(':');
  if (colon != std::string_view::npos) {
    std::string_view port = host.substr(colon + 1);
    host = host.substr(0, colon);
    if (port.empty()) return false;
    for (char c : port) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
  }
  return !host.empty() && host.find(':') == std::string_view::npos;
}

}  // namespace

bool CloudConfiguration::IsValidOrigin(std::string_view origin) {
  const size_t colon = origin.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  const std::string_view scheme = origin.substr(0, colon);
  for (char c : scheme) {
    if (!IsSchemeChar(c)) return false;
  }
  // The length check keeps the index in the loop below within the scheme, which is compared
  // without regard to case.
  if (scheme.size() != 5) return false;
  for (size_t i = 0; i < 5; ++i) {
    if (std::tolower(static_cast<unsigned char>(scheme[i])) != "https"[i]) return false;
  }
  std::string_view rest = origin.substr(colon + 1);
  if (rest.substr(0, 2) != "//") return false;
  rest.remove_prefix(2);
  if (rest.find_first_of("?#") != std::string_view::npos) return false;
  const size_t slash = rest.find('/');
  // Without a slash, find gives npos and substr takes all of the rest, so a bare host is the whole
  // authority.
  const std::string_view authority = rest.substr(0, slash);
  const std::string_view path = slash == std::string_view::npos ? "/" : rest.substr(slash);
  return IsValidAuthority(authority) && path == "/";
}

void CloudConfiguration::DescribeFields(engine::assets::FieldList<CloudConfiguration>& f) {
  f.String("apiOrigin", &CloudConfiguration::apiOrigin_);
  f.String("challengeDomain", &CloudConfiguration::challengeDomain_);
  f.String("paymentRecipient", &CloudConfiguration::paymentRecipient_);
}

}  // namespace brasswold::cloud
