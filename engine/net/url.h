#pragma once
// The parts of an https URL that decide where a request goes, for the checks that keep
// downloads on the servers a build trusts. Parsing is strict where lenient parsers guess: the
// text must be an absolute "https://" URL with a host, without user information (no '@' in
// the authority) and without a fragment (no '#', even an empty one), and with no white space
// or control characters anywhere.

#include <optional>
#include <string>
#include <string_view>

namespace engine::net {

struct HttpsUrl {
  std::string host;  // lower-cased; an IPv6 address keeps its brackets
  int port = 443;    // the default port when none is written
};

std::optional<HttpsUrl> ParseHttpsUrl(std::string_view text);

}  // namespace engine::net
