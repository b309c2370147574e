/*
 * Converts between bytes and Base58 text by long arithmetic on one big number, which takes time
 * quadratic in the length. Both directions set the leading zeros aside, fold the remaining input
 * one symbol at a time into an array kept least significant first, then write that array reversed
 * behind the zeros.
 */
#include "engine/net/base58.h"

#include <algorithm>
#include <array>

namespace engine::net {

namespace {

constexpr char kAlphabet[] = "123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz";

constexpr std::array<int8_t, 256> MakeReverse() {
  std::array<int8_t, 256> table{};
  for (auto& v : table) v = -1;
  // The bound 58 leaves out the string's terminating NUL, which therefore stays -1 and is refused.
  for (int i = 0; i < 58; ++i) table[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
  return table;
}
constexpr auto kReverse = MakeReverse();

}  // namespace

std::string Base58Encode(std::span<const uint8_t> bytes) {
  size_t zeros = 0;
  while (zeros < bytes.size() && bytes[zeros] == 0) ++zeros;
  // Digits of the number in base 58, least significant first; log(256)/log(58) < 1.37.
  std::vector<uint8_t> digits;
  digits.reserve((bytes.size() - zeros) * 137 / 100 + 1);
  for (size_t i = zeros; i < bytes.size(); ++i) {
    uint32_t carry = bytes[i];
    for (uint8_t& digit : digits) {
      // With digits up to 57 the carry stays at most 255: (57 * 256 + 255) / 58 = 255.
      carry += uint32_t{digit} << 8;
      digit = static_cast<uint8_t>(carry % 58);
      carry /= 58;
    }
    while (carry > 0) {
      digits.push_back(static_cast<uint8_t>(carry % 58));
      carry /= 58;
    }
  }
  std::string text(zeros, '1');
  // Bytes 00 01 00 leave digits {24, 4} and one zero, giving "15R".
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) text.push_back(kAlphabet[*it]);
  return text;
}

std::optional<std::vector<uint8_t>> Base58Decode(std::string_view text) {
  size_t ones = 0;
  while (ones < text.size() && text[ones] == '1') ++ones;
  // Bytes of the number, least significant first.
  std::vector<uint8_t> bytes;
  // log(58)/log(256) is just under 0.733, so the reserve covers the result.
  bytes.reserve((text.size() - ones) * 733 / 1000 + 1);
  for (size_t i = ones; i < text.size(); ++i) {
    const int8_t value = kReverse[static_cast<uint8_t>(text[i])];
    if (value < 0) return std::nullopt;
    uint32_t carry = static_cast<uint32_t>(value);
    for (uint8_t& byte : bytes) {
      carry += uint32_t{byte} * 58;
      byte = static_cast<uint8_t>(carry & 0xFF);
      carry >>= 8;
    }
    while (carry > 0) {
      bytes.push_back(static_cast<uint8_t>(carry & 0xFF));
      carry >>= 8;
    }
  }
  std::vector<uint8_t> out(ones, 0);
  out.insert(out.end(), bytes.rbegin(), bytes.rend());
  return out;
}

}  // namespace engine::net
