#pragma once
// Base58 with the alphabet of wallet public keys (no 0, O, I or l): every leading zero byte is
// one leading '1', the rest is the big-endian number in base 58. Decoding is strict: a
// character outside the alphabet refuses the whole text, since the texts are keys and a key
// that was guessed at would name someone else's account.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::net {

std::string Base58Encode(std::span<const uint8_t> bytes);

// The bytes, or none when a character is not of the alphabet.
std::optional<std::vector<uint8_t>> Base58Decode(std::string_view text);

}  // namespace engine::net
