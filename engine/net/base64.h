#pragma once
// Standard Base64 (RFC 4648 alphabet with '+' and '/', padded with '='), decoded strictly:
// no white space, no missing or misplaced padding, no stray bits in the last character. What
// does not decode exactly is refused rather than guessed at, because the texts are signatures
// and signed transactions.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::net {

std::string Base64Encode(std::span<const uint8_t> bytes);
std::string Base64Encode(std::string_view bytes);

// The bytes, or none when the text is not canonical padded Base64.
std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text);

}  // namespace engine::net
